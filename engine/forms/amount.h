#pragma once

#include <QString>

#include <compare>
#include <cstdint>

// Products of amounts need more than 64 bits before they are rounded back.
__extension__ typedef __int128 WideInteger;

struct DerivationNode;

// An amount of money: a signed count of 1/10 000 zł. All arithmetic is on integers; a product or
// quotient is rounded to the unit, ties to even. Every result saturates at ±MaxZloty whole
// złoty, so nothing overflows and every written form of every amount reads back.
//
// While a recalculation is recorded (engine/forms/derivation.h), an amount read from a box carries
// the node that says where it came from, and every operation on such an amount records its own
// node beside its result; an amount without a node (every one when nothing is recorded) only
// pays a null test for it.
class Amount
{
public:
    static constexpr std::int64_t UnitsPerZloty = 10000;
    static constexpr std::int64_t MaxZloty = 922'337'203'685'477;
    static constexpr std::int64_t MaxUnits = MaxZloty * UnitsPerZloty;

    constexpr Amount() = default;
    static constexpr Amount fromUnits(std::int64_t units) { return saturated(units); }
    static constexpr Amount fromZloty(std::int64_t zloty)
    {
        return saturated(WideInteger(zloty) * UnitsPerZloty);
    }
    // fromGrosze(12345) is 123,45 zł.
    static constexpr Amount fromGrosze(std::int64_t grosze)
    {
        return saturated(WideInteger(grosze) * 100);
    }
    // A wide count of units, held at the largest amount of its sign when it is out of range.
    static constexpr Amount saturated(WideInteger units)
    {
        return Amount(static_cast<std::int64_t>(units > MaxUnits        ? MaxUnits
                                                    : units < -MaxUnits ? -MaxUnits
                                                                        : units));
    }
    static constexpr Amount largest() { return Amount(MaxUnits); }

    constexpr std::int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }

    constexpr Amount operator+(Amount other) const
    {
        const Amount sum = saturated(WideInteger(m_units) + other.m_units);
        if (m_node || other.m_node) [[unlikely]]
            return derived(OpSum, *this, other, sum);
        return sum;
    }
    constexpr Amount operator-(Amount other) const
    {
        const Amount difference = saturated(WideInteger(m_units) - other.m_units);
        if (m_node || other.m_node) [[unlikely]]
            return derived(OpDifference, *this, other, difference);
        return difference;
    }
    constexpr Amount operator-() const
    {
        if (m_node) [[unlikely]]
            return derived(OpNegation, *this, Amount(), Amount(-m_units));
        return Amount(-m_units);
    }
    constexpr Amount &operator+=(Amount other) { return *this = *this + other; }
    constexpr Amount &operator-=(Amount other) { return *this = *this - other; }
    // Amounts compare by value; where a value came from makes no difference to it.
    constexpr bool operator==(const Amount &other) const { return m_units == other.m_units; }
    constexpr auto operator<=>(const Amount &other) const { return m_units <=> other.m_units; }

    // this × numerator / denominator, rounded to the unit, ties to even (19 % is scaled(19, 100)).
    Amount scaled(std::int64_t numerator, std::int64_t denominator) const;
    // this × rate, where the rate is itself an amount (3,0 % held as 0,03).
    Amount times(Amount rate) const;
    // this / divisor as amounts (a share as a fraction), rounded to the unit, ties to even.
    Amount dividedBy(Amount divisor) const;

    // Rounded half away from zero to whole złoty, to grosze, to tens of grosze.
    Amount roundedToZloty() const { return roundedTo(UnitsPerZloty); }
    Amount roundedToGrosze() const { return roundedTo(100); }
    Amount roundedToTensOfGrosze() const { return roundedTo(1000); }
    // Cut to whole grosze towards zero ("nie więcej niż").
    Amount truncatedToGrosze() const;

    static Amount min(Amount a, Amount b)
    {
        const Amount chosen = a < b ? a : b;
        if (a.m_node || b.m_node) [[unlikely]]
            return derived(OpMinimum, a, b, chosen);
        return chosen;
    }
    static Amount max(Amount a, Amount b)
    {
        const Amount chosen = a < b ? b : a;
        if (a.m_node || b.m_node) [[unlikely]]
            return derived(OpMaximum, a, b, chosen);
        return chosen;
    }

    // Where the amount came from while a recalculation is recorded; nullptr otherwise.
    constexpr const DerivationNode *derivation() const { return m_node; }
    // The same value with the given node (the recorder's leaves and named steps).
    constexpr Amount withDerivation(const DerivationNode *node) const
    {
        Amount amount(m_units);
        amount.m_node = node;
        return amount;
    }

    // The operations a node records, as DerivationOp values (derivation.h names them).
    static constexpr std::uint8_t OpSum = 2, OpDifference = 3, OpNegation = 4, OpScaled = 5,
                                  OpProduct = 6, OpQuotient = 7, OpMinimum = 8, OpMaximum = 9,
                                  OpRounding = 10, OpTruncation = 11;

private:
    constexpr explicit Amount(std::int64_t units) : m_units(units) { }
    Amount roundedTo(std::int64_t step) const;
    Amount scaledUnits(std::int64_t numerator, std::int64_t denominator) const;
    // The result with the node of the operation on a and b, made by the recorder of the operand
    // that has one; parameters are the scale or the rounding step where the operation has them.
    static Amount derived(std::uint8_t op, Amount a, Amount b, Amount result,
                          std::int64_t first = 0, std::int64_t second = 0);

    std::int64_t m_units = 0;
    const DerivationNode *m_node = nullptr;
};

// numerator / denominator to the nearest whole number, half away from zero (0 for a zero
// denominator): for the shares and rates that a form rounds to fixed decimals in one step.
WideInteger DivideHalfAwayFromZero(WideInteger numerator, WideInteger denominator);

// The decimal separator of every amount text, whatever the process locale: a setting whose
// default is the comma. A context carries the one in force; these functions take it as given.
inline constexpr QChar DefaultDecimalSeparator{u','};

// A decimal number as written: its sign, its significant digits (leading zeros removed) and a
// power of ten, so that value = digits × 10^exponent exactly.
struct DecimalText
{
    bool negative = false;
    QString digits;
    long long exponent = 0;
};
// Reads a trimmed text as a decimal number with the decimal separator and an optional exponent
// written with E; no thousands separator, no inner blank. False when it is not such a number.
bool ParseDecimalText(QStringView text, DecimalText &number,
                      QChar separator = DefaultDecimalSeparator);

// Text to amount: trimmed; empty or unconvertible text gives the default, and so does a value
// beyond the largest amount. A decimal number with
// the decimal separator and an optional exponent written with E; no thousands separator, no inner
// blank. Scaled to the unit exactly and rounded, ties to even.
Amount KwotaZTekstu(const QString &text, Amount defaultValue = {},
                    QChar separator = DefaultDecimalSeparator);

// The written forms of a computed amount.
QString FormatAmount(
    Amount amount,
    QChar separator = DefaultDecimalSeparator); // "%.2f": two decimals, half away from zero
QString FormatWholeZloty(Amount amount, QChar separator = DefaultDecimalSeparator); // "%.0f"
QString FormatTensOfGrosze(Amount amount,
                           QChar separator = DefaultDecimalSeparator); // "%.1f" followed by "0"
QString
FormatSum(Amount amount,
          QChar separator = DefaultDecimalSeparator); // the "0.00" picture, same look as "%.2f"
inline QString ZeroAmountText()
{
    using namespace Qt::StringLiterals;
    return u"0,00"_s;
}
// Plain decimal text without trailing zeros ("1000", "1234,5"), used in correction links.
QString FormatPlain(Amount amount, QChar separator = DefaultDecimalSeparator);

/*
 * Does the rounding, scaling, parsing and writing behind the amount type. Arithmetic goes through
 * a 128-bit product and one of two dividers, ties to even for products and quotients, half away
 * from zero for rounding to a step, and is then saturated back to 64 bits. An operation computes
 * its plain result first and goes to the recorder only when an operand carries a derivation node.
 * Text is read into digits and a power of ten before it becomes units, and written from a count of
 * decimal steps.
 */
#include "amount.h"

#include "derivation.h"

#include <limits>

namespace {

using Wide = WideInteger;

// Rounds numerator/denominator to the nearest integer, ties to even.
Wide divideTiesToEven(Wide numerator, Wide denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    // C++ division truncates towards zero, so a negative remainder is moved to the floor form,
    // which lets one tie test serve both signs. For -25/10 the quotient -2 and remainder -5 become
    // -3 and 5; that is a tie on an odd quotient, so the result is -2.
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    const Wide twice = remainder * 2;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

std::int64_t saturate(Wide value)
{
    return Amount::saturated(value).units();
}

// Rounds units to a multiple of step (a power of ten below one złoty or one złoty), half away
// from zero, and returns the count of steps.
std::int64_t stepsHalfAway(std::int64_t units, std::int64_t step)
{
    return saturate(DivideHalfAwayFromZero(units, step));
}

// Writes a count of 1/10^decimals zł with exactly that many decimals.
QString formatFixed(std::int64_t count, int decimals, QChar separator)
{
    const bool negative = count < 0;
    // Widened before the negation, because the lowest 64-bit value has no positive counterpart in
    // 64 bits.
    Wide magnitude = negative ? -static_cast<Wide>(count) : count;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // Pads until at least one digit stands before the separator: a count of 5 with two decimals
    // goes from "5" to "005" and is written "0,05".
    while (digits.size() <= decimals)
        digits.prepend(u'0');
    if (decimals > 0)
        digits.insert(digits.size() - decimals, separator);
    // A value that rounds to zero is written without a sign.
    if (negative && count != 0)
        digits.prepend(u'-');
    return digits;
}

} // namespace

WideInteger DivideHalfAwayFromZero(WideInteger numerator, WideInteger denominator)
{
    if (denominator == 0)
        return 0;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    // Adding half the denominator before a truncating division, with both sides doubled to stay in
    // integers: 25/10 gives (50 + 10) / 20 = 3. The sign is put back afterwards, so -25/10 gives
    // -3.
    const Wide rounded = (magnitude * 2 + denominator) / (denominator * 2);
    return negative ? -rounded : rounded;
}

Amount Amount::scaledUnits(std::int64_t numerator, std::int64_t denominator) const
{
    // A zero denominator yields a zero amount, so dividing by a zero amount gives zero too. The
    // test must precede the divider, which has no guard of its own.
    if (denominator == 0)
        return Amount();
    return saturated(divideTiesToEven(static_cast<Wide>(m_units) * numerator, denominator));
}

Amount Amount::scaled(std::int64_t numerator, std::int64_t denominator) const
{
    const Amount result = scaledUnits(numerator, denominator);
    if (m_node) [[unlikely]]
        return derived(OpScaled, *this, Amount(), result, numerator, denominator);
    return result;
}

Amount Amount::times(Amount rate) const
{
    // Both operands are counts of 1/10 000 zł, so their product is divided by one złoty's units: 1
    // 000 000 (100 zł) × 300 (0,03) / 10 000 = 30 000, which is 3 zł.
    const Amount result = scaledUnits(rate.m_units, UnitsPerZloty);
    if (m_node || rate.m_node) [[unlikely]]
        return derived(OpProduct, *this, rate, result);
    return result;
}

Amount Amount::dividedBy(Amount divisor) const
{
    const Amount result = scaledUnits(UnitsPerZloty, divisor.m_units);
    if (m_node || divisor.m_node) [[unlikely]]
        return derived(OpQuotient, *this, divisor, result);
    return result;
}

Amount Amount::roundedTo(std::int64_t step) const
{
    const Amount result = saturated(DivideHalfAwayFromZero(m_units, step) * step);
    if (m_node) [[unlikely]]
        return derived(OpRounding, *this, Amount(), result, step);
    return result;
}

Amount Amount::truncatedToGrosze() const
{
    // Integer division drops the remainder towards zero for both signs: 12 399 becomes 12 300 and
    // -12 399 becomes -12 300. The magnitude can't grow, so no saturation is needed.
    const Amount result(m_units / 100 * 100);
    if (m_node) [[unlikely]]
        return derived(OpTruncation, *this, Amount(), result, 100);
    return result;
}

Amount Amount::derived(std::uint8_t op, Amount a, Amount b, Amount result, std::int64_t first,
                       std::int64_t second)
{
    // At least one operand must carry a node, which the callers test first; with none this would
    // dereference null. When both have one, the recorder of a is used.
    DerivationRecorder *recorder = (a.m_node ? a.m_node : b.m_node)->recorder;
    return result.withDerivation(
        recorder->operation(static_cast<DerivationOp>(op), a, b, result, first, second));
}

bool ParseDecimalText(QStringView text, DecimalText &number, QChar separator)
{
    const QStringView s = text.trimmed();
    number = DecimalText();
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        number.negative = s[i] == u'-';
        ++i;
    }
    int digitCount = 0;
    long long fractionDigits = 0;
    bool afterSeparator = false;
    for (; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch >= u'0' && ch <= u'9') {
            ++digitCount;
            if (afterSeparator)
                ++fractionDigits;
            // Leading zeros are left out of the digits but still counted, so "0" is a valid number
            // with empty digits, while a lone sign or separator is refused.
            if (!(number.digits.isEmpty() && ch == u'0'))
                number.digits.append(ch);
        } else if (ch == separator && !afterSeparator) {
            afterSeparator = true;
        } else {
            break;
        }
    }
    if (digitCount == 0)
        return false;

    long long exponent = 0;
    if (i < s.size()) {
        if (s[i] != u'E' && s[i] != u'e')
            return false;
        ++i;
        bool exponentNegative = false;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
            exponentNegative = s[i] == u'-';
            ++i;
        }
        if (i >= s.size())
            return false;
        for (; i < s.size(); ++i) {
            const QChar ch = s[i];
            if (ch < u'0' || ch > u'9')
                return false;
            // Stops growing at six digits so that a long exponent can't overflow; the remaining
            // characters are still checked to be digits.
            if (exponent < 100000)
                exponent = exponent * 10 + (ch.unicode() - u'0');
        }
        if (exponentNegative)
            exponent = -exponent;
    }
    // Each digit after the separator lowers the power by one: "1,5E3" gives digits "15" and
    // exponent 3 - 1 = 2.
    number.exponent = exponent - fractionDigits;
    return true;
}

Amount KwotaZTekstu(const QString &text, Amount defaultValue, QChar separator)
{
    DecimalText number;
    if (!ParseDecimalText(text, number, separator))
        return defaultValue;
    const bool negative = number.negative;
    const QString &mantissa = number.digits;
    if (mantissa.isEmpty())
        return Amount();

    // value × 10 000 = mantissa × 10^scale
    const long long scale = number.exponent + 4;
    const long long integerDigits = mantissa.size() + scale;
    // The first digit is not zero, so twenty integer digits or more are already beyond the largest
    // amount; stopping here also bounds the loop below.
    if (integerDigits > 19)
        return defaultValue;
    Wide whole = 0;
    const qsizetype wholeCount = integerDigits < 0 ? 0 : static_cast<qsizetype>(integerDigits);
    // Positions past the end of the mantissa count as zeros: "1000" has scale 4, so its four
    // digits are followed by four zeros.
    for (qsizetype k = 0; k < wholeCount; ++k)
        whole = whole * 10 + (k < mantissa.size() ? mantissa[k].unicode() - u'0' : 0);
    if (wholeCount < mantissa.size()) {
        // Round the dropped digits, ties to even. Digits before the mantissa (a negative
        // integerDigits) are zeros, so the first dropped digit is then 0.
        const QStringView dropped = QStringView(mantissa).mid(wholeCount);
        const int first = integerDigits < 0 ? 0 : dropped[0].unicode() - u'0';
        bool restNonZero = false;
        for (qsizetype k = integerDigits < 0 ? 0 : 1; k < dropped.size(); ++k) {
            if (dropped[k] != u'0')
                restNonZero = true;
        }
        // "0,00015" keeps 1 and drops an exact 5, so the odd 1 becomes 2; "0,00005" keeps 0, which
        // is even and stays.
        if (first > 5 || (first == 5 && (restNonZero || (whole & 1) != 0)))
            ++whole;
    }
    if (whole > Amount::MaxUnits)
        return defaultValue;
    const auto units = static_cast<std::int64_t>(whole);
    return Amount::fromUnits(negative ? -units : units);
}

QString FormatAmount(Amount amount, QChar separator)
{
    return formatFixed(stepsHalfAway(amount.units(), 100), 2, separator);
}

QString FormatWholeZloty(Amount amount, QChar separator)
{
    return formatFixed(stepsHalfAway(amount.units(), Amount::UnitsPerZloty), 0, separator);
}

QString FormatTensOfGrosze(Amount amount, QChar separator)
{
    return formatFixed(stepsHalfAway(amount.units(), 1000), 1, separator) + u'0';
}

QString FormatSum(Amount amount, QChar separator)
{
    return FormatAmount(amount, separator);
}

QString FormatPlain(Amount amount, QChar separator)
{
    QString text = formatFixed(amount.units(), 4, separator);
    // The separator ends this loop, so zeros of the whole part survive: "1000,0000" becomes
    // "1000," here and "1000" after the next step.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(separator))
        text.chop(1);
    return text;
}

/*
 * Tidies typed text into the form a box stores. Numbers are rounded on their decimal digits as
 * text, never through a floating type, so no binary rounding error can creep in. TidyEditText
 * trims the text, brings an inner minus to the front and then, in the amount modes, hands it to
 * RoundedNumberText.
 */
#include "engine/forms/edittext.h"

#include "engine/forms/amount.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Beyond this many integer digits a number would not fit the platform's floating type.
constexpr qsizetype MaxIntegerDigits = 309;

using DecimalNumber = DecimalText;

bool parseDecimal(QStringView text, DecimalNumber &number, QChar separator)
{
    if (!ParseDecimalText(text, number, separator))
        return false;
    // Digits plus exponent is the length of the integer part: 12345 with exponent -1 has 4. The
    // limit also bounds the zeros that rounding appends.
    return number.digits.isEmpty() || number.digits.size() + number.exponent <= MaxIntegerDigits;
}

} // namespace

bool TextConvertsAsNumber(const QString &text, QChar separator)
{
    DecimalNumber number;
    return parseDecimal(text, number, separator);
}

QString RoundedNumberText(const QString &text, int decimals, QChar separator)
{
    decimals = qMax(decimals, 0);
    DecimalNumber number;
    // A number refused for its length has already been filled in, so it is reset to zero here.
    if (!parseDecimal(text, number, separator))
        number = DecimalNumber();

    // The count of 10^-decimals units, as decimal digits.
    QString count;
    // For "1234,5" and two decimals, digits 12345 and exponent -1 give shift 1, so the count is
    // 123450 and the result "1234,50".
    const long long shift = number.exponent + decimals;
    if (number.digits.isEmpty()) {
        count = u"0"_s;
    } else if (shift >= 0) {
        count = number.digits + QString(static_cast<qsizetype>(shift), u'0');
    } else {
        // How many leading digits survive: 2345 with exponent -3 at two decimals keeps 3, and the
        // dropped 5 lifts 234 to 235, "2,35".
        const long long keep = static_cast<long long>(number.digits.size()) + shift;
        if (keep <= 0) {
            // Only a first dropped digit at its place can round up; digits further right cannot.
            count = keep == 0 && number.digits[0] >= u'5' ? u"1"_s : u"0"_s;
        } else {
            count = number.digits.left(static_cast<qsizetype>(keep));
            if (number.digits[static_cast<qsizetype>(keep)] >= u'5') {
                // The carry runs left over nines; 999 becomes 000 and then gets a 1 in front,
                // 1000.
                qsizetype k = count.size() - 1;
                while (k >= 0 && count[k] == u'9') {
                    count[k] = u'0';
                    --k;
                }
                if (k < 0)
                    count.prepend(u'1');
                else
                    count[k] = QChar(count[k].unicode() + 1);
            }
        }
    }

    // Leaves at least one digit before the separator: 5 at two decimals becomes 005, then "0,05".
    while (count.size() <= decimals)
        count.prepend(u'0');
    if (decimals > 0)
        count.insert(count.size() - decimals, separator);
    const bool zero = !std::any_of(count.cbegin(), count.cend(),
                                   [](QChar ch) { return ch >= u'1' && ch <= u'9'; });
    // A value that rounds to zero is written without a sign, as the calculations write it.
    if (number.negative && !zero)
        count.prepend(u'-');
    return count;
}

QString TidyEditText(const QString &input, TEditTypes editType, int editPrecision, QChar separator)
{
    QString text = input.trimmed();
    if (editType != klvString && editType != klvDate) {
        // A minus already in front stays; "12-" becomes "-12". Strings and dates are left out
        // because a minus there is part of the text.
        const qsizetype minus = text.indexOf(u'-');
        if (minus > 0)
            text = u'-' + text.left(minus) + text.mid(minus + 1);
    }
    const bool amountMode = editType == klvFloat || editType == klvFloatMinus;
    // An empty text becomes zero in the plain amount modes, "0,00" at two decimals, but stays
    // empty in klvFloatANDNull.
    if (editPrecision > 0 && (amountMode || (editType == klvFloatANDNull && !text.isEmpty())))
        text = RoundedNumberText(text, editPrecision, separator);
    return text;
}

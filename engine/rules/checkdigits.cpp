/*
 * Checks the control digits of NIP and PESEL numbers and turns wrong NIPs stored in a form into
 * messages. Both validators first reduce the text to a fixed count of digits, then compare a
 * weighted sum of the leading ones with the last, and keep no state between calls.
 * AddCheckDigitMessages finds the form's row in a constant table of NIP boxes, reads each box from
 * the set and adds a linked message for a number that fails.
 */
#include "checkdigits.h"

#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"

#include <QDate>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Hyphens and spaces are skipped wherever they stand; another character, or a digit count other
// than N, gives nullopt. Only '0' to '9' pass, so subtracting u'0' below yields 0 to 9.
template<size_t N>
std::optional<std::array<int, N>> digitsOf(QStringView text)
{
    std::array<int, N> digits{};
    size_t count = 0;
    for (const QChar c : text) {
        if (c == u'-' || c == u' ')
            continue;
        // Testing count before the write keeps digits[count] inside the array, while separators
        // after the last digit still pass because they are skipped first.
        if (c < u'0' || c > u'9' || count == N)
            return std::nullopt;
        digits[count++] = c.unicode() - u'0';
    }
    if (count != N)
        return std::nullopt;
    return digits;
}

struct NumberBox
{
    const char16_t *page; // where the box is shown: "PITBb"
    int number; // its position on the form
    const char16_t *whose; // "podatnika", "małżonka", "rodzica", "spółki"
};

// boxes refers to its elements without owning them; they live as long as the constant table below,
// so copying a row does not copy its boxes.
struct FormNumbers
{
    const char16_t *firstPage;
    std::initializer_list<NumberBox> boxes;
};

// Every "Numer Identyfikacji Podatkowej" box of the thirty pages. No 2004 page asks for a PESEL.
const FormNumbers formNumbers[] = {
    {u"PIT28a", {{u"PIT28a", 1, u"podatnika"}}},
    {u"PIT28Aa", {{u"PIT28Aa", 1, u"podatnika"}}},
    {u"PIT28Ba",
     {{u"PIT28Ba", 1, u"podatnika"}, {u"PIT28Ba", 8, u"spółki"}, {u"PIT28Bb", 50, u"spółki"}}},
    {u"PIT2Ka", {{u"PIT2Ka", 1, u"podatnika"}, {u"PIT2Ka", 2, u"małżonka"}}},
    {u"PIT36a", {{u"PIT36a", 1, u"podatnika"}, {u"PIT36a", 2, u"małżonka"}}},
    {u"PIT36La",
     {{u"PIT36La", 1, u"podatnika"},
      {u"PIT36Lc", 65, u"spółki"},
      {u"PIT36Lc", 76, u"spółki"},
      {u"PIT36Ld", 87, u"spółki"}}},
    {u"PIT37a", {{u"PIT37a", 1, u"podatnika"}, {u"PIT37a", 2, u"małżonka"}}},
    {u"PITBa",
     {{u"PITBa", 1, u"podatnika"},
      {u"PITBa", 21, u"spółki"},
      {u"PITBb", 32, u"spółki"},
      {u"PITBb", 43, u"spółki"}}},
    {u"PITDa", {{u"PITDa", 1, u"podatnika"}, {u"PITDa", 2, u"małżonka"}}},
    {u"PITMa", {{u"PITMa", 1, u"rodzica"}}},
    {u"PITOa", {{u"PITOa", 1, u"podatnika"}, {u"PITOa", 2, u"małżonka"}}},
    {u"PITZa", {{u"PITZa", 1, u"podatnika"}}},
};

const FormNumbers *numbersOf(QStringView firstPage)
{
    for (const FormNumbers &form : formNumbers) {
        if (firstPage == QStringView(form.firstPage))
            return &form;
    }
    return nullptr;
}

QString wrongNipMessage(const QString &instanceName, const NumberBox &box)
{
    // Box 21 gives the key "P21", which both selects the page to link to and follows the '#' in
    // the link.
    const QString key = u"P"_s + QString::number(box.number);
    const QString link = LinkPageOfBox(instanceName, key) + u'#' + key;
    return u"<color=clRed><b>%1, Poz.%2. Numer Identyfikacji Podatkowej %3 jest błędny</b><br>"
           "<color=clNavy>Cyfra kontrolna nie zgadza się z pozostałymi cyframi numeru NIP "
           "(dziesięć cyfr, bez liter). Sprawdź, czy numer został przepisany bez pomyłki. "
           "(<link=%4>POKAŻ >>></link>)<br><br>"_s.arg(InstanceTitle(instanceName))
               .arg(box.number)
               .arg(QString::fromUtf16(box.whose), link);
}

} // namespace

bool IsValidNip(QStringView text)
{
    const auto digits = digitsOf<10>(text);
    if (!digits)
        return false;
    // 123-456-32-18 gives 6+10+21+8+15+24+15+12+7 = 118, and 118 % 11 = 8, which is its tenth
    // digit.
    static constexpr std::array<int, 9> weights{6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += weights[i] * (*digits)[i];
    const int check = sum % 11;
    return check != 10 && check == (*digits)[9];
}

bool IsValidPesel(QStringView text)
{
    const auto digits = digitsOf<11>(text);
    if (!digits)
        return false;
    static constexpr std::array<int, 10> weights{1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += weights[i] * (*digits)[i];
    // The outer % 10 turns a 10 into 0: a sum of 101 needs the last digit 9, a sum of 110 needs 0.
    if ((10 - sum % 10) % 10 != (*digits)[10])
        return false;

    const auto &d = *digits;
    const int encodedMonth = d[2] * 10 + d[3];
    // The month carries the century: 1-12 for 1900, +20 for 2000, +40, +60, and +80 for 1800.
    static constexpr std::array<int, 5> centuries{1900, 2000, 2100, 2200, 1800};
    // 25 gives index 1 and month 5, so May of 20xx; 92 gives index 4 and month 12, so December of
    // 18xx; 20 leaves month 0 and is refused.
    const int centuryIndex = encodedMonth / 20;
    const int month = encodedMonth % 20;
    if (centuryIndex >= int(centuries.size()) || month < 1 || month > 12)
        return false;
    const int year = centuries[size_t(centuryIndex)] + d[0] * 10 + d[1];
    // The full year matters here: 29 February passes in 2000 but not in 1900.
    return QDate::isValid(year, month, d[4] * 10 + d[5]);
}

void AddCheckDigitMessages(SetContext &ctx, const QString &instanceName)
{
    // "PITBa_2" and "PITMa_M" are copies of the forms "PITBa" and "PITMa".
    const FormNumbers *form = numbersOf(PodzielNazwe(instanceName, u'_', u'1'));
    if (!form)
        return;
    for (const NumberBox &box : form->boxes) {
        // Read under the instance name, so "PITBa_2" is judged by its own value although it shares
        // the row of "PITBa". Trimming makes a text of blanks count as empty, which IsValidNip
        // alone would refuse.
        const QString text =
            CzytajPole(ctx, u"P"_s + QString::number(box.number), {}, instanceName).trimmed();
        if (!text.isEmpty() && !IsValidNip(text))
            ctx.MessageList().add(wrongNipMessage(instanceName, box));
    }
}

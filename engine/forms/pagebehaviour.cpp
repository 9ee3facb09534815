/*
 * Answers how a page reacts to check boxes and the Tab key from a static table keyed by page name.
 * On the first lookup each row is joined with the settings of its form kind, and the joined rows
 * then serve for the rest of the program. The group, independent-box and Tab functions go through
 * FindPageBehaviour and give an empty result for an unknown page. Both Tab functions step with one
 * shared successor function, which holds the special box orders, and each has its own stop against
 * going round in circles.
 */
#include "engine/forms/pagebehaviour.h"

#include "engine/forms/catalogue.h"

#include <QMap>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Each page's own part; what a page shares with its form is added from the form's row.
struct PageRow
{
    const char16_t *page;
    const char16_t *clickHandler;
    const char16_t *groups;
    const char16_t *independentBoxes;
    int tabLow;
    // Zero means no Tab order: TabCandidates and PageTabOrder return an empty list on it.
    int tabHigh;
};

// PIT36c's upper limit of 1312 takes in box 1311, which is visited between 130 and 131. PITDc's
// range ends at 74 and so leaves out its box 541, which the Tab functions treat separately. A page
// name may stand here once only, since the lookup returns the first match.
constexpr PageRow pageRows[] = {
    {u"PIT28a", u"p1Click", u"", u"", 1, 61},
    {u"PIT28b", u"p51Click", u"", u"", 62, 86},
    {u"PIT28c", u"p136Click", u"p107:abc", u"", 87, 110},
    {u"PIT28d", u"p179Click", u"p131:ab;p132:abc", u"", 111, 135},
    {u"PIT28Aa", u"p1Click", u"", u"", 1, 22},
    {u"PIT28Ba", u"p1Click", u"", u"", 1, 48},
    {u"PIT28Bb", u"p1Click", u"", u"", 49, 102},
    {u"PIT36a", u"p1Click", u"p6:abc;p8:ab", u"p33a,p33b,p34a,p34b,p35a,p35b,p36a,p36b", 1, 38},
    {u"PIT36b", u"p51Click", u"", u"", 39, 128},
    {u"PIT36c", u"p136Click", u"", u"", 129, 1312},
    {u"PIT36d", u"p179Click", u"p199:ab;p200:abc", u"", 170, 202},
    {u"PIT36La", u"p1Click", u"p6:ab", u"p19a,p20a", 1, 38},
    {u"PIT36Lb", u"p51Click", u"", u"", 30, 50},
    {u"PIT36Lc", u"p136Click", u"", u"", 51, 78},
    {u"PIT36Ld", u"p179Click", u"", u"", 79, 105},
    {u"PIT37a", u"p1Click", u"p6:abc;p8:ab", u"", 1, 32},
    {u"PIT37b", u"p33Click", u"", u"", 33, 101},
    {u"PIT37c", u"p112Click", u"p120:ab;p121:abc", u"", 102, 123},
    {u"PITBa", u"p1Click", u"", u"", 1, 23},
    {u"PITBb", u"p1Click", u"", u"", 24, 55},
    {u"PITDa", u"p1Click", u"", u"", 1, 33},
    {u"PITDb", u"p40Click", u"", u"", 34, 53},
    {u"PITDc", u"p55Click", u"", u"", 55, 74},
    {u"PITDd", u"p75Click", u"", u"p78,p79,p80", 75, 93},
    {u"PITMa", u"p1Click", u"p28:ab", u"", 1, 30},
    {u"PITOa", u"p1Click", u"", u"", 1, 23},
    {u"PITZa", u"p1Click", u"", u"", 1, 22},
    {u"PITZb", u"p1Click", u"", u"", 23, 35},
    {u"PIT2Ka", u"p1Click", u"", u"p31a,p31b,p31c,p31d", 1, 34},
    {u"PIT2Kb", u"", u"", u"", 0, 0},
};

// A page's whole behaviour: its row, and from its form's row whether Tab commits first, which
// identification its store spreads (the form's own, from the first page or from every page) and
// whether it lets go of its editor (a page without fields has none to let go of).
PageBehaviour behaviourOf(const PageRow &row)
{
    PageBehaviour behaviour{
        .page = row.page,
        .clickHandler = row.clickHandler,
        .groups = row.groups,
        .independentBoxes = row.independentBoxes,
        .tabLow = row.tabLow,
        .tabHigh = row.tabHigh,
        .commitFirst = false,
        .spreadIndex = -1,
        .deactivates = false,
    };
    const QStringView page(row.page);
    const FormKind *kind = FormKindOfPage(page);
    // Without a form kind the neutral values above stay: no commit, no spreading, no deactivation.
    if (!kind)
        return behaviour;
    behaviour.commitFirst = kind->commitFirst;
    // Where a form spreads from its first page only, its other pages keep spreadIndex at -1.
    const bool firstPage = page == QStringView(kind->pagesOf);
    if (kind->spreads == IdentificationSpread::EveryPage ||
        (kind->spreads == IdentificationSpread::FirstPage && firstPage))
        behaviour.spreadIndex = PositionOf(*kind);
    // An empty click handler, as on PIT2Kb, keeps this false whatever the form says.
    behaviour.deactivates = !kind->keepsEditor && !QStringView(row.clickHandler).isEmpty();
    return behaviour;
}

const std::array<PageBehaviour, std::size(pageRows)> &pageBehaviours()
{
    // Built once, on the first call, and never changed, so the pointers FindPageBehaviour hands
    // out stay valid.
    static const std::array<PageBehaviour, std::size(pageRows)> rows = [] {
        std::array<PageBehaviour, std::size(pageRows)> list{};
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = behaviourOf(pageRows[i]);
        return list;
    }();
    return rows;
}

// The one number that follows k on a page with a special order; k's plain neighbour otherwise.
int nextTabNumber(QStringView page, int k, bool backward)
{
    // Forward the order is 130, 1311, 131, 132, and backward 132, 131, 1311, 130. Each direction
    // needs a link into 1311 and one out of it; plain counting would go from 1311 to 1312 or 1310.
    if (page == u"PIT36c") {
        if (!backward && k == 130)
            return 1311;
        if (!backward && k == 1311)
            return 131;
        if (backward && k == 131)
            return 1311;
        if (backward && k == 1311)
            return 130;
    } else if (page == u"PITDc") {
        // Backward 55 leads to 541 and forward 541 leads to 55. No forward step leads from the
        // range to 541, because counting up ends at 74.
        if (backward && k == 55)
            return 541;
        if (!backward && k == 541)
            return 55;
    }
    return backward ? k - 1 : k + 1;
}

// Forward from 77 the first candidate is 81, and backward from 81 it is 77. PageTabOrder does not
// ask this, so boxes 78 to 80 keep their place in the keyboard order.
bool skippedByTab(QStringView page, int k)
{
    return page == u"PITDd" && k >= 78 && k <= 80;
}

} // namespace

const PageBehaviour *FindPageBehaviour(QStringView pageName)
{
    // Page names must match in case too, unlike the field names in CheckBoxGroupMates.
    for (const PageBehaviour &row : pageBehaviours()) {
        if (pageName == QStringView(row.page))
            return &row;
    }
    return nullptr;
}

QStringList CheckBoxGroupMates(QStringView pageName, const QString &fieldName)
{
    const PageBehaviour *row = FindPageBehaviour(pageName);
    if (!row)
        return {};
    const QStringList groups = QString::fromUtf16(row->groups).split(u';', Qt::SkipEmptyParts);
    for (const QString &group : groups) {
        const QString prefix = group.section(u':', 0, 0);
        const QString letters = group.section(u':', 1, 1);
        // The length test allows exactly one letter after the prefix and makes back() valid. With
        // "p6:abc", "P6B" is a member and its mates are "p6a" and "p6c", spelled as in the table.
        const bool member = fieldName.size() == prefix.size() + 1 &&
            fieldName.startsWith(prefix, Qt::CaseInsensitive) &&
            letters.contains(fieldName.back(), Qt::CaseInsensitive);
        if (!member)
            continue;
        QStringList mates;
        for (const QChar letter : letters) {
            if (letter.toLower() != fieldName.back().toLower())
                mates << prefix + letter;
        }
        return mates;
    }
    return {};
}

// Skipping empty parts makes an empty table text an empty list, not a list of one empty name.
QStringList IndependentBoxes(QStringView pageName)
{
    const PageBehaviour *row = FindPageBehaviour(pageName);
    return row ? QString::fromUtf16(row->independentBoxes).split(u',', Qt::SkipEmptyParts)
               : QStringList();
}

int TabNumberOf(const QString &fieldName)
{
    bool ok = false;
    const int number = fieldName.mid(1).toInt(&ok);
    return ok ? number : 0;
}

QList<int> TabCandidates(QStringView pageName, int n, bool backward)
{
    const PageBehaviour *row = FindPageBehaviour(pageName);
    QList<int> candidates;
    if (!row || row->tabHigh == 0)
        return candidates;
    int k = n;
    for (;;) {
        k = nextTabNumber(pageName, k, backward);
        // Only the limit in the direction of travel counts, so going backward on PITDc reaches 541
        // although it lies above tabHigh.
        if (backward ? k < row->tabLow : k > row->tabHigh)
            break;
        // PIT36c's reordered box leads back into the range: a second round finds nothing new.
        if (k == n || candidates.contains(k))
            break;
        if (!skippedByTab(pageName, k))
            candidates << k;
        // Backward on PITDc, p541 stands before p55 and nothing comes after it.
        if (backward && k == 541 && pageName == u"PITDc")
            break;
    }
    return candidates;
}

QStringList PageTabOrder(QStringView pageName, const QStringList &fieldNames)
{
    const PageBehaviour *row = FindPageBehaviour(pageName);
    QStringList order;
    if (!row || row->tabHigh == 0)
        return order;
    // The boxes by number; within a number the plain box first, then its letters in order.
    QMap<int, QStringList> byNumber;
    for (const QString &name : fieldNames) {
        // Only the digits after the first letter are read, so "p6a" is filed under 6, where
        // TabNumberOf gives 0. A name without digits there is dropped.
        qsizetype digitsEnd = 1;
        while (digitsEnd < name.size() && name.at(digitsEnd).isDigit())
            ++digitsEnd;
        bool ok = false;
        const int number = name.mid(1, digitsEnd - 1).toInt(&ok);
        if (ok)
            byNumber[number].append(name);
    }
    QList<int> numbers;
    // On PITDc p541 stands before p55, ahead of the page's range.
    if (pageName == u"PITDc")
        numbers << 541;
    // Starting one below tabLow makes the first step land on tabLow itself.
    for (int k = nextTabNumber(pageName, row->tabLow - 1, false); k <= row->tabHigh;
         k = nextTabNumber(pageName, k, false)) {
        // On PIT36c the count runs from 131 up to 1310 and meets 1311 again; without this stop it
        // would return to 131 forever.
        if (numbers.contains(k))
            break;
        numbers << k;
    }
    for (const int number : numbers) {
        QStringList names = byNumber.value(number);
        // Length goes first, so "p6" comes before "p6a" and "p6b".
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.size() != b.size() ? a.size() < b.size()
                                        : a.compare(b, Qt::CaseInsensitive) < 0;
        });
        order << names;
    }
    return order;
}

// Has its own table and does not use FindPageBehaviour: a page without a year box and an unknown
// name both give an empty string.
QString YearBoxOf(QStringView pageName)
{
    static constexpr std::pair<const char16_t *, const char16_t *> yearBoxes[] = {
        {u"PIT28a", u"p4"}, {u"PIT28Aa", u"p2"}, {u"PIT28Ba", u"p2"},
        {u"PIT36a", u"p5"}, {u"PIT36La", u"p4"}, {u"PIT37a", u"p5"},
        {u"PITBa", u"p2"},  {u"PITMa", u"p2"},   {u"PITZa", u"p2"},
    };
    for (const auto &[page, box] : yearBoxes) {
        if (pageName == QStringView(page))
            return QString::fromUtf16(box);
    }
    return {};
}

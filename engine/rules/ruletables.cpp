/*
 * Holds the rule strings that PageMarkers evaluates, as one constant list for each kind of return,
 * and picks the list by window name. The strings are plain data here: SplitRule cuts them up, and
 * the operator decides how RuleBalloon reads the amounts. The order of a list is the order in
 * which markers are returned. The letter of a target page does not decide where a marker appears,
 * since PageMarkers looks up the box number with PageHasField and RuleBalloon replaces the letter
 * with "a" to get the window.
 */
#include "ruletables.h"

#include "engine/forms/catalogue.h"

#include <initializer_list>

namespace {

// Neighbouring literals are joined by the compiler and a comma ends a rule. A comma lost between
// two rules would therefore merge them into one string without any error.
QStringList fromLiterals(std::initializer_list<const char16_t *> rules)
{
    QStringList list;
    for (const char16_t *rule : rules)
        list.append(QString::fromUtf16(rule));
    return list;
}

} // namespace

// Besides plain transfers the table uses both operators: "0<" for pairs of PIT/D boxes, and "+"
// where PIT-28/A and PIT-28/B feed the same box. A "+" rule needs two sentences parted by a single
// "#" in its message, because RuleBalloon splits there; with one sentence the second amount would
// be carried but not explained. That "#" does not disturb the addresses, as SplitRule has already
// cut at the first "##".
const QStringList &RulesPIT28()
{
    // Box numbers run in step within a group, which helps when checking a change: P72 to P77 test
    // P71 times P50 to P55 against P36 to P41, so P77 uses P55 and P41. Likewise P43 to P48 add
    // P17 to P22 of PIT-28/A and P97 to P102 of PIT-28/B. The "%.2f" of an information message
    // receives the computed left side, not the limit it exceeded.
    static const QStringList rules = fromLiterals({
        u"Przeniesienie|PIT28b#P64#PITOa#P16##Kwota wykazana w załączniku PIT/O poz.%s wynosi %s",
        u"Przeniesienie|PIT28c#P98#PITOa#P22##Kwota wykazana w załączniku PIT/O poz.%s wynosi %s",
        u"Przeniesienie|PIT28b#P66#PITDa#P28#0<#PITDa#P30##Kwota wykazana w załączniku PIT/D "
        u"poz.%s wynosi %s",
        u"Informacja|PIT28b#P72#[P71*P50/100>P36]##Wartość wynikająca z wyliczenia wynosi "
        u"%.2f\r\nKwota wykazana na deklaracji została pomniejszona do wysokości wynikajacej z "
        u"ograniczenia.",
        u"Informacja|PIT28b#P73#[P71*P51/100>P37]##Wartość wynikająca z wyliczenia wynosi "
        u"%.2f\r\nKwota wykazana na deklaracji została pomniejszona do wysokości wynikajacej z "
        u"ograniczenia.",
        u"Informacja|PIT28b#P74#[P71*P52/100>P38]##Wartość wynikająca z wyliczenia wynosi "
        u"%.2f\r\nKwota wykazana na deklaracji została pomniejszona do wysokości wynikajacej z "
        u"ograniczenia.",
        u"Informacja|PIT28b#P75#[P71*P53/100>P39]##Wartość wynikająca z wyliczenia wynosi "
        u"%.2f\r\nKwota wykazana na deklaracji została pomniejszona do wysokości wynikajacej z "
        u"ograniczenia.",
        u"Informacja|PIT28b#P76#[P71*P54/100>P40]##Wartość wynikająca z wyliczenia wynosi "
        u"%.2f\r\nKwota wykazana na deklaracji została pomniejszona do wysokości wynikajacej z "
        u"ograniczenia.",
        u"Informacja|PIT28b#P77#[P71*P55/100>P41]##Wartość wynikająca z wyliczenia wynosi "
        u"%.2f\r\nKwota wykazana na deklaracji została pomniejszona do wysokości wynikajacej z "
        u"ograniczenia.",
        u"Przeniesienie|PIT28b#P68#PITDa#P48#0<#PITDa#P50##Kwota wykazana w załączniku PIT/D "
        u"poz.%s wynosi %s",
        u"Przeniesienie|PIT28c#P99#PITDa#P88#0<#PITDa#P90##Kwota wykazana w załączniku PIT/D "
        u"poz.%s wynosi %s",
        u"Przeniesienie|PIT28a#P19#PIT28Aa#P9##Kwota wykazana w załączniku PIT-28/A poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P20#PIT28Aa#P10##Kwota wykazana w załączniku PIT-28/A poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P21#PIT28Aa#P11##Kwota wykazana w załączniku PIT-28/A poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P22#PIT28Aa#P12##Kwota wykazana w załączniku PIT-28/A poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P23#PIT28Aa#P13##Kwota wykazana w załączniku PIT-28/A poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P24#PIT28Aa#P14##Kwota wykazana w załączniku PIT-28/A poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P33#PIT28Aa#P15##Kwota wykazana w załączniku PIT-28/A poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P34#PIT28Aa#P16##Kwota wykazana w załączniku PIT-28/A poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P43#PIT28Aa#P17#+#PIT28Ba#P97##Kwota wykazana w załączniku PIT-28/A "
        u"poz.%s wynosi %s#Kwota wykazana w załączniku PIT-28/B poz.%s wynosi %s",
        u"Przeniesienie|PIT28a#P44#PIT28Aa#P18#+#PIT28Ba#P98##Kwota wykazana w załączniku PIT-28/A "
        u"poz.%s wynosi %s#Kwota wykazana w załączniku PIT-28/B poz.%s wynosi %s",
        u"Przeniesienie|PIT28a#P45#PIT28Aa#P19#+#PIT28Ba#P99##Kwota wykazana w załączniku PIT-28/A "
        u"poz.%s wynosi %s#Kwota wykazana w załączniku PIT-28/B poz.%s wynosi %s",
        u"Przeniesienie|PIT28a#P46#PIT28Aa#P20#+#PIT28Ba#P100##Kwota wykazana w załączniku "
        u"PIT-28/A poz.%s wynosi %s#Kwota wykazana w załączniku PIT-28/B poz.%s wynosi %s",
        u"Przeniesienie|PIT28a#P47#PIT28Aa#P21#+#PIT28Ba#P101##Kwota wykazana w załączniku "
        u"PIT-28/A poz.%s wynosi %s#Kwota wykazana w załączniku PIT-28/B poz.%s wynosi %s",
        u"Przeniesienie|PIT28a#P48#PIT28Aa#P22#+#PIT28Ba#P102##Kwota wykazana w załączniku "
        u"PIT-28/A poz.%s wynosi %s#Kwota wykazana w załączniku PIT-28/B poz.%s wynosi %s",
        // Row 2 ("na podstawie załącznika PIT-28/B") is the attachment's row 1 over both
        // partnerships, as row 5 takes its row 2.
        u"Przeniesienie|PIT28a#P26#PIT28Ba#P91##Kwota wykazana w załączniku PIT-28/B poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P27#PIT28Ba#P92##Kwota wykazana w załączniku PIT-28/B poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P28#PIT28Ba#P93##Kwota wykazana w załączniku PIT-28/B poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P29#PIT28Ba#P94##Kwota wykazana w załączniku PIT-28/B poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P30#PIT28Ba#P95##Kwota wykazana w załączniku PIT-28/B poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT28a#P31#PIT28Ba#P96##Kwota wykazana w załączniku PIT-28/B poz.%s wynosi "
        u"%s",
    });
    // The list is built on the first call and lives until the program ends, so the returned
    // reference stays valid. C++ guarantees that only one thread initialises it.
    return rules;
}

// P52 and P53 of PITBa each occur twice as a source, once for P47 or P48 and once for P90 or P91.
// These four rules act as templates: GeneratedPitBRule chooses the copy by tax number and supplies
// its own message, so editing the message text of these entries does not change the balloon. A new
// target box with PITBa as source also needs a branch there, or it gets no marker.
const QStringList &RulesPIT36()
{
    // PITMa and PITMa_M are separate sections with the same box numbers, so P29 feeds P125 from
    // the first and P126 from the second. The last rule has the return itself as its source: P183
    // of PIT36a is offered for P186.
    static const QStringList rules = fromLiterals({
        u"Przeniesienie|PIT36c#P137#PITOa#P16##Kwota wykazana w załączniku PIT/O poz.%s wynosi %s",
        u"Przeniesienie|PIT36c#P138#PITOa#P17##Kwota wykazana w załączniku PIT/O poz.%s wynosi %s",
        u"Przeniesienie|PIT36b#P125#PITMa#P29##Kwota wykazana w załączniku PIT/M poz.%s wynosi %s",
        u"Przeniesienie|PIT36b#P127#PITMa#P30##Kwota wykazana w załączniku PIT/M poz.%s wynosi %s",
        u"Przeniesienie|PIT36b#P126#PITMa_M#P29##Kwota wykazana w załączniku PIT/M poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT36b#P128#PITMa_M#P30##Kwota wykazana w załączniku PIT/M poz.%s wynosi "
        u"%s",
        u"Przeniesienie|PIT36b#P139#PITDa#P29#0<#PITDa#P32##Kwota wykazana w załączniku PIT/D "
        u"poz.%s wynosi %s",
        u"Przeniesienie|PIT36c#P142#PITDa#P49#0<#PITDa#P52##Kwota wykazana w załączniku PIT/D "
        u"poz.%s wynosi %s",
        u"Przeniesienie|PIT36d#P172#PITOa#P22##Kwota wykazana w załączniku PIT/O poz.%s wynosi %s",
        u"Przeniesienie|PIT36d#P173#PITOa#P23##Kwota wykazana w załączniku PIT/O poz.%s wynosi %s",
        u"Przeniesienie|PIT36d#P174#PITDa#P89#0<#PITDa#P92##Kwota wykazana w załączniku PIT/D "
        u"poz.%s wynosi %s",
        u"Przeniesienie|PIT36b#P47#PITBa#P52##Kwota wykazana w załączniku PIT/B poz.%s wynosi %s",
        u"Przeniesienie|PIT36b#P48#PITBa#P53##Kwota wykazana w załączniku PIT/B poz.%s wynosi %s",
        u"Przeniesienie|PIT36b#P90#PITBa#P52##Kwota wykazana w załączniku PIT/B poz.%s wynosi %s",
        u"Przeniesienie|PIT36b#P91#PITBa#P53##Kwota wykazana w załączniku PIT/B poz.%s wynosi %s",
        u"Przeniesienie|PIT36d#P186#PIT36a#P183##Kwota wykazana w PIT-36 poz.%s wynosi %s",
    });
    return rules;
}

// Source and target belong to the same return, so the rule carries an amount from one box of the
// form to another and needs no attachment. It applies when P44 is above zero.
const QStringList &RulesPIT36L()
{
    static const QStringList rules = fromLiterals({
        u"Przeniesienie|PIT36Lb#P47#PIT36La#P44##Kwota wykazana w PIT-36L poz.%s wynosi %s",
    });
    return rules;
}

// The three PIT/D rules use "0<", where the later box has priority. With P29 at 300 and P32 at
// 120, P93 is offered 120 and the message names position 32; with P32 empty or zero it is offered
// 300 from P29.
const QStringList &RulesPIT37()
{
    static const QStringList rules = fromLiterals({
        u"Przeniesienie|PIT37b#P91#PITOa#P16##Kwota wykazana w załączniku PIT/O poz.%s wynosi %s",
        u"Przeniesienie|PIT37b#P92#PITOa#P17##Kwota wykazana w załączniku PIT/O poz.%s wynosi %s",
        u"Przeniesienie|PIT37b#P93#PITDa#P29#0<#PITDa#P32##Kwota wykazana w załączniku PIT/D "
        u"poz.%s wynosi %s",
        u"Przeniesienie|PIT37b#P94#PITDa#P49#0<#PITDa#P52##Kwota wykazana w załączniku PIT/D "
        u"poz.%s wynosi %s",
        u"Przeniesienie|PIT37c#P104#PITOa#P22##Kwota wykazana w załączniku PIT/O poz.%s wynosi %s",
        u"Przeniesienie|PIT37c#P105#PITOa#P23##Kwota wykazana w załączniku PIT/O poz.%s wynosi %s",
        u"Przeniesienie|PIT37c#P107#PITDa#P89#0<#PITDa#P92##Kwota wykazana w załączniku PIT/D "
        u"poz.%s wynosi %s",
    });
    return rules;
}

// The list is returned by value, which costs little because Qt shares the data until one side
// changes it, and a caller that modifies its list leaves the table alone.
QStringList RuleListForForm(const QString &windowName)
{
    // The case numbers depend on the order in which IndeksNazwyGlownej counts the main windows, so
    // a change there must be repeated here. A mismatch would compile and apply the rules of
    // another return.
    switch (IndeksNazwyGlownej(windowName)) {
    case 0:
        return RulesPIT28();
    case 1:
        return RulesPIT36();
    case 2:
        return RulesPIT36L();
    case 3:
        return RulesPIT37();
    // An empty list makes the loop in PageMarkers run zero times, so other windows simply have no
    // markers.
    default:
        return {};
    }
}

/*
 * Tests how amounts are offered for transfer from attachments to the main form. The rule texts are
 * split and their expressions and conditions evaluated; from them PageMarkers builds the markers
 * for one page, leaving out transfers into locked boxes, and EditCycle carries an accepted amount
 * into the form and recalculates it. Most tests fill one set file anew through newSet and compare
 * markers as lines of text, so their order counts as well. The last tests run the same steps, and
 * the comparison of separate and joint taxation, through zeznik-cli.
 */
#include "engine/editing/editcycle.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/rules/pagemarkers.h"
#include "engine/rules/ruleeval.h"
#include "engine/rules/ruletables.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"
#include "tests/support/processrun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "SECTION/key=value" items of a test table.
void store(SetContext &ctx, const QStringList &items)
{
    for (const auto &[name, value] : keyValueItems(items)) {
        // The part before the slash is the section and the rest the key, so one list can fill
        // several forms.
        const QualifiedKey field = splitQualifiedKey(name, u'/');
        // The section is passed explicitly, which keeps the current section of ctx out of the
        // setup.
        ZapiszPole(ctx, field.key, value, field.section);
    }
}

// One marker as "FIELD kind | header | text | value", the same facts the CLI prints.
QString describe(const PageMarker &marker)
{
    // An information marker has no value to carry, so its line ends right after the last
    // separator.
    const bool transfer = marker.kind == MarkerKind::Transfer;
    return marker.targetField + (transfer ? u" transfer | "_s : u" information | "_s) +
        marker.header + u" | "_s + marker.text + u" | "_s + marker.value;
}

// Keeps the order of the markers, so a comparison of the lists also checks the order of the rules.
QStringList describeAll(const QList<PageMarker> &markers)
{
    QStringList lines;
    for (const PageMarker &marker : markers)
        lines.append(describe(marker));
    return lines;
}

// Used to show that a refused transfer left the set exactly as it was.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The placeholders stand for the source box and the amount. Filled with %s they give back the raw
// message of a rule; filled with real values, the text shown to the user.
const QString PitOText = u"Kwota wykazana w załączniku PIT/O poz.%1 wynosi %2"_s;
const QString PitDText = u"Kwota wykazana w załączniku PIT/D poz.%1 wynosi %2"_s;
const QString PitAText = u"Kwota wykazana w załączniku PIT-28/A poz.%1 wynosi %2"_s;
const QString PitBText = u"Kwota wykazana w załączniku PIT-28/B poz.%1 wynosi %2"_s;

} // namespace

// The slots share one context and one set path, so each test or data row that needs a set starts
// with newSet. The CLI transfer test is the exception: it works in a directory of its own.
class RulesTransfersTest : public QObject
{
    Q_OBJECT
    ProgramState program;
    // Carries the path, the kind of set and the current section. newSet renews the first two but
    // not the section, which tests with unqualified field names must therefore set themselves.
    SetContext ctx;

    // Stays valid for all the tests and is deleted with the object; the path in ctx points into
    // it.
    QTemporaryDir m_dir;

    // The steps depend on each other: the old file goes, the kind is written, ctx takes over that
    // kind, and only then are the fields stored.
    void newSet(const QString &kind, const QStringList &items = {})
    {
        // Without this, fields of the previous row would remain in the set and could give markers
        // the new row does not expect.
        QFile::remove(ctx.SetFilePath());
        // Creates the set with nothing but its kind. ApplySetKind is called with no argument, so
        // the kind has to be in the file before that.
        WriteSetKey(u"MAIN"_s, u"PIT"_s, kind, ctx.SetFilePath());
        ctx.ApplySetKind();
        store(ctx, items);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // program is assigned again here because its directory is known only at run time; ctx then
        // gets the full path from it.
        program = ProgramState(m_dir.path());
        program.SetCurrentSetFile(u"1.qz5"_s);
        ctx.setSetFilePath(program.SetFilePath());
    }

    // Only the window of a main form has rules. Its further pages, the attachments and their
    // copies return an empty list, which is a normal answer and not an error.
    void ruleListForForm_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("count");
        QTest::newRow("PIT-28") << u"PIT28a"_s << 31;
        QTest::newRow("PIT-36") << u"PIT36a"_s << 16;
        QTest::newRow("PIT-36L") << u"PIT36La"_s << 1;
        QTest::newRow("PIT-37") << u"PIT37a"_s << 7;
        QTest::newRow("further PIT/B copy") << u"PITBa_1"_s << 0;
        QTest::newRow("attachment") << u"PITOa"_s << 0;
        QTest::newRow("page name, not a window") << u"PIT28b"_s << 0;
        QTest::newRow("spouse's PIT/M") << u"PITMa_M"_s << 0;
    }

    // The counts are fixed on purpose: a rule added to or removed from a table has to be entered
    // here too.
    void ruleListForForm()
    {
        QFETCH(QString, window);
        QFETCH(int, count);
        QCOMPARE(RuleListForForm(window).size(), count);
    }

    // Goes through the rules of the four main forms, so that a mistyped page, box or placeholder
    // is reported with the text of the rule itself.
    void rulesAreWellFormed()
    {
        for (const QString &window : {u"PIT28a"_s, u"PIT36a"_s, u"PIT36La"_s, u"PIT37a"_s}) {
            for (const QString &rule : RuleListForForm(window)) {
                const RuleParts parts = SplitRule(rule);
                QVERIFY2(FindPage(parts.targetPage), qPrintable(rule));
                // The target page must belong to the form whose list holds the rule, or the marker
                // would be meant for another window.
                QCOMPARE(FormWindowOfPage(parts.targetPage), window);
                // The page of a rule only names the form: its marker goes to whichever page
                // holds the box (PIT-36 P139 is on PIT36c though its rule says PIT36b).
                bool held = false;
                for (const PageInfo *page : PagesOfForm(window))
                    held = held || PageHasField(page->nameText(), parts.targetField);
                QVERIFY2(held, qPrintable(rule));
                // A transfer message takes a box number and an amount, so two placeholders. A +
                // rule names two sources and needs four, and an information message has a number
                // with two decimals instead.
                QVERIFY2(parts.information
                             ? parts.message.contains(u"%.2f"_s)
                             : parts.message.count(u"%s"_s) == (parts.op == u"+"_s ? 4 : 2),
                         qPrintable(rule));
            }
        }
        // Compared in full because the texts of the table are shown to the user as they stand,
        // including the line break and the spelling.
        QCOMPARE(RulesPIT28().at(3),
                 u"Informacja|PIT28b#P72#[P71*P50/100>P36]##Wartość wynikająca z wyliczenia "
                 "wynosi %.2f\r\nKwota wykazana na deklaracji została pomniejszona do wysokości "
                 "wynikajacej z ograniczenia."_s);
    }

    // A rule is split first at the bars into kind and title or target, then at the # signs. The
    // first sample has all the parts: target, source, operator and second source.
    void splitRule()
    {
        RuleParts parts = SplitRule(RulesPIT28().at(2));
        QCOMPARE(parts.kind, u"Przeniesienie"_s);
        QCOMPARE(parts.title, u"Przenieś"_s);
        QCOMPARE(QStringList({parts.targetPage, parts.targetField, parts.sourcePage,
                              parts.sourceField, parts.op, parts.secondPage, parts.secondField}),
                 QStringList(
                     {u"PIT28b"_s, u"P66"_s, u"PITDa"_s, u"P28"_s, u"0<"_s, u"PITDa"_s, u"P30"_s}));
        // Filling both placeholders with %s turns the test's template back into the form in which
        // the table holds it.
        QCOMPARE(parts.message, PitDText.arg(u"%s"_s, u"%s"_s));
        QVERIFY(!parts.information);

        parts = SplitRule(RulesPIT28().at(19));
        QCOMPARE(parts.op, u"+"_s);
        // The message of a + rule contains a # of its own, the same sign that separates the parts.
        // Everything after the second source must stay together, or the text about PIT-28/B would
        // be lost.
        QCOMPARE(parts.message,
                 PitAText.arg(u"%s"_s, u"%s"_s) + u'#' + PitBText.arg(u"%s"_s, u"%s"_s));

        parts = SplitRule(RulesPIT28().at(3));
        QVERIFY(parts.information);
        QCOMPARE(parts.title, u"Informacja"_s);
        QCOMPARE(parts.targetField, u"P72"_s);
        // An information rule has its condition where a transfer has its source. The brackets are
        // part of it, and the operator stays empty.
        QCOMPARE(parts.condition(), u"[P71*P50/100>P36]"_s);
        QVERIFY(parts.op.isEmpty());

        // Spaces around the names are dropped; left in place, they would make the comparisons with
        // page and field names fail.
        parts = SplitRule(u"Przeniesienie| PIT37b # P91 #PITOa#P16##x"_s);
        QCOMPARE(parts.targetPage, u"PIT37b"_s);
        QCOMPARE(parts.targetField, u"P91"_s);
    }

    // The rows fix the arithmetic of the rules, which differs from ordinary arithmetic in its
    // order and its rounding.
    void evaluateExpression_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("value");
        // Multiplication has no precedence: (1 + 2) * 2 gives 6,00, where the usual order would
        // give 5,00.
        QTest::newRow("strictly left to right")
            << QStringList{u"P1=1,00"_s, u"P2=2,00"_s} << u"P1+P2*2."_s << u"6,00"_s;
        // 0,25 * 0,50 = 0,125 becomes 0,13 at once, and times 100 this is 13,00. Rounding only at
        // the end would give 12,50.
        QTest::newRow("rounded to grosze after every step")
            << QStringList{u"P1=0,25"_s, u"P2=0,50"_s} << u"P1*P2*100."_s << u"13,00"_s;
        // 40,00 * 1234,56 = 49382,40, divided by 100 this is 493,824, stored as 493,82.
        QTest::newRow("the worked example")
            << QStringList{u"P71=40,00"_s, u"P50=1234,56"_s} << u"P71*P50/100."_s << u"493,82"_s;
        // 0,50 * 0,99 = 0,495 is rounded to 0,50, and 0,50 / 100 = 0,005 is rounded again to 0,01.
        // Rounded once at the end, 0,00495 would give 0,00.
        QTest::newRow("a product then a division rounds twice")
            << QStringList{u"P71=0,50"_s, u"P50=0,99"_s} << u"P71*P50/100."_s << u"0,01"_s;
        QTest::newRow("missing field reads as 0") << QStringList{} << u"P9+5."_s << u"5,00"_s;
        QTest::newRow("lone number") << QStringList{} << u"100."_s << u"100,00"_s;
        // P2 is not stored and reads as 0. The division then gives 0,00 instead of an error, so a
        // rule can be evaluated on a form that is not filled in yet.
        QTest::newRow("division by a zero field")
            << QStringList{u"P1=10,00"_s} << u"P1/P2."_s << u"0,00"_s;
    }

    void evaluateExpression()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, expression);
        QFETCH(QString, value);
        newSet(u"PIT28"_s);
        // Names in an expression carry no section, so they are looked up in the current one, which
        // must be the form that store() fills below.
        ctx.SetBiezacaSekcja(u"PIT28a"_s);
        for (const QString &field : fields)
            store(ctx, {u"PIT28a/"_s + field});
        QCOMPARE(FormatAmount(ctx, EvaluateExpression(ctx, expression)), value);
    }

    // Tests a single step of the calculation. Results have four decimals in this notation, so one
    // can see that only two of them are used after an operation.
    void applyOperation_data()
    {
        QTest::addColumn<QChar>("op");
        QTest::addColumn<QString>("accumulated");
        QTest::addColumn<QString>("operand");
        QTest::addColumn<QString>("result");
        // 0,25 * 0,5 = 0,125, a half grosz, goes up to 0,13; the negative row mirrors it to -0,13,
        // away from zero.
        QTest::newRow("product to grosze") << QChar(u'*') << u"0,25"_s << u"0,5"_s << u"0,1300"_s;
        QTest::newRow("negative product away from zero")
            << QChar(u'*') << u"-0,25"_s << u"0,5"_s << u"-0,1300"_s;
        // Adding nothing still rounds: 1,005 + 0 gives 1,01. An amount with more than two decimals
        // does not pass unchanged through a known operator.
        QTest::newRow("sum to grosze") << QChar(u'+') << u"1,005"_s << u"0"_s << u"1,0100"_s;
        QTest::newRow("quotient to grosze") << QChar(u'/') << u"1"_s << u"3"_s << u"0,3300"_s;
        QTest::newRow("quotient rounded up, not cut")
            << QChar(u'/') << u"2"_s << u"3"_s << u"0,6700"_s;
        QTest::newRow("negative quotient away from zero")
            << QChar(u'/') << u"-2"_s << u"3"_s << u"-0,6700"_s;
        // The true product, 10000000000000000, does not fit. The result stops at the limit instead
        // of wrapping round to a wrong or negative amount, and the next rows check the same for
        // the lower limit and for sums.
        QTest::newRow("product beyond the largest amount")
            << QChar(u'*') << u"100000000"_s << u"100000000"_s << u"922337203685477"_s;
        QTest::newRow("negative product beyond the largest amount")
            << QChar(u'*') << u"-100000000"_s << u"100000000"_s << u"-922337203685477"_s;
        QTest::newRow("sum beyond the largest amount")
            << QChar(u'+') << u"922337203685477"_s << u"1"_s << u"922337203685477"_s;
        // An operator that is not known leaves the accumulated amount as it is, without even
        // rounding it: 1,2345 keeps its four decimals.
        QTest::newRow("unknown operator") << QChar(u'-') << u"1,2345"_s << u"1"_s << u"1,2345"_s;
    }

    void applyOperation()
    {
        QFETCH(QChar, op);
        QFETCH(QString, accumulated);
        QFETCH(QString, operand);
        QFETCH(QString, result);
        // The expected text goes through the same parsing and formatting as the result, so the two
        // can differ only in the amount and not in the way it is written.
        QCOMPARE(
            FormatPlain(ctx, ApplyOperation(op, ctx.amountOf(accumulated), ctx.amountOf(operand))),
            FormatPlain(ctx, ctx.amountOf(result)));
    }

    // A condition gives an answer and also an amount for the message. The operator alone decides
    // which side that is: the right one for < and <=, the left one for >, >= and =, whether the
    // condition holds or not.
    void evaluateCondition_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<ConditionResult>("result");
        QTest::addColumn<QString>("value");
        // P1 = 5, P2 = 7
        QTest::newRow("< holds, right side") << u"[P1<P2]"_s << ConditionResult::Holds << u"7,00"_s;
        QTest::newRow("< fails") << u"[P2<P1]"_s << ConditionResult::Fails << u"5,00"_s;
        QTest::newRow("<= on equal sides") << u"[P1<=5]"_s << ConditionResult::Holds << u"5,00"_s;
        QTest::newRow("> holds, left side") << u"[P2>P1]"_s << ConditionResult::Holds << u"7,00"_s;
        QTest::newRow(">= fails") << u"[P1>=P2]"_s << ConditionResult::Fails << u"5,00"_s;
        QTest::newRow(">= on equal sides") << u"[P1>=5]"_s << ConditionResult::Holds << u"5,00"_s;
        QTest::newRow("> fails, still the left side")
            << u"[P1>P2]"_s << ConditionResult::Fails << u"5,00"_s;
        QTest::newRow("<= fails, still the right side")
            << u"[P2<=P1]"_s << ConditionResult::Fails << u"5,00"_s;
        QTest::newRow("= fails, still the left side")
            << u"[P1=P2]"_s << ConditionResult::Fails << u"5,00"_s;
        // Both sides may be expressions: 5 + 2 equals 7. In the row after it the right side is 5 *
        // 2 / 100 = 0,10.
        QTest::newRow("= holds, left side")
            << u"[P1+2=P2]"_s << ConditionResult::Holds << u"7,00"_s;
        QTest::newRow("expression on the right")
            << u"[P2>P1*2/100]"_s << ConditionResult::Holds << u"7,00"_s;
        QTest::newRow("no comparison")
            << u"[P1+P2]"_s << ConditionResult::NoComparison << QString();
    }

    void evaluateCondition()
    {
        QFETCH(QString, condition);
        QFETCH(ConditionResult, result);
        QFETCH(QString, value);
        newSet(u"PIT28"_s, {u"PIT28a/P1=5,00"_s, u"PIT28a/P2=7,00"_s});
        ctx.SetBiezacaSekcja(u"PIT28a"_s);
        // No row yields -1, so this value shows whether EvaluateCondition wrote to the output at
        // all.
        Amount produced = Amount::fromZloty(-1);
        QCOMPARE(EvaluateCondition(ctx, condition, produced), result);
        // Without a comparison the output must stay untouched, so a caller may read it only after
        // checking the result.
        if (result == ConditionResult::NoComparison)
            QCOMPARE(produced.units(), Amount::fromZloty(-1).units());
        else
            QCOMPARE(FormatAmount(ctx, produced), value);
    }

    // A row gives the kind of set, the stored fields, the page shown, the locked boxes and the
    // expected markers. No marker is offered for a source of zero or below.
    void pageMarkers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("locked");
        QTest::addColumn<QStringList>("markers");

        const QStringList none;
        QTest::newRow("PIT/O amount of zero gives no marker")
            << u"PIT28"_s << QStringList{u"PITOa/P16=0,00"_s} << u"PIT28b"_s << none << none;
        QTest::newRow("PIT/O amount is offered")
            << u"PIT28"_s << QStringList{u"PITOa/P16=120,50"_s} << u"PIT28b"_s << none
            << QStringList{u"P64 transfer | Przenieś | "_s + PitOText.arg(u"16"_s, u"120,50"_s) +
                           u" | 120,50"_s};
        // P22 goes to P98 on the page shown. The other amount is just as valid, but its target P64
        // is on PIT28b, so it must not appear here.
        QTest::newRow("markers only for the boxes of the page shown")
            << u"PIT28"_s << QStringList{u"PITOa/P16=120,50"_s, u"PITOa/P22=7,00"_s} << u"PIT28c"_s
            << none
            << QStringList{u"P98 transfer | Przenieś | "_s + PitOText.arg(u"22"_s, u"7,00"_s) +
                           u" | 7,00"_s};
        // An operator 0< prefers the second source if that is above zero and otherwise falls back
        // to the first. The next rows cover both filled, only the second filled, and a second
        // below zero.
        QTest::newRow("0< takes the first source while the second is empty")
            << u"PIT28"_s << QStringList{u"PITDa/P28=500,00"_s, u"PITDa/P30=0,00"_s} << u"PIT28b"_s
            << none
            << QStringList{u"P66 transfer | Przenieś | "_s + PitDText.arg(u"28"_s, u"500,00"_s) +
                           u" | 500,00"_s};
        QTest::newRow("0< takes the second source when it is above zero")
            << u"PIT28"_s << QStringList{u"PITDa/P28=500,00"_s, u"PITDa/P30=300,00"_s}
            << u"PIT28b"_s << none
            << QStringList{u"P66 transfer | Przenieś | "_s + PitDText.arg(u"30"_s, u"300,00"_s) +
                           u" | 300,00"_s};
        QTest::newRow("0< applies on the second source alone")
            << u"PIT28"_s << QStringList{u"PITDa/P30=300,00"_s} << u"PIT28b"_s << none
            << QStringList{u"P66 transfer | Przenieś | "_s + PitDText.arg(u"30"_s, u"300,00"_s) +
                           u" | 300,00"_s};
        QTest::newRow("0< keeps the first source over a negative second")
            << u"PIT28"_s << QStringList{u"PITDa/P28=500,00"_s, u"PITDa/P30=-300,00"_s}
            << u"PIT28b"_s << none
            << QStringList{u"P66 transfer | Przenieś | "_s + PitDText.arg(u"28"_s, u"500,00"_s) +
                           u" | 500,00"_s};
        QTest::newRow("negative source gives no marker")
            << u"PIT28"_s << QStringList{u"PITOa/P16=-5,00"_s} << u"PIT28b"_s << none << none;
        // A rule with one source passes the text on as it is in the set, here 12,5. A + rule
        // formats its amounts, which is why 1,5 becomes 1,50 further down.
        QTest::newRow("value carried as stored")
            << u"PIT28"_s << QStringList{u"PITDa/P48=12,5"_s} << u"PIT28b"_s << none
            << QStringList{u"P68 transfer | Przenieś | "_s + PitDText.arg(u"48"_s, u"12,5"_s) +
                           u" | 12,5"_s};
        // With both sources filled the message names each of them and adds a line with the sum,
        // 100,00 + 250,00 = 350,00. With only one filled, its text stands alone and the line with
        // the sum is left out.
        QTest::newRow("+ with both sources sums them")
            << u"PIT28"_s << QStringList{u"PIT28Aa/P17=100,00"_s, u"PIT28Ba/P97=250,00"_s}
            << u"PIT28a"_s << none
            << QStringList{u"P43 transfer | Przenieś | "_s + PitAText.arg(u"17"_s, u"100,00"_s) +
                           u"\r\n"_s + PitBText.arg(u"97"_s, u"250,00"_s) +
                           u"\r\nSuma kwot wynosi 350,00 | 350,00"_s};
        QTest::newRow("+ with the first source empty")
            << u"PIT28"_s << QStringList{u"PIT28Aa/P17=0,00"_s, u"PIT28Ba/P97=250,00"_s}
            << u"PIT28a"_s << none
            << QStringList{u"P43 transfer | Przenieś | "_s + PitBText.arg(u"97"_s, u"250,00"_s) +
                           u" | 250,00"_s};
        QTest::newRow("+ sums are written with two decimals")
            << u"PIT28"_s << QStringList{u"PIT28Aa/P18=1,5"_s} << u"PIT28a"_s << none
            << QStringList{u"P44 transfer | Przenieś | "_s + PitAText.arg(u"18"_s, u"1,50"_s) +
                           u" | 1,50"_s};
        // P16 is stored before P9, yet the marker for P19 comes first: the order follows the rule
        // table and not the file.
        QTest::newRow("PIT-28/A revenue in table order")
            << u"PIT28"_s << QStringList{u"PIT28Aa/P16=3,00"_s, u"PIT28Aa/P9=1,00"_s} << u"PIT28a"_s
            << none
            << QStringList{u"P19 transfer | Przenieś | "_s + PitAText.arg(u"9"_s, u"1,00"_s) +
                               u" | 1,00"_s,
                           u"P34 transfer | Przenieś | "_s + PitAText.arg(u"16"_s, u"3,00"_s) +
                               u" | 3,00"_s};
        QTest::newRow("PIT-28/B row 1 into the partnership row")
            << u"PIT28"_s << QStringList{u"PIT28Ba/P91=1200,00"_s, u"PIT28Ba/P96=30,00"_s}
            << u"PIT28a"_s << none
            << QStringList{u"P26 transfer | Przenieś | "_s + PitBText.arg(u"91"_s, u"1200,00"_s) +
                               u" | 1200,00"_s,
                           u"P31 transfer | Przenieś | "_s + PitBText.arg(u"96"_s, u"30,00"_s) +
                               u" | 30,00"_s};
        // The locked name is given as p64 while the rule says P64, so the comparison must ignore
        // case. The second marker shows that a locked box affects only its own transfer.
        QTest::newRow("locked target gets no transfer marker")
            << u"PIT28"_s << QStringList{u"PITOa/P16=120,50"_s, u"PITDa/P28=5,00"_s} << u"PIT28b"_s
            << QStringList{u"p64"_s}
            << QStringList{u"P66 transfer | Przenieś | "_s + PitDText.arg(u"28"_s, u"5,00"_s) +
                           u" | 5,00"_s};
        // The rule names PIT36b, but the box is on PIT36c, and the marker follows the box. The row
        // below it checks that the named page stays empty.
        QTest::newRow("marker on the page that holds the box")
            << u"PIT36"_s << QStringList{u"PITDa/P29=5,00"_s} << u"PIT36c"_s << none
            << QStringList{u"P139 transfer | Przenieś | "_s + PitDText.arg(u"29"_s, u"5,00"_s) +
                           u" | 5,00"_s};
        QTest::newRow("not on the page its rule names")
            << u"PIT36"_s << QStringList{u"PITDa/P29=5,00"_s} << u"PIT36b"_s << none << none;
        const QString capped = u"P72 information | Informacja | Wartość wynikająca z wyliczenia "
                               "wynosi 0,10\r\nKwota wykazana na deklaracji została pomniejszona "
                               "do wysokości wynikajacej z ograniczenia. | "_s;
        // 1000,00 * 0,01 / 100 = 0,10 is more than the 0,06 in P36, so the condition holds and its
        // left side, 0,10, goes into the text.
        QTest::newRow("information on a capped deduction share")
            << u"PIT28"_s
            << QStringList{u"PIT28a/P71=1000,00"_s, u"PIT28a/P50=0,01"_s, u"PIT28a/P36=0,06"_s}
            << u"PIT28b"_s << none << QStringList{capped};
        // Locking stops transfers because they would write into the box. An information marker
        // writes nothing and is shown all the same.
        QTest::newRow("information ignores locking")
            << u"PIT28"_s
            << QStringList{u"PIT28a/P71=1000,00"_s, u"PIT28a/P50=0,01"_s, u"PIT28a/P36=0,06"_s}
            << u"PIT28b"_s << QStringList{u"p72"_s} << QStringList{capped};
        // 1000,00 * 100,00 / 100 = 1000,00 equals P36. The condition asks for more, so the exact
        // limit gives no marker.
        QTest::newRow("no information while the share fits")
            << u"PIT28"_s
            << QStringList{u"PIT28a/P71=1000,00"_s, u"PIT28a/P50=100,00"_s, u"PIT28a/P36=1000,00"_s}
            << u"PIT28b"_s << none << none;
    }

    void pageMarkers()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, items);
        QFETCH(QString, page);
        QFETCH(QStringList, locked);
        QFETCH(QStringList, markers);
        newSet(kind, items);
        // Set to a form other than the one examined, so that the last comparison can tell whether
        // PageMarkers restored the section it had to change for its evaluation.
        ctx.SetBiezacaSekcja(u"PITOa"_s);
        QCOMPARE(describeAll(PageMarkers(ctx, MainPageOf(page), page, locked)), markers);
        QCOMPARE(ctx.BiezacaSekcja(), u"PITOa"_s);
    }

    // The taxpayer's box P91 is filled from P16 and the spouse's P92 from P17. Both amounts are
    // stored in both rows, so only the chosen method, p6a or p6b, makes the difference.
    void spouseBoxesLockedUnlessJoint_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("individual") << u"p6a"_s << QStringList{u"P91"_s};
        QTest::newRow("joint") << u"p6b"_s << QStringList{u"P91"_s, u"P92"_s};
    }

    void spouseBoxesLockedUnlessJoint()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, fields);
        newSet(u"PIT37"_s,
               {u"PIT37a/"_s + method + u"=[X]"_s, u"PITOa/P16=10,00"_s, u"PITOa/P17=20,00"_s});
        QStringList shown;
        // The locked boxes come from the form itself here and not from a list in the row, so the
        // two functions are tested together as a page would use them.
        for (const PageMarker &marker :
             PageMarkers(ctx, u"PIT37a"_s, u"PIT37b"_s, LockedFieldsOfWindow(ctx, u"PIT37a"_s)))
            shown.append(marker.targetField);
        QCOMPARE(shown, fields);
    }

    // Covers what locks boxes: a ticked field in PIT-28, the kind of set for PIT/Z, and the
    // individual or joint method for PIT/D in PIT-37.
    void lockedFieldsOfWindow()
    {
        newSet(u"PIT28"_s, {u"PIT28a/p107a=[X]"_s});
        QVERIFY(LockedFieldsOfWindow(ctx, u"PIT28a"_s).contains(u"p123"_s));
        QCOMPARE(LockedFieldsOfWindow(ctx, u"PIT28a"_s).size(), 13);
        // An unticked box is stored as brackets with spaces, not as an empty value, so the check
        // has to look for the cross and not just for any text.
        newSet(u"PIT28"_s, {u"PIT28a/p107a=[  ]"_s});
        QVERIFY(LockedFieldsOfWindow(ctx, u"PIT28a"_s).isEmpty());
        newSet(u"PIT36L"_s, {u"PITZa/p6=1,00"_s});
        QCOMPARE(LockedFieldsOfWindow(ctx, u"PITZa"_s),
                 QStringList({u"p6"_s, u"p7"_s, u"p10"_s, u"p11"_s, u"p14"_s, u"p15"_s}));
        newSet(u"PIT37"_s, {u"PIT37a/p6b=[X]"_s});
        QVERIFY(LockedFieldsOfWindow(ctx, u"PITZa"_s).isEmpty());
        QVERIFY(LockedFieldsOfWindow(ctx, u"PITDa"_s).isEmpty());
        // The spouse's boxes of PIT/D are locked in an individual return. The numbers 13 and 19
        // fix the size of the lists, so a box added or dropped by mistake is noticed.
        newSet(u"PIT37"_s, {u"PIT37a/p6a=[X]"_s});
        QCOMPARE(LockedFieldsOfWindow(ctx, u"PITDa"_s).size(), 19);
        QVERIFY(LockedFieldsOfWindow(ctx, u"PITBa_1"_s).isEmpty());
    }

    void pitBCopy_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("markers");
        // The taxpayer has number 111 and the spouse 222. PITBa belongs to neither, so its amounts
        // must not turn up in any marker.
        const QStringList copies{
            u"PIT36a/p6b=[X]"_s,   u"PIT36a/p1=111"_s,     u"PIT36a/p2=222"_s,
            u"PITBa/p1=999"_s,     u"PITBa/P52=10,00"_s,   u"PITBa/P53=20,00"_s,
            u"PITBa_1/p1=111"_s,   u"PITBa_1/P52=30,00"_s, u"PITBa_2/p1=222"_s,
            u"PITBa_2/P52=0,00"_s, u"PITBa_2/P53=40,00"_s, u"PITBa_3/p1=222"_s,
            u"PITBa_3/P52=50,00"_s};
        const QString text = u"Kwota wykazana w załączniku PIT/B poz.%1 wynosi %2"_s;
        // The copy is chosen anew for each box. For the spouse's P52, PITBa_2 holds 0,00 and is
        // passed over for PITBa_3 with 50,00, while P53 is taken from PITBa_2 with 40,00.
        QTest::newRow("copy chosen by tax number and amount")
            << copies
            << QStringList{u"P47 transfer | Przenieś | "_s + text.arg(u"52"_s, u"30,00"_s) +
                               u" | 30,00 | PITBa_1"_s,
                           u"P90 transfer | Przenieś | "_s + text.arg(u"52"_s, u"50,00"_s) +
                               u" | 50,00 | PITBa_3"_s,
                           u"P91 transfer | Przenieś | "_s + text.arg(u"53"_s, u"40,00"_s) +
                               u" | 40,00 | PITBa_2"_s};
        QTest::newRow("a stored PIT/Z turns PIT/B transfers off")
            << copies + QStringList{u"PITZa/p6=1,00"_s} << QStringList{};
        // The number 1111 starts with 111 but is not equal to it. Of the two copies that match,
        // PITBa_2 wins because it is stored first, although its number is higher.
        QTest::newRow("first matching copy in file order, tax number compared whole")
            << QStringList{u"PIT36a/p6b=[X]"_s, u"PIT36a/p1=111"_s,   u"PITBa/p1=1111"_s,
                           u"PITBa/P52=7,00"_s, u"PITBa_2/p1=111"_s,  u"PITBa_2/P52=5,00"_s,
                           u"PITBa_1/p1=111"_s, u"PITBa_1/P52=6,00"_s}
            << QStringList{u"P47 transfer | Przenieś | "_s + text.arg(u"52"_s, u"5,00"_s) +
                           u" | 5,00 | PITBa_2"_s};
        // The copy with the spouse's number has 2,00 ready, but in an individual return its target
        // box is locked and only the taxpayer's marker is left.
        QTest::newRow("individual return: no marker on the spouse's boxes")
            << QStringList{u"PIT36a/p6a=[X]"_s,  u"PIT36a/p1=111"_s,  u"PIT36a/p2=222"_s,
                           u"PITBa/p1=111"_s,    u"PITBa/P52=1,00"_s, u"PITBa_1/p1=222"_s,
                           u"PITBa_1/P52=2,00"_s}
            << QStringList{u"P47 transfer | Przenieś | "_s + text.arg(u"52"_s, u"1,00"_s) +
                           u" | 1,00 | PITBa"_s};
        // Neither the return nor the attachment has a number. Two empty numbers must not count as
        // a match, or the amounts of an unidentified form would be offered.
        QTest::newRow("no tax number on the return")
            << QStringList{u"PIT36a/p6b=[X]"_s, u"PITBa/p1="_s, u"PITBa/P52=10,00"_s}
            << QStringList{};
    }

    void pitBCopy()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, markers);
        newSet(u"PIT36"_s, items);
        QStringList shown;
        for (const PageMarker &marker :
             PageMarkers(ctx, u"PIT36a"_s, u"PIT36b"_s, LockedFieldsOfWindow(ctx, u"PIT36a"_s))) {
            QCOMPARE(marker.targetWindow, u"PIT36a"_s);
            // The marker itself does not show the copy it was taken from. Its hint holds the rule
            // that was used, so splitting it gives the section of the source.
            shown.append(describe(marker) + u" | "_s + SplitRule(marker.hint).sourcePage);
        }
        QCOMPARE(shown, markers);
    }

    void generatedPitBRule()
    {
        newSet(u"PIT36"_s, {u"PIT36a/p1=111"_s, u"PITBa_4/p1=111"_s, u"PITBa_4/P53=1,00"_s});
        // The default turns an absent rule into a failed comparison with a readable difference,
        // instead of access to an empty optional.
        QCOMPARE(GeneratedPitBRule(ctx, u"PIT36a"_s, u"P48"_s, u"P53"_s).value_or(QString()),
                 u"Przeniesienie|PIT36a#P48#PITBa_4#P53##Kwota wykazana w załączniku PIT/B "
                 "poz.%s wynosi %s"_s);
        // P137 is not a box that is filled from PIT/B, so there is no rule for it even though a
        // copy with the right number and amount is stored.
        QVERIFY(!GeneratedPitBRule(ctx, u"PIT36a"_s, u"P137"_s, u"P53"_s));
    }

    void informationAfterRecalculation()
    {
        // The revenues 0,06 and 999,94 add up to 1000,00. Here the recalculation itself has to
        // produce the capped case that the page marker rows store by hand.
        newSet(u"PIT28"_s, {u"PIT28a/P19=0,06"_s, u"PIT28a/P20=999,94"_s, u"PIT28a/P62=1000,00"_s});
        QVERIFY(CheckForm(ctx, u"PIT28a"_s));
        // The form keeps the capped 0,06, while the marker below reports the 0,10 that the
        // calculation gave before the cap.
        QCOMPARE(CzytajPole(ctx, u"p72"_s, {}, u"PIT28a"_s), u"0,06"_s);
        const QList<PageMarker> markers =
            PageMarkers(ctx, u"PIT28a"_s, u"PIT28b"_s, LockedFieldsOfWindow(ctx, u"PIT28a"_s));
        QCOMPARE(markers.size(), 1);
        QCOMPARE(markers.at(0).targetField, u"P72"_s);
        QCOMPARE(markers.at(0).kind, MarkerKind::Information);
        QVERIFY(
            markers.at(0).text.startsWith(u"Wartość wynikająca z wyliczenia wynosi 0,10\r\n"_s));
        // For an information marker the hint holds the finished balloon text, title and message,
        // and not a rule that could be split into pages and boxes.
        QVERIFY(markers.at(0).hint.startsWith(u"Informacja|Wartość"_s));
        // An information marker on the box is not enough for a transfer, as it has no amount to
        // carry.
        QVERIFY(!EditCycle(ctx).transfer(u"PIT28a"_s, u"PIT28b"_s, u"P72"_s));
    }

    // The bar separates the header from the text. Without one the whole string is text, and the
    // header stays empty.
    void infoBalloonWithoutBar()
    {
        const PageMarker marker = InfoBalloon(u"just text"_s);
        QCOMPARE(marker.header, QString());
        QCOMPARE(marker.text, u"just text"_s);
        QVERIFY(marker.value.isEmpty());
    }

    // The box is given as p64 and the source amount as 120,5. Both are accepted, and the amount is
    // stored with two decimals.
    void carryTransferRecalculates()
    {
        newSet(u"PIT28"_s, {u"PIT28a/P19=1000,00"_s, u"PITOa/P16=120,5"_s});
        const std::optional<CarriedTransfer> done =
            EditCycle(ctx).transfer(u"PIT28a"_s, u"PIT28b"_s, u"p64"_s);
        QVERIFY(done);
        QCOMPARE(done->carried, u"120,50"_s);
        QCOMPARE(done->stored, u"120,50"_s);
        QCOMPARE(CzytajPole(ctx, u"P64"_s, {}, u"PIT28a"_s), u"120,50"_s);
        // 1000,00 - 120,50 = 879,50, and p79 is that amount in whole zlotys, 880. These boxes were
        // not part of the transfer, so their values prove that the form was recalculated.
        QCOMPARE(CzytajPole(ctx, u"p65"_s, {}, u"PIT28a"_s), u"879,50"_s);
        QCOMPARE(CzytajPole(ctx, u"p79"_s, {}, u"PIT28a"_s), u"880"_s);

        // No marker there: nothing is written.
        const QByteArray before = readBytes(ctx.SetFilePath());
        QVERIFY(!EditCycle(ctx).transfer(u"PIT28a"_s, u"PIT28b"_s, u"P66"_s));
        // P64 does have a marker, but on PIT28b. The page is part of the request, so asking for
        // the box on another page is refused.
        QVERIFY(!EditCycle(ctx).transfer(u"PIT28a"_s, u"PIT28a"_s, u"P64"_s));
        QCOMPARE(readBytes(ctx.SetFilePath()), before);
    }

    // zeznik-cli as a user runs it, on a PIT-28 set with PIT-28/A, PIT-28/B, PIT/O and PIT/D.
    void cliTransfers()
    {
        // A directory of its own, because the program numbers and stores its sets itself and must
        // not meet the set of the other tests.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Gives the exit status, or -1 if the program did not finish in time, a value no
        // comparison expects. The environment is passed without the program directory, so --dir
        // alone decides where the sets are.
        const auto cli = [&](const QStringList &arguments, QString *output = nullptr) {
            const ProcessRun run =
                runProcess(zeznikCliProgram(), QStringList{u"--dir"_s, dir.path()} + arguments,
                           20000, environmentWithoutProgramDir());
            if (!run.finished)
                return -1;
            if (output)
                *output = run.out;
            return run.status;
        };
        QCOMPARE(cli({u"new"_s, u"PIT28"_s}), 0);
        const QStringList inputs{u"PIT28a P19 2000,00"_s, u"PIT28Aa P9 1500,00"_s,
                                 u"PIT28Aa P17 100,00"_s, u"PIT28Ba P97 250,00"_s,
                                 u"PITOa P16 120,50"_s,   u"PITDa P28 500,00"_s,
                                 u"PITDa P30 300,00"_s};
        // Each input is split at the spaces into section, field and value, which works because
        // none of these values contains a space. Each one is a separate run, so it also tests that
        // the set survives between processes.
        for (const QString &input : inputs)
            QCOMPARE(cli(QStringList{u"set"_s, u"1"_s} + input.split(u' ')), 0);

        QString output;
        QCOMPARE(cli({u"transfers"_s, u"1"_s, u"PIT28a"_s}, &output), 0);
        // P19 already holds 2000,00 and is still offered 1500,00: a marker does not depend on what
        // the target contains. Line breaks within a message are printed as \n in letters, so each
        // marker stays on one line with tabs between its parts.
        QCOMPARE(
            output,
            u"P19\ttransfer\tPrzenieś\t"_s + PitAText.arg(u"9"_s, u"1500,00"_s) + u"\t1500,00\n"_s +
                u"P43\ttransfer\tPrzenieś\t"_s + PitAText.arg(u"17"_s, u"100,00"_s) + u"\\n"_s +
                PitBText.arg(u"97"_s, u"250,00"_s) + u"\\nSuma kwot wynosi 350,00\t350,00\n"_s);
        QCOMPARE(cli({u"transfers"_s, u"1"_s, u"PIT28b"_s}, &output), 0);
        QCOMPARE(output,
                 u"P64\ttransfer\tPrzenieś\t"_s + PitOText.arg(u"16"_s, u"120,50"_s) +
                     u"\t120,50\nP66\ttransfer\tPrzenieś\t"_s + PitDText.arg(u"30"_s, u"300,00"_s) +
                     u"\t300,00\n"_s);

        // The sum of both attachments is carried, 100,00 + 250,00. The three transfers run one
        // after another on the same set, and the values checked below need all of them.
        QCOMPARE(cli({u"transfer"_s, u"1"_s, u"PIT28a"_s, u"P43"_s}, &output), 0);
        QCOMPARE(output, u"P43=350,00\n"_s);
        QCOMPARE(cli({u"transfer"_s, u"1"_s, u"PIT28b"_s, u"P64"_s}, &output), 0);
        QCOMPARE(output, u"P64=120,50\n"_s);
        QCOMPARE(cli({u"transfer"_s, u"1"_s, u"PIT28b"_s, u"P66"_s}, &output), 0);
        QCOMPARE(output, u"P66=300,00\n"_s);
        // The form was recalculated and stored with the carried amounts.
        for (const auto &[key, value] :
             QList<std::pair<QString, QString>>{{u"p49"_s, u"350,00"_s},
                                                {u"p42"_s, u"2000,00"_s},
                                                {u"p65"_s, u"2229,50"_s},
                                                {u"p67"_s, u"1929,50"_s},
                                                {u"p71"_s, u"420,50"_s}}) {
            // The boxes follow from each other: 2000,00 + 350,00 - 120,50 = 2229,50 in p65, less
            // 300,00 this is 1929,50 in p67, and the two deductions make 420,50 in p71.
            QCOMPARE(cli({u"get"_s, u"1"_s, u"PIT28a"_s, key}, &output), 0);
            // The key is added to both sides so that a failure in the loop says which box was
            // wrong.
            QCOMPARE(output.trimmed() + u' ' + key, value + u' ' + key);
        }

        const QString path = dir.path() + u"/SAVE/1.qz5"_s;
        const QByteArray before = readBytes(path);
        // A box without a marker, an unknown page and a missing argument end alike with status 2,
        // and the bytes compared afterwards show that none of them wrote to the set.
        QCOMPARE(cli({u"transfer"_s, u"1"_s, u"PIT28b"_s, u"P68"_s}), 2);
        QCOMPARE(cli({u"transfer"_s, u"1"_s, u"NOPAGE"_s, u"P68"_s}), 2);
        QCOMPARE(cli({u"transfers"_s, u"1"_s}), 2);
        QCOMPARE(readBytes(path), before);
    }

    void cliCompare()
    {
        // Needs no set, as the amounts are the arguments. Only the taxpayer has income here, the
        // case in which taxing a couple together makes a visible difference.
        ProcessRun run = runProcess(
            zeznikCliProgram(),
            {u"compare"_s, u"60001,00"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}, 20000);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // The spouse's column is 0,00, so the separate total equals the taxpayer's 13397,58;
        // together it is 10340,03, which is 3057,55 less. The first two rows have no joint amount,
        // so their lines end in a tab.
        QCOMPARE(lines,
                 QStringList({u"\tPodatnik\tMałżonek\tWspólnie"_s, u"Przychód\t60001,00\t0,00\t"_s,
                              u"Odliczenia od przychodu\t0,00\t0,00\t"_s,
                              u"Dochód\t60001,00\t0,00\t60001,00"_s,
                              u"Podatek wg skali\t13397,58\t0,00\t10340,03"_s,
                              u"Odliczenia od podatku\t0,00\t0,00\t0,00"_s,
                              u"Podatek do zapłaty\t13397,58\t0,00\t10340,03"_s,
                              u"osobno\t13397,58"_s, u"razem\t10340,03"_s}));
        // The same amount with a dot instead of a comma is refused with status 2 and not read as 0
        // or as another number.
        run = runProcess(zeznikCliProgram(),
                         {u"compare"_s, u"60001.00"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s},
                         20000);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 2);
    }
};

// Starts the tests without a GUI application. The moc output has to follow the class, as it refers
// to the definition above.
QTEST_GUILESS_MAIN(RulesTransfersTest)
#include "tst_rules_transfers.moc"

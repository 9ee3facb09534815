/*
 * Runs the recalculation entries of PIT-28, PIT-28/A, PIT-28/B and PIT-36L on a set file in a
 * temporary directory, and the joint/separate comparison on plain amounts. A data row lists fields
 * as key=value text; runEntry() stores them in a fresh set, calls the entry registered for the
 * section and compares the boxes and messages it leaves behind. Boxes not listed in a row are not
 * checked, so a row names what its case is about. Other tests compare whole message lines, since
 * their markup carries the links for correcting and showing a field.
 */
#include "engine/calc/recalculation.h"
#include "engine/calc/unitRazemosobno.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The PIT-28 family, PIT-36L and the joint/separate comparison on real set files.
class CalcPit28Test : public QObject
{
    Q_OBJECT
    ProgramState program;
    // Shared by the tests of this class; the set path is given once in initTestCase() and kept
    // from then on.
    SetContext ctx;

    QTemporaryDir m_dir;

    // Replaces the set file by an empty one of the given kind, so no box survives from the row
    // before. On the first call there is nothing to remove, and the failed removal does no harm.
    void newSet(const QString &kind)
    {
        QFile::remove(ctx.SetFilePath());
        WriteSetKey(u"MAIN"_s, u"PIT"_s, kind, ctx.SetFilePath());
        ctx.ApplySetKind();
    }

    // Stores the inputs, runs the form's entry as a page commit does, compares every expected
    // box and the messages (each line must contain its expected part, in order).
    void runEntry(const QString &kind, const QString &section, const QStringList &inputs,
                  const QStringList &expected, const QStringList &messages)
    {
        newSet(kind);
        // Inputs are stored before the entry runs, under the section of the form's first page,
        // even for boxes that are printed on a later page.
        for (const auto &[key, value] : keyValueItems(inputs))
            ZapiszPole(ctx, key, value, section);
        // The entry is looked up by section, as the program does, so the test also covers its
        // registration.
        const RecalculationEntry entry = RecalculationEntryFor(section);
        QVERIFY(entry);
        entry(ctx, section);
        // The key is appended to both sides so that a failure names the box. The fallback text
        // keeps a missing box from passing as an empty one.
        for (const auto &[key, value] : keyValueItems(expected))
            QCOMPARE(CzytajPole(ctx, key, u"<missing>"_s, section) + u" in "_s + key,
                     value + u" in "_s + key);
        // The first line is the header and is left out. Comparing the sizes first makes an
        // unexpected extra message fail, and keeps the index in the loop within range.
        const QStringList lines = ctx.MessageList().lines().mid(1);
        QCOMPARE(lines.size(), messages.size());
        for (qsizetype i = 0; i < messages.size(); ++i)
            QVERIFY2(lines.at(i).contains(messages.at(i)), qPrintable(lines.at(i)));
    }

private slots:
    // Runs once for the class. There is no init() here, so a test that uses the set file has to
    // start it over itself through newSet() or runEntry().
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        program = ProgramState(m_dir.path());
        program.SetCurrentSetFile(u"1.qz5"_s);
        ctx.setSetFilePath(program.SetFilePath());
    }

    void pit28_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("messages");

        // 100 000 at 3 % gives 3000,00, and the advances of 2500,00 leave 500,00 to pay. Unused
        // rates must be written as 0,00 or 0 as well.
        QTest::newRow("3,0 % revenue only, advances below the lump sum")
            << QStringList{u"p19=100000,00"_s, u"p108=2500,00"_s}
            << QStringList{u"p25=100000,00"_s, u"p36=100000,00"_s, u"p42=100000,00"_s,
                           u"p50=100,00"_s,    u"p51=0,00"_s,      u"p56=0,00"_s,
                           u"p65=100000,00"_s, u"p71=0,00"_s,      u"p72=0,00"_s,
                           u"p79=100000"_s,    u"p85=0"_s,         u"p86=100000"_s,
                           u"p87=3000,00"_s,   u"p93=0,00"_s,      u"p94=3000,00"_s,
                           u"p96=3000,00"_s,   u"p102=3000,00"_s,  u"p104=3000,00"_s,
                           u"p109=500,00"_s,   u"p110=0,00"_s}
            << QStringList{};
        // The health contribution above the lump sum leaves no room for a housing relief that
        // was not even claimed: nothing is used, nothing carried to later years.
        QTest::newRow("housing relief never negative")
            << QStringList{u"p19=100000,00"_s, u"p97=6548,72"_s}
            << QStringList{u"p96=3000,00"_s, u"p100=0,00"_s, u"p101=0,00"_s}
            << QStringList{u"PIT-28, Poz.97."_s, u"PIT-28, Poz.98."_s};
        // The limit is 1 % of 3000,00, so 30,01 is reported and 30 is offered instead. The entered
        // amount is still used: 3000,00 − 30,01 = 2969,99.
        QTest::newRow("1 % above its limit")
            << QStringList{u"p19=100000,00"_s, u"p103=30,01"_s}
            << QStringList{u"p102=3000,00"_s, u"p104=2969,99"_s}
            << QStringList{u"Kwota z poz.103 nie może przekroczyć 1 procent kwoty z poz.102 "
                           "(<link=popraw#30#PIT28c#P103>"_s};
        // The check is a strict comparison, so an amount equal to the limit passes.
        QTest::newRow("1 % at its limit") << QStringList{u"p19=100000,00"_s, u"p103=30,00"_s}
                                          << QStringList{u"p104=2970,00"_s} << QStringList{};
        // Payment due and overpayment are separate boxes and neither goes below zero: 3000,00 −
        // 3100,00 gives 0,00 in p109 and 100,00 in p110.
        QTest::newRow("advances above the lump sum are overpaid")
            << QStringList{u"p19=100000,00"_s, u"p108=3100,00"_s}
            << QStringList{u"p109=0,00"_s, u"p110=100,00"_s} << QStringList{};
        // The 1000,00 is split 60 to 40 by revenue. The bases become 59 400 and 39 600, taxed at
        // 8,5 % and 17 %: 5049,00 + 6732,00 = 11 781,00.
        QTest::newRow("deductions split over two rates by their shares")
            << QStringList{u"p21=60000,00"_s, u"p23=40000,00"_s, u"p62=1000,00"_s}
            << QStringList{u"p38=60000,00"_s, u"p40=40000,00"_s, u"p52=60,00"_s,   u"p54=40,00"_s,
                           u"p71=1000,00"_s,  u"p74=600,00"_s,   u"p76=400,00"_s,  u"p81=59400"_s,
                           u"p83=39600"_s,    u"p86=99000"_s,    u"p89=5049,00"_s, u"p91=6732,00"_s,
                           u"p94=11781,00"_s}
            << QStringList{};
        // Rows 1 and 2 have a box for each of six rates, but row 3 has just two, p33 and p34,
        // which belong to the third and sixth rate. So p38 = 100 + 200 + 300 and p41 = 10 + 20 +
        // 30.
        QTest::newRow("rows 1 to 3 meet in row 4 per rate")
            << QStringList{u"p21=100,00"_s, u"p28=200,00"_s, u"p33=300,00"_s,
                           u"p24=10,00"_s,  u"p31=20,00"_s,  u"p34=30,00"_s}
            << QStringList{u"p25=110,00"_s, u"p32=220,00"_s, u"p35=330,00"_s, u"p38=600,00"_s,
                           u"p41=60,00"_s,  u"p42=660,00"_s, u"p52=90,91"_s,  u"p55=9,09"_s}
            << QStringList{};
        // 0,06 of 1000,00 is 0,006 %, which rounds up to 0,01 %. That share of the deductions is
        // 0,10, more than the revenue itself, so the part is cut to 0,06. In the other rate 999,94
        // − 999,90 leaves 0,04, which rounds to a base of 0.
        QTest::newRow("a rounded-up share is capped at its revenue")
            << QStringList{u"p19=0,06"_s, u"p20=999,94"_s, u"p62=1000,00"_s}
            << QStringList{u"p50=0,01"_s,   u"p51=99,99"_s, u"p71=1000,00"_s, u"p72=0,06"_s,
                           u"p73=999,90"_s, u"p79=0"_s,     u"p80=0"_s,       u"p86=0"_s}
            << QStringList{};
        // p65 may go negative and is shown so, while the deduction in the row stops at the revenue
        // of 1000,00. The empty p66 is also reported, since 0 is more than −500.
        QTest::newRow("deductions above all revenue")
            << QStringList{u"p19=1000,00"_s, u"p62=1500,00"_s}
            << QStringList{u"p65=-500,00"_s, u"p72=1000,00"_s, u"p79=0"_s, u"p87=0,00"_s}
            << QStringList{u"PIT-28, D1. ODLICZENIA"_s, u"popraw#-500#PIT28b#P66"_s};
        // The base is rounded before the tax is taken: 1001 × 10 % = 100,10, where the unrounded
        // revenue would give 100,05.
        QTest::newRow("row-5 revenue rounds half up to whole złoty")
            << QStringList{u"p46=1000,50"_s}
            << QStringList{u"p49=1000,50"_s, u"p59=100,00"_s, u"p53=0,00"_s,   u"p78=0,00"_s,
                           u"p85=1001"_s,    u"p86=1001"_s,   u"p93=100,10"_s, u"p94=100,10"_s}
            << QStringList{};
        // Row 4 has one box for each rate, but row 5 has a single box for its deduction, base and
        // tax. Here p85 = 270 + 180 and p93 = 270 × 3 % + 180 × 20 % = 8,10 + 36,00.
        QTest::newRow("row 5 accumulates deduction, base and tax over its rates")
            << QStringList{u"p19=500,00"_s, u"p43=300,00"_s, u"p48=200,00"_s, u"p62=100,00"_s}
            << QStringList{u"p50=50,00"_s, u"p56=30,00"_s, u"p61=20,00"_s, u"p72=50,00"_s,
                           u"p78=50,00"_s, u"p85=450"_s,   u"p93=44,10"_s, u"p79=450"_s,
                           u"p87=13,50"_s, u"p94=57,60"_s}
            << QStringList{};
        // The entry writes the rounded amounts back over the input: 123,45 goes up to 123,50 and
        // 123,44 down to 123,40. p122 adds the monthly boxes, here 246,90, and does not include
        // p123.
        QTest::newRow("monthly amounts in full tens of grosze")
            << QStringList{u"p111=123,45"_s, u"p112=123,44"_s, u"p123=10,05"_s}
            << QStringList{u"p111=123,50"_s, u"p112=123,40"_s, u"p113=0,00"_s, u"p122=246,90"_s,
                           u"p123=10,10"_s}
            << QStringList{};
        // The lump sum is still calculated, but the payment boxes, even those the user filled in,
        // are overwritten with empty text. They must be empty and not 0,00, and their keys must
        // stay in the file.
        QTest::newRow("exemption from all revenue empties the payments")
            << QStringList{u"p107a=[X]"_s, u"p19=100000,00"_s, u"p108=2500,00"_s, u"p111=123,45"_s,
                           u"p123=50,00"_s}
            << QStringList{u"p102=3000,00"_s, u"p104=3000,00"_s, u"p108="_s, u"p109="_s, u"p110="_s,
                           u"p111="_s,        u"p115="_s,        u"p121="_s, u"p122="_s, u"p123="_s}
            << QStringList{};
        // The interest may not exceed what the other deductions leave: 1000,00 − 800,00 = 200,00
        // is the value offered. p67 still shows the true difference of −100,00.
        QTest::newRow("housing interest above the revenue after deductions")
            << QStringList{u"p19=1000,00"_s, u"p62=800,00"_s, u"p66=300,00"_s}
            << QStringList{u"p65=200,00"_s, u"p67=-100,00"_s}
            << QStringList{u"popraw#200#PIT28b#P66"_s};
        // Unlike the interest, an excess here is no error: the revenue left is used up and the
        // remaining 500,00 is kept in p70 for later.
        QTest::newRow("housing deduction limited to the revenue left")
            << QStringList{u"p19=1000,00"_s, u"p68=1500,00"_s}
            << QStringList{u"p67=1000,00"_s, u"p69=1000,00"_s, u"p70=500,00"_s, u"p71=1000,00"_s}
            << QStringList{};
        // The second message follows from the first: the contribution leaves 300,00 − 350,00 =
        // −50,00, and even an empty p98 is more than that.
        QTest::newRow("health contribution above the lump sum")
            << QStringList{u"p19=10000,00"_s, u"p97=350,00"_s}
            << QStringList{u"p96=300,00"_s, u"p100=0,00"_s, u"p101=0,00"_s, u"p102=0,00"_s}
            << QStringList{u"popraw#300#PIT28c#P97"_s, u"popraw#-50#PIT28c#P98"_s};
        // 200,00 is left after the contribution and p98 asks for 250,00. Nothing remains for the
        // housing relief, so its 80,00 is carried over whole in p101.
        QTest::newRow("PIT/O deductions above what the contribution leaves")
            << QStringList{u"p19=10000,00"_s, u"p97=100,00"_s, u"p98=250,00"_s, u"p99=80,00"_s}
            << QStringList{u"p100=0,00"_s, u"p101=80,00"_s, u"p102=0,00"_s}
            << QStringList{u"popraw#200#PIT28c#P98"_s};
        // 300,00 + 0,49 − 100,00 − 150,44 = 50,05, rounded half up to 50,10 in p102. One per cent
        // of that is 0,50, so the 10,00 in p103 is reported but still taken off. p106 then raises
        // the amount to pay to 45,10.
        QTest::newRow("housing relief from the lump sum and the 1 % reduction")
            << QStringList{u"p19=10000,00"_s, u"p97=100,00"_s, u"p99=150,44"_s,
                           u"p103=10,00"_s,   u"p95=0,49"_s,   u"p106=5,00"_s}
            << QStringList{u"p96=300,49"_s, u"p100=150,44"_s, u"p101=0,00"_s,
                           u"p102=50,10"_s, u"p104=40,10"_s,  u"p109=45,10"_s}
            << QStringList{u"1 procent kwoty z poz.102 (<link=popraw#0,5#PIT28c#P103>"_s};
        // Small bases make each percentage visible: 3 × 5,5 % = 0,165 gives 0,17 and 1 × 8,5 % =
        // 0,085 gives 0,09. The sum 4,63 becomes 4,60, as p102 is in full tens of grosze.
        QTest::newRow("every rate of row 4 taxed at its own percentage")
            << QStringList{u"p19=100,00"_s, u"p20=3,00"_s, u"p21=1,00"_s,
                           u"p22=10,00"_s,  u"p23=1,00"_s, u"p24=1,00"_s}
            << QStringList{u"p42=116,00"_s, u"p50=86,21"_s, u"p51=2,59"_s, u"p52=0,86"_s,
                           u"p53=8,62"_s,   u"p54=0,86"_s,  u"p55=0,86"_s, u"p79=100"_s,
                           u"p80=3"_s,      u"p81=1"_s,     u"p82=10"_s,   u"p83=1"_s,
                           u"p84=1"_s,      u"p86=116"_s,   u"p87=3,00"_s, u"p88=0,17"_s,
                           u"p89=0,09"_s,   u"p90=1,00"_s,  u"p91=0,17"_s, u"p92=0,20"_s,
                           u"p94=4,63"_s,   u"p102=4,60"_s, u"p109=4,60"_s}
            << QStringList{};
        // The same revenues as in row 4, but with a single tax box. Each rate is rounded before it
        // is added, which gives 4,63; adding first and rounding afterwards would give 4,62.
        QTest::newRow("every rate of row 5 rounded to grosze before the sum")
            << QStringList{u"p43=100,00"_s, u"p44=3,00"_s, u"p45=1,00"_s,
                           u"p46=10,00"_s,  u"p47=1,00"_s, u"p48=1,00"_s}
            << QStringList{u"p49=116,00"_s, u"p56=86,21"_s, u"p57=2,59"_s, u"p58=0,86"_s,
                           u"p59=8,62"_s,   u"p60=0,86"_s,  u"p61=0,86"_s, u"p50=0,00"_s,
                           u"p85=116"_s,    u"p86=116"_s,   u"p93=4,63"_s, u"p94=4,63"_s}
            << QStringList{};
        // The cap has to work inside the running total of row 5 too: the part would be 0,10 but
        // only 0,06 goes into p78, so the base stays at 0 and does not turn negative.
        QTest::newRow("a rounded-up row-5 share is capped at its revenue")
            << QStringList{u"p43=0,06"_s, u"p20=999,94"_s, u"p62=1000,00"_s}
            << QStringList{u"p56=0,01"_s, u"p51=99,99"_s, u"p73=999,90"_s, u"p78=0,06"_s,
                           u"p85=0"_s,    u"p93=0,00"_s,  u"p80=0"_s}
            << QStringList{};
        // Revenues that cancel out leave a total of 0, by which no share can be divided; the
        // shares are then written as 0,00.
        QTest::newRow("a zero revenue total gives no shares")
            << QStringList{u"p19=100,00"_s, u"p20=-100,00"_s}
            << QStringList{u"p42=0,00"_s, u"p50=0,00"_s, u"p51=0,00"_s, u"p65=0,00"_s}
            << QStringList{};
        // With a total of −50,00 the shares stay 0,00, even for the row that is positive. The
        // empty deductions exceed that total, so both checks report.
        QTest::newRow("a negative revenue total gives no shares")
            << QStringList{u"p19=-100,00"_s, u"p43=50,00"_s}
            << QStringList{u"p42=-100,00"_s, u"p49=50,00"_s, u"p50=0,00"_s, u"p56=0,00"_s,
                           u"p65=-50,00"_s}
            << QStringList{u"PIT-28, D1."_s, u"popraw#-50#PIT28b#P66"_s};
        // The three deduction boxes add up to exactly the revenue: p65 is 0,00 and the base is 0,
        // without a message.
        QTest::newRow("deductions equal to the revenue raise nothing")
            << QStringList{u"p19=1000,00"_s, u"p62=600,00"_s, u"p63=300,00"_s, u"p64=100,00"_s}
            << QStringList{u"p65=0,00"_s, u"p67=0,00"_s, u"p71=1000,00"_s, u"p79=0"_s}
            << QStringList{};
        // Marks the edge of the interest check: 200,00 against 200,00 left is allowed, and it
        // counts in p71 together with the 800,00.
        QTest::newRow("housing interest equal to the revenue left raises nothing")
            << QStringList{u"p19=1000,00"_s, u"p62=800,00"_s, u"p66=200,00"_s}
            << QStringList{u"p65=200,00"_s, u"p67=0,00"_s, u"p71=1000,00"_s} << QStringList{};
        QTest::newRow("health contribution equal to the lump sum raises nothing")
            << QStringList{u"p19=10000,00"_s, u"p97=300,00"_s}
            << QStringList{u"p96=300,00"_s, u"p100=0,00"_s, u"p102=0,00"_s} << QStringList{};
        // Here the limit is the lump sum less the contribution, 300,00 − 100,00, and it is met
        // exactly.
        QTest::newRow("PIT/O deductions equal to what the contribution leaves raise nothing")
            << QStringList{u"p19=10000,00"_s, u"p97=100,00"_s, u"p98=200,00"_s}
            << QStringList{u"p100=0,00"_s, u"p102=0,00"_s} << QStringList{};
    }

    void pit28()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, messages);
        runEntry(u"PIT28"_s, u"PIT28a"_s, inputs, expected, messages);
    }

    // The deduction part p71 × share ÷ 100 rounds the product and then the quotient to the
    // amount unit, ties to even, before its two decimals; rounding once, straight to grosze,
    // comes out a grosz low in these. The revenue total is 10 000 000,00, so a share of s
    // hundredths of a per cent is a revenue of s × 1 000,00 in that row's first rate.
    void pit28DeductionPartsRoundEveryStep_data()
    {
        QTest::addColumn<QString>("deductions");
        QTest::addColumn<int>("shareHundredths");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("part");

        // The product 302 018,53 × 14,49 is 4 376 248,4997. A hundredth of it is 43 762,484997,
        // which becomes 43 762,4850 in four decimals and then 43 762,49; rounded in one step it
        // would be 43 762,48.
        QTest::newRow("row 5, 14,49 %")
            << u"302018,53"_s << 1449 << 5 << u"14,49"_s << u"43762,49"_s;
        QTest::newRow("row 5, 73,29 %")
            << u"1329166,96"_s << 7329 << 5 << u"73,29"_s << u"974146,47"_s;
        QTest::newRow("row 4, 56,34 %")
            << u"5516581,23"_s << 5634 << 4 << u"56,34"_s << u"3108041,87"_s;
        QTest::newRow("row 4, 12,31 %")
            << u"7829395,41"_s << 1231 << 4 << u"12,31"_s << u"963798,58"_s;
        // A control case in which no step has anything to round.
        QTest::newRow("row 4, exact") << u"1000,00"_s << 6000 << 4 << u"60,00"_s << u"600,00"_s;
    }
    void pit28DeductionPartsRoundEveryStep()
    {
        QFETCH(QString, deductions);
        QFETCH(int, shareHundredths);
        QFETCH(int, row);
        QFETCH(QString, share);
        QFETCH(QString, part);

        // 1449 hundredths of a per cent become a revenue of 1 449 000,00, which is 14,49 % of the
        // total.
        const qint64 revenue = qint64(shareHundredths) * 1000;
        // The row number picks the first-rate fields of row 4 or row 5. p78 collects all of row 5,
        // but just one of its rates has revenue here, so it equals that rate's part.
        const QString revenueField = row == 4 ? u"p19"_s : u"p43"_s;
        const QString shareField = row == 4 ? u"p50"_s : u"p56"_s;
        const QString partField = row == 4 ? u"p72"_s : u"p78"_s;
        // The rest of the revenue goes to p20, which keeps the total at 10 000 000,00 and the
        // share exact.
        runEntry(u"PIT28"_s, u"PIT28a"_s,
                 {revenueField + u'=' + QString::number(revenue) + u",00"_s,
                  u"p20="_s + QString::number(10000000 - revenue) + u",00"_s,
                  u"p62="_s + deductions},
                 {shareField + u'=' + share, u"p71="_s + deductions, partField + u'=' + part}, {});
    }

    // A share is the quotient rounded to the amount unit, ties to even, then shown in per cent.
    void pit28ShareTiesToEven()
    {
        // Both quotients end in a five at the fifth decimal: 0,87655 goes up to 0,8766 and 0,12345
        // goes down to 0,1234, each to the even digit. Rounding half up would show 12,35 in p56.
        runEntry(u"PIT28"_s, u"PIT28a"_s, {u"p19=8765,50"_s, u"p43=1234,50"_s},
                 {u"p50=87,66"_s, u"p56=12,34"_s}, {});
    }

    void pit28MessagesAreExact()
    {
        runEntry(u"PIT28"_s, u"PIT28a"_s, {u"p19=1000,00"_s, u"p62=800,00"_s, u"p66=300,00"_s}, {},
                 {u"PIT-28, Poz.66"_s});
        // Index 0 is the header, so the first message is at 1. The offered value is written
        // without decimals, 200 and not 200,00.
        QCOMPARE(ctx.MessageList().lines().at(1),
                 u"<color=clRed><b>PIT-28, Poz.66. Odsetki od kredytu (pożyczki) mieszkaniowego "
                 "wykazane w części B.1 załącznika PIT/D </b><br><color=clNavy>Kwota odliczanych "
                 "odsetek nie może być większa niż kwota z poz.65. (<link=popraw#200#PIT28b#P66>"
                 "POPRAW</link>, <link=PIT28b#P66>POKAŻ >>></link>)<br><br>"_s);
    }

    // Whole message lines, in the order of the checks, for inputs that fail every check.
    void checkMessagesAreExact_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("messages");

        // One excess of deductions sets off both revenue checks, and with a lump sum of 0 the
        // contribution of 10,00 sets off both that follow. The offered values are the bare limits,
        // so they can be negative: −500 and −10.
        QTest::newRow("PIT-28")
            << u"PIT28"_s << u"PIT28a"_s
            << QStringList{u"p19=1000,00"_s, u"p62=1500,00"_s, u"p97=10,00"_s}
            << QStringList{
                   u"<color=clRed><b>PIT-28, D1. ODLICZENIA OD PRZYCHODÓW NA PODSTAWIE ART.1 1 "
                   u"USTAWY</b><br><color=clNavy>Suma odliczeń nie może przekroczyć sumy "
                   u"przychodów z poz.42 i 49. (<link=PIT28b#P62>POKAŻ >>></link>)<br><br>"_s,
                   u"<color=clRed><b>PIT-28, Poz.66. Odsetki od kredytu (pożyczki) mieszkaniowego "
                   u"wykazane w części B.1 załącznika PIT/D </b><br><color=clNavy>Kwota "
                   u"odliczanych odsetek nie może być większa niż kwota z poz.65. "
                   u"(<link=popraw#-500#PIT28b#P66>POPRAW</link>, <link=PIT28b#P66>POKAŻ "
                   u">>></link>)<br><br>"_s,
                   u"<color=clRed><b>PIT-28, Poz.97. Składka na ubezpieczenie zdrowotne opłacona "
                   u"przez podatnika w roku podatkowym, o ile nie została odliczona od podatku "
                   u"dochodowego </b><br><color=clNavy>Odliczana kwota nie może przekroczyć kwoty "
                   u"ryczałtu z poz.96. (<link=popraw#0#PIT28c#P97>POPRAW</link>, "
                   u"<link=PIT28c#P97>POKAŻ >>></link>)<br><br>"_s,
                   u"<color=clRed><b>PIT-28, Poz.98. Odliczenia od ryczałtu - wykazane w "
                   u"załączniku PIT/O </b><br><color=clNavy>Odliczana kwota nie może przekroczyć "
                   u"kwoty ryczałtu z poz.96 pomniejszonej o kwotę z poz.97. "
                   u"(<link=popraw#-10#PIT28c#P98>POPRAW</link>, <link=PIT28c#P98>POKAŻ "
                   u">>></link>)<br><br>"_s};
        // The second share is entered through the first page's section, yet its links lead to page
        // PIT28Bb, where the box is shown.
        QTest::newRow("PIT-28/B")
            << u"PIT28"_s << u"PIT28Ba"_s << QStringList{u"p22=150,00"_s, u"p64=120,00"_s}
            << QStringList{
                   u"<color=clRed><b>PIT-28/B, Poz.22. Udział podatnika w przychodach spółki "
                   u"</b><br><color=clNavy>Udział podatnika w przychodach spółki nie może być "
                   u"większy od 100 procent (<link=popraw#100#PIT28Ba#P22>POPRAW</link>, "
                   u"<link=PIT28Ba#P22>POKAŻ >>></link>)<br><br>"_s,
                   u"<color=clRed><b>PIT-28/B, Poz.64. Udział podatnika w przychodach spółki "
                   u"</b><br><color=clNavy>Udział podatnika w przychodach spółki nie może być "
                   u"większy od 100 procent (<link=popraw#100#PIT28Bb#P64>POPRAW</link>, "
                   u"<link=PIT28Bb#P64>POKAŻ >>></link>)<br><br>"_s};
        // The three share checks come before the one for p6, so the order is that of the
        // calculation and not of the box numbers. The correction link for p40 has an empty value
        // between its two number signs.
        QTest::newRow("PIT-36L")
            << u"PIT36L"_s << u"PIT36La"_s
            << QStringList{u"p64=101,00"_s, u"p75=101,00"_s, u"p86=101,00"_s, u"p27=1,00"_s,
                           u"p40=1,00"_s}
            << QStringList{
                   u"<color=clRed><b>PIT-36L, Poz.64. Udział podatnika w przychodach spółki "
                   u"</b><br><color=clNavy>Udział podatnika w przychodach spółki nie może być "
                   u"większy od 100 procent (<link=popraw#100#PIT36Lc#P64>POPRAW</link>, "
                   u"<link=PIT36Lc#P64>POKAŻ >>></link>)<br><br>"_s,
                   u"<color=clRed><b>PIT-36L, Poz.75. Udział podatnika w przychodach spółki "
                   u"</b><br><color=clNavy>Udział podatnika w przychodach spółki nie może być "
                   u"większy od 100 procent (<link=popraw#100#PIT36Lc#P75>POPRAW</link>, "
                   u"<link=PIT36Lc#P75>POKAŻ >>></link>)<br><br>"_s,
                   u"<color=clRed><b>PIT-36L, Poz.86. Udział podatnika w przychodach spółki "
                   u"</b><br><color=clNavy>Udział podatnika w przychodach spółki nie może być "
                   u"większy od 100 procent (<link=popraw#100#PIT36Ld#P86>POPRAW</link>, "
                   u"<link=PIT36Ld#P86>POKAŻ >>></link>)<br><br>"_s,
                   u"<color=clRed><b>PIT-36L, Poz.6. Cel złożenia formularza (zaznaczyć właściwy "
                   u"kwadrat)</b> <color=clNavy>(<link=PIT36La#P6>POKAŻ >>></link>)<br><br>"_s,
                   u"<color=clRed><b>PIT-36L, E. ODLICZENIE STRAT l SKŁADEK NA UBEZPIECZENIA "
                   u"SPOŁECZNE</b><br><color=clNavy>Suma kwot z poz.27 i 28 nie może przekroczyć "
                   u"kwoty z poz.24. (<link=PIT36La#P27>POKAŻ >>></link>)<br><br>"_s,
                   u"<color=clRed><b>PIT-36L, Poz.40 Składka na ubezpieczenie zdrowotne "
                   u"</b><br><color=clNavy>Odliczenie nie może przekroczyć kwoty podatku wykazanej "
                   u"w poz.39. (<link=popraw##PIT36Lb#P40>POPRAW</link>, <link=PIT36Lb#P40>POKAŻ "
                   u">>></link>)<br><br>"_s};
    }

    // Compares whole lines, where runEntry() looks for a part of each.
    void checkMessagesAreExact()
    {
        QFETCH(QString, kind);
        QFETCH(QString, section);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, messages);
        newSet(kind);
        for (const auto &[key, value] : keyValueItems(inputs))
            ZapiszPole(ctx, key, value, section);
        const RecalculationEntry entry = RecalculationEntryFor(section);
        QVERIFY(entry);
        entry(ctx, section);
        QCOMPARE(ctx.MessageList().lines().mid(1), messages);
        // The header must give the same number of messages as the lines that follow it.
        QCOMPARE(ctx.MessageList().lines().at(0), MessagesHeader(int(messages.size())));
    }

    // This form has nothing to calculate, but its entry must still do what the others do around a
    // calculation: clear old messages and make its section the current one.
    void pit28a()
    {
        newSet(u"PIT28"_s);
        // Put in before the entry runs, to prove that the entry resets the list.
        ctx.MessageList().add(u"left over from another form"_s);
        ZapiszPole(ctx, u"p9"_s, u"12,30"_s, u"PIT28Aa"_s);
        const RecalculationEntry entry = RecalculationEntryFor(u"PIT28Aa");
        QVERIFY(entry);
        entry(ctx, u"PIT28Aa"_s);
        QCOMPARE(ctx.MessageList().lines(), QStringList{NoMessagesHeader()});
        QCOMPARE(ctx.BiezacaSekcja(), u"PIT28Aa"_s);
        // The stored p9 is still the one field in the section, so the entry has written nothing to
        // it.
        QCOMPARE(SetFileEntries(u"PIT28Aa"_s, ctx.SetFilePath()).size(), 1);
    }

    void pit28b_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("messages");

        // p22 is the partner's share in per cent and p23 the partnership's revenue. Each rate is
        // multiplied by the share on its own: 1000,00 × 33,33 % = 333,30.
        QTest::newRow("share of a third")
            << QStringList{u"p22=33,33"_s, u"p24=1000,00"_s}
            << QStringList{u"p23=1000,00"_s, u"p36=333,30"_s, u"p37=333,30"_s,
                           u"p43=0,00"_s,    u"p91=333,30"_s, u"p97=0,00"_s}
            << QStringList{};
        // A share above 100 raises a message but is not cut down: 1010,00 × 100,01 % = 1010,10.
        // The single rates round separately, to 1000,10 and 10,00.
        QTest::newRow("share above 100 is reported and used")
            << QStringList{u"p22=100,01"_s, u"p24=1000,00"_s, u"p35=10,00"_s}
            << QStringList{u"p23=1010,00"_s, u"p36=1010,10"_s, u"p37=1000,10"_s, u"p48=10,00"_s,
                           u"p102=10,00"_s}
            << QStringList{u"PIT-28/B, Poz.22"_s};
        // Matching rates are added across the two partnerships: p97 = 40,00 × 25 % + 100,00 × 50 %
        // = 60,00. The last rate shows the rounding, as half of 0,03 is 0,015 and becomes 0,02.
        QTest::newRow("both partnerships add up per rate")
            << QStringList{u"p22=25,00"_s,  u"p24=400,00"_s, u"p30=40,00"_s, u"p64=50,00"_s,
                           u"p66=200,00"_s, u"p72=100,00"_s, u"p77=0,03"_s}
            << QStringList{u"p36=110,00"_s, u"p37=100,00"_s, u"p43=10,00"_s, u"p65=300,03"_s,
                           u"p78=150,02"_s, u"p79=100,00"_s, u"p85=50,00"_s, u"p90=0,02"_s,
                           u"p91=200,00"_s, u"p97=60,00"_s,  u"p102=0,02"_s}
            << QStringList{};
        // The check of p64 does not depend on p22, which is empty here and raises nothing.
        QTest::newRow("second share above 100") << QStringList{u"p64=150,00"_s, u"p66=100,00"_s}
                                                << QStringList{u"p78=150,00"_s, u"p91=150,00"_s}
                                                << QStringList{u"popraw#100#PIT28Bb#P64"_s};
        // Without any input the result boxes are still written, as 0,00 and not as missing or
        // empty.
        QTest::newRow("empty form")
            << QStringList{} << QStringList{u"p23=0,00"_s, u"p36=0,00"_s, u"p37=0,00"_s,
                                            u"p48=0,00"_s, u"p65=0,00"_s, u"p78=0,00"_s,
                                            u"p90=0,00"_s, u"p91=0,00"_s, u"p102=0,00"_s}
            << QStringList{};
        // Billions of per cent: every product and sum holds at the largest amount.
        QTest::newRow("huge shares saturate")
            << QStringList{u"p22=1000000000000,00"_s, u"p24=1000000000,00"_s,
                           u"p64=1000000000000,00"_s, u"p66=1000000000,00"_s}
            << QStringList{u"p37=922337203685477,00"_s, u"p79=922337203685477,00"_s,
                           u"p91=922337203685477,00"_s}
            << QStringList{u"PIT-28/B, Poz.22"_s, u"PIT-28/B, Poz.64"_s};
        // 100 per cent is the highest share that passes in either partnership, and it leaves the
        // revenue as it is.
        QTest::newRow("shares of exactly 100 raise nothing")
            << QStringList{u"p22=100,00"_s, u"p24=10,00"_s, u"p64=100,00"_s, u"p77=5,00"_s}
            << QStringList{u"p36=10,00"_s, u"p37=10,00"_s, u"p78=5,00"_s,
                           u"p90=5,00"_s,  u"p91=10,00"_s, u"p102=5,00"_s}
            << QStringList{};
    }

    void pit28b()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, messages);
        runEntry(u"PIT28"_s, u"PIT28Ba"_s, inputs, expected, messages);
    }

    void pit36l_data()
    {
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("messages");

        // Follows one income through the whole form: 80 000,00 comes from the business part,
        // passes through the totals p96 to p99 into p22 to p25, and is taxed at 19 % without an
        // allowance, which gives 15 200,00.
        QTest::newRow("own business income")
            << QStringList{u"p6a=[X]"_s, u"p54=200000,00"_s, u"p55=120000,00"_s}
            << QStringList{u"p56=80000,00"_s,  u"p96=200000,00"_s, u"p22=200000,00"_s,
                           u"p97=120000,00"_s, u"p23=120000,00"_s, u"p98=80000,00"_s,
                           u"p24=80000,00"_s,  u"p99=0,00"_s,      u"p25=0,00"_s,
                           u"p29=80000,00"_s,  u"p34=80000,00"_s,  u"p35=80000"_s,
                           u"p36=15200,00"_s,  u"p39=15200,00"_s,  u"p41=15200,00"_s,
                           u"p43=15200,00"_s,  u"p44=0,00"_s,      u"p45=15200,00"_s,
                           u"p46=0,00"_s,      u"p48=15200,00"_s,  u"p49=0,00"_s}
            << QStringList{};
        // The source keeps its sign in p56, while the totals split it into income 0,00 and loss
        // 500,00. The loss does not reach the base.
        QTest::newRow("costs above revenue")
            << QStringList{u"p6b=[X]"_s, u"p54=1000,00"_s, u"p55=1500,00"_s}
            << QStringList{u"p56=-500,00"_s, u"p98=0,00"_s, u"p99=500,00"_s, u"p24=0,00"_s,
                           u"p25=500,00"_s,  u"p35=0"_s,    u"p36=0,00"_s}
            << QStringList{};
        // p72 is the result of the whole partnership and p73 the taxpayer's half of it. Only the
        // shared amounts, 5000,00 and 6000,00, go into the totals.
        QTest::newRow("partnership at half share with a loss")
            << QStringList{u"p6a=[X]"_s, u"p64=50,00"_s, u"p68=10000,00"_s, u"p70=12000,00"_s}
            << QStringList{u"p69=5000,00"_s, u"p71=6000,00"_s, u"p72=-2000,00"_s, u"p73=-1000,00"_s,
                           u"p96=5000,00"_s, u"p97=6000,00"_s, u"p99=1000,00"_s}
            << QStringList{};
        // The sources add up before income and loss are told apart: revenue 100,00 + 50,00 +
        // 100,00 + 99,99 = 349,99 and costs 70,00 + 50,00 + 10,00 = 130,00. The loss of 20,00 from
        // p60 and p61 therefore lowers the income of the others.
        QTest::newRow("business and three partnerships feed part D")
            << QStringList{u"p6a=[X]"_s,    u"p54=100,00"_s,  u"p60=50,00"_s,  u"p61=70,00"_s,
                           u"p75=10,00"_s,  u"p79=1000,00"_s, u"p81=500,00"_s, u"p86=33,33"_s,
                           u"p90=300,00"_s, u"p92=30,00"_s}
            << QStringList{u"p62=-20,00"_s, u"p80=100,00"_s, u"p82=50,00"_s,  u"p83=500,00"_s,
                           u"p84=50,00"_s,  u"p91=99,99"_s,  u"p93=10,00"_s,  u"p94=270,00"_s,
                           u"p95=89,99"_s,  u"p96=349,99"_s, u"p97=130,00"_s, u"p24=219,99"_s}
            << QStringList{};
        // 1234,50 rounds to 1235 before the tax is taken, and 1235 × 19 % = 234,65.
        QTest::newRow("half złoty base rounds up")
            << QStringList{u"p6a=[X]"_s, u"p31=1234,50"_s}
            << QStringList{u"p29=0,00"_s, u"p34=1234,50"_s, u"p35=1235"_s, u"p36=234,65"_s}
            << QStringList{};
        // A tax deduction of 500,00 against a tax of 190,00 stops at zero, and no message is
        // expected.
        QTest::newRow("tax is not negative")
            << QStringList{u"p6a=[X]"_s, u"p31=1000,00"_s, u"p38=500,00"_s}
            << QStringList{u"p36=190,00"_s, u"p39=0,00"_s, u"p41=0,00"_s} << QStringList{};
        // 190,04 + 0,01 = 190,05 rounds up to 190,10 in full tens of grosze. Set against 200,00 it
        // leaves 9,90 overpaid, and set against the payments of 150,00 it leaves 40,10 due; each
        // comparison fills one box and zeroes the other.
        QTest::newRow("advances and payments split both ways")
            << QStringList{u"p6a=[X]"_s,    u"p31=1000,00"_s, u"p37=0,04"_s,
                           u"p26=200,00"_s, u"p47=150,00"_s,  u"p42=0,01"_s}
            << QStringList{u"p39=190,04"_s, u"p43=190,10"_s, u"p44=200,00"_s, u"p45=0,00"_s,
                           u"p46=9,90"_s,   u"p48=40,10"_s,  u"p49=0,00"_s}
            << QStringList{};
        // The differences p29 and p41 are shown negative when a check fails, unlike p39, which
        // stops at zero. Deductions of 110,00 from 100,00 give −10,00.
        QTest::newRow("no purpose, deductions above income, contribution above tax")
            << QStringList{u"p54=100,00"_s, u"p27=60,00"_s, u"p28=50,00"_s, u"p40=1,00"_s}
            << QStringList{u"p29=-10,00"_s, u"p41=-1,00"_s}
            << QStringList{u"PIT-36L, Poz.6."_s, u"PIT-36L, E."_s, u"popraw##PIT36Lb#P40"_s};
        // Each partnership is checked for itself, and the excessive share is still used: 10,00 ×
        // 200 % = 20,00.
        QTest::newRow("shares above 100 in every partnership")
            << QStringList{u"p6a=[X]"_s, u"p64=100,50"_s, u"p75=101,00"_s, u"p86=200,00"_s,
                           u"p90=10,00"_s}
            << QStringList{u"p91=20,00"_s}
            << QStringList{u"popraw#100#PIT36Lc#P64"_s, u"popraw#100#PIT36Lc#P75"_s,
                           u"popraw#100#PIT36Ld#P86"_s};
        // Puts the checks on their boundary in one set: shares of 100, deductions of 600,00 +
        // 400,00 against an income of 1000,00, and a contribution equal to the tax of 190,00.
        QTest::newRow("every check exactly at its limit raises nothing")
            << QStringList{u"p6b=[X]"_s,    u"p64=100,00"_s,  u"p68=1000,00"_s,
                           u"p75=100,00"_s, u"p86=100,00"_s,  u"p27=600,00"_s,
                           u"p28=400,00"_s, u"p31=1000,00"_s, u"p40=190,00"_s}
            << QStringList{u"p69=1000,00"_s, u"p24=1000,00"_s, u"p29=0,00"_s, u"p35=1000"_s,
                           u"p36=190,00"_s,  u"p39=190,00"_s,  u"p41=0,00"_s}
            << QStringList{};
    }

    void pit36l()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, messages);
        runEntry(u"PIT36L"_s, u"PIT36La"_s, inputs, expected, messages);
    }

    void comparison_data()
    {
        // The order is the same for both persons: the first three values are the taxpayer's and
        // the last three the spouse's.
        QTest::addColumn<QStringList>("inputs"); // income, deduction, tax deduction × 2
        QTest::addColumn<QStringList>("shown"); // Dochod1..3, Podatek1..3, Odliczenia33,
            // DoZaplaty1, 2, dozaplaty3, osobno, razem
        QTest::newRow("one earner")
            << QStringList{u"60000,00"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}
            << QStringList{u"60000,00"_s, u"0,00"_s,     u"60000,00"_s, u"13397,28"_s,
                           u"0,00"_s,     u"10339,84"_s, u"0,00"_s,     u"13397,28"_s,
                           u"0,00"_s,     u"10339,84"_s, u"13397,28"_s, u"10339,84"_s};
        // With equal incomes the halves are what each one earns, so both ways cost the same.
        QTest::newRow("equal incomes")
            << QStringList{u"30000,00"_s, u"0"_s, u"0"_s, u"30000,00"_s, u"0"_s, u"0"_s}
            << QStringList{u"30000,00"_s, u"30000,00"_s, u"60000,00"_s, u"5169,92"_s,
                           u"5169,92"_s,  u"10339,84"_s, u"0,00"_s,     u"5169,92"_s,
                           u"5169,92"_s,  u"10339,84"_s, u"10339,84"_s, u"10339,84"_s};
        // 1334,50 − 100,00 rounds up to 1235. Half the joint 11 235 is taxed at 537,245 and
        // doubled to 1074,49; rounding before doubling would give 1074,50.
        QTest::newRow("income shown and taxed in whole złoty")
            << QStringList{u"1334,50"_s, u"100,00"_s, u"0"_s, u"10000"_s, u"0"_s, u"0"_s}
            << QStringList{u"1235,00"_s, u"10000,00"_s, u"11235,00"_s, u"0,00"_s,
                           u"1369,92"_s, u"1074,49"_s,  u"0,00"_s,     u"0,00"_s,
                           u"1369,92"_s, u"1074,49"_s,  u"1369,92"_s,  u"1074,49"_s};
        // Half of 60 001 is 30 000,50 and is not rounded to whole złoty. Its tax of 5170,015
        // doubles to 10 340,03.
        QTest::newRow("odd joint income halves to 50 grosze")
            << QStringList{u"60001,00"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}
            << QStringList{u"60001,00"_s, u"0,00"_s,     u"60001,00"_s, u"13397,58"_s,
                           u"0,00"_s,     u"10340,03"_s, u"0,00"_s,     u"13397,58"_s,
                           u"0,00"_s,     u"10340,03"_s, u"13397,58"_s, u"10340,03"_s};
        // Each income of 100,40 is shown as 100, but the joint one is 200,80 and becomes 201, so
        // the third figure need not be the sum of the first two.
        QTest::newRow("joint income adds the unrounded incomes")
            << QStringList{u"100,40"_s, u"0"_s, u"0"_s, u"100,40"_s, u"0"_s, u"0"_s}
            << QStringList{u"100,00"_s, u"100,00"_s, u"201,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s,
                           u"0,00"_s,   u"0,00"_s,   u"0,00"_s,   u"0,00"_s, u"0,00"_s, u"0,00"_s};
        // The spouse's 1000,00 − 5000,00 is cut to zero before it is added, so it does not lower
        // the joint income. Tax deductions are pooled in the joint column as 20 150,50, and no
        // amount to pay goes below zero.
        QTest::newRow("spouse deductions above revenue, tax deductions above tax")
            << QStringList{u"50000,00"_s, u"0"_s,       u"20000,00"_s,
                           u"1000,00"_s,  u"5000,00"_s, u"150,50"_s}
            << QStringList{u"50000,00"_s, u"0,00"_s,    u"50000,00"_s, u"10397,28"_s,
                           u"0,00"_s,     u"8439,84"_s, u"20150,50"_s, u"0,00"_s,
                           u"0,00"_s,     u"0,00"_s,    u"0,00"_s,     u"0,00"_s};
    }

    // Works on amounts alone and needs no set file; ctx only turns the text into amounts.
    void comparison()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, shown);
        // The amounts are filled in by position, so the column order in the data rows has to match
        // the order of the struct's members.
        const RazemOsobnoWejscie in{ctx.amountOf(inputs[0]), ctx.amountOf(inputs[1]),
                                    ctx.amountOf(inputs[2]), ctx.amountOf(inputs[3]),
                                    ctx.amountOf(inputs[4]), ctx.amountOf(inputs[5])};
        const RazemOsobnoWynik r = PrzeliczRazemOsobno(in);
        // The result already holds formatted text, which is compared in the order given at the
        // shown column. The last two are the totals to weigh against each other, separate first
        // and joint second.
        const QStringList actual{r.dochod1,    r.dochod2,    r.dochod3,      r.podatek1,
                                 r.podatek2,   r.podatek3,   r.odliczenia33, r.doZaplaty1,
                                 r.doZaplaty2, r.dozaplaty3, r.osobno,       r.razem};
        QCOMPARE(actual, shown);
    }
};

QTEST_GUILESS_MAIN(CalcPit28Test)
#include "tst_calc_pit28.moc"

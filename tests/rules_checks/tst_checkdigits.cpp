// Check digits of the tax numbers: the validators on numbers as people type them, and the
// messages the form checks and the whole-return check give for a mistyped one.
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
#include "engine/rules/checkdigits.h"
#include "engine/rules/checks.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"

#include "checkedset.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Tests number validation at two levels: the bare validators on single strings, then the messages
// that form and whole-return checks give for numbers stored in a set. The table-driven cases pair
// a data function with a test of the same name, run once per row. The message tests share one
// CheckedSet, and each makeSet call creates a new set in its folder and points the shared context
// at it, so it must come before any check.
class CheckDigitsTest : public QObject
{
    Q_OBJECT
    CheckedSet m_set;
    // Bound to a member of m_set, so m_set has to stay declared first.
    SetContext &ctx = m_set.ctx;

    // Joint filing where the kind has it, so that the spouse's boxes are kept.
    void makeSet(const QString &kind, const QList<std::pair<QString, QString>> &sections)
    {
        const SetKind setKind = SetKindFromName(kind);
        // PIT36L is a kind of its own here and is made with individual taxation.
        const bool joint = setKind == SetKind::PIT36 || setKind == SetKind::PIT37;
        m_set.make(kind, sections,
                   joint ? TaxationMethod::JointWithSpouse : TaxationMethod::Individual);
    }

    // The links of the messages a check of the instance leaves about tax numbers.
    QStringList numberLinks(const QString &instance)
    {
        // Filtering by title keeps messages about other boxes of these sparsely filled sets out of
        // the comparison.
        return m_set.linksOfMessages(instance, u"Numer Identyfikacji Podatkowej"_s);
    }

private slots:
    void nip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The first nine digits, weighted 6, 5, 7, 2, 3, 4, 5, 6, 7, add up to 118, and 118 mod 11
        // is 8, the last digit.
        QTest::newRow("plain") << u"1234563218"_s << true;
        QTest::newRow("hyphens as printed") << u"123-456-32-18"_s << true;
        QTest::newRow("hyphens of a company") << u"526-02-50-995"_s << true;
        QTest::newRow("spaces") << u"777 000 00 05"_s << true;
        QTest::newRow("last digit off by one") << u"1234563217"_s << false;
        // Swapping the first two digits makes the sum 119, remainder 9, which no longer matches
        // the final 8.
        QTest::newRow("two digits swapped") << u"2134563218"_s << false;
        // 123456789 gives 230, remainder 10, which no single digit can equal; the next row makes
        // sure that 0 is not taken for it.
        QTest::newRow("remainder ten, any last digit") << u"1234567890"_s << false;
        QTest::newRow("remainder ten, last digit 0 read as 10") << u"123-456-78-90"_s << false;
        QTest::newRow("nine digits") << u"123456321"_s << false;
        QTest::newRow("eleven digits") << u"12345632180"_s << false;
        QTest::newRow("a letter") << u"12345632I8"_s << false;
        QTest::newRow("slashes") << u"123/456/32/18"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void nip()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidNip(text), valid);
    }

    void pesel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1944-05-14") << u"44051401359"_s << true;
        // The month field also carries the century: 21 is January of the 2000s, while 82 two rows
        // down is February of the 1800s.
        QTest::newRow("2002-01-03, month plus 20") << u"02210301232"_s << true;
        QTest::newRow("2004-02-29, leap year") << u"04222901237"_s << true;
        QTest::newRow("1885-02-12, month plus 80") << u"85821200006"_s << true;
        QTest::newRow("1980-12-31 with hyphen") << u"801231-99991"_s << true;
        QTest::newRow("wrong check digit") << u"44051401358"_s << false;
        // The check digit is right here (weighted sum 76, so 4), so only the calendar can reject
        // the number. The same holds for the next row, where month 02 without an offset means
        // 1900, not a leap year.
        QTest::newRow("1990-02-29 does not exist") << u"90022901234"_s << false;
        QTest::newRow("1900-02-29 does not exist") << u"00022901233"_s << false;
        QTest::newRow("month 13") << u"44131401357"_s << false;
        QTest::newRow("ten digits") << u"4405140135"_s << false;
    }
    void pesel()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidPesel(text), valid);
    }

    void formCheckNamesEachMistypedNumberWithItsBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("PIT-37 valid")
            << u"PIT37"_s << u"PIT37a"_s << u"PIT37a"_s << u"P1=123-456-32-18"_s << QStringList();
        // The bare validator rejects an empty string, yet the form check must give no number
        // message for an empty box.
        QTest::newRow("PIT-37 empty boxes are the form's own business")
            << u"PIT37"_s << u"PIT37a"_s << u"PIT37a"_s << u"P1="_s << QStringList();
        // Both messages are expected, in box order, since the lists are compared whole. The
        // spouse's box counts because makeSet files PIT-37 jointly.
        QTest::newRow("PIT-37 taxpayer and spouse")
            << u"PIT37"_s << u"PIT37a"_s << u"PIT37a"_s << u"P1=1234563217;P2=5260250994"_s
            << QStringList{u"PIT37a#P1"_s, u"PIT37a#P2"_s};
        // Values of every page are stored under the first page's section, but the link names the
        // page that shows the box: PITBa is written, PITBb is linked.
        QTest::newRow("PIT/B partnership on page b")
            << u"PIT36"_s << u"PITBa"_s << u"PITBa"_s << u"P1=1234563218;P32=1111111112"_s
            << QStringList{u"PITBb#P32"_s};
        // A further copy and the spouse's PIT/M are named by their section, as a page name cannot
        // tell them from the first copy and the taxpayer's own PIT/M.
        QTest::newRow("further PIT/B copy")
            << u"PIT36"_s << u"PITBa_2"_s << u"PITBa_2"_s << u"P21=999-999-99-98"_s
            << QStringList{u"PITBa_2#P21"_s};
        QTest::newRow("spouse's PIT/M") << u"PIT36"_s << u"PITMa_M"_s << u"PITMa_M"_s
                                        << u"P1=7770000004"_s << QStringList{u"PITMa_M#P1"_s};
        // Too short to be a number at all, and reported in the same way as a wrong check digit.
        QTest::newRow("PIT-36L partnership on page d")
            << u"PIT36L"_s << u"PIT36La"_s << u"PIT36La"_s << u"P87=12345"_s
            << QStringList{u"PIT36Ld#P87"_s};
    }
    void formCheckNamesEachMistypedNumberWithItsBox()
    {
        QFETCH(QString, kind);
        QFETCH(QString, section);
        QFETCH(QString, instance);
        QFETCH(QString, inputs);
        QFETCH(QStringList, links);
        makeSet(kind, {{section, inputs}});
        QCOMPARE(numberLinks(instance), links);
    }

    void messageReadsAsTheOtherChecks()
    {
        // The last digit should be 5, as in the company number above; with only box 2 written, the
        // message must use the spouse's wording.
        makeSet(u"PIT37"_s, {{u"PIT37a"_s, u"P2=5260250994"_s}});
        CheckForm(ctx, u"PIT37a"_s);
        const QString text = ctx.MessageList().text();
        QVERIFY2(text.contains(u"PIT-37, Poz.2. Numer Identyfikacji Podatkowej małżonka jest "
                               "błędny"_s),
                 qPrintable(text));
        QVERIFY(text.contains(u"<link=PIT37a#P2>POKAŻ >>></link>"_s));
    }

    void wholeReturnCheckCountsTheNumber()
    {
        // The other boxes are filled so that the mistyped number is the sole message and the count
        // can be tested as exactly 1.
        makeSet(u"PIT37"_s, {{u"PIT37a"_s, u"P1=1234563217;P8a=[X];P33=1000,00"_s}});
        const QString summary = CheckReturn(ctx);
        QVERIFY2(summary.contains(u"liczba komunikatów (błędów):</b> 1<br>"_s),
                 qPrintable(summary));
        QVERIFY(summary.contains(u"PIT-37, Poz.1. Numer Identyfikacji Podatkowej podatnika"_s));

        // Corrects the number in the same set and context, so the second check must judge the
        // file's present contents and not repeat its earlier finding.
        withSetFileBatch(ctx.file(),
                         [&] { ctx.file().writeKey(u"PIT37a"_s, u"P1"_s, u"1234563218"_s); });
        QVERIFY(!CheckReturn(ctx).contains(u"Numer Identyfikacji Podatkowej"_s));
    }
};

// Runs with a core application only, so these checks must work without a GUI.
QTEST_GUILESS_MAIN(CheckDigitsTest)
#include "tst_checkdigits.moc"

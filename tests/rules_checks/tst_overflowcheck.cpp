// The message that a box's value cannot be shown whole in it: given by the form check and the
// whole-return check without any GUI (as zeznik-cli and these tests run them), with a link to the
// box, worded as the other checks' messages; a value the box holds gives none.
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
#include "engine/rules/checks.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"

#include "checkedset.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class OverflowCheckTest : public QObject
{
    Q_OBJECT
    CheckedSet m_set;
    SetContext &ctx = m_set.ctx;

    void makeSet(const QString &kind, const QList<std::pair<QString, QString>> &sections)
    {
        m_set.make(kind, sections, TaxationMethod::Individual);
    }

    // The boxes the check of the instance names as overflowing.
    QStringList overflowLinks(const QString &instance)
    {
        return m_set.linksOfMessages(instance, u"nie mieści się w polu"_s);
    }

    static QString name(int length)
    {
        const QString words = u"GĄSIOROWSKA-ŁĘCKA PRZYBYSZEWSKA ŻÓŁKIEWSKA WĘGRZYN-JAŚKIEWICZ "_s;
        QString text;
        while (text.size() < length)
            text += words;
        return text.left(length).trimmed();
    }

private slots:
    void initTestCase()
    {
        // The checks measure without fonts of a GUI.
        QVERIFY(!qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    }

    void boxesThatCannotShowTheirValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QStringList>("links");
        // 13 integer digits is the column's largest amount: it fits (in a narrower face).
        QTest::newRow("largest amount fits")
            << u"PIT36"_s << u"PIT36a"_s << u"P51=1234567890123,45"_s << QStringList{};
        QTest::newRow("every amount the program can hold fits a wide column")
            << u"PIT36"_s << u"PIT36a"_s << u"P51=123456789012345,45"_s << QStringList{};
        QTest::newRow("narrow PIT-28 column: thirteen digits fit")
            << u"PIT28"_s << u"PIT28a"_s << u"P19=1234567890123,45"_s << QStringList{};
        QTest::newRow("narrow PIT-28 column: fifteen digits and a sign do not")
            << u"PIT28"_s << u"PIT28a"_s << u"P19=-123456789012345,45"_s
            << QStringList{u"PIT28a#P19"_s};
        QTest::newRow("a name that shrinks to fit")
            << u"PIT36"_s << u"PIT36a"_s << (u"P9="_s + name(40)) << QStringList{};
        QTest::newRow("a name too long for any size")
            << u"PIT36"_s << u"PIT36a"_s << (u"P9="_s + name(300)) << QStringList{u"PIT36a#P9"_s};
        QTest::newRow("further PIT/B copy by its section")
            << u"PIT36"_s << u"PITBa_1"_s << (u"P4="_s + name(300)) << QStringList{u"PITBa_1#P4"_s};
        QTest::newRow("empty boxes") << u"PIT36"_s << u"PIT36a"_s << u"P51="_s << QStringList{};
    }
    void boxesThatCannotShowTheirValue()
    {
        QFETCH(QString, kind);
        QFETCH(QString, section);
        QFETCH(QString, inputs);
        QFETCH(QStringList, links);
        makeSet(kind, {{section, inputs}});
        const QStringList named = overflowLinks(section);
        // The boxes computed from an overlong amount may overflow as well.
        if (links.isEmpty())
            QCOMPARE(named, links);
        for (const QString &link : links)
            QVERIFY2(named.contains(link), qPrintable(named.join(u", "_s)));
    }

    void messageReadsAsTheOtherChecks()
    {
        makeSet(u"PIT28"_s, {{u"PIT28a"_s, u"P19=-123456789012345,00"_s}});
        CheckForm(ctx, u"PIT28a"_s);
        const QString text = ctx.MessageList().text();
        QVERIFY2(text.contains(u"<color=clRed><b>PIT-28, Poz.19. Kwota nie mieści się w polu</b>"
                               "<br><color=clNavy>Kwota -123456789012345,00 ma więcej cyfr"_s),
                 qPrintable(text));
        QVERIFY(text.contains(u"(<link=PIT28a#P19>POKAŻ >>></link>)<br><br>"_s));
        makeSet(u"PIT36"_s, {{u"PITBa_1"_s, u"P4="_s + name(300)}});
        CheckForm(ctx, u"PITBa_1"_s);
        QVERIFY2(ctx.MessageList().text().contains(
                     u"PIT/B (kopia 2), Poz.4. Wpis nie mieści się w polu"_s),
                 qPrintable(ctx.MessageList().text()));
    }

    // A text that is no amount is named as such; it is not also an amount with too many digits.
    void textThatIsNoAmountIsNamedOnce()
    {
        makeSet(u"PIT28"_s, {{u"PIT28a"_s, u"P19=dwanaście tysięcy pięćset złotych 50 gr"_s}});
        CheckForm(ctx, u"PIT28a"_s);
        const QString text = ctx.MessageList().text();
        QVERIFY2(text.contains(u"PIT-28, Poz.19. Wpisany tekst nie jest kwotą"_s),
                 qPrintable(text));
        QVERIFY2(!text.contains(u"Poz.19. Kwota nie mieści się w polu"_s), qPrintable(text));
        QVERIFY2(!CheckReturn(ctx).contains(u"Poz.19. Kwota nie mieści się w polu"_s),
                 qPrintable(text));
    }

    // Every check measures what the box holds now: a box edited from a text that fits to one that
    // does not, and back, is named and then no longer; the same box of another copy holding a
    // different text, checked in between, is judged by its own text.
    void editedBoxIsMeasuredAgain()
    {
        makeSet(u"PIT36"_s,
                {{u"PIT36a"_s, u"P9="_s + name(40)},
                 {u"PITBa"_s, u"P4="_s + name(300)},
                 {u"PITBa_1"_s, u"P4="_s + name(20)}});
        const auto write = [&](const QString &section, const QString &key, const QString &text) {
            withSetFileBatch(ctx.file(), [&] { ctx.file().writeKey(section, key, text); });
        };
        QCOMPARE(overflowLinks(u"PIT36a"_s), QStringList{});
        write(u"PIT36a"_s, u"P9"_s, name(300));
        QCOMPARE(overflowLinks(u"PIT36a"_s), QStringList{u"PIT36a#P9"_s});
        write(u"PIT36a"_s, u"P9"_s, name(40));
        QCOMPARE(overflowLinks(u"PIT36a"_s), QStringList{});

        for (int round = 0; round < 2; ++round) {
            QCOMPARE(overflowLinks(u"PITBa"_s), QStringList{u"PITBa#P4"_s});
            QCOMPARE(overflowLinks(u"PITBa_1"_s), QStringList{});
        }
        write(u"PITBa_1"_s, u"P4"_s, name(300));
        QCOMPARE(overflowLinks(u"PITBa_1"_s), QStringList{u"PITBa_1#P4"_s});
    }

    void wholeReturnCheckNamesTheBox()
    {
        makeSet(u"PIT28"_s, {{u"PIT28a"_s, u"P19=-123456789012345,00"_s}});
        const QString summary = CheckReturn(ctx);
        QVERIFY2(summary.contains(u"PIT-28, Poz.19. Kwota nie mieści się w polu"_s),
                 qPrintable(summary));
        withSetFileBatch(ctx.file(),
                         [&] { ctx.file().writeKey(u"PIT28a"_s, u"P19"_s, u"1000,00"_s); });
        QVERIFY(!CheckReturn(ctx).contains(u"nie mieści się w polu"_s));
    }
};

QTEST_GUILESS_MAIN(OverflowCheckTest)
#include "tst_overflowcheck.moc"

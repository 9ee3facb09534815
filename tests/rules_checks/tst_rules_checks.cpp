/*
 * Drives the form and return checks end to end: a set file is made in a temporary directory,
 * CheckForm or CheckReturn runs on it, and the tests then compare the stored boxes, the message
 * texts and the number of file accesses. Message parsing and the joining of form texts into a
 * summary are tested directly, without a set. The command line tests start zeznik-cli as a
 * separate process on the same file, so whatever they see has passed through the disk. The set
 * tests first call makeSet, which points the shared context and path at a fresh set; the message
 * list in that context is not replaced between tests.
 */
#include "engine/calc/recalculation.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
#include "engine/print/printrun.h"
#include "engine/rules/checks.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"
#include "tests/support/processrun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// CheckReturn returns this text when no form gave a message. It keeps its colour tags, whereas the
// CLI prints the same sentence as plain text.
const QString CleanSummary =
    u"<color=clNavy><b>W wypełnionych formularzach (deklaracji głównej i załącznikach) nie "
    "występują błędy"_s;
// PIT-37 without a purpose and with the 1 % reduction over p110 = 123,50: two messages.
const QString TwoMessagesInputs = u"P100=123,45;P111=123,51"_s;

// Raw bytes are compared rather than parsed keys, so a change of key order or spacing in the set
// also fails a test.
QByteArray fileBytes(const QString &path)
{
    // A file that cannot be opened gives the same empty result as an empty file, so a comparison
    // says something only when the set is known to exist.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test creates one object and runs the private slots on it in the order of declaration. The set
// file is renewed by makeSet, but ctx, program and the temporary directory are shared by the
// tests, so a test that depends on the message list resets it first.
class RulesChecksTest : public QObject
{
    Q_OBJECT
    ProgramState program;
    // Holds the set path and the message list that CheckForm fills. Since it outlives a single
    // test, messages of the previous test may still be in it.
    SetContext ctx;

private:
    // Removed with its contents when the test object is destroyed. The sets of earlier tests stay
    // beside the current one until then.
    QTemporaryDir m_dir;
    // The set made last. stored() and the CLI calls go by this path and not by ctx, so they read
    // what is really on disk.
    QString m_path;

    // A new set as the set dialog makes it; sections maps a section to "KEY=VALUE;..." inputs.
    void makeSet(const QString &kind, int method,
                 const QList<std::pair<QString, QString>> &sections)
    {
        // The tables give the method by the number of its box, 1 for p6a.
        m_path = m_dir.path() + u'/' +
            CreateNewSet(m_dir.path(), SetKindFromName(kind), TaxationMethod(method));
        // The path goes to program first because ctx takes its own path from there; ApplySetKind
        // comes last, when ctx already points at the new set.
        program.SetCurrentSetPath(m_path);
        ctx.setSetFilePath(program.SetFilePath());
        ctx.ApplySetKind();
        // The inputs are written inside one batch. Tests that count parses and writes take their
        // starting counters after makeSet, so this work is not counted.
        withSetFileBatch(ctx.file(), [&] {
            // Sections are written in the order given, and some tests rely on that to store forms
            // in an unusual order. A section or key may come twice: later inputs are added to the
            // section, and a repeated key is expected to end with its last value.
            for (const auto &[section, inputs] : sections) {
                for (const auto &[key, value] : keyValueItems(inputs))
                    ctx.file().writeKey(section, key, value);
            }
        });
    }

    // The fallback text tells a key that was not stored from one stored empty. Inputs are written
    // as P1 and read back here as p1, so the lookup must ignore case.
    QString stored(const QString &section, const QString &key) const
    {
        return ReadSetKey(section, key, u"<missing>"_s, m_path);
    }

    // The program gets the same directory as the tests, but nothing of ctx: its result depends on
    // the set file and the arguments alone. The limit is 30000 ms.
    ProcessRun cli(const QStringList &arguments)
    {
        return runProcess(zeznikCliProgram(), QStringList{u"--dir"_s, m_dir.path()} + arguments,
                          30000);
    }

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so a missing
    // recalculation entry is reported once here and not as many failed comparisons later.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(RecalculationEntryFor(u"PIT37a"));
        QVERIFY(RecalculationEntryFor(u"PIT36a"));
    }

    // With P33=1000,00 and no costs the recalculation must store p35 as 1000,00. The ticked P8a
    // gives the purpose of the form, without which the list would hold a message and not just its
    // header.
    void checkFormRunsTheEntryOfTheBase()
    {
        makeSet(u"PIT37"_s, 1, {{u"PIT37a"_s, u"P8a=[X];P33=1000,00"_s}});
        // The counters keep running over the life of the context, so only the difference between
        // two readings belongs to this check.
        const SetFileCounters before = ctx.file().counters();
        QVERIFY(CheckForm(ctx, u"PIT37a"_s));
        const SetFileCounters after = ctx.file().counters();
        QCOMPARE(stored(u"PIT37a"_s, u"p35"_s), u"1000,00"_s);
        QCOMPARE(ctx.MessageList().lines(), QStringList{NoMessagesHeader()});
        // One batch: the file is parsed once and written once.
        QCOMPARE(after.parses - before.parses, 1);
        QCOMPARE(after.writes - before.writes, 1);
    }

    // Access mode may change how often the file is written, not what ends up in it. Both runs have
    // to start from the same bytes, so the original content is kept before the batched check
    // changes the set.
    void checkFormPerAccessGivesTheSameFile()
    {
        makeSet(u"PIT36"_s, 2, {{u"PIT36a"_s, u"P8a=[X];P47=90000;P48=1000;P90=20000;P166=10"_s}});
        const QByteArray original = fileBytes(m_path);
        QVERIFY(CheckForm(ctx, u"PIT36a"_s));
        const QByteArray batched = fileBytes(m_path);
        QFile file(m_path);
        // Opening for writing truncates the file, which removes the boxes the batched run stored.
        // It is closed before the second check so that the buffered bytes are on disk when the set
        // is read.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
        file.close();
        const SetFileCounters before = ctx.file().counters();
        QVERIFY(CheckForm(ctx, u"PIT36a"_s, SetFileAccess::PerAccess));
        // More than one write proves that the second run really took the other path; otherwise
        // equal files would show nothing.
        QVERIFY(ctx.file().counters().writes - before.writes > 1);
        QCOMPARE(fileBytes(m_path), batched);
    }

    // The rules are registered for PITMa, while the spouse's copy lives in section PITMa_M. The
    // check has to find the entry by the base name yet leave the full name as the current section,
    // or the spouse's amounts would be read from the taxpayer's form.
    void checkFormOfTheSpousePitMUsesItsOwnSection()
    {
        QVERIFY(RecalculationEntryFor(u"PITMa"));
        makeSet(u"PIT36"_s, 2, {{u"PITMa_M"_s, u"P10=1"_s}});
        QVERIFY(CheckForm(ctx, u"PITMa_M"_s));
        QCOMPARE(ctx.BiezacaSekcja(), u"PITMa_M"_s);
    }

    // For a form without an entry CheckForm returns false before it touches anything: the file
    // keeps its bytes and the message list is not even reset, which the added line shows.
    void checkFormOfAnUnknownFormRunsNothing()
    {
        makeSet(u"PIT37"_s, 1, {{u"PIT37a"_s, u"P33=1000,00"_s}});
        const QByteArray before = fileBytes(m_path);
        ctx.MessageList().reset();
        ctx.MessageList().add(u"kept"_s);
        QVERIFY(!CheckForm(ctx, u"PIT99a_1"_s));
        QCOMPARE(fileBytes(m_path), before);
        QCOMPARE(ctx.MessageList().lines().last(), u"kept"_s);
    }

    // The hook receives the form name after the results are on disk. It is called for the unknown
    // PIT99a too, where it still finds the 1000,00 that the first check stored.
    void checkFormCallsTheSpouseHookAfterStoring()
    {
        makeSet(u"PIT37"_s, 1, {{u"PIT37a"_s, u"P8a=[X];P33=1000,00"_s}});
        QStringList calls;
        // Reads by path and not through ctx, so a value that was calculated but not yet written
        // would show up as empty.
        const SpouseFieldAccessHook hook = [&](const QString &name) {
            calls.append(name + u'=' + ReadSetKey(u"PIT37a"_s, u"p35"_s, {}, m_path));
        };
        CheckForm(ctx, u"PIT37a"_s, SetFileAccess::Batched, hook);
        CheckForm(ctx, u"PIT99a"_s, SetFileAccess::Batched, hook);
        QCOMPARE(calls, (QStringList{u"PIT37a=1000,00"_s, u"PIT99a=1000,00"_s}));
    }

    // A check of the whole return works on lists of its own: the panel's list in ctx keeps the
    // earlier text, though the recalculated boxes are written to the set as usual.
    void checkReturnWithoutMessages()
    {
        makeSet(u"PIT37"_s, 1, {{u"PIT37a"_s, u"P8a=[X];P33=1000,00"_s}});
        ctx.MessageList().reset();
        ctx.MessageList().add(u"<b>earlier</b>"_s);
        const QStringList earlier = ctx.MessageList().lines();
        QCOMPARE(CheckReturn(ctx), CleanSummary);
        QCOMPARE(ctx.MessageList().lines(), earlier);
        QCOMPARE(stored(u"PIT37a"_s, u"p35"_s), u"1000,00"_s);
    }

    // P100=123,45 leads to p110 = 123,50, so P111=123,51 is one grosz too high and gives the
    // second message; the first is for the purpose that is not ticked. The summary drops the
    // bracketed links but keeps the space that stood before them.
    void checkReturnSummarisesWithoutLinks()
    {
        makeSet(u"PIT37"_s, 1, {{u"PIT37a"_s, TwoMessagesInputs}});
        const QString expected =
            u"<color=clRed><b>W zeznaniu występują błędy - liczba komunikatów (błędów):</b> 2<br>"
            "<color=clRed><b>PIT-37, Poz.8. Cel złożenia formularza (zaznaczyć właściwy "
            "kwadrat)</b> <color=clNavy><br><br>\n"
            "<color=clRed><b>PIT-37, Poz.111. Kwota 1 procent zmniejszenia z tytułu wpłaty na "
            "rzecz organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.111 nie może "
            "przekroczyć kwoty z poz.110 <br><br>"_s;
        // However many forms the return has, its check shares one batch: one parse and one write.
        const SetFileCounters before = ctx.file().counters();
        QCOMPARE(CheckReturn(ctx), expected);
        QCOMPARE(ctx.file().counters().parses - before.parses, 1);
        QCOMPARE(ctx.file().counters().writes - before.writes, 1);
    }

    void checkReturnVisitsMainFormsInItsOrder()
    {
        QVERIFY(RecalculationEntryFor(u"PITMa"));
        // The spouse's PIT/M is stored before the taxpayer's; the check still visits PIT36a,
        // PITMa, PITMa_M and leaves out the further PIT/B copy.
        makeSet(u"PIT36"_s, 1,
                {{u"PITMa_M"_s, u"P6=100"_s},
                 {u"PITBa_1"_s, u"P1=1"_s},
                 {u"PITMa"_s, u"P6=200"_s},
                 {u"PIT36a"_s, u"P47=10"_s}});
        ctx.MessageList().reset();
        const QStringList earlier = ctx.MessageList().lines();
        // Each of the three forms gives one message. The two PIT/M texts are identical and both
        // are kept and counted, since they belong to different people.
        const QString expected =
            u"<color=clRed><b>W zeznaniu występują błędy - liczba komunikatów (błędów):</b> 3<br>"
            "<color=clRed><b>PIT-36, Poz.8. Cel złożenia formularza (zaznaczyć właściwy "
            "kwadrat)</b> <color=clNavy><br><br>"
            "<color=clRed><b>PIT/M, Poz.28. Prawo pobierania pożytków z dochodu dzieci "
            "przysługuje (zaznaczyć właściwy kwadrat)</b> <br><br>"
            "<color=clRed><b>PIT/M, Poz.28. Prawo pobierania pożytków z dochodu dzieci "
            "przysługuje (zaznaczyć właściwy kwadrat)</b> <br>"_s;
        QCOMPARE(CheckReturn(ctx), expected);
        QCOMPARE(ctx.MessageList().lines(), earlier);
        QCOMPARE(stored(u"PIT36a"_s, u"p49"_s), u"10,00"_s);
        // Each PIT/M is calculated from its own section: P6=200 gives the taxpayer 200,00 and
        // P6=100 gives the spouse 100,00.
        QCOMPARE(stored(u"PITMa"_s, u"p24"_s), u"200,00"_s);
        QCOMPARE(stored(u"PITMa_M"_s, u"p24"_s), u"100,00"_s);
        QCOMPARE(stored(u"PITBa_1"_s, u"p1"_s), u"1"_s);
    }

    // The numbered copy gets no p35 although its P33 is filled in, while the main form gets 0,00
    // from empty boxes. A missing key therefore means not visited, and 0,00 means visited with
    // nothing to add up.
    void checkReturnSkipsFurtherCopies()
    {
        makeSet(u"PIT37"_s, 1, {{u"PIT37a"_s, u"P8a=[X]"_s}, {u"PIT37a_1"_s, u"P33=100"_s}});
        QCOMPARE(CheckReturn(ctx), CleanSummary);
        QCOMPARE(stored(u"PIT37a_1"_s, u"p35"_s), u"<missing>"_s);
        QCOMPARE(stored(u"PIT37a"_s, u"p35"_s), u"0,00"_s);
    }

    // A helper among the slots: Qt Test runs only slots that return nothing and take no arguments.
    // Without the reset the list has texts but no header line, a state the summary must cope with.
    static MessageList listOf(bool reset, const QStringList &texts)
    {
        MessageList list;
        if (reset)
            list.reset();
        for (const QString &text : texts)
            list.add(text);
        return list;
    }

    // Texts of one form are joined by a line break, texts of different forms by nothing: a and b
    // stand on two lines, then c and d follow directly. The list for PITDa was never reset, so its
    // c is shown but not counted, and the total is 2 + 0 + 0 + 1 = 3.
    void returnSummaryAddsTheCountsOfEveryForm()
    {
        const QList<FormMessages> forms{
            {u"PIT36a"_s, listOf(true, {u"a (<link=x>X</link>)"_s, u"b"_s})},
            {u"PITBa"_s, listOf(true, {})},
            {u"PITDa"_s, listOf(false, {u"c"_s})},
            {u"PITOa"_s, listOf(true, {u"d"_s})}};
        QCOMPARE(ReturnSummary(forms),
                 u"<color=clRed><b>W zeznaniu występują błędy - liczba komunikatów (błędów):</b> "
                 "3<br>a \nbcd"_s);
        QCOMPARE(ReturnSummary({{u"PITBa"_s, listOf(true, {})}}), CleanSummary);
    }

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row.
    void headerShowsTheCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }

    void headerShowsTheCount()
    {
        QFETCH(int, count);
        MessageList list;
        list.reset();
        for (int i = 0; i < count; ++i)
            list.add(u"m"_s);
        // The header is the first of the lines and changes with every added message, so three
        // messages give a count of 3 but four lines.
        QCOMPARE(list.count(), count);
        QCOMPARE(list.header(), count == 0 ? NoMessagesHeader() : MessagesHeader(count));
        QCOMPARE(list.lines().size(), count + 1);
    }

    // A text kept as written loses its link groups in the summary as the panel's texts do.
    void withoutLinkGroups_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The whole bracket goes, with both links and the comma between them; the space before it
        // stays.
        QTest::newRow("two links in one group")
            << u"x (<link=popraw#5#PIT36c#P133>POPRAW</link>, <link=PIT36c#P133>POKAŻ >>></link>)<br>"_s
            << u"x <br>"_s;
        // Each group is cut separately. A search from the first opening bracket to the last
        // closing one would also lose the dash.
        QTest::newRow("two groups") << u"(<link=a>A</link>)-(<link=b>B</link>)"_s << u"-"_s;
        QTest::newRow("unclosed group stays")
            << u"y (<link=a>A</link> z"_s << u"y (<link=a>A</link> z"_s;
    }

    // markup() must return the text unchanged, link groups included, even though the other form
    // leaves them out.
    void withoutLinkGroups()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const Message message = Message::fromText(text);
        QCOMPARE(message.markup(), text);
        QCOMPARE(message.markupWithoutLinks(), expected);
    }

    // A message is read from its whole text, the value filled in: the same form text with
    // another value, or a text read before, never gives back another message's parts.
    void messageIsReadFromItsFilledText()
    {
        const QString pattern = u"<color=clRed><b>PIT-37, Poz.%s.</b><br><color=clNavy>Kwota "
                                "(<link=PIT37a#P1>POKAŻ >>></link>)<br><br>"_s;
        // Values come back after others, and the whole list runs twice, so a result kept from an
        // earlier text would be caught whether the key was the pattern alone or the last value.
        // The closing tag among them breaks the pattern between two ordinary values.
        const QStringList values{u"10"_s, u"20"_s, u"10"_s, u"</b>"_s, u"20"_s};
        for (int round = 0; round < 2; ++round) {
            for (const QString &value : values) {
                const Message message = Message::fromText(pattern, value);
                QString filled = pattern;
                filled.replace(u"%s"_s, value);
                QCOMPARE(message.markup(), filled);
                if (value.contains(u'<')) {
                    // A title closed early is no message pattern: kept as written.
                    QCOMPARE(message.verbatim, filled);
                    QVERIFY(message.title.isEmpty());
                } else {
                    QVERIFY(message.verbatim.isEmpty());
                    QCOMPARE(message.title, u"PIT-37, Poz.%1."_s.arg(value));
                    QCOMPARE(message.links.size(), 1);
                }
            }
        }
        // Text without the title markup goes to verbatim, and there too the value must be filled
        // in anew for the same pattern.
        QCOMPARE(Message::fromText(u"plain %s"_s, u"a"_s).verbatim, u"plain a"_s);
        QCOMPARE(Message::fromText(u"plain %s"_s, u"b"_s).verbatim, u"plain b"_s);
    }

    // The main form comes first though it was stored second, and the copies go by number: 2 before
    // 10, where sorting as text would put PITBa_10 before PITBa_2.
    void storedInstancesPutPitBCopiesAfterPitB()
    {
        QVERIFY(RecalculationEntryFor(u"PITBa"));
        makeSet(u"PIT37"_s, 1,
                {{u"PITBa_10"_s, u"P1=1"_s},
                 {u"PIT37a"_s, u"P8a=[X]"_s},
                 {u"PITBa_2"_s, u"P1=1"_s},
                 {u"PITBa"_s, u"P1=1"_s},
                 {u"PITBa_1"_s, u"P1=1"_s}});
        QCOMPARE(StoredFormInstances(ctx),
                 (QStringList{u"PIT37a"_s, u"PITBa"_s, u"PITBa_1"_s, u"PITBa_2"_s, u"PITBa_10"_s}));
    }

    // Texts that do not read as an amount still count as 0, and every check names their boxes.
    void unreadableAmountsAreNamed_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("link");
        QTest::newRow("thousands separator")
            << u"PIT37a"_s << u"P33"_s << u"1.000,00"_s << u"PIT-37, Poz.33."_s << u"PIT37b#P33"_s;
        // The amount is 0,5807 above 922337203685477, the value at which calculated amounts stop,
        // so it counts as unreadable and is not cut down to the limit.
        QTest::newRow("beyond the largest amount")
            << u"PIT37a"_s << u"P33"_s << u"922337203685477,5807"_s << u"PIT-37, Poz.33."_s
            << u"PIT37b#P33"_s;
        QTest::newRow("a word") << u"PIT37a"_s << u"P104"_s << u"dużo"_s << u"PIT-37, Poz.104."_s
                                << u"PIT37c#P104"_s;
        QTest::newRow("in an attachment")
            << u"PITOa"_s << u"P10"_s << u"1 000,00 zł"_s << u"PIT/O, Poz.10."_s << u"PITOa#P10"_s;
    }
    void unreadableAmountsAreNamed()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, link);
        // In the rows for PIT37a the same section is given twice, and the tested box is added to
        // P8a and P34. P34=100,00 is there so that a P33 read as 0 would give a negative income if
        // nothing stopped it.
        makeSet(u"PIT37"_s, 1,
                {{u"PIT37a"_s, u"P8a=[X];P34=100,00"_s}, {section, key + u'=' + text}});

        QVERIFY(CheckForm(ctx, section));
        // The link target picks out the message for this box, as other messages may be in the list
        // too.
        const QString mark = u"<link="_s + link + u'>';
        QStringList named = ctx.MessageList().lines().filter(mark);
        QCOMPARE(named.size(), 1);
        // Only the first ten characters of the typed text are looked for, so a message may shorten
        // a long one.
        QVERIFY2(named.first().contains(title) && named.first().contains(text.left(10)),
                 qPrintable(named.first()));
        // The value still counts as 0 (the income less its costs gives no negative income).
        if (key == u"P33")
            QCOMPARE(stored(u"PIT37a"_s, u"p35"_s), u"0,00"_s);
        // Counting the text as 0 must not replace it: what the user typed stays in the set to be
        // corrected.
        QCOMPARE(stored(section, key), text);

        // The whole return names it once, though more than one form may read it.
        const QString summary = CheckReturn(ctx);
        QVERIFY2(summary.startsWith(u"<color=clRed><b>W zeznaniu występują błędy"_s),
                 qPrintable(summary));
        QCOMPARE(summary.count(title + u" Wpisany tekst nie jest kwotą"_s), 1);

        // The CLI says so too, and no longer exits as for a clean return.
        const ProcessRun run = cli({u"recalc"_s, m_path});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.contains(title + u" Wpisany tekst nie jest kwotą"_s), qPrintable(run.out));
    }

    // Readable are spaces around the number, a single decimal, an empty box, zero, minus zero and
    // an exponent. P33 is 1000,5 with spaces on both sides, and P40=1e3 is accepted as well.
    void readableAmountsAreNotNamed()
    {
        makeSet(u"PIT37"_s, 1,
                {{u"PIT37a"_s, u"P8a=[X];P33=  1000,5 ;P34=;P37=0;P38=-0,00;P40=1e3"_s},
                 {u"PITOa"_s, u"P10=10,00"_s}});
        QVERIFY(CheckForm(ctx, u"PIT37a"_s));
        QCOMPARE(ctx.MessageList().lines(), QStringList{NoMessagesHeader()});
        QCOMPARE(CheckReturn(ctx), CleanSummary);
    }

    // What the PIT/B page stores when it is opened and left without typing.
    static QString openedPitB()
    {
        // Builds 23 boxes: P2 holds the year 2004, P3 holds 1, seven amount boxes hold 0,00 and
        // the others are stored empty. The section thus exists with all its keys, although the
        // user entered nothing.
        QStringList keys;
        for (int i = 1; i <= 23; ++i) {
            QString value;
            if (i == 2)
                value = u"2004"_s;
            else if (i == 3)
                value = u"1"_s;
            else if (QList<int>{10, 11, 12, 16, 17, 18, 20}.contains(i))
                value = u"0,00"_s;
            keys.append(u"P%1=%2"_s.arg(i).arg(value));
        }
        return keys.join(u';');
    }

    // The check has to compare with the default content, not just look for a section or a filled
    // box: P2=2003 counts as typing because it differs from the preset 2004.
    void unfilledAttachmentIsNotTheReturns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("checked");
        QTest::newRow("opened, nothing typed") << QString() << false;
        QTest::newRow("a name typed") << u"P4=KOWALSKI"_s << true;
        QTest::newRow("an amount typed") << u"P10=100,00"_s << true;
        QTest::newRow("the year changed") << u"P2=2003"_s << true;
    }
    void unfilledAttachmentIsNotTheReturns()
    {
        QFETCH(QString, typed);
        QFETCH(bool, checked);
        QString pitB = openedPitB();
        // The typed item comes after the defaults, so it replaces the value written for the same
        // box a moment earlier.
        if (!typed.isEmpty())
            pitB += u';' + typed;
        // The main form has a P1 of its own, because the CLI output below is searched for the
        // message about the NIP without a form name in front.
        makeSet(u"PIT36"_s, 1,
                {{u"PIT36a"_s, u"P8a=[X];P9=KOWALSKI;P1=1234563218"_s}, {u"PITBa"_s, pitB}});
        const QString summary = CheckReturn(ctx);
        QCOMPARE(summary.contains(u"PIT/B, Poz.1. Nie podano numeru NIP"_s), checked);
        // The CLI's check of every form says the same.
        const ProcessRun run = cli({u"check"_s, m_path});
        QCOMPARE(run.out.contains(u"Nie podano numeru NIP"_s), checked);
        // Nor is it offered for printing until something is typed into it.
        const std::array<bool, FormKindCount> printed =
            StoredForms(FormMaskForKind(SetKind::PIT36), m_path);
        // The array has one flag for each kind of form, found by the index of its name. The main
        // form is expected in every row, so a result with nothing set cannot pass.
        QCOMPARE(printed[size_t(IndeksNazwyGlownej(u"PITBa"))], checked);
        QVERIFY(printed[size_t(IndeksNazwyGlownej(u"PIT36a"))]);
    }

    // Exit status 0 stands for a return without messages. The sentence is printed without tags,
    // and p114 shows that the command also stored its results.
    void cliRecalcCleanSet()
    {
        makeSet(u"PIT37"_s, 1,
                {{u"PIT37a"_s,
                  u"P8a=[X];P33=30000,00;P34=1227,00;P87=4113,00;"
                  "P37=2500,00"_s}});
        const ProcessRun run = cli({u"recalc"_s, m_path});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out,
                 u"W wypełnionych formularzach (deklaracji głównej i załącznikach) nie "
                 "występują błędy\n"_s);
        QCOMPARE(stored(u"PIT37a"_s, u"p114"_s), u"1655,30"_s);
    }

    // The first message ends in two line breaks and a third joins it to the next, hence three in a
    // row; those at the end of the output are reduced to one. A second run must leave the same
    // bytes, so recalculated boxes may not feed back into their own inputs.
    void cliRecalcWithMessagesAndTwice()
    {
        makeSet(u"PIT37"_s, 1, {{u"PIT37a"_s, TwoMessagesInputs}});
        const ProcessRun first = cli({u"recalc"_s, m_path});
        QCOMPARE(first.status, 1);
        QCOMPARE(first.out,
                 u"W zeznaniu występują błędy - liczba komunikatów (błędów): 2\n"
                 "PIT-37, Poz.8. Cel złożenia formularza (zaznaczyć właściwy kwadrat) \n\n\n"
                 "PIT-37, Poz.111. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz "
                 "organizacji pożytku publicznego\nKwota z poz.111 nie może przekroczyć kwoty z "
                 "poz.110\n"_s);
        const QByteArray afterFirst = fileBytes(m_path);
        QCOMPARE(cli({u"recalc"_s, m_path}).status, 1);
        QCOMPARE(fileBytes(m_path), afterFirst);
    }

    // Unlike recalc, check prints one line per message, with the form name in front and the link
    // captions kept in brackets. It still recalculates and stores the form, as p110 shows.
    void cliCheckOneForm()
    {
        makeSet(u"PIT37"_s, 1, {{u"PIT37a"_s, TwoMessagesInputs}});
        const ProcessRun run = cli({u"check"_s, m_path, u"PIT37a"_s});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out,
                 u"PIT37a: PIT-37, Poz.8. Cel złożenia formularza (zaznaczyć właściwy kwadrat) "
                 "(POKAŻ >>>)\n"
                 "PIT37a: PIT-37, Poz.111. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz "
                 "organizacji pożytku publicznego Kwota z poz.111 nie może przekroczyć kwoty z "
                 "poz.110 (POPRAW, POKAŻ >>>)\n"_s);
        QCOMPARE(stored(u"PIT37a"_s, u"p110"_s), u"123,50"_s);
    }

    // The same two messages as data. The second one is examined because it has both kinds of link,
    // to correct the box and to show it.
    void cliCheckJson()
    {
        makeSet(u"PIT37"_s, 1, {{u"PIT37a"_s, TwoMessagesInputs}});
        const ProcessRun run = cli({u"check"_s, m_path, u"--json"_s});
        QCOMPARE(run.status, 1);
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(root.value(u"total"_s).toInt(), 2);
        const QJsonArray forms = root.value(u"forms"_s).toArray();
        QCOMPARE(forms.size(), 1);
        const QJsonObject form = forms.at(0).toObject();
        QCOMPARE(form.value(u"form"_s).toString(), u"PIT37a"_s);
        const QJsonObject message = form.value(u"messages"_s).toArray().at(1).toObject();
        QCOMPARE(message.value(u"title"_s).toString(),
                 u"PIT-37, Poz.111. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz "
                 "organizacji pożytku publicznego"_s);
        QCOMPARE(message.value(u"text"_s).toString(),
                 u"Kwota z poz.111 nie może przekroczyć kwoty z poz.110"_s);
        const QJsonArray links = message.value(u"links"_s).toArray();
        QCOMPARE(links.size(), 2);
        const QJsonObject correct = links.at(0).toObject();
        // The parameter is split at the # signs into value, page and field. The proposed value is
        // written 123,5, without the final zero that the stored p110 has.
        QCOMPARE(correct.value(u"parameter"_s).toString(), u"popraw#123,5#PIT37c#P111"_s);
        QCOMPARE(correct.value(u"kind"_s).toString(), u"correct"_s);
        QCOMPARE(correct.value(u"value"_s).toString(), u"123,5"_s);
        QCOMPARE(correct.value(u"page"_s).toString(), u"PIT37c"_s);
        QCOMPARE(correct.value(u"field"_s).toString(), u"P111"_s);
        QCOMPARE(links.at(1).toObject().value(u"kind"_s).toString(), u"show"_s);
        QCOMPARE(links.at(1).toObject().value(u"caption"_s).toString(), u"POKAŻ >>>"_s);
    }

    // SET stands for the path of the test's set, which does not exist yet when the rows are built.
    void cliErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no such file") << QStringList{u"recalc"_s, u"/nonexistent/9.qz5"_s};
        QTest::newRow("no such form") << QStringList{u"check"_s, u"SET"_s, u"PITBa_7"_s};
        QTest::newRow("unknown form kind") << QStringList{u"check"_s, u"SET"_s, u"MAIN"_s};
        QTest::newRow("too many arguments") << QStringList{u"recalc"_s, u"SET"_s, u"x"_s};
    }

    void cliErrors()
    {
        QFETCH(QStringList, arguments);
        makeSet(u"PIT37"_s, 1, {{u"PIT37a"_s, u"P8a=[X]"_s}});
        // Replaces the mark wherever it occurs in an argument, so other arguments must not contain
        // these three capital letters.
        arguments.replaceInStrings(u"SET"_s, m_path);
        const QByteArray before = fileBytes(m_path);
        const ProcessRun run = cli(arguments);
        // Status 2 is for a command that could not be carried out, as opposed to 1 for a return
        // with messages. Output then goes to the error stream alone, and the set is not touched.
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(fileBytes(m_path), before);
    }
};

// Runs with a core application and no GUI, so no display is needed. The class is defined in a
// source file, hence the generated moc code is included below it.
QTEST_GUILESS_MAIN(RulesChecksTest)
#include "tst_rules_checks.moc"

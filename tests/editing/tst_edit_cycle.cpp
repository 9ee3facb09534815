/*
 * Drives EditCycle (typed boxes, checks, page views and transfers) and judges the results by what
 * the set file then holds or what the call returns. Most tests build a set with newSet, act
 * through an EditCycle on the shared context m_ctx, and read the file back with stored. A test
 * that uses m_ctx must call newSet first, because the context still holds the previous test's set
 * and messages. The command-line test works apart from this: it has its own folder and runs a
 * separate process for each command.
 */
#include "engine/editing/editcycle.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/pagemarkers.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"
#include "tests/support/processrun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// QTest data columns carry their values in a QVariant, which needs the step flags declared as a
// metatype before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(EditSteps)

namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "SECTION.key=value" items as the page's boxes, all of one section.
QList<FieldText> fieldsOf(const QStringList &items)
{
    // The key goes in as keyValueItems gives it, with no split at a dot. Callers therefore pass
    // bare boxes such as "P33=100,00", and the section comes from the edited page.
    QList<FieldText> fields;
    for (const auto &[key, value] : keyValueItems(items))
        fields.append({key, value});
    return fields;
}

// Flattens markers to text such as "P64 transfer 120,50", so that one comparison covers target,
// kind, value and order. A kind other than Transfer reads as information.
QStringList markerLines(const QList<PageMarker> &markers)
{
    QStringList lines;
    for (const PageMarker &marker : markers) {
        lines.append(marker.targetField +
                     (marker.kind == MarkerKind::Transfer ? u" transfer "_s : u" information "_s) +
                     marker.value);
    }
    return lines;
}

} // namespace

class EditCycleTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Shared by the tests of this class, so whatever one test leaves here stays until the next
    // newSet.
    SetContext m_ctx;

    // A new set of the kind in the temporary folder, with "SECTION.key=value" items stored.
    void newSet(const QString &kind, const QStringList &items = {})
    {
        // The same file name serves every new set. Without the removal, sections stored by an
        // earlier test would still be in the file.
        const QString path = m_dir.filePath(u"SAVE/1.qz5"_s);
        QFile::remove(path);
        m_ctx.setSetFilePath(path);
        // The batch gathers the kind and all the boxes until commit, so the set appears in the
        // file as a whole.
        SetFileBatch batch(m_ctx.file());
        m_ctx.file().writeKey(u"MAIN"_s, u"PIT"_s, kind);
        for (const auto &[name, value] : keyValueItems(items)) {
            // "PIT37a.P6A" splits at the dot into section PIT37a and key P6A.
            const QualifiedKey field = splitQualifiedKey(name, u'.');
            m_ctx.file().writeKey(field.section, field.key, value);
        }
        batch.commit();
        // The kind is applied only after the commit, because it is taken from the PIT key in the
        // file. Clearing the message list then lets a test count just the messages of its own
        // steps.
        m_ctx.ApplySetKind();
        m_ctx.MessageList().reset();
    }

    // Reads the file directly. The default "(none)" tells a key that was not written from one
    // stored empty or as 0,00.
    QString stored(const QString &section, const QString &key)
    {
        return m_ctx.file().readKey(section, key, u"(none)"_s);
    }

private slots:
    void initTestCase();
    void stepsOfAnEdit_data();
    void stepsOfAnEdit();
    void oneEditIsOneWrite();
    void spreadSourceOfAPage_data();
    void spreadSourceOfAPage();
    void spouseCopySpreadsTheSpouseIdentification();
    void checkLeavesMessagesWithTheirLinks();
    void viewMarksRulesAndLockedBoxes();
    void transferStoresRecalculatesAndSpreads();
    void cliTransferSpreadsAsTheDesktopDoes();
};

void EditCycleTest::initTestCase()
{
    // If this fails, Qt Test runs none of the other tests. SAVE has to be made here, as opening a
    // file for writing does not create its folder.
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(u"SAVE"_s));
}

// Each step of an edit leaves its own trace in the file: the typed boxes (store), the computed
// box (recalculation), the identification in the attachment (spread). Dropping one loses it.
void EditCycleTest::stepsOfAnEdit_data()
{
    // The steps are the input; the other four columns are the expected P33 and P35 of the return,
    // then P1 and P4 of the attachment.
    QTest::addColumn<EditSteps>("steps");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("computed");
    QTest::addColumn<QString>("spreadTaxNumber");
    QTest::addColumn<QString>("spreadSurname");

    const QString none = u"(none)"_s;
    // P35 is P33 less P34: 100,00 − 40,00 = 60,00. The attachment's 2222222222 and KOWALSKI give
    // way to the return's 1111111111 and NOWAK.
    QTest::newRow("whole edit") << WholeEdit << u"100,00"_s << u"60,00"_s << u"1111111111"_s
                                << u"NOWAK"_s;
    // The typed box is written, but P35 stays absent and the attachment keeps the other person's
    // data.
    QTest::newRow("store only") << EditSteps(EditStep::Store) << u"100,00"_s << none
                                << u"2222222222"_s << u"KOWALSKI"_s;
    QTest::newRow("without spread") << (EditStep::Store | EditStep::Recalculate) << u"100,00"_s
                                    << u"60,00"_s << u"2222222222"_s << u"KOWALSKI"_s;
    // The spread does not depend on the computed boxes: the identification changes while P35 is
    // still absent.
    QTest::newRow("without recalculation") << (EditStep::Store | EditStep::SpreadIdentification)
                                           << u"100,00"_s << none << u"1111111111"_s << u"NOWAK"_s;
    // P33 is not in the file, so the recalculation has only the 40,00 of P34 to subtract and
    // stores 0,00, not a negative amount. The spread still works, because P1 and P9 were stored
    // beforehand.
    QTest::newRow("without store") << (EditStep::Recalculate | EditStep::SpreadIdentification)
                                   << none << u"0,00"_s << u"1111111111"_s << u"NOWAK"_s;
}

void EditCycleTest::stepsOfAnEdit()
{
    QFETCH(EditSteps, steps);
    QFETCH(QString, typed);
    QFETCH(QString, computed);
    QFETCH(QString, spreadTaxNumber);
    QFETCH(QString, spreadSurname);
    // The attachment is stored with someone else's identification; the return's first page
    // holds the taxpayer's in its section and gets the income typed.
    newSet(u"PIT37"_s,
           {u"PIT37a.P6A=[X]"_s, u"PIT37a.P1=1111111111"_s, u"PIT37a.P9=NOWAK"_s,
            u"PIT37a.P34=40,00"_s, u"PITOa.P1=2222222222"_s, u"PITOa.P4=KOWALSKI"_s});
    // The edit names the window, the page in it and the typed boxes; only P33 is typed, the rest
    // is already in the file.
    const EditOutcome outcome =
        EditCycle(m_ctx).commit({u"PIT37a"_s, u"PIT37a"_s, fieldsOf({u"P33=100,00"_s})}, steps);
    QCOMPARE(stored(u"PIT37a"_s, u"P33"_s), typed);
    QCOMPARE(stored(u"PIT37a"_s, u"P35"_s), computed);
    QCOMPARE(stored(u"PITOa"_s, u"P1"_s), spreadTaxNumber);
    QCOMPARE(stored(u"PITOa"_s, u"P4"_s), spreadSurname);
    QCOMPARE(outcome.recalculated, steps.testFlag(EditStep::Recalculate));
    // The outcome reports the index of the form whose identification was spread, or -1 when the
    // spread was not among the steps.
    QCOMPARE(outcome.spreadSource,
             steps.testFlag(EditStep::SpreadIdentification) ? IndeksNazwyGlownej(u"PIT37a"_s) : -1);
    // A form that is not stored receives nothing from the spread.
    QVERIFY(!m_ctx.file().hasSection(u"PITDa"_s));
}

void EditCycleTest::oneEditIsOneWrite()
{
    newSet(u"PIT37"_s, {u"PIT37a.P6A=[X]"_s, u"PITOa.P1=2222222222"_s});
    // The counter already includes the writes made by newSet, so only the difference across the
    // commit counts.
    const int writes = m_ctx.file().counters().writes;
    // No steps are passed, and the default does all three: store, recalculate and spread.
    EditCycle(m_ctx).commit({u"PIT37a"_s, u"PIT37a"_s,
                             fieldsOf({u"P1=1111111111"_s, u"P33=100,00"_s, u"P34=40,00"_s})});
    // Three typed boxes, the computed boxes and the attachment's P1 must reach the file in a
    // single write. The two checks below show that the later steps were part of it.
    QCOMPARE(m_ctx.file().counters().writes - writes, 1);
    QCOMPARE(stored(u"PITOa"_s, u"P1"_s), u"1111111111"_s);
    QCOMPARE(stored(u"PIT37a"_s, u"P35"_s), u"60,00"_s);
}

void EditCycleTest::spreadSourceOfAPage_data()
{
    // The expected indexes are written as plain numbers, so a change in the order of the main
    // forms shows up here. -1 means that the page spreads nothing.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("source");
    QTest::newRow("PIT-37 page 1") << u"PIT37a"_s << u"PIT37a"_s << 3;
    QTest::newRow("PIT-37 page 2") << u"PIT37a"_s << u"PIT37b"_s << -1;
    // Here the third page still gives the form's index, whereas the second page of PIT-37 gives
    // -1.
    QTest::newRow("every PIT-36L page") << u"PIT36La"_s << u"PIT36Lc"_s << 2;
    QTest::newRow("taxpayer's PIT/M") << u"PITMa"_s << u"PITMa"_s << 6;
    // The page is the same as in the row above; the window alone tells the spouse's copy (12) from
    // the taxpayer's (6).
    QTest::newRow("spouse's PIT/M") << u"PITMa_M"_s << u"PITMa"_s << 12;
    QTest::newRow("PIT/B copy") << u"PITBa_2"_s << u"PITBa"_s << -1;
    QTest::newRow("no such page") << u"PIT37a"_s << u"PIT99a"_s << -1;
}

void EditCycleTest::spreadSourceOfAPage()
{
    QFETCH(QString, window);
    QFETCH(QString, page);
    QFETCH(int, source);
    // The lookup is static and needs no set, so this test does without newSet.
    QCOMPARE(EditCycle::spreadSourceOf(window, page), source);
}

void EditCycleTest::spouseCopySpreadsTheSpouseIdentification()
{
    newSet(u"PIT36"_s, {u"PIT36a.P6B=[X]"_s, u"PIT36a.P1=1111111111"_s, u"PIT36a.P9=NOWAK"_s});
    // The set has no PIT/M section yet. The window PITMa_M names the copy being edited, while the
    // page PITMa is common to both copies.
    const EditOutcome outcome = EditCycle(m_ctx).commit(
        {u"PITMa_M"_s, u"PITMa"_s, fieldsOf({u"P1=2222222222"_s, u"P3=NOWAK"_s, u"P4=EWA"_s})});
    QCOMPARE(outcome.spreadSource, IndeksNazwyGlownej(u"PITMa_M"_s));
    // The spouse's boxes of the return, not the taxpayer's, take the spouse's copy's values.
    QCOMPARE(stored(u"PIT36a"_s, u"P2"_s), u"2222222222"_s);
    // The boxes change number on the way: P1 of the copy goes to P2 of the return, and P4 goes to
    // P22.
    QCOMPARE(stored(u"PIT36a"_s, u"P22"_s), u"EWA"_s);
    QCOMPARE(stored(u"PIT36a"_s, u"P1"_s), u"1111111111"_s);
    QCOMPARE(stored(u"PIT36a"_s, u"P9"_s), u"NOWAK"_s);
    // The typed boxes must not create a section under the page's name, which would be the
    // taxpayer's copy.
    QVERIFY(!m_ctx.file().hasSection(u"PITMa"_s));
}

void EditCycleTest::checkLeavesMessagesWithTheirLinks()
{
    // The purpose of the return (P8) is not marked: the check says so and links the box.
    newSet(u"PIT37"_s, {u"PIT37a.P6A=[X]"_s});
    EditCycle cycle(m_ctx);
    // check takes no typed boxes: it recalculates the set as stored and returns the messages
    // found.
    const EditOutcome first = cycle.check(u"PIT37a"_s);
    QVERIFY(first.recalculated);
    QCOMPARE(first.messages.count(), 1);
    // The outcome carries the same messages that the context's list holds, not a separate set.
    QCOMPARE(first.messages.text(), m_ctx.MessageList().text());
    const QList<MessageLink> &links = first.messages.messages().at(0).links;
    QCOMPARE(links.size(), 1);
    // The link names the box as a whole, P8, after the section and a hash; the key that marks it
    // in the file is P8A. The view gives the same box without the section.
    QCOMPARE(links.at(0).parameter(), u"PIT37a#P8"_s);
    QCOMPARE(cycle.view({u"PIT37a"_s, u"PIT37a"_s, {}}).messageFields, QStringList{u"P8"_s});

    // Storing the box alone changes nothing the panel shows; recalculating does.
    const QList<FieldText> marked = fieldsOf({u"P8A=[X]"_s});
    // The mark is now in the file, but the messages are still those of the last recalculation, so
    // P8 stays flagged.
    cycle.commit({u"PIT37a"_s, u"PIT37a"_s, marked}, EditStep::Store);
    QCOMPARE(cycle.view({u"PIT37a"_s, u"PIT37a"_s, {}}).messageFields, QStringList{u"P8"_s});
    // The same boxes are committed again with the default steps; the recalculation now finds P8A
    // marked and the message goes.
    const EditOutcome second = cycle.commit({u"PIT37a"_s, u"PIT37a"_s, marked});
    QCOMPARE(second.messages.count(), 0);
    QVERIFY(cycle.view({u"PIT37a"_s, u"PIT37a"_s, {}}).messageFields.isEmpty());
}

void EditCycleTest::viewMarksRulesAndLockedBoxes()
{
    newSet(u"PIT28"_s, {u"PIT28a.P19=1000,00"_s, u"PITOa.P16=120,50"_s, u"PITDa.P28=500,00"_s});
    EditCycle cycle(m_ctx);
    // The third member lists the boxes the page keeps closed. With "p64" in it the transfer to P64
    // drops out, so the match ignores case.
    const PageView view = cycle.view({u"PIT28a"_s, u"PIT28b"_s, {}});
    // P64 is offered 120,50 from P16 of PIT/O, and P66 is offered 500,00 from P28 of PIT/D.
    QCOMPARE(markerLines(view.markers),
             QStringList({u"P64 transfer 120,50"_s, u"P66 transfer 500,00"_s}));
    // A box the page keeps closed takes no transfer.
    QCOMPARE(markerLines(cycle.view({u"PIT28a"_s, u"PIT28b"_s, {u"p64"_s}}).markers),
             QStringList{u"P66 transfer 500,00"_s});
    // Exempt from the 1 %: the set locks the payments, which then get no transfer either.
    QVERIFY(view.lockedFields.isEmpty());
    // The exemption is marked on another page, PIT28d, of the same window, and the locks must show
    // on PIT28b.
    cycle.commit({u"PIT28a"_s, u"PIT28d"_s, fieldsOf({u"P107A=[X]"_s})});
    const PageView exempt = cycle.view({u"PIT28a"_s, u"PIT28b"_s, {}});
    QCOMPARE(exempt.lockedFields, LockedFieldsOfWindow(m_ctx, u"PIT28a"_s));
    // Without this check, two empty lists would pass the comparison above.
    QVERIFY(!exempt.lockedFields.isEmpty());
}

void EditCycleTest::transferStoresRecalculatesAndSpreads()
{
    newSet(u"PIT28"_s,
           {u"PIT28a.P1=1111111111"_s, u"PIT28a.P6=NOWAK"_s, u"PIT28Aa.P1=2222222222"_s,
            u"PIT28Aa.P3=KOWALSKI"_s, u"PIT28Aa.P9=1500,00"_s});
    EditCycle cycle(m_ctx);
    // The key is given in lower case and comes back as P19. The 1500,00 comes from P9 of PIT-28/A.
    const std::optional<CarriedTransfer> done = cycle.transfer(u"PIT28a"_s, u"PIT28a"_s, u"p19"_s);
    QVERIFY(done);
    QCOMPARE(done->field, u"P19"_s);
    QCOMPARE(done->stored, u"1500,00"_s);
    QCOMPARE(stored(u"PIT28a"_s, u"P19"_s), u"1500,00"_s);
    // Recalculated: the revenue box sums the rates' boxes.
    QCOMPARE(stored(u"PIT28a"_s, u"P42"_s), u"1500,00"_s);
    // The first page of PIT-28 spreads its identification, as it does after typing.
    QCOMPARE(stored(u"PIT28Aa"_s, u"P1"_s), u"1111111111"_s);
    QCOMPARE(stored(u"PIT28Aa"_s, u"P3"_s), u"NOWAK"_s);

    // No marker there: nothing is written.
    const QByteArray before = readBytes(m_ctx.SetFilePath());
    // This set has no PIT/O section to feed P64, so the result is empty and the file must stay the
    // same byte for byte.
    QVERIFY(!cycle.transfer(u"PIT28a"_s, u"PIT28b"_s, u"P64"_s));
    QCOMPARE(readBytes(m_ctx.SetFilePath()), before);
}

// zeznik-cli transfer is the balloon's click: the set it leaves is the one the window program
// stores for the same click, identification spread included.
void EditCycleTest::cliTransferSpreadsAsTheDesktopDoes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A run that does not finish counts as -1, which fails each comparison with 0; the output is
    // then left as it was.
    const auto cli = [&](const QStringList &arguments, QString *output = nullptr) {
        const ProcessRun run =
            runProcess(zeznikCliProgram(), QStringList{u"--dir"_s, dir.path()} + arguments, 20000,
                       environmentWithoutProgramDir());
        if (!run.finished)
            return -1;
        if (output)
            *output = run.out;
        return run.status;
    };
    QCOMPARE(cli({u"new"_s, u"PIT28"_s}), 0);
    // Each line is split at blanks into section, key and value, so a value here cannot contain
    // one. "1" is the number of the set just created.
    for (const QString &input :
         {u"PIT28a P1 1111111111"_s, u"PIT28a P6 NOWAK"_s, u"PIT28Aa P1 2222222222"_s,
          u"PIT28Aa P3 KOWALSKI"_s, u"PIT28Aa P9 1500,00"_s})
        QCOMPARE(cli(QStringList{u"set"_s, u"1"_s} + input.split(u' ')), 0);
    QString output;
    // A key that is absent prints as an empty line and still ends with status 0.
    QCOMPARE(cli({u"get"_s, u"1"_s, u"PIT28a"_s, u"P42"_s}, &output), 0);
    QCOMPARE(output, u"\n"_s); // set stores the key alone; nothing is recalculated

    // The command prints the box and the stored value; the reads that follow confirm the
    // recalculated P42 and the spread P1 and P3 in the file.
    QCOMPARE(cli({u"transfer"_s, u"1"_s, u"PIT28a"_s, u"P19"_s}, &output), 0);
    QCOMPARE(output, u"P19=1500,00\n"_s);
    QCOMPARE(cli({u"get"_s, u"1"_s, u"PIT28a"_s, u"P42"_s}, &output), 0);
    QCOMPARE(output, u"1500,00\n"_s);
    QCOMPARE(cli({u"get"_s, u"1"_s, u"PIT28Aa"_s, u"P1"_s}, &output), 0);
    QCOMPARE(output, u"1111111111\n"_s);
    QCOMPARE(cli({u"get"_s, u"1"_s, u"PIT28Aa"_s, u"P3"_s}, &output), 0);
    QCOMPARE(output, u"NOWAK\n"_s);
}

// Nothing here draws, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(EditCycleTest)
#include "tst_edit_cycle.moc"

/*
 * Checks the rules that pages follow by calling them directly, with no window open. One group of
 * tests compares fixed tables with expected rows: page behaviour, Tab order, check box groups and
 * identification layouts. The other group first calls makeSet, which creates a set file and points
 * ctx and m_path at it, then runs a copying or locking rule on ctx and reads the result back from
 * the file. The form positions passed to CopyIdentification are the same numbers as the
 * spreadIndex values and the indexes of IdentificationBlocks, so a change in that numbering
 * touches several tests at once.
 */
#include "engine/forms/catalogue.h"
#include "engine/forms/pagebehaviour.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/identification.h"
#include "engine/rules/pagemarkers.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What the pages do without any window: their behaviour table, the Tab order, identification
// carried between the forms of a set, and which spouse boxes are open.
class PageRulesTest : public QObject
{
    Q_OBJECT
    SetContext ctx;

private:
    // Shared by all tests of the object. Each makeSet call adds another set here, and the
    // directory is removed when the object is destroyed.
    QTemporaryDir m_dir;
    // Path of the set made last. It has to change together with ctx, because the rules work
    // through ctx while stored() reads by this path.
    QString m_path;

    // Inputs are items of the form section.key=value joined by semicolons:
    // "PIT37a.P1=111;PIT37a.P2=222" writes 111 under P1 and 222 under P2 in section PIT37a.
    void makeSet(const QString &kind, int method, const QString &inputs = {})
    {
        // The tables give the method by the number of its box, 1 for p6a.
        m_path = m_dir.path() + u'/' +
            CreateNewSet(m_dir.path(), SetKindFromName(kind), TaxationMethod(method));
        // The new context replaces the one of the previous set, so its kind has to be applied
        // again before any rule uses it.
        ctx = SetContext(m_path);
        ctx.ApplySetKind();
        withSetFileBatch(ctx.file(), [&] {
            for (const auto &[name, value] : keyValueItems(inputs)) {
                const QualifiedKey field = splitQualifiedKey(name, u'.');
                ctx.file().writeKey(field.section, field.key, value);
            }
        });
    }
    // The fallback text tells a key that was never written from one stored with an empty value,
    // which the copying tests depend on.
    QString stored(const QString &section, const QString &key) const
    {
        return ReadSetKey(section, key, u"<missing>"_s, m_path);
    }

private slots:
    // Qt Test runs these slots in the order declared. A slot ending in _data fills the table for
    // its namesake, which then runs once per row.
    void everyPageHasItsRow();
    void formWideBehaviour_data();
    void formWideBehaviour();
    void tabCandidates_data();
    void tabCandidates();
    void groupMates_data();
    void groupMates();
    void identificationBlocksOfTheTable();
    void identificationLayoutOfEachKind_data();
    void identificationLayoutOfEachKind();
    void copyFromPit37ToPitD();
    void copyFromPit28SkipsItsExtraBox();
    void copyWithoutAlwaysLeavesUnstoredFormsAlone();
    void copyFromTheMainReturn();
    void spreadReachesOnlyStoredForms();
    void spouseBoxesFollowTheTaxationMethod_data();
    void spouseBoxesFollowTheTaxationMethod();
};

// Goes through the whole catalogue, so a page added there without a behaviour row fails here.
void PageRulesTest::everyPageHasItsRow()
{
    int rows = 0;
    for (const PageInfo &page : Pages()) {
        const PageBehaviour *row = FindPageBehaviour(page.nameText());
        // The page name goes into the message because a failure inside the loop would not
        // otherwise say which page it was.
        QVERIFY2(row, qPrintable(page.nameText()));
        ++rows;
        const bool hasFields = page.editableCount > 0;
        // Both directions are checked: a page with editable fields needs a Tab limit and a click
        // handler, and a page without them must have neither.
        QCOMPARE(row->tabHigh > 0, hasFields);
        QCOMPARE(QString::fromUtf16(row->clickHandler).isEmpty(), !hasFields);
    }
    // Keeps the loop from passing on an empty or shortened catalogue. Adding a page means raising
    // this number and adding a row to the table below.
    QCOMPARE(rows, 30);
    // An unknown page gives a null row, so callers can test the pointer before using it.
    QVERIFY(!FindPageBehaviour(u"PIT99a"));
    QCOMPARE(FindPageBehaviour(u"PIT37a")->spreadIndex, 3);
    QCOMPARE(FindPageBehaviour(u"PIT36Lc")->spreadIndex, 2);
    // -1 means that storing this page spreads no identification, while 0 is a real position, that
    // of PIT-28.
    QCOMPARE(FindPageBehaviour(u"PIT36b")->spreadIndex, -1);
    QVERIFY(FindPageBehaviour(u"PITOa")->commitFirst);
    QVERIFY(!FindPageBehaviour(u"PIT28a")->commitFirst);
    QVERIFY(!FindPageBehaviour(u"PITDb")->deactivates);
    QVERIFY(FindPageBehaviour(u"PITZb")->deactivates);
}

// What each page takes from its form's row, as the pages have always behaved: the
// identification its store spreads, whether Tab commits first, whether it lets go of its editor.
void PageRulesTest::formWideBehaviour_data()
{
    // The tag of each row doubles as the page name that the test looks up, so a tag has to be
    // spelled exactly like the page.
    QTest::addColumn<int>("spreadIndex");
    QTest::addColumn<bool>("commitFirst");
    QTest::addColumn<bool>("deactivates");
    QTest::newRow("PIT28a") << 0 << false << true;
    QTest::newRow("PIT28b") << -1 << false << true;
    QTest::newRow("PIT28c") << -1 << false << true;
    QTest::newRow("PIT28d") << -1 << false << true;
    QTest::newRow("PIT28Aa") << 10 << false << true;
    QTest::newRow("PIT28Ba") << 11 << false << true;
    QTest::newRow("PIT28Bb") << -1 << false << true;
    QTest::newRow("PIT36a") << 1 << false << true;
    QTest::newRow("PIT36b") << -1 << false << true;
    QTest::newRow("PIT36c") << -1 << false << true;
    QTest::newRow("PIT36d") << -1 << false << true;
    // All four pages of this form spread its identification. In the other forms with several
    // pages, the first page alone does so at most.
    QTest::newRow("PIT36La") << 2 << false << true;
    QTest::newRow("PIT36Lb") << 2 << false << true;
    QTest::newRow("PIT36Lc") << 2 << false << true;
    QTest::newRow("PIT36Ld") << 2 << false << true;
    QTest::newRow("PIT37a") << 3 << true << true;
    QTest::newRow("PIT37b") << -1 << true << true;
    QTest::newRow("PIT37c") << -1 << true << true;
    QTest::newRow("PITBa") << -1 << false << true;
    QTest::newRow("PITBb") << -1 << false << true;
    QTest::newRow("PITDa") << 5 << false << false;
    QTest::newRow("PITDb") << -1 << false << false;
    QTest::newRow("PITDc") << -1 << false << false;
    QTest::newRow("PITDd") << -1 << false << false;
    QTest::newRow("PITMa") << 6 << false << true;
    QTest::newRow("PITOa") << 7 << true << true;
    QTest::newRow("PITZa") << 8 << false << true;
    QTest::newRow("PITZb") << -1 << false << true;
    QTest::newRow("PIT2Ka") << 9 << false << true;
    // Differs from PIT2Ka in the last column, so this flag cannot be assumed to be equal across
    // the pages of one form.
    QTest::newRow("PIT2Kb") << -1 << false << false;
}

void PageRulesTest::formWideBehaviour()
{
    QFETCH(int, spreadIndex);
    QFETCH(bool, commitFirst);
    QFETCH(bool, deactivates);
    const PageBehaviour *row = FindPageBehaviour(QString::fromLatin1(QTest::currentDataTag()));
    // Stops the test on a missing row before the comparisons below dereference it.
    QVERIFY(row);
    QCOMPARE(row->spreadIndex, spreadIndex);
    QCOMPARE(row->commitFirst, commitFirst);
    QCOMPARE(row->deactivates, deactivates);
}

// Each row gives a starting number and a direction, and expects the numbers that Tab should try,
// nearest first. The starting number itself is not among them.
void PageRulesTest::tabCandidates_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<bool>("complete"); // otherwise expected is how the list starts

    QTest::newRow("PIT37a past the highest") << u"PIT37a"_s << 32 << false << QList<int>{} << true;
    QTest::newRow("PIT37a forward") << u"PIT37a"_s << 30 << false << QList<int>{31, 32} << true;
    QTest::newRow("PIT37a backward") << u"PIT37a"_s << 3 << true << QList<int>{2, 1} << true;
    // 0 is the number TabNumberOf gives a lettered box such as p6a, so Tab from a check box tries
    // the numbered boxes from 1 up.
    QTest::newRow("letter box starts at 0")
        << u"PIT37a"_s << 0 << false
        << QList<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                      17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}
        << true;
    // 1311 stands between 130 and 131, so candidates cannot be sorted by plain number. The next
    // row checks the same place in reverse.
    QTest::newRow("PIT36c 130 forward")
        << u"PIT36c"_s << 129 << false << QList<int>{130, 1311, 131, 132} << false;
    QTest::newRow("PIT36c 131 backward")
        << u"PIT36c"_s << 132 << true << QList<int>{131, 1311, 130, 129} << true;
    // 541 comes right before 55 and is the first box of the page, so going backward from 55 yields
    // it and nothing more.
    QTest::newRow("PITDc 55 backward") << u"PITDc"_s << 55 << true << QList<int>{541} << true;
    QTest::newRow("PITDc 541 forward")
        << u"PITDc"_s << 541 << false << QList<int>{55, 56, 57} << false;
    // 78 to 80 are left out in both directions: forward from 76 gives 77 and then 81, backward
    // from 82 gives 81 and then 77.
    QTest::newRow("PITDd skips 78-80")
        << u"PITDd"_s << 76 << false << QList<int>{77, 81, 82} << false;
    QTest::newRow("PITDd backward skips")
        << u"PITDd"_s << 82 << true << QList<int>{81, 77, 76, 75} << true;
    QTest::newRow("PIT2Kb has no Tab") << u"PIT2Kb"_s << 1 << false << QList<int>{} << true;
}

void PageRulesTest::tabCandidates()
{
    QFETCH(QString, page);
    QFETCH(int, from);
    QFETCH(bool, backward);
    QFETCH(QList<int>, expected);
    QFETCH(bool, complete);
    const QList<int> candidates = TabCandidates(page, from, backward);
    // For an incomplete row just the start is compared. With four expected numbers, the first four
    // candidates must match, and a shorter candidate list fails as well.
    QCOMPARE(complete ? candidates : candidates.mid(0, expected.size()), expected);
    QCOMPARE(TabNumberOf(u"p6a"_s), 0);
    QCOMPARE(TabNumberOf(u"p541"_s), 541);
}

// Mates are the other boxes of the same group, listed without the clicked box. An empty list means
// the box is toggled on its own.
void PageRulesTest::groupMates_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("mates");
    QTest::newRow("PIT37a p6b") << u"PIT37a"_s << u"p6b"_s << QStringList{u"p6a"_s, u"p6c"_s};
    QTest::newRow("PIT37a p8a") << u"PIT37a"_s << u"p8a"_s << QStringList{u"p8b"_s};
    // A letter at the end of a name does not make a group: p33a has no mates, so clicking it must
    // leave the other boxes alone.
    QTest::newRow("PIT36a p33a alone") << u"PIT36a"_s << u"p33a"_s << QStringList{};
    QTest::newRow("PIT28d p132c") << u"PIT28d"_s << u"p132c"_s
                                  << QStringList{u"p132a"_s, u"p132b"_s};
    QTest::newRow("PITMa p28b") << u"PITMa"_s << u"p28b"_s << QStringList{u"p28a"_s};
    QTest::newRow("PIT2Ka p31a alone") << u"PIT2Ka"_s << u"p31a"_s << QStringList{};
    // Guards against matching by prefix: p60 begins with p6, yet it must not pick up p6a, p6b and
    // p6c.
    QTest::newRow("p60 is not p6") << u"PIT37a"_s << u"p60"_s << QStringList{};
}

void PageRulesTest::groupMates()
{
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QStringList, mates);
    // The comparison covers the order of the mates as well as their names.
    QCOMPARE(CheckBoxGroupMates(page, field), mates);
}

// Spot checks of the raw table. The four entries of a position are the taxpayer's number and
// block, then the spouse's number and block, and a count of -1 marks an entry the form does not
// have.
void PageRulesTest::identificationBlocksOfTheTable()
{
    QCOMPARE(IdentificationBlocks(0)[1].first, 6);
    QCOMPARE(IdentificationBlocks(0)[1].count, 13);
    QCOMPARE(IdentificationBlocks(0)[2].count, -1);
    QCOMPARE(IdentificationBlocks(7)[3].first, 7);
    QCOMPARE(IdentificationBlocks(7)[3].count, 3);
    for (const IdentificationBlock &block : IdentificationBlocks(4))
        QCOMPARE(block.count, -1);
    // Position 12 is the spouse's PIT/M: its taxpayer entries are absent, and its box 1 is listed
    // as the spouse's number.
    QCOMPARE(IdentificationBlocks(12)[0].count, -1);
    QCOMPARE(IdentificationBlocks(12)[2].first, 1);
    // One position past the spouse's PIT/M must still answer with an absent block.
    QCOMPARE(IdentificationBlocks(13)[0].count, -1);
}

// Every form kind's identification boxes, as the copying between forms relies on them: the
// taxpayer's tax number, block, the spouse's tax number and block, as first box and count.
void PageRulesTest::identificationLayoutOfEachKind_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QList<int>>("blocks");
    // A first box and count pair for an absent block. Adding lists with + joins them, so each row
    // ends up with eight numbers.
    const QList<int> none{0, -1};
    QTest::newRow("PIT-28") << u"PIT28a"_s << (QList<int>{1, 1, 6, 13} + none + none);
    // The two blocks adjoin: twelve boxes from 9 reach 20, and the spouse's twelve run from 21 to
    // 32.
    QTest::newRow("PIT-36") << u"PIT36a"_s << QList<int>{1, 1, 9, 12, 2, 1, 21, 12};
    QTest::newRow("PIT-36L") << u"PIT36La"_s << (QList<int>{1, 1, 7, 12} + none + none);
    QTest::newRow("PIT-37") << u"PIT37a"_s << QList<int>{1, 1, 9, 12, 2, 1, 21, 12};
    QTest::newRow("PIT/B") << u"PITBa"_s << (none + none + none + none);
    QTest::newRow("PIT/D") << u"PITDa"_s << QList<int>{1, 1, 3, 12, 2, 1, 15, 12};
    QTest::newRow("PIT/M") << u"PITMa"_s << (QList<int>{1, 1, 3, 3} + none + none);
    QTest::newRow("PIT/O") << u"PITOa"_s << QList<int>{1, 1, 4, 3, 2, 1, 7, 3};
    QTest::newRow("PIT/Z") << u"PITZa"_s << (QList<int>{1, 1, 3, 3} + none + none);
    QTest::newRow("PIT-2K") << u"PIT2Ka"_s << QList<int>{1, 1, 3, 12, 2, 1, 15, 12};
    QTest::newRow("PIT-28/A") << u"PIT28Aa"_s << (QList<int>{1, 1, 3, 3} + none + none);
    QTest::newRow("PIT-28/B") << u"PIT28Ba"_s << (QList<int>{1, 1, 3, 3} + none + none);
    // The same boxes as in the taxpayer's PIT/M, but placed in the spouse's entries. That is what
    // makes copying fill this form with the spouse's data.
    QTest::newRow("PIT/M spouse") << u"PITMa_M"_s << (none + none + QList<int>{1, 1, 3, 3});
}

void PageRulesTest::identificationLayoutOfEachKind()
{
    QFETCH(QString, form);
    QFETCH(QList<int>, blocks);
    const int position = IndeksNazwyGlownej(form);
    // A name that is not found must stop the test here, before the position is used as an index.
    QVERIFY(position >= 0);
    QList<int> layout;
    for (const IdentificationBlock &block : IdentificationBlocks(position))
        layout << block.first << block.count;
    QCOMPARE(layout, blocks);
}

void PageRulesTest::copyFromPit37ToPitD()
{
    // Every value carries the number of its source box, so a block copied with a shift shows up as
    // a wrong number.
    QString inputs = u"PIT37a.P1=111;PIT37a.P2=222"_s;
    for (int box = 9; box <= 32; ++box)
        inputs += u";PIT37a.P%1=v%1"_s.arg(box);
    makeSet(u"PIT37"_s, 2, inputs);
    // Copies from position 3, PIT-37, to position 5, PIT/D. The last argument lets the copy create
    // a section the set does not have yet, which is the case here.
    CopyIdentification(ctx, 3, 5, true);
    QCOMPARE(stored(u"PITDa"_s, u"P1"_s), u"111"_s);
    QCOMPARE(stored(u"PITDa"_s, u"P2"_s), u"222"_s);
    // The blocks start at different boxes in the two forms: with i = 0, P3 gets v9 and P15 gets
    // v21; with i = 11, P14 gets v20 and P26 gets v32.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(stored(u"PITDa"_s, u"P%1"_s.arg(3 + i)), u"v%1"_s.arg(9 + i));
        QCOMPARE(stored(u"PITDa"_s, u"P%1"_s.arg(15 + i)), u"v%1"_s.arg(21 + i));
    }
    // The spouse's block ends at P26, so the box after it must stay unwritten.
    QCOMPARE(stored(u"PITDa"_s, u"P27"_s), u"<missing>"_s);
}

void PageRulesTest::copyFromPit28SkipsItsExtraBox()
{
    QString inputs = u"PIT28a.P1=28"_s;
    for (int box = 6; box <= 18; ++box)
        inputs += u";PIT28a.P%1=b%1"_s.arg(box);
    makeSet(u"PIT28"_s, 0, inputs);
    // The source block has thirteen boxes from P6 and the target three from P3. P3 to P5 take b6
    // to b8, and the copy stops there.
    CopyIdentification(ctx, 0, 10, true);
    QCOMPARE(stored(u"PIT28Aa"_s, u"P1"_s), u"28"_s);
    QCOMPARE(stored(u"PIT28Aa"_s, u"P3"_s), u"b6"_s);
    QCOMPARE(stored(u"PIT28Aa"_s, u"P5"_s), u"b8"_s);
    QCOMPARE(stored(u"PIT28Aa"_s, u"P6"_s), u"<missing>"_s);

    // Back into PIT-28: the attachment's block lands around P9.
    WriteSetKey(u"PIT28Ba"_s, u"P3"_s, u"x3"_s, m_path);
    WriteSetKey(u"PIT28Ba"_s, u"P5"_s, u"x5"_s, m_path);
    CopyIdentification(ctx, 11, 0, true);
    QCOMPARE(stored(u"PIT28a"_s, u"P6"_s), u"x3"_s);
    QCOMPARE(stored(u"PIT28a"_s, u"P8"_s), u"x5"_s);
    // The three boxes coming back fill P6 to P8, so P9 keeps the value it had before.
    QCOMPARE(stored(u"PIT28a"_s, u"P9"_s), u"b9"_s);
}

void PageRulesTest::copyWithoutAlwaysLeavesUnstoredFormsAlone()
{
    makeSet(u"PIT37"_s, 1, u"PIT37a.P1=123"_s);
    // With false as the last argument, a form without a stored section is passed over and no
    // section appears for it.
    CopyIdentification(ctx, 3, 7, false);
    QVERIFY(!SetFileHasSection(u"PITOa"_s, m_path));
    CopyIdentification(ctx, 3, 4, true); // PIT/B has no identification blocks
    QVERIFY(!SetFileHasSection(u"PITBa"_s, m_path));
    // A target that is no valid position must be ignored even when the copy is otherwise forced.
    CopyIdentification(ctx, 3, -7, true);
    QVERIFY(!SetFileHasSection(u"PITOa"_s, m_path));
}

void PageRulesTest::copyFromTheMainReturn()
{
    makeSet(u"PIT36"_s, 2, u"PIT36a.P1=9;PIT36a.P2=8;PIT36a.P21=Anna;PIT36a.P22=Nowak"_s);
    // -1 as the source stands for the set's main return, here PIT-36. The target has spouse
    // entries alone, so P2 goes to P1 and P21 and P22 go to P3 and P4, while the taxpayer's number
    // 9 is not copied.
    CopyIdentification(ctx, -1, 12, true);
    QCOMPARE(stored(u"PITMa_M"_s, u"P1"_s), u"8"_s);
    QCOMPARE(stored(u"PITMa_M"_s, u"P3"_s), u"Anna"_s);
    QCOMPARE(stored(u"PITMa_M"_s, u"P4"_s), u"Nowak"_s);
    QCOMPARE(stored(u"PITMa_M"_s, u"P2"_s), u"<missing>"_s);
}

void PageRulesTest::spreadReachesOnlyStoredForms()
{
    makeSet(u"PIT37"_s, 2, u"PIT37a.P1=555;PITOa.P1=old;PITBa.P1=keep"_s);
    // Three outcomes are checked: stored PIT/O takes the new number, unstored PIT/D and PIT-2K are
    // not created, and PIT/B, stored but without identification boxes, keeps its own P1.
    SpreadIdentificationInSet(ctx, 3);
    QCOMPARE(stored(u"PITOa"_s, u"P1"_s), u"555"_s);
    QVERIFY(!SetFileHasSection(u"PITDa"_s, m_path));
    QVERIFY(!SetFileHasSection(u"PIT2Ka"_s, m_path));
    QCOMPARE(stored(u"PITBa"_s, u"P1"_s), u"keep"_s);
}

void PageRulesTest::spouseBoxesFollowTheTaxationMethod_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("locked");
    QTest::newRow("PIT-37 individual") << u"PIT37"_s << 1 << u"PIT37a"_s << true;
    QTest::newRow("PIT-37 joint") << u"PIT37"_s << 2 << u"PIT37a"_s << false;
    QTest::newRow("PIT/O individual") << u"PIT37"_s << 1 << u"PITOa"_s << true;
    QTest::newRow("PIT/D joint") << u"PIT36"_s << 2 << u"PITDa"_s << false;
    // For PIT/Z the kind of set decides: its spouse boxes are locked under PIT-36L but open under
    // PIT-36, even with the individual method.
    QTest::newRow("PIT/Z under PIT-36L") << u"PIT36L"_s << 0 << u"PITZa"_s << true;
    QTest::newRow("PIT/Z under PIT-36") << u"PIT36"_s << 1 << u"PITZa"_s << false;
    QTest::newRow("PIT-28 not exempt") << u"PIT28"_s << 0 << u"PIT28a"_s << false;
}

void PageRulesTest::spouseBoxesFollowTheTaxationMethod()
{
    QFETCH(QString, kind);
    QFETCH(int, method);
    QFETCH(QString, window);
    QFETCH(bool, locked);
    makeSet(kind, method);
    const QStringList fields = SpouseAccessFields(window);
    // Without this check, an unlocked row would pass for a window that has no spouse boxes at all.
    QVERIFY(!fields.isEmpty());
    // Locking is all or nothing: either every spouse field of the window is listed, in the same
    // order, or none is.
    QCOMPARE(LockedFieldsOfWindow(ctx, window), locked ? fields : QStringList());
    QVERIFY(SpouseAccessFields(u"PITBa_1"_s).isEmpty());
    QVERIFY(SpouseAccessFields(u"PITMa"_s).isEmpty());
}

// Starts the tests with a core application, as nothing here needs a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(PageRulesTest)
#include "tst_page_rules.moc"

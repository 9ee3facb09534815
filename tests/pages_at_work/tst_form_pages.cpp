/*
 * Opens form pages in an MDI area, works them with simulated clicks and keys, and compares what a
 * page shows with what reaches the set file. For each test, init builds a fresh area and PageArea;
 * the test then calls makeSet before opening a page, because activating a page already
 * recalculates and loads from m_ctx. After an action, shown() reads the field's caption and
 * stored() reads the file, so a value that reaches just one of them is noticed. The hooks and the
 * formChecked signal record toolbar, page letter and recalculations in members that the tests
 * inspect.
 */
#include "desktop/editor/klvedit.h"
#include "desktop/pages/formpage.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/pages/setactionhistory.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/edittext.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;

// Real page windows in a real MDI area on real set files, driven by mouse and keys.
class FormPagesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    // PageArea reaches this object by reference through a hook, so a context assigned by makeSet
    // takes effect in the PageArea that init built earlier.
    SetContext m_ctx;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<PageArea> m_pages;
    // Number of formChecked signals since init, used to tell whether an action caused a
    // recalculation.
    int m_checks = 0;
    bool m_toolbar = false;
    // Set by the setPageButtons hook and not reset in init, so it says something about a test
    // after that test has opened a page.
    QChar m_pageLetter;

    // Has to run before open(). Inputs are section.key=value items joined by semicolons, as in
    // "PIT37a.P33=50,00;PIT37a.P5=4", and stand in the file before any page loads it.
    void makeSet(const QString &kind, int method, const QString &inputs = {})
    {
        // The tables give the method by the number of its box, 1 for p6a.
        m_path = m_dir.path() + u'/' +
            CreateNewSet(m_dir.path(), SetKindFromName(kind), TaxationMethod(method));
        m_ctx = SetContext(m_path);
        m_ctx.ApplySetKind();
        withSetFileBatch(m_ctx.file(), [&] {
            for (const auto &[name, value] : keyValueItems(inputs)) {
                const QualifiedKey field = splitQualifiedKey(name, u'.');
                m_ctx.file().writeKey(field.section, field.key, value);
            }
        });
    }
    // Reads from the file by path and not from the page, with a marker in place of a key that is
    // absent.
    QString stored(const QString &section, const QString &key) const
    {
        return ReadSetKey(section, key, u"<missing>"_s, m_path);
    }
    // The whole file as bytes, so that undo can be checked for every key at once. A file that
    // cannot be opened gives an empty array.
    QByteArray fileBytes() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens a page in its form's window and brings it to the front as the main window does.
    PageWindow *open(const QString &pageName, const QString &windowName)
    {
        // The two names differ for later pages: PIT37b opens in window PIT37a, and its values are
        // stored in section PIT37a.
        QString error;
        std::unique_ptr<PageWindow> page = PageWindow::fromDefinition(pageName, windowName, &error);
        // A failed load is logged and returned as null, which tests check before using the page.
        if (!page) {
            qWarning() << error;
            return nullptr;
        }
        // The unique_ptr gives the page up before it goes into the area, so callers get a borrowed
        // pointer that must not be used once the window is closed.
        PageWindow *raw = page.release();
        QMdiSubWindow *window = m_pages->addPage(raw);
        window->show();
        // Bringing the window to the front is what triggers the recalculation and loading that
        // tests expect right after open().
        m_area->setActiveSubWindow(window);
        return raw;
    }
    static QPoint centreOf(const PageWindow &window, const QString &fieldName)
    {
        // The field is dereferenced without a check, so the name has to exist on the page.
        return window.sheetRect(*window.field(fieldName)).center();
    }
    static void click(PageWindow &window, const QString &fieldName)
    {
        // The click goes to the sheet at the field's position, so locked and computed boxes can be
        // clicked too.
        QTest::mouseClick(window.sheet(), Qt::LeftButton, {}, centreOf(window, fieldName));
    }
    // Makes one entry as a user would: click the box, replace its content, leave with the given
    // key. True means the keys were sent to the right box, not that the value was accepted.
    static bool type(PageWindow &window, const QString &fieldName, const QString &text,
                     Qt::Key end = Qt::Key_Return, Qt::KeyboardModifiers modifiers = {})
    {
        click(window, fieldName);
        TKLVEdit *editor = window.editor();
        // A locked box opens no editor, and a refused click may leave the editor on another box.
        // In both cases the keys must not be sent.
        if (!editor->isVisible() || window.currentField() != fieldName)
            return false;
        editor->selectAll();
        // Sending an empty text would press no key and leave the old value in place, so the
        // selection is deleted instead.
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        // Qt reports Shift+Tab as Key_Backtab, so Tab with a modifier is translated before it is
        // sent.
        QTest::keyClick(editor, end == Qt::Key_Tab && modifiers ? Qt::Key_Backtab : end, modifiers);
        return true;
    }
    static QString shown(const PageWindow &window, const QString &fieldName)
    {
        // This is the caption held by the field on the page, which can differ from the file until
        // an edit is stored or the page reloaded.
        return window.field(fieldName)->caption();
    }

private slots:
    // Qt Test runs init before and cleanup after each test, and also around each row of a
    // data-driven one.
    void init();
    void cleanup();
    void typedAmountIsStoredRecalculatedAndShown();
    void emptiedAmountAndWholeNumber();
    void blankEntryKeepsTextOnPitB();
    void computedBoxIgnoresClicks();
    void checkBoxGroupStoresAndSpreads();
    void independentBoxesToggleAlone();
    void tabFromTheLastBoxCommits();
    void shiftTabIntoTheReorderedBox();
    void tabWithoutAFurtherBoxKeepsTheEditor();
    void spouseBoxesLockedForAnIndividualReturn_data();
    void spouseBoxesLockedForAnIndividualReturn();
    void editPendingAtDeactivationIsStored();
    void spousePitMSpreadsTheSpouseIdentification();
    void activationRecalculatesAndLoads();
    void undoAndRedoOfAnEdit();
    void undoAndRedoOfACheckBoxClick();
    void clearedHistoryHasNothingToUndo();
    void thirdPageOfPit37SetsTheDateSeparator();
};

void FormPagesTest::init()
{
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1100, 800);
    m_checks = 0;
    m_toolbar = false;
    PageAreaHooks hooks;
    // Tells PageArea that no page is being created, so every activation in these tests counts as
    // an ordinary one.
    hooks.pageCreationInProgress = [] {
        return false;
    };
    hooks.showFormToolbar = [this](bool visible) {
        m_toolbar = visible;
    };
    hooks.setPageButtons = [this](QChar letter, int) {
        m_pageLetter = letter;
    };
    hooks.refreshMarkers = [] {
    };
    // The return type must be spelled out: without it the lambda would return a copy, and the
    // pages would not work on the context that makeSet assigns.
    hooks.context = [this]() -> SetContext & {
        return m_ctx;
    };
    m_pages = std::make_unique<PageArea>(*m_area, hooks);
    connect(m_pages.get(), &PageArea::formChecked, this, [this] { ++m_checks; });
    m_area->show();
    // Clicks and focus need a window that is really on screen. If this fails, Qt Test skips the
    // test function.
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
}

void FormPagesTest::cleanup()
{
    // Destroying the area first takes its subwindows with it while PageArea still exists.
    // Resetting both here leaves no window over for the next test.
    m_area.reset();
    m_pages.reset();
}

void FormPagesTest::typedAmountIsStoredRecalculatedAndShown()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37b"_s, u"PIT37a"_s);
    QVERIFY(page);
    // Opening the page has already called the toolbar and page button hooks, with the letter taken
    // from the second page.
    QVERIFY(m_toolbar);
    QCOMPARE(m_pageLetter, QChar(u'b'));
    // Counted after open(), since activation may write the file itself and would spoil the count
    // for the single edit.
    const int writesBefore = m_ctx.file().counters().writes;
    QVERIFY(type(*page, u"p33"_s, u"1234"_s));
    // An amount typed without decimals gets them on commit: 1234 becomes 1234,00 on the page and
    // in the file alike.
    QCOMPARE(shown(*page, u"p33"_s), u"1234,00"_s);
    QCOMPARE(stored(u"PIT37a"_s, u"P33"_s), u"1234,00"_s);
    // The income box is computed: the recalculation wrote it and the page shows it.
    QCOMPARE(stored(u"PIT37a"_s, u"P35"_s), u"1234,00"_s);
    QCOMPARE(shown(*page, u"p35"_s), u"1234,00"_s);
    QVERIFY(!page->editor()->isVisible());
    // Enter, the editor's exit and the store-recalculate-reload round: one write of the set.
    QCOMPARE(m_ctx.file().counters().writes - writesBefore, 1);
}

void FormPagesTest::emptiedAmountAndWholeNumber()
{
    makeSet(u"PIT37"_s, 1, u"PIT37a.P33=50,00;PIT37a.P5=4"_s);
    PageWindow *second = open(u"PIT37b"_s, u"PIT37a"_s);
    QCOMPARE(shown(*second, u"p33"_s), u"50,00"_s);
    QVERIFY(type(*second, u"p33"_s, {}));
    // An emptied amount is stored as zero in the box's own format: 0,00 here, and plain 0 for the
    // whole number box p5 below.
    QCOMPARE(stored(u"PIT37a"_s, u"P33"_s), u"0,00"_s);
    QCOMPARE(shown(*second, u"p33"_s), u"0,00"_s);

    // Closes the second page so that the first one opens alone. The pointer to the second page is
    // not used after this.
    m_area->closeAllSubWindows();
    PageWindow *first = open(u"PIT37a"_s, u"PIT37a"_s);
    QCOMPARE(shown(*first, u"p5"_s), u"4"_s);
    QVERIFY(type(*first, u"p5"_s, {}));
    QCOMPARE(stored(u"PIT37a"_s, u"P5"_s), u"0"_s);
}

void FormPagesTest::blankEntryKeepsTextOnPitB()
{
    makeSet(u"PIT36"_s, 1, u"PITBa.P2=3"_s);
    PageWindow *page = open(u"PITBa"_s, u"PITBa"_s);
    QVERIFY(page);
    QCOMPARE(shown(*page, u"p2"_s), u"3"_s);
    // Unlike the amounts of PIT-37, an emptied box on this page keeps its previous text, both
    // shown and stored.
    QVERIFY(type(*page, u"p2"_s, {}));
    QCOMPARE(shown(*page, u"p2"_s), u"3"_s);
    QCOMPARE(stored(u"PITBa"_s, u"P2"_s), u"3"_s);
}

void FormPagesTest::computedBoxIgnoresClicks()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37b"_s, u"PIT37a"_s);
    click(*page, u"p33"_s);
    // Focus may arrive through the event loop after the click, so the test waits for it before
    // typing.
    QTRY_VERIFY(page->editor()->hasFocus());
    // Leaves an uncommitted edit in p33, which the click on the computed box must neither store
    // nor drop.
    QTest::keyClicks(page->editor(), u"9"_s);
    // showHint is false for a box that takes no input, which confirms that p35 is computed before
    // it is clicked.
    QVERIFY(!page->field(u"p35"_s)->showHint());
    const int checks = m_checks;
    click(*page, u"p35"_s);
    QCOMPARE(page->currentField(), u"p33"_s);
    QVERIFY(page->editor()->isVisible());
    // An unchanged count shows that the click started no recalculation.
    QCOMPARE(m_checks, checks);
}

void FormPagesTest::checkBoxGroupStoresAndSpreads()
{
    makeSet(u"PIT37"_s, 1, u"PIT37a.P1=1112223344;PITOa.P1=old"_s);
    PageWindow *page = open(u"PIT37a"_s, u"PIT37a"_s);
    // Method 1 given to makeSet appears as a mark in p6a, the first box of the group.
    QCOMPARE(shown(*page, u"p6a"_s), u"[X]"_s);
    click(*page, u"p6b"_s);
    QCOMPARE(shown(*page, u"p6b"_s), u"[X]"_s);
    // Marking one box of the group clears the others. An unmarked box is stored as brackets with
    // two spaces, not as an empty value.
    QCOMPARE(shown(*page, u"p6a"_s), u"[  ]"_s);
    QCOMPARE(shown(*page, u"p6c"_s), u"[  ]"_s);
    QCOMPARE(stored(u"PIT37a"_s, u"P6B"_s), u"[X]"_s);
    QCOMPARE(stored(u"PIT37a"_s, u"P6A"_s), u"[  ]"_s);
    // The first page spreads the identification into the stored attachments only.
    QCOMPARE(stored(u"PITOa"_s, u"P1"_s), u"1112223344"_s);
    QVERIFY(!SetFileHasSection(u"PITDa"_s, m_path));
}

void FormPagesTest::independentBoxesToggleAlone()
{
    makeSet(u"PIT36"_s, 2, u"PIT36a.P33b=[X]"_s);
    PageWindow *page = open(u"PIT36a"_s, u"PIT36a"_s);
    QVERIFY(page);
    click(*page, u"p33a"_s);
    QCOMPARE(shown(*page, u"p33a"_s), u"[X]"_s);
    // p33a and p33b look like a group by name, but each keeps its own state, so marking one must
    // leave the other marked.
    QCOMPARE(shown(*page, u"p33b"_s), u"[X]"_s);
    QCOMPARE(stored(u"PIT36a"_s, u"P33B"_s), u"[X]"_s);
}

void FormPagesTest::tabFromTheLastBoxCommits()
{
    // The joint method is needed here, because p32 is a spouse box and would be locked for an
    // individual return.
    makeSet(u"PIT37"_s, 2);
    PageWindow *page = open(u"PIT37a"_s, u"PIT37a"_s);
    QVERIFY(type(*page, u"p32"_s, u"Warszawa"_s, Qt::Key_Tab));
    // The value is committed even though Tab has nowhere to go, and this text box stores its entry
    // in capitals.
    QCOMPARE(stored(u"PIT37a"_s, u"P32"_s), u"WARSZAWA"_s);
    QVERIFY(!page->editor()->isVisible());
    // With no further box after p32, the editor closes and no field stays current. From p30,
    // below, it moves on to p31.
    QVERIFY(page->currentField().isEmpty());

    QVERIFY(type(*page, u"p30"_s, u"12"_s, Qt::Key_Tab));
    QCOMPARE(stored(u"PIT37a"_s, u"P30"_s), u"12"_s);
    QCOMPARE(page->currentField(), u"p31"_s);
    QVERIFY(page->editor()->isVisible());
}

void FormPagesTest::shiftTabIntoTheReorderedBox()
{
    makeSet(u"PIT36"_s, 1);
    PageWindow *page = open(u"PITDc"_s, u"PITDa"_s);
    QVERIFY(page);
    // The target must accept input, or Shift+Tab would have no reason to stop there.
    QVERIFY(page->field(u"p541"_s)->showHint());
    // By number 541 is far above 55, but on the page it comes just before it, so going backward
    // has to land there. The entry in p55 is stored on the way.
    QVERIFY(type(*page, u"p55"_s, u"10"_s, Qt::Key_Tab, Qt::ShiftModifier));
    QCOMPARE(page->currentField(), u"p541"_s);
    QVERIFY(page->editor()->isVisible());
    QCOMPARE(stored(u"PITDa"_s, u"P55"_s), u"10,00"_s);
}

void FormPagesTest::tabWithoutAFurtherBoxKeepsTheEditor()
{
    makeSet(u"PIT28"_s, 0);
    PageWindow *page = open(u"PIT28a"_s, u"PIT28a"_s);
    QVERIFY(page);
    QString last;
    // Finds the last numbered box that accepts input by counting down from 61. Numbers with no
    // field and boxes without a hint are passed over.
    for (int number = 61; number > 0 && last.isEmpty(); --number) {
        TKLVEditField *field = page->field(u"p"_s + QString::number(number));
        if (field && field->showHint())
            last = field->Name;
    }
    QVERIFY(!last.isEmpty());
    QVERIFY(type(*page, last, u"7"_s, Qt::Key_Tab));
    // The opposite of PIT-37: Tab from the last box leaves the editor open on the same box.
    QCOMPARE(page->currentField(), last);
    QVERIFY(page->editor()->isVisible());
}

void FormPagesTest::spouseBoxesLockedForAnIndividualReturn_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("open");
    QTest::newRow("individual") << 1 << false;
    QTest::newRow("joint") << 2 << true;
}

void FormPagesTest::spouseBoxesLockedForAnIndividualReturn()
{
    QFETCH(int, method);
    QFETCH(bool, open);
    makeSet(u"PIT37"_s, method);
    // The qualifier is needed because the fetched bool named open hides the member function.
    PageWindow *page = this->open(u"PIT37a"_s, u"PIT37a"_s);
    TKLVEditField *spouseName = page->field(u"p21"_s);
    // For a locked box the hint, the cursor and the response to a click must agree: no hint, the
    // crNo cursor and no editor.
    QCOMPARE(spouseName->showHint(), open);
    QCOMPARE(spouseName->Cursor, open ? u"crHandPoint"_s : u"crNo"_s);
    click(*page, u"p21"_s);
    QCOMPARE(page->editor()->isVisible(), open);
    // The taxpayer's own name box stays open in both rows, so the lock covers the spouse's boxes
    // and not the whole page.
    QVERIFY(page->field(u"p9"_s)->showHint());
}

void FormPagesTest::editPendingAtDeactivationIsStored()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *first = open(u"PIT37b"_s, u"PIT37a"_s);
    click(*first, u"p33"_s);
    QTRY_VERIFY(first->editor()->hasFocus());
    first->editor()->selectAll();
    // No Enter or Tab follows, so the value exists just in the editor when the other form is
    // opened.
    QTest::keyClicks(first->editor(), u"321"_s);
    // Another form comes to the front while the edit is still open.
    PageWindow *other = open(u"PITOa"_s, u"PITOa"_s);
    QVERIFY(other);
    QCOMPARE(m_pages->activePage(), other);
    // Losing the front position commits the pending text in full, formatting included, and closes
    // the editor.
    QCOMPARE(stored(u"PIT37a"_s, u"P33"_s), u"321,00"_s);
    QVERIFY(first->currentField().isEmpty());
    QVERIFY(!first->editor()->isVisible());
}

void FormPagesTest::spousePitMSpreadsTheSpouseIdentification()
{
    // The taxpayer's PIT/M is not stored: spreading from its section would blank the return.
    makeSet(u"PIT36"_s, 2,
            u"PIT36a.P1=1111111111;PIT36a.P9=NOWAK;PIT36a.P10=ADAM;PITMa_M.P1=2222222222;"
            "PITMa_M.P3=NOWAK;PITMa_M.P4=EWA"_s);
    PageWindow *page = open(u"PITMa"_s, u"PITMa_M"_s);
    QVERIFY(page);
    QCOMPARE(shown(*page, u"p1"_s), u"2222222222"_s);
    // p6 is not an identification box. Storing any value on this page is enough to spread its
    // identification.
    QVERIFY(type(*page, u"p6"_s, u"900"_s));
    QCOMPARE(stored(u"PITMa_M"_s, u"P6"_s), u"900,00"_s);
    QCOMPARE(stored(u"PIT36a"_s, u"P1"_s), u"1111111111"_s);
    QCOMPARE(stored(u"PIT36a"_s, u"P9"_s), u"NOWAK"_s);
    QCOMPARE(stored(u"PIT36a"_s, u"P10"_s), u"ADAM"_s);
    // The spouse's data lands in the spouse's boxes of the return: P1 goes to P2 and P4 to P22,
    // while the taxpayer's P1, P9 and P10 above keep their values.
    QCOMPARE(stored(u"PIT36a"_s, u"P2"_s), u"2222222222"_s);
    QCOMPARE(stored(u"PIT36a"_s, u"P22"_s), u"EWA"_s);
    QVERIFY(!SetFileHasSection(u"PITMa"_s, m_path));
}

void FormPagesTest::activationRecalculatesAndLoads()
{
    makeSet(u"PIT37"_s, 1, u"PIT37a.P33=100,00;PIT37a.P34=40,00"_s);
    // Taken before open(), so the writes caused by activation are included.
    const int writes = m_ctx.file().counters().writes;
    PageWindow *page = open(u"PIT37b"_s, u"PIT37a"_s);
    QCOMPARE(m_checks, 1);
    // P35 was not among the inputs: it comes from the recalculation, 100,00 less 40,00.
    QCOMPARE(shown(*page, u"p35"_s), u"60,00"_s);
    QCOMPARE(stored(u"PIT37a"_s, u"P35"_s), u"60,00"_s);
    QVERIFY(m_ctx.file().counters().writes - writes <= 1);
    // What activation writes is no user action, so it must not become a step to undo.
    QVERIFY(!m_pages->history().stack().canUndo());
}

void FormPagesTest::undoAndRedoOfAnEdit()
{
    makeSet(u"PIT37"_s, 1, u"PIT37a.P33=100,00"_s);
    PageWindow *page = open(u"PIT37b"_s, u"PIT37a"_s);
    // Taken after open(), because activation may already have written computed boxes. Undo returns
    // to this state, not to the file as makeSet left it.
    const QByteArray before = fileBytes();
    QVERIFY(type(*page, u"p33"_s, u"2500"_s));
    const QByteArray after = fileBytes();
    QVERIFY(after != before);
    QUndoStack &stack = m_pages->history().stack();
    // The edit and the recalculation it causes form one step, so a single undo takes back both p33
    // and p35.
    QCOMPARE(stack.count(), 1);
    stack.undo();
    QCOMPARE(fileBytes(), before);
    // The open page must be reloaded after undo, since its captions would otherwise still show
    // 2500,00.
    QCOMPARE(shown(*page, u"p33"_s), u"100,00"_s);
    QCOMPARE(shown(*page, u"p35"_s), u"100,00"_s);
    stack.redo();
    QCOMPARE(fileBytes(), after);
    QCOMPARE(shown(*page, u"p35"_s), u"2500,00"_s);
}

void FormPagesTest::undoAndRedoOfACheckBoxClick()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37a"_s, u"PIT37a"_s);
    const QByteArray before = fileBytes();
    click(*page, u"p8a"_s);
    QCOMPARE(shown(*page, u"p8a"_s), u"[X]"_s);
    QUndoStack &stack = m_pages->history().stack();
    QVERIFY(stack.canUndo());
    stack.undo();
    QCOMPARE(fileBytes(), before);
    QCOMPARE(shown(*page, u"p8a"_s), u"[  ]"_s);
    stack.redo();
    QCOMPARE(shown(*page, u"p8a"_s), u"[X]"_s);
    QCOMPARE(stored(u"PIT37a"_s, u"P8A"_s), u"[X]"_s);

    // Undoing the change of the taxation method locks the spouse boxes again.
    QVERIFY(!page->field(u"p21"_s)->showHint());
    // Choosing p6b switches the return to the joint method, which opens p21 at once without
    // reopening the page.
    click(*page, u"p6b"_s);
    QVERIFY(page->field(u"p21"_s)->showHint());
    // One undo has to restore the mark in p6a and also work out the locks again, not just put the
    // file back.
    stack.undo();
    QCOMPARE(shown(*page, u"p6a"_s), u"[X]"_s);
    QVERIFY(!page->field(u"p21"_s)->showHint());
}

void FormPagesTest::clearedHistoryHasNothingToUndo()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37b"_s, u"PIT37a"_s);
    QVERIFY(type(*page, u"p33"_s, u"5"_s));
    // Makes sure there is something to clear, as the check after clear() would otherwise pass on
    // an empty history.
    QVERIFY(m_pages->history().stack().canUndo());
    m_pages->history().clear();
    QVERIFY(!m_pages->history().stack().canUndo());
}

void FormPagesTest::thirdPageOfPit37SetsTheDateSeparator()
{
    makeSet(u"PIT37"_s, 1);
    // The separator is the editor's own: the third page's dates take dd-mm-yyyy.
    PageWindow *third = open(u"PIT37c"_s, u"PIT37a"_s);
    // The page is tested first, so a failed open ends the test before the editor is reached.
    QVERIFY(third && third->editor());
    QCOMPARE(third->editor()->dateSeparator(), QChar(u'-'));
}

// Real widgets need a full application object, which this macro creates before running the tests.
// The moc file follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(FormPagesTest)
#include "tst_form_pages.moc"

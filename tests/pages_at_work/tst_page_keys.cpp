// Filling pages by hand and by keyboard: what a box holds once it is typed into, clicks that hit
// what they point at, and the keyboard's way through a page (real page windows in a real MDI
// area on real set files; QTest mouse and key events only).
#include "desktop/editor/klvedit.h"
#include "desktop/pages/formpage.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "tests/support/keyvalue.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class PageKeysTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    SetContext m_ctx;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<PageArea> m_pages;

    void makeSet(const QString &kind, int method, const QString &inputs = {})
    {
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
    QString stored(const QString &section, const QString &key) const
    {
        return ReadSetKey(section, key, u"<missing>"_s, m_path);
    }
    PageWindow *open(const QString &pageName, const QString &windowName)
    {
        QString error;
        std::unique_ptr<PageWindow> page = PageWindow::fromDefinition(pageName, windowName, &error);
        if (!page) {
            qWarning() << error;
            return nullptr;
        }
        PageWindow *raw = page.release();
        QMdiSubWindow *window = m_pages->addPage(raw);
        window->resize(840, 700);
        window->show();
        m_area->setActiveSubWindow(window);
        return raw;
    }
    static QPoint centreOf(const PageWindow &window, const QString &fieldName)
    {
        return window.sheetRect(*window.field(fieldName)).center();
    }
    static void click(PageWindow &window, const QString &fieldName)
    {
        QTest::mouseClick(window.sheet(), Qt::LeftButton, {}, centreOf(window, fieldName));
    }
    // Keys go where the keyboard is, as a user's do.
    static void keys(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static QString shown(const PageWindow &window, const QString &fieldName)
    {
        return window.field(fieldName)->caption();
    }

private slots:
    void init();
    void cleanup();
    void typedTextReplacesTheBox_data();
    void typedTextReplacesTheBox();
    void tabIntoABoxSelectsItsText();
    void selectAllAndCaretKeys();
    void secondClickPlacesTheCaret();
    void yearBoxTakesFourDigits();
    void wholeFrameOfABoxTakesTheClick();
    void clickOnAnInactivePageActivatesIt();
    void activePageHasTheKeyboardOnItsFirstBox();
    void tabGoesThroughOpenBoxesAndCheckBoxes();
    void enterF2AndTypingOpenTheFocusedBox();
    void spaceTicksACheckBoxWithItsEffects();
    void everyCheckBoxIsReachedAndTicked_data();
    void everyCheckBoxIsReachedAndTicked();
    void comingBackKeepsTheBoxLastUsed();
    void accessibleTreeReadsEveryOpenBox();
    void accessibleFocusFollowsTheKeyboard();
    void zoomedPageDrawsValuesInsideTheirBoxes_data();
    void zoomedPageDrawsValuesInsideTheirBoxes();
    void zoomKeysAndTheEditorFollow();
};

void PageKeysTest::init()
{
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1100, 800);
    PageAreaHooks hooks;
    hooks.pageCreationInProgress = [] {
        return false;
    };
    hooks.showFormToolbar = [](bool) {
    };
    hooks.setPageButtons = [](QChar, int) {
    };
    hooks.refreshMarkers = [] {
    };
    hooks.context = [this]() -> SetContext & {
        return m_ctx;
    };
    m_pages = std::make_unique<PageArea>(*m_area, hooks);
    m_area->show();
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
}

void PageKeysTest::cleanup()
{
    m_area.reset();
    m_pages.reset();
    PageZoom::instance().reset();
}

void PageKeysTest::typedTextReplacesTheBox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("storedText");
    // An amount box showing 0,00: the comma typed is the amount's own, not a second one.
    QTest::newRow("amount over 0,00") << u"PIT37"_s << u"PIT37b"_s << u"PIT37a"_s << QString()
                                      << u"p33"_s << u"57600,50"_s << u"57600,50"_s;
    QTest::newRow("amount over an amount")
        << u"PIT37"_s << u"PIT37b"_s << u"PIT37a"_s << u"PIT37a.P33=1200,00"_s << u"p33"_s
        << u"300"_s << u"300,00"_s;
    QTest::newRow("amount starting with its comma")
        << u"PIT37"_s << u"PIT37b"_s << u"PIT37a"_s << u"PIT37a.P33=1200,00"_s << u"p33"_s
        << u",5"_s << u"0,50"_s;
    QTest::newRow("whole number") << u"PIT37"_s << u"PIT37c"_s << u"PIT37a"_s << u"PIT37a.P116=3"_s
                                  << u"p116"_s << u"12"_s << u"12"_s;
    QTest::newRow("text") << u"PIT37"_s << u"PIT37a"_s << u"PIT37a"_s << u"PIT37a.P9=KOWALSKI"_s
                          << u"p9"_s << u"nowak"_s << u"NOWAK"_s;
    QTest::newRow("date") << u"PIT37"_s << u"PIT37c"_s << u"PIT37a"_s << u"PIT37a.P122=01-03-2005"_s
                          << u"p122"_s << u"30-04-2005"_s << u"30-04-2005"_s;
    QTest::newRow("share on PIT/B") << u"PIT36"_s << u"PITBa"_s << u"PITBa"_s << u"PITBa.P20=0,00"_s
                                    << u"p20"_s << u"50"_s << u"50,00"_s;
}

void PageKeysTest::typedTextReplacesTheBox()
{
    QFETCH(QString, kind);
    QFETCH(QString, page);
    QFETCH(QString, window);
    QFETCH(QString, inputs);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, storedText);
    makeSet(kind, 1, inputs);
    PageWindow *shownPage = open(page, window);
    QVERIFY(shownPage);
    click(*shownPage, box);
    TKLVEdit *editor = shownPage->editor();
    QVERIFY(editor->isVisible());
    QTRY_VERIFY(editor->hasFocus());
    // Nothing but the click: the first character typed replaces what the box showed.
    QCOMPARE(editor->selectedText(), editor->text());
    if (shownPage->field(box)->Alignment == TAlignment::taRightJustify)
        QVERIFY(editor->alignment() & Qt::AlignRight);
    keys(typed);
    key(Qt::Key_Return);
    QVERIFY(!editor->isVisible());
    QCOMPARE(stored(window, box.toUpper()), storedText);
    QCOMPARE(shown(*shownPage, box), storedText);
}

void PageKeysTest::tabIntoABoxSelectsItsText()
{
    makeSet(u"PIT36"_s, 1, u"PITBa.P19=ABC;PITBa.P20=10,00"_s);
    PageWindow *page = open(u"PITBa"_s, u"PITBa"_s);
    QVERIFY(page);
    click(*page, u"p19"_s);
    QTRY_VERIFY(page->editor()->hasFocus());
    key(Qt::Key_Tab);
    QCOMPARE(page->currentField(), u"p20"_s);
    keys(u"50"_s);
    key(Qt::Key_Return);
    QCOMPARE(stored(u"PITBa"_s, u"P20"_s), u"50,00"_s);
    QCOMPARE(stored(u"PITBa"_s, u"P19"_s), u"ABC"_s);
}

void PageKeysTest::selectAllAndCaretKeys()
{
    makeSet(u"PIT37"_s, 1, u"PIT37a.P33=123,45"_s);
    PageWindow *page = open(u"PIT37b"_s, u"PIT37a"_s);
    click(*page, u"p33"_s);
    TKLVEdit *editor = page->editor();
    QTRY_VERIFY(editor->hasFocus());
    // An arrow places the caret: what is typed then goes in beside the text.
    key(Qt::Key_Home);
    QVERIFY(!editor->hasSelectedText());
    keys(u"9"_s);
    QCOMPARE(editor->text(), u"9123,45"_s);
    // Ctrl+A selects the whole text again in an amount box, and typing replaces it.
    key(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor->selectedText(), u"9123,45"_s);
    keys(u"7,5"_s);
    key(Qt::Key_Return);
    QCOMPARE(stored(u"PIT37a"_s, u"P33"_s), u"7,50"_s);
}

void PageKeysTest::secondClickPlacesTheCaret()
{
    makeSet(u"PIT37"_s, 1, u"PIT37a.P9=KOWALSKI"_s);
    PageWindow *page = open(u"PIT37a"_s, u"PIT37a"_s);
    click(*page, u"p9"_s);
    TKLVEdit *editor = page->editor();
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(editor->selectedText(), u"KOWALSKI"_s);
    // The editor lies over the box; the second click lands on it and places the caret.
    QTest::mouseClick(editor, Qt::LeftButton, {},
                      QPoint(editor->width() - 2, editor->height() / 2));
    QVERIFY(!editor->hasSelectedText());
    keys(u"a"_s);
    key(Qt::Key_Return);
    QCOMPARE(stored(u"PIT37a"_s, u"P9"_s), u"KOWALSKIA"_s);
}

void PageKeysTest::yearBoxTakesFourDigits()
{
    makeSet(u"PIT28"_s, 0);
    PageWindow *page = open(u"PIT28a"_s, u"PIT28a"_s);
    QVERIFY(page);
    click(*page, u"p4"_s);
    QTRY_VERIFY(page->editor()->hasFocus());
    keys(u"2x0-05 71"_s);
    QCOMPARE(page->editor()->text(), u"2005"_s);
    key(Qt::Key_Return);
    QCOMPARE(stored(u"PIT28a"_s, u"P4"_s), u"2005"_s);
    // Other text boxes of the page keep taking any text.
    click(*page, u"p6"_s);
    QTRY_VERIFY(page->editor()->hasFocus());
    keys(u"ab 12345"_s);
    QCOMPARE(page->editor()->text(), u"AB 12345"_s);
}

void PageKeysTest::wholeFrameOfABoxTakesTheClick()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37c"_s, u"PIT37a"_s);
    QVERIFY(page);
    // Box 122 is a frame with its number and caption on top and its value at the bottom;
    // the caption's line is part of the box.
    const QRect value = page->sheetRect(*page->field(u"p122"_s));
    const QPoint onCaption(value.left() + 120, value.top() - 26);
    QVERIFY(!dynamic_cast<TKLVEditField *>(page->elementAt(onCaption)));
    QTest::mouseClick(page->sheet(), Qt::LeftButton, {}, onCaption);
    QCOMPARE(page->currentField(), u"p122"_s);
    QVERIFY(page->editor()->isVisible());
    // A frame that holds several boxes gives the click to none of them.
    const QRect methodBox = page->sheetRect(*page->field(u"p121a"_s));
    key(Qt::Key_Escape);
    key(Qt::Key_Return);
    QTest::mouseClick(page->sheet(), Qt::LeftButton, {}, methodBox.topRight() + QPoint(150, 0));
    QVERIFY(page->currentField().isEmpty());
}

void PageKeysTest::clickOnAnInactivePageActivatesIt()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *first = open(u"PIT37a"_s, u"PIT37a"_s);
    PageWindow *other = open(u"PITOa"_s, u"PITOa"_s);
    QVERIFY(first && other);
    QCOMPARE(m_pages->activePage(), other);
    // An empty part of the first page: no box there, yet the page comes to the front.
    QTest::mouseClick(first->sheet(), Qt::LeftButton, {}, QPoint(400, 8));
    QCOMPARE(m_pages->activePage(), first);

    QVERIFY(other->window());
    m_area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(other->parentWidget()));
    QCOMPARE(m_pages->activePage(), other);
    // A check box of the inactive page: it toggles and its page becomes the active one.
    click(*first, u"p6b"_s);
    QCOMPARE(m_pages->activePage(), first);
    QCOMPARE(stored(u"PIT37a"_s, u"P6B"_s), u"[X]"_s);
    QCOMPARE(stored(u"PIT37a"_s, u"P6A"_s), u"[  ]"_s);
}

void PageKeysTest::activePageHasTheKeyboardOnItsFirstBox()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37b"_s, u"PIT37a"_s);
    QVERIFY(page);
    QTRY_COMPARE(QApplication::focusWidget(), page->sheet());
    QVERIFY(page->focusField());
    QCOMPARE(page->focusField()->Name, u"p33"_s);
    // The first key typed opens that box with the character.
    keys(u"5"_s);
    QCOMPARE(page->currentField(), u"p33"_s);
    QCOMPARE(page->editor()->text(), u"5"_s);
    key(Qt::Key_Return);
    QCOMPARE(stored(u"PIT37a"_s, u"P33"_s), u"5,00"_s);
    // Enter gives the keyboard back to the page, on the same box.
    QCOMPARE(QApplication::focusWidget(), page->sheet());
    QCOMPARE(page->focusField()->Name, u"p33"_s);
}

void PageKeysTest::tabGoesThroughOpenBoxesAndCheckBoxes()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37a"_s, u"PIT37a"_s);
    QVERIFY(page);
    QTRY_COMPARE(QApplication::focusWidget(), page->sheet());
    QStringList visited{page->focusField()->Name};
    for (int i = 0; i < 5; ++i) {
        key(Qt::Key_Tab);
        visited << page->focusField()->Name;
    }
    // p2, the spouse's number, is locked for an individual return; p3 and p4 are not boxes to
    // fill; the method's check boxes come in their order.
    QCOMPARE(visited, (QStringList{u"p1"_s, u"p5"_s, u"p6a"_s, u"p6b"_s, u"p6c"_s, u"p7"_s}));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(page->focusField()->Name, u"p6c"_s);
    QVERIFY(!page->editor()->isVisible());

    // From the open editor Tab reaches a check box too and leaves it unticked.
    click(*page, u"p5"_s);
    QTRY_VERIFY(page->editor()->hasFocus());
    key(Qt::Key_Tab);
    QVERIFY(!page->editor()->isVisible());
    QCOMPARE(page->focusField()->Name, u"p6a"_s);
    QCOMPARE(QApplication::focusWidget(), page->sheet());
    QCOMPARE(stored(u"PIT37a"_s, u"P6A"_s), u"[X]"_s);
}

void PageKeysTest::enterF2AndTypingOpenTheFocusedBox()
{
    makeSet(u"PIT37"_s, 1, u"PIT37a.P9=KOWALSKI"_s);
    PageWindow *page = open(u"PIT37a"_s, u"PIT37a"_s);
    QTRY_COMPARE(QApplication::focusWidget(), page->sheet());
    while (page->focusField()->Name != u"p9"_s)
        key(Qt::Key_Tab);
    key(Qt::Key_Return);
    QCOMPARE(page->currentField(), u"p9"_s);
    QCOMPARE(page->editor()->selectedText(), u"KOWALSKI"_s);
    key(Qt::Key_Escape);
    key(Qt::Key_Return);
    QCOMPARE(stored(u"PIT37a"_s, u"P9"_s), u"");

    key(Qt::Key_F2);
    QCOMPARE(page->currentField(), u"p9"_s);
    keys(u"nowak"_s);
    key(Qt::Key_Tab);
    QCOMPARE(stored(u"PIT37a"_s, u"P9"_s), u"NOWAK"_s);
    // Tab from the editor opens the next box; Enter closes it and the page keeps the keys.
    QCOMPARE(page->currentField(), u"p10"_s);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), page->sheet());
    keys(u"jan"_s);
    key(Qt::Key_Return);
    QCOMPARE(stored(u"PIT37a"_s, u"P10"_s), u"JAN"_s);
}

void PageKeysTest::spaceTicksACheckBoxWithItsEffects()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37a"_s, u"PIT37a"_s);
    QTRY_COMPARE(QApplication::focusWidget(), page->sheet());
    QVERIFY(!page->field(u"p21"_s)->showHint());
    while (page->focusField()->Name != u"p6b"_s)
        key(Qt::Key_Tab);
    key(Qt::Key_Space);
    // As a click: the group's other boxes cleared, stored, recalculated, the spouse's boxes
    // opened for a joint return.
    QCOMPARE(shown(*page, u"p6b"_s), u"[X]"_s);
    QCOMPARE(shown(*page, u"p6a"_s), u"[  ]"_s);
    QCOMPARE(stored(u"PIT37a"_s, u"P6B"_s), u"[X]"_s);
    QCOMPARE(stored(u"PIT37a"_s, u"P6A"_s), u"[  ]"_s);
    QVERIFY(page->field(u"p21"_s)->showHint());
    QVERIFY(page->tabOrder().contains(page->field(u"p21"_s)));
    key(Qt::Key_Space);
    QCOMPARE(stored(u"PIT37a"_s, u"P6B"_s), u"[  ]"_s);
    // Typing a letter on a check box neither ticks nor opens anything.
    keys(u"x"_s);
    QCOMPARE(stored(u"PIT37a"_s, u"P6B"_s), u"[  ]"_s);
    QVERIFY(!page->editor()->isVisible());
}

void PageKeysTest::everyCheckBoxIsReachedAndTicked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("cleared");
    QTest::newRow("PIT-28 p107b") << u"PIT28"_s << u"PIT28c"_s << u"PIT28a"_s << u"p107b"_s
                                  << QStringList{u"p107a"_s, u"p107c"_s};
    QTest::newRow("PIT-28 p131a") << u"PIT28"_s << u"PIT28d"_s << u"PIT28a"_s << u"p131a"_s
                                  << QStringList{u"p131b"_s};
    QTest::newRow("PIT-28 p132c") << u"PIT28"_s << u"PIT28d"_s << u"PIT28a"_s << u"p132c"_s
                                  << QStringList{u"p132a"_s, u"p132b"_s};
    QTest::newRow("PIT-36L p6b") << u"PIT36L"_s << u"PIT36La"_s << u"PIT36La"_s << u"p6b"_s
                                 << QStringList{u"p6a"_s};
    QTest::newRow("PIT-36L p19a alone")
        << u"PIT36L"_s << u"PIT36La"_s << u"PIT36La"_s << u"p19a"_s << QStringList();
    QTest::newRow("PIT/D p79 alone")
        << u"PIT36"_s << u"PITDd"_s << u"PITDa"_s << u"p79"_s << QStringList();
}

void PageKeysTest::everyCheckBoxIsReachedAndTicked()
{
    QFETCH(QString, kind);
    QFETCH(QString, page);
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QStringList, cleared);
    QString inputs;
    for (const QString &mate : cleared)
        inputs += window + u'.' + mate.toUpper() + u"=[X];"_s;
    makeSet(kind, 1, inputs);
    PageWindow *shown = open(page, window);
    QVERIFY(shown);
    QTRY_COMPARE(QApplication::focusWidget(), shown->sheet());
    // Only keys: Tab until the box has the focus mark, then Space.
    for (int i = 0; i < 200 && shown->focusField()->Name != box; ++i)
        key(Qt::Key_Tab);
    QCOMPARE(shown->focusField()->Name, box);
    key(Qt::Key_Space);
    QCOMPARE(stored(window, box.toUpper()), u"[X]"_s);
    for (const QString &mate : cleared)
        QCOMPARE(stored(window, mate.toUpper()), u"[  ]"_s);
}

void PageKeysTest::comingBackKeepsTheBoxLastUsed()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *first = open(u"PIT37a"_s, u"PIT37a"_s);
    QTRY_COMPARE(QApplication::focusWidget(), first->sheet());
    click(*first, u"p12"_s);
    key(Qt::Key_Return);
    PageWindow *other = open(u"PITOa"_s, u"PITOa"_s);
    QTRY_COMPARE(QApplication::focusWidget(), other->sheet());
    m_area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    QTRY_COMPARE(QApplication::focusWidget(), first->sheet());
    QCOMPARE(first->focusField()->Name, u"p12"_s);
}

void PageKeysTest::accessibleTreeReadsEveryOpenBox()
{
    makeSet(u"PIT37"_s, 1, u"PIT37a.P33=1500,00"_s);
    PageWindow *page = open(u"PIT37b"_s, u"PIT37a"_s);
    QAccessibleInterface *sheet = QAccessible::queryAccessibleInterface(page->sheet());
    QVERIFY(sheet);
    QCOMPARE(sheet->role(), QAccessible::Form);
    QHash<QString, QAccessibleInterface *> byName;
    for (int i = 0; i < sheet->childCount(); ++i) {
        QAccessibleInterface *child = sheet->child(i);
        QVERIFY(child);
        QCOMPARE(sheet->indexOfChild(child), i);
        QCOMPARE(child->parent(), sheet);
        byName.insert(child->text(QAccessible::Name), child);
    }
    // Every open box is there, named by its number.
    for (const TKLVEditField *field : page->tabOrder()) {
        const QString number = u"poz. "_s + field->Name.mid(1);
        const auto named = std::find_if(byName.keyBegin(), byName.keyEnd(), [&](const QString &n) {
            return n == number || n.startsWith(number + u',');
        });
        QVERIFY2(named != byName.keyEnd(), qPrintable(number));
    }
    QAccessibleInterface *income = byName.value(u"poz. 33, Przychód"_s);
    QVERIFY(income);
    QCOMPARE(income->role(), QAccessible::EditableText);
    QCOMPARE(income->text(QAccessible::Value), u"1500,00"_s);
    QVERIFY(income->text(QAccessible::Description).contains(u"Wynagrodzenia"_s));
    QVERIFY(!income->state().readOnly);
    const QRect onScreen = income->rect();
    QCOMPARE(onScreen.size(), page->sheetRect(*page->field(u"p33"_s)).size());
    QCOMPARE(onScreen.topLeft(),
             page->sheet()->mapToGlobal(page->sheetRect(*page->field(u"p33"_s)).topLeft()));
    // The income that the page computes is read-only text.
    QAccessibleInterface *computed = byName.value(u"poz. 35, Dochód (b - c)"_s);
    QVERIFY(computed);
    QCOMPARE(computed->role(), QAccessible::StaticText);
    QVERIFY(computed->state().readOnly);
    QCOMPARE(computed->text(QAccessible::Value), u"1500,00"_s);
}

void PageKeysTest::accessibleFocusFollowsTheKeyboard()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37a"_s, u"PIT37a"_s);
    QTRY_COMPARE(QApplication::focusWidget(), page->sheet());
    QAccessibleInterface *sheet = QAccessible::queryAccessibleInterface(page->sheet());
    QVERIFY(sheet);
    // What a reader asks on a focus move: the focused element of the page, as the keys move it.
    QStringList focusedNames;
    while (page->focusField()->Name != u"p6a"_s) {
        key(Qt::Key_Tab);
        QAccessibleInterface *focused = sheet->focusChild();
        QVERIFY(focused);
        QVERIFY(focused->state().focused);
        focusedNames << focused->text(QAccessible::Name);
    }
    QCOMPARE(focusedNames.first(), u"poz. 5, Rok"_s);
    QCOMPARE(
        focusedNames.last(),
        u"poz. 6a, Wybór sposobu opodatkowania (zaznaczyć właściwy kwadrat): 1. indywidualnie"_s);
    QAccessibleInterface *focused = sheet->focusChild();
    QCOMPARE(focused->role(), QAccessible::CheckBox);
    QVERIFY(focused->state().checked);
    QCOMPARE(focused->text(QAccessible::Value), u"zaznaczone"_s);
    // The reader's "press" ticks the box as Space does.
    QAccessibleInterface *joint = sheet->child(sheet->indexOfChild(focused) + 1);
    QVERIFY(joint->text(QAccessible::Name).startsWith(u"poz. 6b, "_s));
    QVERIFY(joint->actionInterface());
    joint->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(stored(u"PIT37a"_s, u"P6B"_s), u"[X]"_s);
    QVERIFY(joint->state().checked);
    QVERIFY(!focused->state().checked);
    // The spouse's box is in the tree, locked while the return is filed alone.
    m_pages->runUserAction([&] { click(*page, u"p6a"_s); }, false);
    bool spouseSeen = false;
    for (int i = 0; i < sheet->childCount(); ++i) {
        QAccessibleInterface *child = sheet->child(i);
        if (child->text(QAccessible::Name).startsWith(u"poz. 21, "_s)) {
            spouseSeen = true;
            QVERIFY(child->state().disabled);
            QVERIFY(child->state().readOnly);
        }
    }
    QVERIFY(spouseSeen);
    // Opening a box with a key moves the focus into its editor, which carries the box's name.
    while (page->focusField()->Name != u"p7"_s)
        key(Qt::Key_Tab);
    key(Qt::Key_F2);
    QTRY_COMPARE(QApplication::focusWidget(), page->editor());
    QCOMPARE(sheet->focusChild()->object(), page->editor());
    QVERIFY(page->editor()->accessibleName().startsWith(u"poz. 7, "_s));
}

namespace {

// Where a page paints differently with a box's value than without it, in device pixels.
QRect paintedValue(PageWindow &page, const QString &box, const QString &value, qreal ratio)
{
    const auto render = [&](const QString &text) {
        page.field(box)->setCaption(text);
        QImage image(page.sheet()->size() * ratio, QImage::Format_ARGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        page.sheet()->render(&image);
        return image;
    };
    const QImage with = render(value);
    const QImage without = render(QString());
    QRect changed;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    return changed;
}

} // namespace

void PageKeysTest::zoomedPageDrawsValuesInsideTheirBoxes_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("100 % at ratio 1") << 100 << 1.0;
    QTest::newRow("100 % at ratio 2") << 100 << 2.0;
    QTest::newRow("150 % at ratio 1") << 150 << 1.0;
    QTest::newRow("150 % at ratio 2") << 150 << 2.0;
    QTest::newRow("200 % at ratio 2") << 200 << 2.0;
    QTest::newRow("75 % at ratio 2") << 75 << 2.0;
}

void PageKeysTest::zoomedPageDrawsValuesInsideTheirBoxes()
{
    QFETCH(int, zoom);
    QFETCH(qreal, ratio);
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37b"_s, u"PIT37a"_s);
    QVERIFY(page);
    const QSize atFull = page->sheet()->size();
    PageZoom::instance().setPercent(zoom);
    QCOMPARE(page->zoom(), zoom);
    QCOMPARE(page->sheet()->width(), qRound(atFull.width() * zoom / 100.0));
    for (const QString &box : {u"p33"_s, u"p91"_s, u"p35"_s}) {
        const QRect inBox = page->sheetRect(*page->field(box));
        const QRect devicePixels(inBox.topLeft() * ratio, inBox.size() * ratio);
        const QRect painted = paintedValue(*page, box, u"98765,43"_s, ratio);
        QVERIFY2(!painted.isEmpty(), qPrintable(box));
        QVERIFY2(devicePixels.adjusted(-1, -1, 1, 1).contains(painted),
                 qPrintable(box + u" painted outside its box"_s));
        // The value fills its box as much at any zoom: about the zoom's share of the sheet.
        QVERIFY(painted.height() >= devicePixels.height() / 3);
    }
    // A click on the zoomed box opens it, and the editor lies over it.
    const QRect income = page->sheetRect(*page->field(u"p33"_s));
    QTest::mouseClick(page->sheet(), Qt::LeftButton, {}, income.center());
    QCOMPARE(page->currentField(), u"p33"_s);
    QCOMPARE(page->editor()->geometry().topLeft(), income.topLeft());
    QCOMPARE(page->editor()->width(), income.width());
}

void PageKeysTest::zoomKeysAndTheEditorFollow()
{
    makeSet(u"PIT37"_s, 1);
    PageWindow *page = open(u"PIT37b"_s, u"PIT37a"_s);
    QTRY_COMPARE(QApplication::focusWidget(), page->sheet());
    const int fontAtFull = page->editor()->font().pixelSize();
    QWidget marker(page->sheet());
    marker.setGeometry(100, 60, 20, 20);
    marker.show();
    key(Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(PageZoom::instance().percent(), 125);
    QCOMPARE(page->zoom(), 125);
    QCOMPARE(marker.pos(), QPoint(125, 75));
    key(Qt::Key_Equal, Qt::ControlModifier);
    key(Qt::Key_Equal, Qt::ControlModifier);
    key(Qt::Key_Equal, Qt::ControlModifier);
    key(Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(page->zoom(), 200); // no larger than 200 %
    key(Qt::Key_Return);
    QCOMPARE(page->currentField(), u"p33"_s);
    // The editor shows the box's value in the box's own font (its value fits at full size),
    // zoomed as the page is.
    if (fontAtFull > 0)
        QCOMPARE(page->editor()->font().pixelSize(),
                 std::abs(page->field(u"p33"_s)->effectiveFont().height) * 2);
    QCOMPARE(page->editor()->height(), 36);
    // The zoom changes while the box is open: the editor stays over it.
    key(Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(page->zoom(), 100);
    QCOMPARE(page->editor()->geometry().topLeft(),
             page->sheetRect(*page->field(u"p33"_s)).topLeft());
    QCOMPARE(page->editor()->height(), 18);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(page->zoom(), 75); // no smaller than 75 %
    // A page opened now takes the zoom in force.
    PageWindow *other = open(u"PITOa"_s, u"PITOa"_s);
    QCOMPARE(other->zoom(), 75);
}

QTEST_MAIN(PageKeysTest)
#include "tst_page_keys.moc"

/*
 * Opens form pages in real windows, sends them mouse and key events, and checks the field
 * captions, the shared editor and the commit count that result. Most tests use one window built
 * from a small test definition, which init() makes afresh and cleanup() destroys; the others build
 * a window of their own from the definitions directory or from an altered copy of the test text. A
 * click is aimed at the centre of a field in sheet coordinates, goes to the sheet, and either
 * opens the editor, toggles a box or does nothing. Typing tests wait for an active window and a
 * focused editor before they send keys. The commit handler only counts calls, so the tests see
 * that an entry was reported without storing anything.
 */
#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagewindow.h"
#include "engine/pages/pagedefinition.h"
#include "engine/pages/painting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Returns null both when the file cannot be opened and when its text cannot be read as a page. The
// parse error itself is dropped, so init() reports only that there is no window.
std::unique_ptr<PageWindow> testWindow()
{
    QFile file(QStringLiteral(FISKALO_SOURCE_DIR "/tests/forms_model/data/PIT37c.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    DefinitionError error;
    std::unique_ptr<TPageForm> page =
        ReadPageDefinitionText(file.readAll(), PageHandlerNames(u"PIT37c"_s), &error);
    if (!page)
        return nullptr;
    return std::make_unique<PageWindow>(std::move(page), u"PIT37a"_s);
}

// The point is in the sheet's coordinates, so it must be sent to sheet() and not to the window.
// The field pointer is dereferenced unchecked: the name has to exist on the page.
QPoint centreOf(const PageWindow &window, const QString &fieldName)
{
    return window.sheetRect(*window.field(fieldName)).center();
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row where a
// function with the same name plus _data supplies rows. Tests that build their own window
// therefore still have the m_window page open beside it.
class TestFormsUi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowFromDefinition_data();
    void windowFromDefinition();
    void clickOpensEditorAndEnterWritesTidiedText();
    void computedFieldIgnoresClicks();
    void clickOnAnotherFieldEndsTheEdit();
    void blankAmountBecomesZero();
    void blankEntryKeepsTextOnSomePages_data();
    void blankEntryKeepsTextOnSomePages();
    void checkBoxToggles();
    void checkBoxGroupsClearTheOtherBoxes_data();
    void checkBoxGroupsClearTheOtherBoxes();
    void hoverHighlightsOpenFields();
    void sheetScrollsToFullExtent();
    void editorShowsTheValueAsThePageFitsIt_data();
    void editorShowsTheValueAsThePageFitsIt();

private:
    std::unique_ptr<PageWindow> m_window;
    // Counts commits of m_window only; tests with a window of their own use a local counter.
    int m_commits = 0;
};

void TestFormsUi::init()
{
    m_window = testWindow();
    // A failed check here leaves init(), and Qt Test then does not run the test function, so the
    // tests can use m_window without checking it.
    QVERIFY(m_window);
    m_commits = 0;
    m_window->setCommitHandler([this] { ++m_commits; });
    m_window->show();
    m_window->activateWindow();
    // A widget reports keyboard focus only while its window is active, so the later hasFocus()
    // waits depend on this.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestFormsUi::cleanup()
{
    m_window.reset();
}

void TestFormsUi::windowFromDefinition_data()
{
    QTest::addColumn<QString>("pageName");
    const QDir definitions(QStringLiteral(FISKALO_SOURCE_DIR "/data/definitions"));
    // One row per definition file, sorted by name; PIT37a.txt gives the row value PIT37a.
    for (const QString &name : definitions.entryList({u"*.txt"_s}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << QFileInfo(name).completeBaseName();
    // With no files there would be no row for QFETCH to read. The empty name gives it one, and the
    // test then fails with a readable message.
    if (definitions.entryList({u"*.txt"_s}, QDir::Files).isEmpty())
        QTest::newRow("none yet") << QString();
}

void TestFormsUi::windowFromDefinition()
{
    QFETCH(QString, pageName);
    QVERIFY2(!pageName.isEmpty(), "the page definitions are in the tree");
    // This changes the environment of the whole process and stays set for the tests that run
    // afterwards.
    qputenv("FISKALO_DEFINITIONS", FISKALO_SOURCE_DIR "/data/definitions");
    QString error;
    std::unique_ptr<PageWindow> window = PageWindow::fromDefinition(pageName, u"W"_s, &error);
    QVERIFY2(window, qPrintable(error));
    QCOMPARE(window->objectName(), u"W"_s);
    QCOMPARE(window->windowTitle(), window->page().caption());
    QVERIFY(window->maximumWidth() <= 817);
    QVERIFY(window->sheet()->width() >= 793);
    QVERIFY(window->sheet()->height() >= 1121);
    // PIT2Kb is exempt from the editor checks. For the other pages the editor must exist from the
    // start and stay hidden until a field is clicked.
    if (pageName != u"PIT2Kb"_s) {
        QVERIFY(window->editor());
        QVERIFY(window->editor()->isHidden());
    }
}

// Follows one entry from click to caption: the editor is laid over the field, shows its caption,
// and on Return hides and writes back the tidied text, here 1234 as 1234,00.
void TestFormsUi::clickOpensEditorAndEnterWritesTidiedText()
{
    PageWindow &w = *m_window;
    QTest::mouseClick(w.sheet(), Qt::LeftButton, {}, centreOf(w, u"p112"_s));
    TKLVEdit *editor = w.editor();
    QVERIFY(editor->isVisible());
    QCOMPARE(w.currentField(), u"p112"_s);
    const QRect fieldRect = w.sheetRect(*w.field(u"p112"_s));
    QCOMPARE(editor->geometry().topLeft(), fieldRect.topLeft());
    QCOMPARE(editor->width(), fieldRect.width());
    QCOMPARE(editor->height(), 18); // the editor keeps its own height
    QCOMPARE(editor->text(), u"0,00"_s);
    QTRY_VERIFY(editor->hasFocus());
    editor->selectAll();
    QTest::keyClicks(editor, u"1234"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
    QCOMPARE(w.field(u"p112"_s)->caption(), u"1234,00"_s);
    QVERIFY(w.currentField().isEmpty());
    // Only a lower bound, so an entry reported more than once still passes.
    QVERIFY(m_commits >= 1);
}

void TestFormsUi::computedFieldIgnoresClicks()
{
    PageWindow &w = *m_window;
    QTest::mouseClick(w.sheet(), Qt::LeftButton, {}, centreOf(w, u"p112"_s));
    QTRY_VERIFY(w.editor()->hasFocus());
    // Leaves an unfinished entry in the editor, so the next click has something it could wrongly
    // commit.
    QTest::keyClicks(w.editor(), u"5"_s);
    // p113 is computed (ShowHint False): the click neither opens it nor ends the edit.
    QTest::mouseClick(w.sheet(), Qt::LeftButton, {}, centreOf(w, u"p113"_s));
    QVERIFY(w.editor()->isVisible());
    QCOMPARE(w.currentField(), u"p112"_s);
    // Opening the editor and typing must not count as a commit.
    QCOMPARE(m_commits, 0);
    QCOMPARE(w.field(u"p113"_s)->caption(), u"0,00"_s);
}

void TestFormsUi::clickOnAnotherFieldEndsTheEdit()
{
    PageWindow &w = *m_window;
    QTest::mouseClick(w.sheet(), Qt::LeftButton, {}, centreOf(w, u"p112"_s));
    QTRY_VERIFY(w.editor()->hasFocus());
    w.editor()->selectAll();
    QTest::keyClicks(w.editor(), u"7.5"_s);
    // This single click has two effects: it ends the entry in p112, turning 7.5 into 7,50, and it
    // toggles p120a.
    QTest::mouseClick(w.sheet(), Qt::LeftButton, {}, centreOf(w, u"p120a"_s));
    // The first field holds the tidied text; the check box toggled without the editor.
    QCOMPARE(w.field(u"p112"_s)->caption(), u"7,50"_s);
    QCOMPARE(w.field(u"p120a"_s)->caption(), u"[X]"_s);
    QVERIFY(!w.editor()->isVisible());
    QVERIFY(w.currentField().isEmpty());
    // At least one commit for the ended entry and one for the toggled box.
    QVERIFY(m_commits >= 2);
}

void TestFormsUi::blankAmountBecomesZero()
{
    PageWindow &w = *m_window;
    // Starts from 15 because the page's own caption is already 0,00, which would hide an entry
    // that was never written.
    w.field(u"p112"_s)->setCaption(u"15"_s);
    QTest::mouseClick(w.sheet(), Qt::LeftButton, {}, centreOf(w, u"p112"_s));
    QTRY_VERIFY(w.editor()->hasFocus());
    // Escape empties the editor but does not close it or bring back 15; the Return that follows
    // commits the blank text.
    QTest::keyClick(w.editor(), Qt::Key_Escape);
    QCOMPARE(w.editor()->text(), QString());
    QTest::keyClick(w.editor(), Qt::Key_Return);
    QCOMPARE(w.field(u"p112"_s)->caption(), u"0,00"_s);
}

void TestFormsUi::blankEntryKeepsTextOnSomePages_data()
{
    QTest::addColumn<QString>("pageName");
    // The caption expected after a blank entry over 15: some pages write 0, others keep the 15.
    QTest::addColumn<QString>("left");
    QTest::newRow("PIT37c") << u"PIT37c"_s << u"0"_s;
    QTest::newRow("PITBa") << u"PITBa"_s << u"15"_s;
    QTest::newRow("PITZa") << u"PITZa"_s << u"15"_s;
    QTest::newRow("PITZb") << u"PITZb"_s << u"15"_s;
    QTest::newRow("PITBb") << u"PITBb"_s << u"0"_s;
}

void TestFormsUi::blankEntryKeepsTextOnSomePages()
{
    // The test page under another page's name, with that page's click handler, and its amount box
    // made a whole-number box: an emptied amount box leaves the editor as 0,00, an emptied
    // whole-number box stays empty.
    QFETCH(QString, pageName);
    QFETCH(QString, left);
    QFile file(QStringLiteral(FISKALO_SOURCE_DIR "/tests/forms_model/data/PIT37c.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so toLatin1() below gives back the same bytes apart
    // from the replacements.
    QString text = QString::fromLatin1(file.readAll());
    text.replace(u"  OnCreate = FormCreate\r\n"_s, QString());
    // The text is read with the handler names of pageName, so the click handler it mentions has to
    // be one of that page's.
    text.replace(u"p112Click"_s, PageClickHandler(pageName));
    text.replace(u"PIT37c"_s, pageName);
    const QString amountBox = u"object p112: TKLVEditField\r\n      Tag = 1\r\n"_s;
    // replace() does nothing when the text is not found. Without this check a changed test file
    // would leave Tag = 1, and the test would exercise an amount box instead.
    QVERIFY(text.contains(amountBox));
    text.replace(amountBox, u"object p112: TKLVEditField\r\n      Tag = 3\r\n"_s);
    DefinitionError error;
    std::unique_ptr<TPageForm> page =
        ReadPageDefinitionText(text.toLatin1(), PageHandlerNames(pageName), &error);
    QVERIFY2(page, qPrintable(error.toString()));
    PageWindow w(std::move(page), pageName);
    int commits = 0;
    w.setCommitHandler([&commits] { ++commits; });
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.field(u"p112"_s)->setCaption(u"15"_s);
    QTest::mouseClick(w.sheet(), Qt::LeftButton, {}, centreOf(w, u"p112"_s));
    QTRY_VERIFY(w.editor()->hasFocus());
    w.editor()->clear();
    QTest::keyClick(w.editor(), Qt::Key_Return);
    QVERIFY(!w.editor()->isVisible());
    QCOMPARE(w.field(u"p112"_s)->caption(), left);
    QVERIFY(commits >= 1);
}

void TestFormsUi::checkBoxToggles()
{
    PageWindow &w = *m_window;
    TKLVEditField *box = w.field(u"p120a"_s);
    // The unticked caption has two spaces between the brackets, and the comparison is exact.
    QCOMPARE(box->caption(), u"[  ]"_s);
    QTest::mouseClick(w.sheet(), Qt::LeftButton, {}, centreOf(w, u"p120a"_s));
    QCOMPARE(box->caption(), u"[X]"_s);
    QVERIFY(!w.editor()->isVisible());
    QTest::mouseClick(w.sheet(), Qt::LeftButton, {}, centreOf(w, u"p120a"_s));
    QCOMPARE(box->caption(), u"[  ]"_s);
    // Ticking and unticking each commit exactly once; the locked click below must leave the count
    // at 2.
    QCOMPARE(m_commits, 2);
    // A locked box ignores the click.
    box->setShowHint(false);
    QTest::mouseClick(w.sheet(), Qt::LeftButton, {}, centreOf(w, u"p120a"_s));
    QCOMPARE(box->caption(), u"[  ]"_s);
    QCOMPARE(m_commits, 2);
}

void TestFormsUi::checkBoxGroupsClearTheOtherBoxes_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("ticked");
    QTest::newRow("second of three") << QStringList{u"p6a"_s, u"p6b"_s} << QStringList{u"p6b"_s};
    QTest::newRow("ticked box clicked again") << QStringList{u"p6c"_s, u"p6c"_s} << QStringList{};
    // The click on p8a clears p8b, which is in its group, but leaves p6a ticked in the other one.
    QTest::newRow("groups apart") << QStringList{u"p6a"_s, u"p8b"_s, u"p8a"_s}
                                  << QStringList{u"p6a"_s, u"p8a"_s};
}

void TestFormsUi::checkBoxGroupsClearTheOtherBoxes()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, ticked);
    qputenv("FISKALO_DEFINITIONS", FISKALO_SOURCE_DIR "/data/definitions");
    QString error;
    std::unique_ptr<PageWindow> window =
        PageWindow::fromDefinition(u"PIT37a"_s, u"PIT37a"_s, &error);
    QVERIFY2(window, qPrintable(error));
    int commits = 0;
    window->setCommitHandler([&commits] { ++commits; });
    window->show();
    for (const QString &name : clicks)
        QTest::mouseClick(window->sheet(), Qt::LeftButton, {}, centreOf(*window, name));
    // Clearing the other box is part of the same commit: three clicks give three commits, even
    // when one of them also unticks a neighbour.
    QCOMPARE(commits, clicks.size());
    // Checks the unticked boxes as well, so a box that should have been cleared cannot go
    // unnoticed.
    for (const QString &name : {u"p6a"_s, u"p6b"_s, u"p6c"_s, u"p8a"_s, u"p8b"_s})
        QCOMPARE(window->field(name)->caption(), ticked.contains(name) ? u"[X]"_s : u"[  ]"_s);
}

void TestFormsUi::hoverHighlightsOpenFields()
{
    PageWindow &w = *m_window;
    TKLVEditField *open = w.field(u"p112"_s);
    QTest::mouseMove(w.sheet(), centreOf(w, u"p112"_s));
    // The highlight is written into the field itself through Transparent and Color, so both must
    // be put back when the pointer leaves.
    QTRY_COMPARE(w.highlightedField(), open);
    QVERIFY(!open->Transparent);
    QCOMPARE(open->Color, Colors::clAqua);
    QCOMPARE(w.sheet()->cursor().shape(), Qt::PointingHandCursor);
    // The sheet shows the aqua background.
    const QImage shot = w.sheet()->grab(w.sheetRect(*open)).toImage();
    // The picture is cut to the field's rectangle, so (1, 1) lies just inside the field's top left
    // corner.
    QCOMPARE(QColor(shot.pixel(1, 1)), QColor(0, 255, 255));
    // A computed field is not highlighted; the open one is restored.
    QTest::mouseMove(w.sheet(), centreOf(w, u"p113"_s));
    QTRY_VERIFY(w.highlightedField() == nullptr);
    QVERIFY(open->Transparent);
    QVERIFY(w.field(u"p113"_s)->Transparent);
}

void TestFormsUi::sheetScrollsToFullExtent()
{
    PageWindow &w = *m_window;
    QCOMPARE(w.sheet()->size(), QSize(793, 1122));
    QCOMPARE(w.width(), 817);
    QScrollBar *vertical = w.scrollArea()->verticalScrollBar();
    // Without any scroll range the footer check below would not show that scrolling works.
    QVERIFY(vertical->maximum() > 0);
    vertical->setValue(vertical->maximum());
    // The footer near the bottom of the band can be scrolled into view.
    const QRect footer =
        w.sheetRect(*dynamic_cast<TControlBase *>(w.page().findComponent(u"pnr"_s)));
    // mapTo() takes the scroll position into account, so the footer's centre is compared in
    // viewport coordinates.
    QVERIFY(w.scrollArea()->viewport()->rect().contains(
        w.sheet()->mapTo(w.scrollArea()->viewport(), footer.center())));
}

void TestFormsUi::editorShowsTheValueAsThePageFitsIt_data()
{
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("unit"); // what the value is typed of, over and over
    QTest::addColumn<int>("zoom");
    QTest::newRow("narrow PIT-28 amount column") << u"PIT28a"_s << u"p19"_s << u"9"_s << 100;
    QTest::newRow("PIT-36 amount column") << u"PIT36b"_s << u"p51"_s << u"8"_s << 100;
    QTest::newRow("PIT-36 amount column at 150 %") << u"PIT36b"_s << u"p51"_s << u"8"_s << 150;
    QTest::newRow("PIT-36 name box") << u"PIT36a"_s << u"p9"_s << u"KOWALSKA NOWAK "_s << 100;
}

// Types the longest value that still fits the field, then checks that the editor uses the page's
// fitted font and shows the text whole.
void TestFormsUi::editorShowsTheValueAsThePageFitsIt()
{
    QFETCH(QString, pageName);
    QFETCH(QString, fieldName);
    QFETCH(QString, unit);
    QFETCH(int, zoom);
    qputenv("FISKALO_DEFINITIONS", FISKALO_SOURCE_DIR "/data/definitions");
    QString error;
    std::unique_ptr<PageWindow> window = PageWindow::fromDefinition(pageName, pageName, &error);
    QVERIFY2(window, qPrintable(error));
    window->setCommitHandler([] {});
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The zoom has to be set before sheetRect() is asked for the click position.
    window->setZoom(zoom);
    TKLVEditField &field = *window->field(fieldName);
    const bool numeric = field.Tag == 1;
    // The longest value of the unit that the box shows whole.
    QString value;
    // Stops at the last length that fits; the unit that would overflow is never added.
    while (FieldValueFits(field, value + unit))
        value += unit;
    // Swaps the last two digits for a decimal part: ten nines become 99999999,45. That is one
    // character longer, so the fit is checked again below.
    if (numeric)
        value.chop(2), value += u",45"_s;
    else
        value = value.trimmed();
    QVERIFY(FieldValueFits(field, value));
    QVERIFY(value.size() > 10);

    QTest::mouseClick(window->sheet(), Qt::LeftButton, {}, window->sheetRect(field).center());
    TKLVEdit *editor = window->editor();
    QVERIFY(editor->isVisible());
    QTRY_VERIFY(editor->hasFocus());
    editor->selectAll();
    QTest::keyClicks(editor, value);
    QCOMPARE(editor->text(), value);

    // The editor's font is the one the page paints the value in, at the page's zoom.
    const TFont fieldFont = field.effectiveFont();
    // The fit is worked out at scale 1.0 and enlarged afterwards, as the zoomed editor font is
    // compared with the unzoomed result.
    const FittedValue fit = FitValue(ScreenFont(fieldFont), value, QSize(field.Width, field.Height),
                                     !numeric, numeric, 1.0);
    QCOMPARE(editor->font().family(), fit.font.family());
    // For example, a fitted size of 11 at 150 % is 16.5 and rounds to 17, so the editor may use 17
    // or 16; at 100 % it must match exactly.
    const int zoomed = qRound(fit.font.pixelSize() * zoom / 100.0);
    QVERIFY(editor->font().pixelSize() <= zoomed);
    // Whole pixel sizes do not scale exactly: at a zoom one size smaller at most.
    QVERIFY(editor->font().pixelSize() >= (zoom == 100 ? zoomed : zoomed - 1));

    // And the whole value stands in the editor: nothing scrolled out at its start.
    editor->setCursorPosition(int(value.size()));
    editor->setReadOnly(true); // no caret in the picture
    const QImage shot = editor->grab().toImage();
    // These start values make the width negative when no dark pixel is found, so an empty picture
    // fails the check.
    int left = shot.width(), right = -1;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    const int textWidth = QFontMetrics(editor->font()).horizontalAdvance(value);
    // The advance width includes blank space beside the outer letters, hence the 3 pixels of
    // tolerance. Text scrolled out at the start would shorten the ink by much more.
    QVERIFY2(right - left + 1 >= textWidth - 3,
             qPrintable(u"ink %1..%2 for a value %3 wide"_s.arg(left).arg(right).arg(textWidth)));
    // The line edit scrolls a text once it and the caret are wider than its line (the editor's
    // width, its own margins given back): a value that fits its box is not.
    const QMargins margins = editor->textMargins();
    // Negative text margins widen the line: an editor 100 wide with margins of -2 on both sides
    // gives 100 + 2 + 2 - 4 = 100, with zero margins only 96.
    const int line = editor->width() - margins.left() - margins.right() - 2 * 2;
    // The added 1 is room for the caret. The width is measured in fractions and rounded once,
    // while textWidth only serves the message.
    QVERIFY2(qRound(QFontMetricsF(editor->font()).horizontalAdvance(value)) + 1 <= line,
             qPrintable(u"a value %1 wide in a line of %2"_s.arg(textWidth).arg(line)));
    QVERIFY(right < shot.width());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestFormsUi)
#include "tst_forms_ui.moc"

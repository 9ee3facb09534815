/*
 * Shows one form page as a zoomable sheet in a scroll area and lets the user fill in its painted
 * boxes with mouse or keyboard. The sheet turns raw events into calls on the window, which finds
 * the box, runs its click handler and lends it the page's one shared editor. The name of the box
 * being edited is the state that ties this together: it is set when a box is opened, read when the
 * editor's text is written back, and cleared when the edit ends. Stored changes leave through the
 * commit handler, and user actions go through the action runner if one is set. Geometry is kept
 * unscaled and converted to sheet pixels on demand, so painting, hit testing and the editor agree
 * at any zoom.
 */
#include "desktop/pages/pagewindow.h"

#include "desktop/editor/klvedit.h"
#include "desktop/pages/pageaccessibility.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/pagebehaviour.h"
#include "engine/pages/pagedefinition.h"
#include "engine/pages/painting.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Values of a field's Tag. They decide whether a click toggles the box or opens the editor, which
// edit type the editor gets, and whether a blank entry becomes "0".
constexpr int FieldKindText = 0;
constexpr int FieldKindAmount = 1;
constexpr int FieldKindCheckBox = 2;
constexpr int FieldKindWholeNumber = 3;

// A cursor may be given by name or by its number as text, so both spellings are compared. Anything
// else, an empty text included, gives the arrow.
Qt::CursorShape cursorShape(const QString &cursor)
{
    if (cursor == u"crHandPoint"_s || cursor == u"-21"_s)
        return Qt::PointingHandCursor;
    if (cursor == u"crNo"_s || cursor == u"-18"_s)
        return Qt::ForbiddenCursor;
    if (cursor == u"crIBeam"_s || cursor == u"-4"_s)
        return Qt::IBeamCursor;
    return Qt::ArrowCursor;
}

// The position of the name in the table is the enum value: "klvFloat" stands at index 2 of
// editTypeNames and so becomes E(2). Case is ignored, and an unknown or empty name gives the
// fallback.
template<typename E, size_t N>
E enumFromName(const QString &name, const std::array<const char *, N> &names, E fallback)
{
    for (size_t i = 0; i < N; ++i) {
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return E(i);
    }
    return fallback;
}

// The order must match the edit type enum, because enumFromName casts the index. A name inserted
// in the middle would shift the types after it.
constexpr std::array<const char *, 7> editTypeNames{
    "klvString",        "klvInteger",      "klvFloat", "klvFloatMinus",
    "klvFloatORString", "klvFloatANDNull", "klvDate"};
constexpr std::array<const char *, 4> editAlignNames{"klvAlignRight", "klvAlignLeft",
                                                     "klvAlignCenter", "klvAlignNone"};

// Pages on which a blank number entry keeps the field's previous text.
bool keepsTextOnBlankEntry(const QString &pageName)
{
    return pageName == u"PITBa"_s || pageName == u"PITZa"_s || pageName == u"PITZb"_s;
}

} // namespace

// ---- sheet ----

PageSheet::PageSheet(PageWindow *window) : QWidget(nullptr), m_window(window)
{
    // Without tracking, move events come only while a button is held, and neither the cursor nor
    // the hover highlight would follow the mouse.
    setMouseTracking(true);
    // A click on the sheet must not take the focus from the editor: the page ends edits itself.
    // The keyboard reaches the sheet through the page window, which hands it on (its proxy).
    setFocusPolicy(Qt::TabFocus);
    // paintEvent fills the whole exposed rectangle itself, so Qt need not erase it first. That
    // fill must stay, or stale pixels would show through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Paints the background, then the band in unscaled form units under a scaled painter, then the
// focus frame in sheet pixels after the painter is restored.
void PageSheet::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(
        event->rect(),
        Colors::toQColor(m_window->page().colorProperty(u"Color"_s, Colors::clBtnFace)));
    if (const TKLVBand *band = m_window->page().band()) {
        painter.save();
        // Scaling comes before the translation so that the band's offset is scaled too, as
        // sheetRect does. At 150% with the band at Left 10, an element at 20 is painted at (10 +
        // 20) * 1.5 = 45.
        const qreal scale = m_window->zoom() / 100.0;
        painter.scale(scale, scale);
        painter.translate(band->Left, band->Top);
        band->paint(painter);
        painter.restore();
    }
    // The frame marks the keyboard's place, so it is drawn only while the sheet itself has the
    // focus and disappears while the editor is in use.
    const TKLVEditField *focused = m_window->focusField();
    if (focused && hasFocus()) {
        // The focus mark: a frame around the box, clear of its text, in the colour of a
        // selection so that it reads on the form's print.
        const QRect around = m_window->sheetRect(*focused).adjusted(-3, -3, 2, 2);
        QPen pen(palette().color(QPalette::Highlight), 2, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(around);
    }
}

// A key that sheetKey does not take goes to QWidget, which leaves it unaccepted so that the
// parents can still handle it.
void PageSheet::keyPressEvent(QKeyEvent *event)
{
    if (m_window->sheetKey(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PageSheet::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The margin of 5 covers the focus frame, which is drawn 3 pixels outside the box with a pen 2
    // wide. A smaller margin could leave traces of the frame.
    if (const TKLVEditField *focused = m_window->focusField())
        update(m_window->sheetRect(*focused).adjusted(-5, -5, 5, 5));
    NotifyBoxFocus(*m_window, m_window->focusField());
}

void PageSheet::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (const TKLVEditField *focused = m_window->focusField())
        update(m_window->sheetRect(*focused).adjusted(-5, -5, 5, 5));
}

bool PageSheet::focusNextPrevChild(bool next)
{
    // The editor being hidden while it has the focus (Enter, the end of an edit) hands the focus
    // back to the sheet rather than to whatever comes next in the main window.
    if (TKLVEdit *editor = m_window->editor(); editor && editor->hasFocus()) {
        // Returning true tells Qt that the focus has been placed, so it looks no further.
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

// The cursor follows the topmost element of any kind, while the highlight needs a field with a
// hint that is switched on. A locked box has its hint off and therefore shows its cursor but no
// highlight.
void PageSheet::mouseMoveEvent(QMouseEvent *event)
{
    TKLVControl *element = m_window->elementAt(event->position().toPoint());
    setCursor(element ? cursorShape(element->Cursor) : Qt::ArrowCursor);
    auto *field = dynamic_cast<TKLVEditField *>(element);
    if (m_window->hintsBound())
        m_window->highlight(field && field->showHint() && !field->Hint.isEmpty() ? field : nullptr);
    QWidget::mouseMoveEvent(event);
}

void PageSheet::leaveEvent(QEvent *event)
{
    m_window->highlight(nullptr);
    QWidget::leaveEvent(event);
}

void PageSheet::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_window->sheetClicked(event->position().toPoint());
    // The right button asks how a box's value came about. It does not test showHint, so a locked
    // box answers as well, unlike a left click.
    if (event->button() == Qt::RightButton) {
        if (TKLVEditField *field = m_window->fieldForClick(event->position().toPoint()))
            emit m_window->derivationRequested(field);
    }
    // Accepted whichever button was pressed, so that the press does not travel on to the widgets
    // around the sheet.
    event->accept();
}

bool PageSheet::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Tab and Shift+Tab move between the page's boxes, before the usual focus movement.
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift+Tab can arrive as Backtab or as Tab with Shift held; sheetKey handles both. When
        // the page has no box to enter, sheetKey returns false and the usual focus movement
        // follows.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            m_window->sheetKey(key)) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        auto *field = dynamic_cast<TKLVEditField *>(m_window->elementAt(help->pos()));
        // The box's rectangle is passed along so that the tooltip goes away once the mouse leaves
        // the box, even if the mouse is still on the sheet.
        if (m_window->hintsBound() && field && field->showHint() && !field->Hint.isEmpty())
            QToolTip::showText(help->globalPos(), field->Hint, this, m_window->sheetRect(*field));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// ---- window ----

PageWindow::PageWindow(std::unique_ptr<TPageForm> page, const QString &windowName, QWidget *parent)
    : QWidget(parent), m_page(std::move(page))
{
    // The object name is more than a label: page operations use it as the section of the set file
    // that the boxes are read from.
    setObjectName(windowName);
    setWindowTitle(m_page->caption());
    // The upper-cased names are worked out once, because loading and the spouse box check go over
    // them repeatedly. The pointers lead into m_page and are valid as long as it is.
    for (TKLVEditField *field : m_page->editFields())
        m_storedBoxes.append({field, field->Name.toUpper()});
    // The width is capped by the constraint: a Width of 900 with a maximum of 817 opens at 817.
    const int maxWidth = m_page->integerProperty(u"Constraints.MaxWidth"_s, 817);
    setMaximumWidth(maxWidth);
    resize(std::min(maxWidth, m_page->integerProperty(u"Width"_s, 817)),
           m_page->integerProperty(u"Height"_s, 593));

    m_sheet = new PageSheet(this);
    // The sheet must hold both the recorded scroll range and the far edge of the band. A range of
    // 1100 with a band at Top 0 and Height 1200 gives 1200. The result is kept unscaled as the
    // base for setZoom.
    QSize extent(m_page->integerProperty(u"HorzScrollBar.Range"_s, 0),
                 m_page->integerProperty(u"VertScrollBar.Range"_s, 0));
    if (const TKLVBand *band = m_page->band())
        extent = extent.expandedTo(QSize(band->Left + band->Width, band->Top + band->Height));
    m_extent = extent;
    m_sheet->setFixedSize(extent);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The sheet keeps the fixed size that the zoom gives it; a resizable widget would be adjusted
    // to the viewport instead.
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_sheet);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setFocusPolicy(Qt::NoFocus);
    // A click anywhere on the page hands the focus to the sheet, or to the editor while it is
    // open, not to the window around the page (an MDI sub-window would take it and so end the
    // edit on a click on a locked box). Taking the focus makes the page the active one.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_sheet);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    InstallPageAccessibility();
    // The zoom keys while the page has the keyboard; every page follows the one zoom.
    const auto zoomKey = [this](const QKeySequence &keys, void (PageZoom::*step)()) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, &PageZoom::instance(), step);
    };
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_Plus), &PageZoom::zoomIn);
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_Equal), &PageZoom::zoomIn);
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_Minus), &PageZoom::zoomOut);
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_0), &PageZoom::reset);
    connect(&PageZoom::instance(), &PageZoom::changed, this, &PageWindow::setZoom);

    // The handler is stored under the name that boxes carry in OnClick. If the page has no such
    // name, nothing is registered here and clicks find a handler only if setHandler is called
    // later.
    const QString click = PageClickHandler(m_page->Name);
    if (!click.isEmpty())
        setHandler(click, [this](TKLVEditField &field) { clickField(field); });
    if (const TKLVEditDefinition *definition = m_page->editor())
        buildEditor(*definition);
    // Comes last because it uses the sheet, the scroll area and the editor's font. It also brings
    // a page opened later to the zoom already in force.
    setZoom(PageZoom::instance().percent());
}

PageZoom &PageZoom::instance()
{
    static PageZoom zoom;
    return zoom;
}

// The value is clamped before it is compared, so zooming in again at the largest step emits
// nothing and the pages are not laid out again.
void PageZoom::setPercent(int percent)
{
    const int clamped = std::clamp(percent, Smallest, Largest);
    if (clamped == m_percent)
        return;
    m_percent = clamped;
    emit changed(clamped);
}

// Sizes are worked out from the unscaled extent, font and editor height rather than from the
// current ones, so repeated zooming does not pile up rounding errors. An extent 800 wide is 1000
// at 125% and exactly 800 again at 100%.
void PageWindow::setZoom(int percent)
{
    percent = std::clamp(percent, PageZoom::Smallest, PageZoom::Largest);
    const int was = m_zoom;
    m_zoom = percent;
    const qreal scale = percent / 100.0;
    m_sheet->setFixedSize(
        QSize(qRound(m_extent.width() * scale), qRound(m_extent.height() * scale)));
    if (m_editor) {
        // A font has either a pixel size or a point size, the other being reported as -1, so the
        // one that is set gets scaled. The pixel size is kept at 1 or more.
        QFont font = m_editorFont;
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, qRound(font.pixelSize() * scale)));
        else if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        m_editor->setFont(font);
        m_editor->setFittedScale(scale);
        // An editor open on a box moves with that box; m_zoom is already the new value, so
        // sheetRect gives the new place. Otherwise just the height changes, since clickField sets
        // position and width on opening.
        if (TKLVEditField *open = field(m_currentField)) {
            const QRect at = sheetRect(*open);
            m_editor->setGeometry(at.left(), at.top(), at.width(), qRound(m_editorHeight * scale));
        } else {
            m_editor->resize(m_editor->width(), qRound(m_editorHeight * scale));
        }
    }
    if (was != percent) {
        // The markers on the sheet keep their place beside their boxes; a balloon pointing at
        // the old place goes.
        const qreal ratio = qreal(percent) / was;
        // The markers have no unscaled position of their own, so they move by the ratio of new to
        // old zoom: from 100 to 150, one at x 200 goes to 300. The editor is skipped because it
        // has been placed above.
        for (QWidget *child : m_sheet->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child == m_editor)
                continue;
            child->move(qRound(child->x() * ratio), qRound(child->y() * ratio));
        }
        for (QWidget *balloon : findChildren<QWidget *>(u"BH"_s, Qt::FindDirectChildrenOnly))
            balloon->hide();
    }
    m_sheet->update();
    ensureFocusVisible();
}

PageWindow::~PageWindow()
{
    // The editor reports its exit while it is destroyed; the page is gone by then.
    if (m_editor)
        m_editor->disconnect(this);
    // The sheet (and the editor in it) go while the page is still whole: a sheet left to the base
    // class's destructor would get its focus-out when this window is no longer a PageWindow.
    m_focusField = nullptr;
    // With both pointers cleared, a focus-out or a leave during the delete finds no box to
    // repaint.
    m_highlighted = nullptr;
    delete m_sheet;
    m_sheet = nullptr;
}

// Returns null if the definition cannot be loaded. The message is written only in that case and
// only if the caller passed a string for it.
std::unique_ptr<PageWindow> PageWindow::fromDefinition(const QString &pageName,
                                                       const QString &windowName, QString *error)
{
    DefinitionError failure;
    std::unique_ptr<TPageForm> page = definitions().load(pageName, &failure);
    if (!page) {
        if (error)
            *error = failure.message;
        return nullptr;
    }
    return std::make_unique<PageWindow>(std::move(page), windowName);
}

// One cache shared by the windows of the program, created on first use.
PageDefinitionCache &PageWindow::definitions()
{
    static PageDefinitionCache cache;
    return cache;
}

// Sets up the single editor that clickField later moves from box to box. Type, precision,
// alignment and length limit are set anew there for each box, while colours, letter case and the
// enter and exit alignment stay as read here.
void PageWindow::buildEditor(const TKLVEditDefinition &definition)
{
    m_editor = new TKLVEdit(m_sheet);
    m_editor->setObjectName(definition.Name);
    m_editor->installEventFilter(this);
    // The definition's bounds are relative to the band, but the editor is a child of the sheet, so
    // the band's offset is added.
    QRect bounds = definition.boundsRect();
    if (const TKLVBand *band = m_page->band())
        bounds.translate(band->Left, band->Top);
    m_editor->setGeometry(bounds);
    // Kept unscaled: setZoom multiplies it by the zoom each time.
    m_editorHeight = bounds.height();
    if (definition.textProperty(u"BorderStyle"_s) == u"bsNone"_s)
        m_editor->setFrame(false);
    const QString charCase = definition.textProperty(u"CharCase"_s);
    if (charCase == u"ecUpperCase"_s)
        m_editor->setCharCase(TKLVEdit::ecUpperCase);
    else if (charCase == u"ecLowerCase"_s)
        m_editor->setCharCase(TKLVEdit::ecLowerCase);
    // An editor without a font of its own takes the band's effective font, or the page's if there
    // is no band.
    const bool ownFont = !definition.booleanProperty(u"ParentFont"_s, true);
    const TFont font = ownFont
        ? definition.font()
        : (m_page->band() ? m_page->band()->effectiveFont() : m_page->font());
    m_editorFont = ScreenFont(font);
    m_editor->setFont(m_editorFont);
    m_editor->setColorOnFocus(
        Colors::toQColor(definition.colorProperty(u"ColorOnFocus"_s, Colors::clWhite)));
    m_editor->setColorOnNotFocus(
        Colors::toQColor(definition.colorProperty(u"ColorOnNotFocus"_s, Colors::clSilver)));
    m_editor->setEditType(
        enumFromName(definition.textProperty(u"EditType"_s), editTypeNames, klvString));
    m_editor->setEditPrecision(definition.integerProperty(u"EditPrecision"_s, 2));
    m_editor->setEnterAlign(
        enumFromName(definition.textProperty(u"EnterAlign"_s), editAlignNames, klvAlignNone));
    m_editor->setExitAlign(
        enumFromName(definition.textProperty(u"ExitAlign"_s), editAlignNames, klvAlignNone));
    m_editor->setFirstUpp(definition.booleanProperty(u"FirstUpp"_s, false));
    // Every open box selects its text when it is entered, so that what is typed replaces it.
    m_editor->setAutoSelectAll(true);
    m_editor->setAdmitKey(definition.textProperty(u"AdmitKey"_s));
    m_editor->setValueInteger(definition.integerProperty(u"ValueInteger"_s, 0));
    // A missing property means the tab character; a property that is present but empty gives a
    // null character.
    const QString keyByTab = definition.textProperty(u"KeyByTab"_s, u"\t"_s);
    m_editor->setKeyByTab(keyByTab.isEmpty() ? QChar() : keyByTab.front());
    // Zero means that the definition sets no limit; clickField then allows 32767 characters.
    m_definitionMaxLength = definition.integerProperty(u"MaxLength"_s, 0);
    if (m_definitionMaxLength > 0)
        m_editor->setMaxLength(m_definitionMaxLength);
    m_editor->setText(definition.textProperty(u"Text"_s));
    m_editor->setVisible(definition.booleanProperty(u"Visible"_s, true));
    // isVisibleTo is used because the page itself is not on the screen yet, so isVisible would
    // still be false for an editor that is going to show.
    if (m_editor->isVisibleTo(this))
        setFocusProxy(m_editor);

    // The definition's handler names act as switches: any non-empty text connects the code here,
    // and the name itself is not looked up. The exit runs as a user action, so the write and the
    // commit belong together.
    if (!definition.textProperty(u"OnExit"_s).isEmpty())
        connect(m_editor, &TKLVEdit::exited, this,
                [this] { runAction([this] { onEditorExit(); }); });
    if (!definition.textProperty(u"OnKeyPress"_s).isEmpty()) {
        m_editor->setOnKeyPress([this](QChar &key) {
            if (key == QChar(13))
                m_editor
                    ->hide(); // ends the edit through the editor's exit; the sheet keeps the keys
        });
    }
    if (!definition.textProperty(u"OnKeyDown"_s).isEmpty()) {
        m_editor->setOnKeyDown([this](int &key, Qt::KeyboardModifiers shift) {
            // Looked up at each key press, so a handler set or removed after the editor was built
            // takes effect.
            if (m_keyDown)
                runAction([&] { m_keyDown(key, shift); });
        });
    }
}

// Gives null both for an unknown name and for a component that is not an edit field, so callers
// must check.
TKLVEditField *PageWindow::field(const QString &name) const
{
    return dynamic_cast<TKLVEditField *>(m_page->findComponent(name));
}

// Converts an element's band coordinates into zoomed sheet pixels; hit testing, repainting and
// editor placement all rest on it.
QRect PageWindow::sheetRect(const TControlBase &element) const
{
    QRect rect = element.boundsRect();
    if (const TKLVBand *band = m_page->band())
        rect.translate(band->Left, band->Top);
    if (m_zoom == 100)
        return rect;
    const qreal scale = m_zoom / 100.0;
    // The edges are rounded, not the size, so that neighbours stay joined. At 125% a box at 10
    // with width 10 runs from 13 to 25, width 12, and the next one starts at 25. Rounding the
    // width by itself would give 13 and an overlap of one pixel.
    const int left = qRound(rect.left() * scale);
    const int top = qRound(rect.top() * scale);
    return QRect(left, top, qRound((rect.left() + rect.width()) * scale) - left,
                 qRound((rect.top() + rect.height()) * scale) - top);
}

TKLVControl *PageWindow::elementAt(const QPoint &sheetPoint) const
{
    const TKLVBand *band = m_page->band();
    if (!band)
        return nullptr;
    const auto &children = band->children();
    // Later elements lie on top of earlier ones.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto *element = dynamic_cast<TKLVControl *>(it->get());
        // Hidden elements let the point through to what lies beneath them.
        if (element && element->visible && sheetRect(*element).contains(sheetPoint))
            return element;
    }
    return nullptr;
}

void PageWindow::setHandler(const QString &name, FieldHandler handler)
{
    // Stored in lower case because runClickHandler looks OnClick up in lower case. A second
    // handler for the same name replaces the first.
    m_handlers.insert(name.toLower(), std::move(handler));
}

bool PageWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        // The page's focus goes where the keys are wanted: into the open editor, else the sheet.
        if (event->type() == QEvent::Show)
            setFocusProxy(m_editor);
        else if (event->type() == QEvent::Hide)
            setFocusProxy(m_sheet);
    }
    // The filter just watches; the editor still gets its show and hide events.
    return QWidget::eventFilter(watched, event);
}

// Finds the box meant by a click: first the field directly under the point, then the one field
// inside the surrounding frame, so that a click on a box's printed caption counts as well.
TKLVEditField *PageWindow::fieldForClick(const QPoint &point) const
{
    TKLVControl *element = elementAt(point);
    if (auto *field = dynamic_cast<TKLVEditField *>(element))
        return field;
    const TKLVBand *band = m_page->band();
    if (!band)
        return nullptr;
    // The frame of a box is drawn as a shape around its caption and its value; the value is a
    // strip at the bottom. The smallest such frame under the point that holds exactly one box
    // gives the click to that box. Frames of whole parts hold many boxes and take none.
    const int HighestBoxFrame = 80 * m_zoom / 100;
    const TKLVShape *frame = nullptr;
    for (const auto &child : band->children()) {
        auto *shape = dynamic_cast<const TKLVShape *>(child.get());
        if (!shape || !shape->visible)
            continue;
        const QRect rect = sheetRect(*shape);
        if (rect.height() > HighestBoxFrame)
            continue;
        if (!rect.contains(point))
            continue;
        // Compared by area, so a box's own frame wins over a larger one that encloses it.
        if (!frame ||
            rect.width() * rect.height() < sheetRect(*frame).width() * sheetRect(*frame).height())
            frame = shape;
    }
    if (!frame)
        return nullptr;
    const QRect frameRect = sheetRect(*frame);
    TKLVEditField *only = nullptr;
    for (TKLVEditField *field : m_page->editFields()) {
        // A field belongs to the frame if its centre lies inside, which tolerates edges that stick
        // out a little. Hidden fields do not count towards the limit of one.
        if (!field->visible || !frameRect.contains(sheetRect(*field).center()))
            continue;
        if (only)
            return nullptr;
        only = field;
    }
    return only;
}

void PageWindow::sheetClicked(const QPoint &point)
{
    if (TKLVEditField *clicked = fieldForClick(point))
        runClickHandler(*clicked);
}

// Lists the boxes the keyboard may enter, in the page's order: visible, not locked (showHint on)
// and with a click handler name.
QList<TKLVEditField *> PageWindow::tabOrder() const
{
    QStringList names;
    const QList<TKLVEditField *> fields = m_page->editFields();
    for (const TKLVEditField *field : fields)
        names << field->Name;
    QList<TKLVEditField *> order;
    for (const QString &name : PageTabOrder(m_page->Name, names)) {
        TKLVEditField *box = field(name);
        if (box && box->visible && box->showHint() && !box->OnClick.isEmpty())
            order << box;
    }
    return order;
}

// Walks the full order rather than tabOrder, so the way on is found even from a box that has been
// locked meanwhile. With A, B, C and B locked, forward from A and forward from B both give C. Null
// means the end was reached; sheetKey does the wrapping.
TKLVEditField *PageWindow::nextBox(const QString &fromField, bool backward) const
{
    QStringList names;
    for (const TKLVEditField *box : m_page->editFields())
        names << box->Name;
    const QStringList all = PageTabOrder(m_page->Name, names);
    qsizetype at = -1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).compare(fromField, Qt::CaseInsensitive) == 0)
            at = i;
    }
    // From a box outside the order, forward starts at the beginning, backward finds nothing.
    if (at < 0 && backward)
        return nullptr;
    for (qsizetype i = backward ? at - 1 : at + 1; i >= 0 && i < all.size();
         i += backward ? -1 : 1) {
        TKLVEditField *box = field(all.at(i));
        if (box && box->visible && box->showHint() && !box->OnClick.isEmpty())
            return box;
    }
    return nullptr;
}

// Moves the keyboard mark to another box, or removes it with null. Old and new place are both
// repainted, with the margin the frame needs.
void PageWindow::setFocusField(TKLVEditField *target)
{
    if (target == m_focusField)
        return;
    if (m_focusField)
        m_sheet->update(sheetRect(*m_focusField).adjusted(-5, -5, 5, 5));
    m_focusField = target;
    if (target) {
        m_sheet->update(sheetRect(*target).adjusted(-5, -5, 5, 5));
        ensureFocusVisible();
    }
    // Without the focus on the sheet nothing is announced here; the sheet's focusInEvent reports
    // the box when the keyboard arrives.
    if (m_sheet->hasFocus())
        NotifyBoxFocus(*this, target);
    emit focusFieldChanged(target);
}

void PageWindow::ensureFocusVisible()
{
    if (!m_focusField)
        return;
    const QRect rect = sheetRect(*m_focusField);
    // The centre with half the box's size plus 30 as margins brings the whole box and a strip of
    // 30 pixels around it into view.
    m_scroll->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + 30,
                            rect.height() / 2 + 30);
}

void PageWindow::focusFirstBox()
{
    const QList<TKLVEditField *> order = tabOrder();
    // A box that can still be entered keeps the mark, so coming back to the page does not send the
    // user to the start.
    if (!m_focusField || !order.contains(m_focusField))
        setFocusField(order.isEmpty() ? nullptr : order.front());
    if (m_editor && m_editor->isVisible() && !m_currentField.isEmpty())
        m_editor->setFocus(Qt::OtherFocusReason);
    else
        m_sheet->setFocus(Qt::OtherFocusReason);
    ensureFocusVisible();
}

// Opens the marked box as a click would. A typed key that caused this is passed on to the editor
// afterwards; without one the box just opens.
void PageWindow::openFocusedBox(const QKeyEvent *typed)
{
    TKLVEditField *box = m_focusField;
    if (!box || !box->showHint())
        return;
    runClickHandler(*box);
    // The key is handed on only if the editor really stands on this box. The handler may be absent
    // or may have done something else, and the key would then land in the wrong place.
    if (!typed || !m_editor || !m_editor->isVisible() ||
        m_currentField.compare(box->Name, Qt::CaseInsensitive) != 0)
        return;
    // The key that opened the box is its first character, typed over the selected text.
    QKeyEvent again(QEvent::KeyPress, typed->key(), typed->modifiers(), typed->text());
    QCoreApplication::sendEvent(m_editor, &again);
}

// Picks the nearest box for an arrow key by a score: the gap in the direction of travel plus three
// times the sideways distance, which is zero if the boxes overlap sideways. Going down, a box
// straight below at 60 scores 60 and beats one at 10 whose centre is 40 aside, with 10 + 120 =
// 130.
TKLVEditField *PageWindow::boxInDirection(Qt::Key key) const
{
    if (!m_focusField)
        return nullptr;
    const QRect from = sheetRect(*m_focusField);
    TKLVEditField *best = nullptr;
    int bestScore = 0;
    for (TKLVEditField *box : tabOrder()) {
        if (box == m_focusField)
            continue;
        const QRect to = sheetRect(*box);
        int along = 0;
        int across = 0;
        switch (key) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            along = key == Qt::Key_Down ? to.top() - from.bottom() : from.top() - to.bottom();
            const bool overlap = to.left() <= from.right() && to.right() >= from.left();
            across = overlap ? 0 : std::abs(to.center().x() - from.center().x());
            break;
        }
        default: {
            along = key == Qt::Key_Right ? to.left() - from.right() : from.left() - to.right();
            const bool overlap = to.top() <= from.bottom() && to.bottom() >= from.top();
            across = overlap ? 0 : std::abs(to.center().y() - from.center().y());
            break;
        }
        }
        // Only boxes that lie in that direction; neighbours in a line come before far ones.
        if (along < -2)
            continue;
        // A slight overlap of up to two pixels passes the test above and counts as no gap. On
        // equal scores the box earlier in the tab order stays.
        const int score = std::max(along, 0) + 3 * across;
        if (!best || score < bestScore) {
            best = box;
            bestScore = score;
        }
    }
    return best;
}

// Handles a key for the boxes and returns true if it was used up; with false the caller lets Qt go
// on with it. Shift is let through, as Shift+Tab and capital letters need it.
bool PageWindow::sheetKey(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QList<TKLVEditField *> order = tabOrder();
    if (order.isEmpty())
        return false;
    // A box that was hidden loses the mark. One that is merely locked keeps it, so that Tab can go
    // on from its place.
    if (m_focusField && !order.contains(m_focusField) && !m_focusField->visible)
        setFocusField(nullptr);
    const int key = event->key();
    const bool checkBox = m_focusField && m_focusField->Tag == FieldKindCheckBox;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool backward = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        TKLVEditField *next = m_focusField ? nextBox(m_focusField->Name, backward) : nullptr;
        // Past the last box the order starts again: the page keeps the keyboard.
        if (!next)
            next = backward ? order.back() : order.front();
        setFocusField(next);
        return true;
    }
    case Qt::Key_Home:
        setFocusField(order.front());
        return true;
    case Qt::Key_End:
        setFocusField(order.back());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!m_focusField) {
            setFocusField(order.front());
            return true;
        }
        if (TKLVEditField *next = boxInDirection(Qt::Key(key)))
            setFocusField(next);
        // Used up even if no box lies that way, so that the arrow does not reach the scroll area
        // and move the page.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        if (!m_focusField)
            return false;
        // Enter and F2 do not toggle a check box, but the key is still used up; Space is the key
        // that ticks it.
        if (!checkBox)
            openFocusedBox();
        return true;
    case Qt::Key_Space:
        if (!m_focusField)
            return false;
        // On a text box Space opens the editor without being typed into it, since no key is passed
        // on.
        openFocusedBox();
        return true;
    case Qt::Key_F9:
        if (!m_focusField)
            return false;
        emit derivationRequested(m_focusField);
        return true;
    default:
        break;
    }
    const QString text = event->text();
    // Codes below 32 and 127 are control characters, not text to start an entry with. Check boxes
    // take no typed text.
    if (!m_focusField || checkBox || text.isEmpty() || text.front().unicode() < 32 ||
        text.front().unicode() == 127)
        return false;
    openFocusedBox(event);
    return true;
}

void PageWindow::runClickHandler(TKLVEditField &clicked)
{
    // A locked box has showHint off and ignores the click. The test stands here because both the
    // mouse and the keyboard come through this method.
    if (clicked.OnClick.isEmpty() || !clicked.showHint())
        return;
    const auto handler = m_handlers.constFind(clicked.OnClick.toLower());
    if (handler != m_handlers.constEnd())
        runAction([&] { (*handler)(clicked); });
}

void PageWindow::clickField(TKLVEditField &clicked)
{
    if (!clicked.showHint())
        return;
    // The previous edit must end before m_currentField changes, because endEdit writes the
    // editor's text to the box that name refers to.
    endEdit();
    m_currentField = clicked.Name;
    if (clicked.Tag == FieldKindCheckBox) {
        setFocusField(&clicked);
        clicked.setCaption(ToggledCheckText(clicked.caption()));
        // The other boxes of the group are cleared before the commit, so that the commit finds the
        // group in its final state. m_currentField still names the box while the commit runs.
        clearGroupOf(clicked);
        m_sheet->update();
        NotifyBoxValue(*this, clicked);
        commit();
        m_currentField.clear();
        return;
    }
    if (!m_editor)
        return;
    const QRect at = sheetRect(clicked);
    m_editor->setGeometry(at.left(), at.top(), at.width(), m_editor->height());
    // The value is typed in the face and size the box will paint it in.
    std::optional<TKLVEdit::FittedBox> fitted;
    // A box that sizes itself or has turned text gets no fitted description. The empty value is
    // still passed on, which replaces the one left by the box opened before.
    if (!clicked.autoSize() && clicked.escapement() == 0) {
        const TFont font = clicked.effectiveFont();
        fitted = TKLVEdit::FittedBox{
            ValueFaceOf(MapFontFamily(font.name), font.bold, font.italic),
            std::max(1, std::abs(font.height)), QSize(clicked.Width, clicked.Height),
            clicked.Tag == FieldKindAmount || clicked.Tag == FieldKindWholeNumber};
    }
    // The box's size and font height are given unscaled, with the zoom beside them as a factor.
    m_editor->setFittedBox(fitted, m_zoom / 100.0);
    m_editor->setText(clicked.caption());
    // The text stands where the box shows it: amounts stay right-aligned while they are typed.
    switch (clicked.Alignment) {
    case TAlignment::taRightJustify:
        m_editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case TAlignment::taCenter:
        m_editor->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    case TAlignment::taLeftJustify:
        m_editor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    }
    const bool yearBox = clicked.Name.compare(YearBoxOf(m_page->Name), Qt::CaseInsensitive) == 0;
    // The editor is shared, so the digit rule and the limit of 4 characters are set for the year
    // box and taken back for any other box.
    m_editor->setDigitsOnly(yearBox);
    m_editor->setMaxLength(yearBox ? 4
                                   : (m_definitionMaxLength > 0 ? m_definitionMaxLength : 32767));
    m_editor->setAccessibleName(BoxAccessibleName(*this, clicked));
    switch (clicked.Tag) {
    case FieldKindAmount:
        m_editor->setEditType(klvFloat);
        m_editor->setEditPrecision(2);
        break;
    case FieldKindWholeNumber:
        m_editor->setEditType(klvInteger);
        m_editor->setEditPrecision(0);
        break;
    default:
        m_editor->setEditType(klvString);
        m_editor->setEditPrecision(0);
        break;
    }
    // Shown before the focus is set, since a hidden widget cannot take the keyboard, and raised
    // above the other widgets on the sheet.
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::MouseFocusReason);
    // The click that opened the box was the page's, so the editor's first click is taken here:
    // the whole text is selected and the first character typed replaces it.
    m_editor->takeFirstClick();
    setFocusField(&clicked);
}

// Each mate goes back to its own ClearValue. This also happens when the click has just unticked
// the box.
void PageWindow::clearGroupOf(const TKLVEditField &clicked)
{
    for (const QString &mate : CheckBoxGroupMates(m_page->Name, clicked.Name)) {
        if (TKLVEditField *other = field(mate))
            other->setCaption(other->ClearValue);
    }
}

// Puts the text into the box being edited and does nothing if that box cannot be found. It does
// not store anything; the callers commit afterwards.
void PageWindow::writeEditorText(const QString &text)
{
    TKLVEditField *target = field(m_currentField);
    if (!target)
        return;
    QString value = text;
    if (target->Tag == FieldKindAmount || target->Tag == FieldKindWholeNumber) {
        // A blank amount or whole number becomes "0", except on the pages named above, where the
        // old value stays: emptying a box that shows 120 leaves 120 there. A blank entry in a text
        // box is kept as blank.
        if (text.trimmed().isEmpty()) {
            if (keepsTextOnBlankEntry(m_page->Name))
                return;
            value = u"0"_s;
        }
    }
    target->setCaption(value);
    m_sheet->update();
    NotifyBoxValue(*this, *target);
}

// Ends the edit on the page's own initiative, for instance when another box is clicked. Does
// nothing when no box is open.
void PageWindow::endEdit()
{
    if (m_currentField.isEmpty() || !m_editor)
        return;
    writeEditorText(m_editor->text());
    commit();
    // Hiding the focused editor ends the edit once more with the tidied text.
    m_editor->hide();
    // Cleared after the hide on purpose: with the name already empty, onEditorExit would return at
    // once and the tidied text would not be written.
    m_currentField.clear();
}

void PageWindow::onEditorExit()
{
    // Hiding the editor below can report another exit while this one is running; m_exiting stops
    // it from writing and committing again.
    if (m_exiting || m_currentField.isEmpty())
        return;
    m_exiting = true;
    writeEditorText(m_editor->text());
    commit();
    m_editor->hide();
    m_currentField.clear();
    m_exiting = false;
}

// Hands the action to the runner, which can treat it as one unit for undo. Without a runner, as
// after the area has cleared it, the action runs directly.
void PageWindow::runAction(const std::function<void()> &action)
{
    if (m_runAction)
        m_runAction(action);
    else
        action();
}

// Drops the edit without storing it. The name is cleared before the editor is hidden, so the exit
// this causes finds no box and writes nothing.
void PageWindow::forgetEdit()
{
    m_currentField.clear();
    if (m_editor)
        m_editor->hide();
    highlight(nullptr);
}

void PageWindow::setHintsBound(bool bound)
{
    m_hintsBound = bound;
    if (!bound)
        highlight(nullptr);
}

// showHint is the actual lock: clicks, tab order and highlight all test it, while the cursor
// merely shows it. A box locked under the mouse loses its highlight at once.
void PageWindow::setFieldOpen(TKLVEditField &target, bool open)
{
    target.setShowHint(open);
    target.Cursor = open ? u"crHandPoint"_s : u"crNo"_s;
    if (!open && m_highlighted == &target)
        highlight(nullptr);
}

void PageWindow::commit()
{
    if (m_commit)
        m_commit();
}

// Keeps at most one box highlighted: the one before is made transparent again before the new one
// is filled. Null just removes the highlight.
void PageWindow::highlight(TKLVEditField *target)
{
    if (target == m_highlighted)
        return;
    if (m_highlighted) {
        m_highlighted->Transparent = true;
        m_highlighted->Color = Colors::clWhite;
        m_sheet->update(sheetRect(*m_highlighted));
    }
    m_highlighted = target;
    if (target) {
        target->Transparent = false;
        target->Color = Colors::clAqua;
        m_sheet->update(sheetRect(*target));
    }
}

#include "desktop/pages/pagewindow.h"

#include "desktop/editor/klvedit.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/pagebehaviour.h"
#include "engine/pages/pagedefinition.h"
#include "engine/pages/painting.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int FieldKindText = 0;
constexpr int FieldKindAmount = 1;
constexpr int FieldKindCheckBox = 2;
constexpr int FieldKindWholeNumber = 3;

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

template<typename E, size_t N>
E enumFromName(const QString &name, const std::array<const char *, N> &names, E fallback)
{
    for (size_t i = 0; i < N; ++i) {
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return E(i);
    }
    return fallback;
}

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
    setMouseTracking(true);
    // A click on the sheet must not take the focus from the editor: the page ends edits itself.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageSheet::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(
        event->rect(),
        Colors::toQColor(m_window->page().colorProperty(u"Color"_s, Colors::clBtnFace)));
    if (const TKLVBand *band = m_window->page().band()) {
        painter.translate(band->Left, band->Top);
        band->paint(painter);
    }
}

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
    event->accept();
}

bool PageSheet::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        auto *field = dynamic_cast<TKLVEditField *>(m_window->elementAt(help->pos()));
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
    setObjectName(windowName);
    setWindowTitle(m_page->caption());
    const int maxWidth = m_page->integerProperty(u"Constraints.MaxWidth"_s, 817);
    setMaximumWidth(maxWidth);
    resize(std::min(maxWidth, m_page->integerProperty(u"Width"_s, 817)),
           m_page->integerProperty(u"Height"_s, 593));

    m_sheet = new PageSheet(this);
    QSize extent(m_page->integerProperty(u"HorzScrollBar.Range"_s, 0),
                 m_page->integerProperty(u"VertScrollBar.Range"_s, 0));
    if (const TKLVBand *band = m_page->band())
        extent = extent.expandedTo(QSize(band->Left + band->Width, band->Top + band->Height));
    m_sheet->setFixedSize(extent);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setWidget(m_sheet);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    const QString click = PageClickHandler(m_page->Name);
    if (!click.isEmpty())
        setHandler(click, [this](TKLVEditField &field) { clickField(field); });
    if (const TKLVEditDefinition *definition = m_page->editor())
        buildEditor(*definition);
}

PageWindow::~PageWindow()
{
    // The editor reports its exit while it is destroyed; the page is gone by then.
    if (m_editor)
        m_editor->disconnect(this);
}

std::unique_ptr<PageWindow> PageWindow::fromDefinition(const QString &pageName,
                                                       const QString &windowName, QString *error)
{
    DefinitionError failure;
    std::unique_ptr<TPageForm> page = LoadPage(pageName, &failure);
    if (!page) {
        if (error)
            *error = failure.message;
        return nullptr;
    }
    return std::make_unique<PageWindow>(std::move(page), windowName);
}

void PageWindow::buildEditor(const TKLVEditDefinition &definition)
{
    m_editor = new TKLVEdit(m_sheet);
    m_editor->setObjectName(definition.Name);
    // A click anywhere on the page hands the focus to the editor, not to the window around the
    // page (an MDI sub-window would take it and so end the edit on a click on a locked box).
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_editor);
    QRect bounds = definition.boundsRect();
    if (const TKLVBand *band = m_page->band())
        bounds.translate(band->Left, band->Top);
    m_editor->setGeometry(bounds);
    if (definition.textProperty(u"BorderStyle"_s) == u"bsNone"_s)
        m_editor->setFrame(false);
    const QString charCase = definition.textProperty(u"CharCase"_s);
    if (charCase == u"ecUpperCase"_s)
        m_editor->setCharCase(TKLVEdit::ecUpperCase);
    else if (charCase == u"ecLowerCase"_s)
        m_editor->setCharCase(TKLVEdit::ecLowerCase);
    const bool ownFont = !definition.booleanProperty(u"ParentFont"_s, true);
    const TFont font = ownFont
        ? definition.font()
        : (m_page->band() ? m_page->band()->effectiveFont() : m_page->font());
    m_editor->setFont(ScreenFont(font));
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
    m_editor->setAutoSelectAll(definition.booleanProperty(u"AutoSelectALL"_s, false));
    m_editor->setAdmitKey(definition.textProperty(u"AdmitKey"_s));
    m_editor->setValueInteger(definition.integerProperty(u"ValueInteger"_s, 0));
    const QString keyByTab = definition.textProperty(u"KeyByTab"_s, u"\t"_s);
    m_editor->setKeyByTab(keyByTab.isEmpty() ? QChar() : keyByTab.front());
    if (const int maxLength = definition.integerProperty(u"MaxLength"_s, 0); maxLength > 0)
        m_editor->setMaxLength(maxLength);
    m_editor->setText(definition.textProperty(u"Text"_s));
    m_editor->setVisible(definition.booleanProperty(u"Visible"_s, true));

    if (!definition.textProperty(u"OnExit"_s).isEmpty())
        connect(m_editor, &TKLVEdit::exited, this,
                [this] { runAction([this] { onEditorExit(); }); });
    if (!definition.textProperty(u"OnKeyPress"_s).isEmpty()) {
        m_editor->setOnKeyPress([this](QChar &key) {
            if (key == QChar(13))
                m_editor->hide(); // ends the edit through the editor's exit
        });
    }
    if (!definition.textProperty(u"OnKeyDown"_s).isEmpty()) {
        m_editor->setOnKeyDown([this](int &key, Qt::KeyboardModifiers shift) {
            if (m_keyDown)
                runAction([&] { m_keyDown(key, shift); });
        });
    }
}

TKLVEditField *PageWindow::field(const QString &name) const
{
    return dynamic_cast<TKLVEditField *>(m_page->findComponent(name));
}

QRect PageWindow::sheetRect(const TControlBase &element) const
{
    QRect rect = element.boundsRect();
    if (const TKLVBand *band = m_page->band())
        rect.translate(band->Left, band->Top);
    return rect;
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
        if (element && element->visible && sheetRect(*element).contains(sheetPoint))
            return element;
    }
    return nullptr;
}

void PageWindow::setHandler(const QString &name, FieldHandler handler)
{
    m_handlers.insert(name.toLower(), std::move(handler));
}

void PageWindow::sheetClicked(const QPoint &point)
{
    if (auto *clicked = dynamic_cast<TKLVEditField *>(elementAt(point)))
        runClickHandler(*clicked);
}

void PageWindow::runClickHandler(TKLVEditField &clicked)
{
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
    endEdit();
    m_currentField = clicked.Name;
    if (clicked.Tag == FieldKindCheckBox) {
        clicked.setCaption(ToggledCheckText(clicked.caption()));
        clearGroupOf(clicked);
        m_sheet->update();
        commit();
        m_currentField.clear();
        return;
    }
    if (!m_editor)
        return;
    const QRect at = sheetRect(clicked);
    m_editor->setGeometry(at.left(), at.top(), clicked.Width, m_editor->height());
    m_editor->setText(clicked.caption());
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
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::MouseFocusReason);
}

void PageWindow::clearGroupOf(const TKLVEditField &clicked)
{
    for (const QString &mate : CheckBoxGroupMates(m_page->Name, clicked.Name)) {
        if (TKLVEditField *other = field(mate))
            other->setCaption(other->ClearValue);
    }
}

void PageWindow::writeEditorText(const QString &text)
{
    TKLVEditField *target = field(m_currentField);
    if (!target)
        return;
    QString value = text;
    if (target->Tag == FieldKindAmount || target->Tag == FieldKindWholeNumber) {
        if (text.trimmed().isEmpty()) {
            if (keepsTextOnBlankEntry(m_page->Name))
                return;
            value = u"0"_s;
        }
    }
    target->setCaption(value);
    m_sheet->update();
}

void PageWindow::endEdit()
{
    if (m_currentField.isEmpty() || !m_editor)
        return;
    writeEditorText(m_editor->text());
    commit();
    // Hiding the focused editor ends the edit once more with the tidied text.
    m_editor->hide();
    m_currentField.clear();
}

void PageWindow::onEditorExit()
{
    if (m_exiting || m_currentField.isEmpty())
        return;
    m_exiting = true;
    writeEditorText(m_editor->text());
    commit();
    m_editor->hide();
    m_currentField.clear();
    m_exiting = false;
}

void PageWindow::runAction(const std::function<void()> &action)
{
    if (m_runAction)
        m_runAction(action);
    else
        action();
}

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

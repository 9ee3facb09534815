/*
 * Gives the boxes of a form page, which have no widgets of their own, an accessibility interface
 * each, so that a screen reader can name, read, focus and operate them. An installed factory wraps
 * the page's sheet, and that wrapper lists the boxes as its children, followed by the widgets
 * shown on the sheet. Names and descriptions are worked out at each request from the printed
 * labels, by text pattern and by distance on the sheet. A box interface keeps its field's name
 * rather than a pointer, and the sheet's wrapper keeps the ids of the box interfaces and deletes
 * them with itself. Focus and value notices reach a box through the same wrapper, so the factory
 * has to be installed first.
 */
#include "desktop/pages/pageaccessibility.h"

#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagewindow.h"
#include "engine/forms/fieldvalues.h"
#include "engine/forms/pagebehaviour.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QWindow>

#include <limits>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The Tag of a check box. rowCaptionOf tests the same value as a literal 2, so the two have to
// change together.
constexpr int FieldKindCheckBox = 2;

// "33" of "p33", "6" of "p6a".
QString boxNumber(const QString &fieldName)
{
    // Starts after the one-letter prefix: for "p33" end stops at 3 and mid(1, 2) gives "33".
    // Without a digit in second place, or with an empty name, the result is empty.
    qsizetype end = 1;
    while (end < fieldName.size() && fieldName.at(end).isDigit())
        ++end;
    return fieldName.mid(1, end - 1);
}

// Whatever follows the number: "a" for "p6a", nothing for "p33". If there is no number, it is the
// whole name after its first character.
QString letterOf(const QString &fieldName)
{
    return fieldName.mid(1 + boxNumber(fieldName).size());
}

// Labels and fields are measured by the same call, so the distances and overlaps below compare
// rectangles in one coordinate system.
QRect rectOf(const PageWindow &window, const TControlBase &element)
{
    return window.sheetRect(element);
}

// The band keeps ownership of the labels, so the list is for immediate use and not for storing. A
// page without a band gives an empty list, and the searches below then find no caption.
QList<const TKLVLabel *> labelsOf(const PageWindow &window)
{
    QList<const TKLVLabel *> labels;
    const TKLVBand *band = window.page().band();
    if (!band)
        return labels;
    for (const auto &child : band->children()) {
        auto *label = dynamic_cast<const TKLVLabel *>(child.get());
        // Fields are labels too; only the printed texts of the form count here.
        if (label && label->visible && !dynamic_cast<const TKLVField *>(label) &&
            !label->caption().trimmed().isEmpty())
            labels << label;
    }
    return labels;
}

const QRegularExpression &numberedCaption()
{
    // Group 1 is the number and group 2 the rest: "9. Nazwisko" gives "9" and "Nazwisko", "33."
    // gives "33" and an empty text. The dot also matches line breaks, so a caption of several
    // lines is captured whole.
    static const QRegularExpression pattern(u"^\\s*(\\d+)\\.\\s*(.*)$"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// The printed number of a box ("33." or "9. Nazwisko") nearest above or beside it.
const TKLVLabel *numberLabelOf(const PageWindow &window, const TKLVEditField &field,
                               const QList<const TKLVLabel *> &labels)
{
    // Compared as text and without the letter, so "p6" and "p6a" both look for a label numbered 6.
    // An empty number matches nothing, because the pattern demands a digit.
    const QString number = boxNumber(field.Name);
    const QRect box = rectOf(window, field);
    const TKLVLabel *best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (const TKLVLabel *label : labels) {
        const QRegularExpressionMatch match = numberedCaption().match(label->caption());
        if (!match.hasMatch() || match.captured(1) != number)
            continue;
        const QRect at = rectOf(window, *label);
        // Vertical offset of the centres plus horizontal offset of the left edges: a label 10
        // higher and 5 further left scores 15. On a tie the label that comes first in the band
        // stays.
        const int distance =
            std::abs(at.center().y() - box.center().y()) + std::abs(at.left() - box.left());
        if (distance < bestDistance) {
            best = label;
            bestDistance = distance;
        }
    }
    return best;
}

// The caption without its leading number and with line breaks and runs of spaces collapsed. A bare
// "33." becomes empty, which is how rowCaptionOf recognises a box numbered without a caption.
QString captionText(const TKLVLabel &label)
{
    const QRegularExpressionMatch match = numberedCaption().match(label.caption());
    QString text = match.hasMatch() ? match.captured(2) : label.caption();
    return text.simplified();
}

// True for "33.", "33" or a single lower-case letter a to z, once the outer spaces are gone; "9.
// Nazwisko" is not number-only.
bool isNumberOnly(const TKLVLabel &label)
{
    const QString text = label.caption().trimmed();
    static const QRegularExpression pattern(u"^(\\d+\\.|[a-z]|\\d+)$"_s);
    return pattern.match(text).hasMatch();
}

// In a table the caption of a box is its column's heading: the nearest text above the box that
// spans its column.
QString columnHeading(const PageWindow &window, const TKLVEditField &field,
                      const QList<const TKLVLabel *> &labels)
{
    const QRect box = rectOf(window, field);
    const TKLVLabel *best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (const TKLVLabel *label : labels) {
        // Units and answers printed over a box ("zł, gr", "nie") name no column.
        const QString text = captionText(*label);
        // The length is taken after the number has been removed, so "12. ab" counts as two
        // characters and is passed over.
        if (isNumberOnly(*label) || text.size() < 4 || text.contains(u"zł"_s))
            continue;
        const QRect at = rectOf(window, *label);
        // Only the label's centre has to lie within the box's width: over a box from 200 to 299 a
        // label centred at 250 qualifies, one centred at 320 does not, however wide it is.
        const bool overColumn = at.center().x() >= box.left() && at.center().x() <= box.right();
        // From the label's bottom edge down to the box's top edge. It is negative when the label
        // reaches into the box or lies below it, and such labels are dropped, as are those more
        // than 400 away.
        const int distance = box.top() - at.bottom();
        if (!overColumn || distance < 0 || distance > 400)
            continue;
        if (distance < bestDistance) {
            best = label;
            bestDistance = distance;
        }
    }
    return best ? captionText(*best) : QString();
}

// The texts printed left of the box on its line of the form (a table row's title).
QString rowCaption(const PageWindow &window, const TKLVEditField &field, const QRect &rowSpan,
                   const QList<const TKLVLabel *> &labels)
{
    QList<const TKLVLabel *> row;
    for (const TKLVLabel *label : labels) {
        const QRect at = rectOf(window, *label);
        // A label counts only if it ends before the box begins; one that overlaps the box
        // horizontally is left out.
        if (isNumberOnly(*label) || at.right() >= rectOf(window, field).left())
            continue;
        // Any vertical overlap with the span is enough, so a title of several lines beside a low
        // box is still taken.
        if (at.bottom() < rowSpan.top() || at.top() > rowSpan.bottom())
            continue;
        row << label;
    }
    // Reading order, top to bottom and then left to right. The tops are compared exactly, so a
    // label at top 99 comes before one at top 100 even if it stands further right.
    std::sort(row.begin(), row.end(), [&](const TKLVLabel *a, const TKLVLabel *b) {
        const QRect ra = rectOf(window, *a);
        const QRect rb = rectOf(window, *b);
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    QStringList texts;
    for (const TKLVLabel *label : row)
        texts << captionText(*label);
    return texts.join(u' ').simplified();
}

// The row's text of a box numbered without a caption (a table's row, or a line of its own).
QString rowCaptionOf(const PageWindow &window, const TKLVEditField &field,
                     const QList<const TKLVLabel *> &labels)
{
    // Applies only when the box has a number label that carries nothing but the number. A check
    // box is excluded because its text comes from optionCaption.
    const TKLVLabel *number = numberLabelOf(window, field, labels);
    if (!number || !captionText(*number).isEmpty() || field.Tag == 2)
        return {};
    // The number may stand higher than the box, so the row covers both: a number at 100 to 110 and
    // a box at 112 to 130 give a span of 100 to 130.
    const QRect span = rectOf(window, *number).united(rectOf(window, field));
    return rowCaption(window, field, span, labels);
}

// The text printed right beside a check box ("1. indywidualnie").
QString optionCaption(const PageWindow &window, const TKLVEditField &field,
                      const QList<const TKLVLabel *> &labels)
{
    const QRect box = rectOf(window, field);
    const TKLVLabel *best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (const TKLVLabel *label : labels) {
        const QRect at = rectOf(window, *label);
        const int gap = at.left() - box.right();
        // The label may overlap the box's right edge by 2 or start up to 60 beyond it, with the
        // centres at most 8 apart in height. A box ending at 119 and a label starting at 125 have
        // a gap of 6.
        if (gap < -2 || gap > 60 || std::abs(at.center().y() - box.center().y()) > 8)
            continue;
        if (gap < bestDistance) {
            best = label;
            bestDistance = gap;
        }
    }
    // The option's own number stays in the text, unlike in captionText.
    return best ? best->caption().simplified() : QString();
}

// A box with its hint shown is open, whatever its cursor. Of the others, the cursor text separates
// the locked from the computed, so each box is exactly one of open, locked or computed.
bool isLocked(const TKLVEditField &field)
{
    return !field.showHint() && (field.Cursor == u"crNo"_s || field.Cursor == u"-18"_s);
}

bool isComputed(const TKLVEditField &field)
{
    return !field.showHint() && !isLocked(field);
}

// The markers on the sheet next to a box, by their kind ("Uwaga", "Przeniesienie").
QStringList markersOf(const PageWindow &window, const TKLVEditField &field)
{
    QStringList kinds;
    for (QWidget *child : window.sheet()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Visibility is judged relative to the sheet, so markers count even while the page itself
        // is not on screen.
        if (!child->isVisibleTo(window.sheet()))
            continue;
        const QString marked = child->property(MarkedFieldProperty).toString();
        if (marked.compare(field.Name, Qt::CaseInsensitive) == 0)
            kinds << child->property(MarkerKindProperty).toString();
    }
    return kinds;
}

class PageSheetAccessible;

// One box of a page: no widget of its own, so the sheet's interface makes and keeps it.
class BoxAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    BoxAccessible(PageSheet *sheet, const QString &fieldName) : m_sheet(sheet), m_field(fieldName)
    { }

    bool isValid() const override { return m_sheet && field(); }
    // No QObject stands behind a box, so the events at the end of the file are built from the
    // interface instead of an object.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_sheet ? m_sheet->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_sheet ? QAccessible::queryAccessibleInterface(m_sheet.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        const TKLVEditField *box = field();
        if (!box)
            return {};
        switch (t) {
        case QAccessible::Name:
            return BoxAccessibleName(*m_sheet->pageWindow(), *box);
        case QAccessible::Value:
            return BoxAccessibleValue(*box);
        case QAccessible::Description:
            return BoxAccessibleDescription(*m_sheet->pageWindow(), *box);
        default:
            return {};
        }
    }
    // Text set through the interface is ignored; a box is changed by way of the actions below.
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        const TKLVEditField *box = field();
        if (!box)
            return {};
        const QRect at = m_sheet->pageWindow()->sheetRect(*box);
        // Only the corner needs mapping to the screen; the size is already in the sheet's own
        // units.
        return QRect(m_sheet->mapToGlobal(at.topLeft()), at.size());
    }

    QAccessible::Role role() const override
    {
        const TKLVEditField *box = field();
        if (!box)
            return QAccessible::NoRole;
        if (box->Tag == FieldKindCheckBox)
            return QAccessible::CheckBox;
        // A locked box keeps the role of an editable one, and state() reports it as disabled and
        // read-only; only a computed box becomes static text.
        return isComputed(*box) ? QAccessible::StaticText : QAccessible::EditableText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const TKLVEditField *box = field();
        if (!box) {
            state.invalid = true;
            return state;
        }
        PageWindow *window = m_sheet->pageWindow();
        const bool open = box->showHint();
        state.focusable = open;
        // Needs the focus on the sheet itself. While the editor holds it, no box reports focus and
        // focusChild() answers with the editor.
        state.focused = open && window->focusField() == box && m_sheet->hasFocus();
        state.readOnly = !open;
        // A locked box (the spouse's boxes of an individual return) cannot be used for now.
        state.disabled = isLocked(*box);
        state.editable = open && box->Tag != FieldKindCheckBox;
        if (box->Tag == FieldKindCheckBox) {
            state.checkable = true;
            state.checked = IsChecked(box->caption());
        }
        // The visible region is clipped by the surrounding widgets, so a box scrolled out of view
        // counts as offscreen.
        state.offscreen = !m_sheet->visibleRegion().intersects(window->sheetRect(*box));
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // QAccessibleActionInterface: a check box toggles, an open box opens its editor.
    QStringList actionNames() const override
    {
        const TKLVEditField *box = field();
        if (!box || !box->showHint())
            return {};
        return {box->Tag == FieldKindCheckBox ? toggleAction() : pressAction(), setFocusAction()};
    }
    void doAction(const QString &actionName) override
    {
        TKLVEditField *box = field();
        if (!box || !box->showHint())
            return;
        PageWindow *window = m_sheet->pageWindow();
        // Comes before both branches because the calls below take no box and rely on the page's
        // focus field. An unknown action name therefore still moves that field.
        window->setFocusField(box);
        if (actionName == setFocusAction())
            window->focusFirstBox();
        else if (actionName == toggleAction() || actionName == pressAction())
            window->openFocusedBox();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // Looked up afresh at each use, so no field pointer is kept between calls. Null when the sheet
    // is gone or the page has no field of that name, which is why callers test the result first.
    TKLVEditField *field() const
    {
        return m_sheet ? m_sheet->pageWindow()->field(m_field) : nullptr;
    }

private:
    // The interface may outlive the sheet; the guarded pointer then turns null and isValid()
    // becomes false.
    QPointer<PageSheet> m_sheet;
    QString m_field;
};

// The sheet of a page: its boxes in the keyboard's order (then the boxes the keyboard does not
// reach, computed ones among them), then its widgets (the open editor, the markers).
class PageSheetAccessible : public QAccessibleWidget
{
public:
    explicit PageSheetAccessible(PageSheet *sheet) : QAccessibleWidget(sheet, QAccessible::Form) { }

    ~PageSheetAccessible() override
    {
        // The boxes have no QObject whose destruction would remove their interfaces, so they are
        // deleted here by id.
        for (const QAccessible::Id id : std::as_const(m_boxes))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because the factory creates this class only for a PageSheet.
    PageSheet *sheet() const { return static_cast<PageSheet *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return sheet()->pageWindow()->windowTitle();
        return QAccessibleWidget::text(t);
    }

    QList<TKLVEditField *> boxes() const
    {
        PageWindow *window = sheet()->pageWindow();
        const QList<TKLVEditField *> all = window->page().editFields();
        QStringList names;
        for (const TKLVEditField *field : all)
            names << field->Name;
        QList<TKLVEditField *> ordered;
        // The keyboard's order comes first; the second loop adds the remaining visible boxes in
        // the page's own order. The contains() tests keep a box from appearing twice, which would
        // give it two child indexes.
        for (const QString &name : PageTabOrder(window->pageName(), names)) {
            TKLVEditField *field = window->field(name);
            if (field && field->visible && !ordered.contains(field))
                ordered << field;
        }
        for (TKLVEditField *field : all) {
            if (field->visible && !ordered.contains(field))
                ordered << field;
        }
        return ordered;
    }

    QList<QWidget *> widgets() const
    {
        QList<QWidget *> shown;
        for (QWidget *child : sheet()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisibleTo(sheet()))
                shown << child;
        }
        return shown;
    }

    BoxAccessible *boxInterface(const TKLVEditField &field) const
    {
        const auto known = m_boxes.constFind(field.Name);
        if (known != m_boxes.constEnd()) {
            // Null when the interface behind a remembered id has been deleted meanwhile; a new one
            // is then made and its id replaces the old. The cast holds because only BoxAccessible
            // ids enter the table.
            if (auto *iface =
                    static_cast<BoxAccessible *>(QAccessible::accessibleInterface(*known)))
                return iface;
        }
        auto *iface = new BoxAccessible(sheet(), field.Name);
        // Registering hands the interface to Qt, which keeps it until it is deleted by id.
        m_boxes.insert(field.Name, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    // child() and indexOfChild() must number the children in the same way: boxes first, then
    // widgets. The lists are rebuilt at each call, so an index is good only until a box or widget
    // is shown or hidden.
    int childCount() const override { return int(boxes().size() + widgets().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<TKLVEditField *> fields = boxes();
        if (index < 0)
            return nullptr;
        if (index < fields.size())
            return boxInterface(*fields.at(index));
        const QList<QWidget *> shown = widgets();
        // With 40 boxes and 2 widgets, index 41 becomes 1, the second widget, and 42 is past the
        // end and gives null.
        const qsizetype at = index - fields.size();
        return at < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(at)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const QList<TKLVEditField *> fields = boxes();
        for (int i = 0; i < fields.size(); ++i) {
            // Only looks up and never creates: a box without a registered interface cannot be the
            // child asked about.
            const auto known = m_boxes.constFind(fields.at(i)->Name);
            if (known != m_boxes.constEnd() && QAccessible::accessibleInterface(*known) == child)
                return i;
        }
        const QList<QWidget *> shown = widgets();
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i) == child->object())
                return int(fields.size()) + i;
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint point = sheet()->mapFromGlobal(QPoint(x, y));
        // Widgets are tried before boxes because they lie over them: a point on the open editor
        // has to give the editor, not the box beneath.
        for (QWidget *shown : widgets()) {
            if (shown->geometry().contains(point))
                return QAccessible::queryAccessibleInterface(shown);
        }
        // An element that is not an edit field, such as a printed label, gives null, as does an
        // empty spot.
        if (auto *field = dynamic_cast<TKLVEditField *>(sheet()->pageWindow()->elementAt(point)))
            return boxInterface(*field);
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        PageWindow *window = sheet()->pageWindow();
        // The editor is asked first, then the other widgets; the page's focus field counts only
        // while the sheet itself has the keyboard.
        if (TKLVEdit *editor = window->editor(); editor && editor->hasFocus())
            return QAccessible::queryAccessibleInterface(editor);
        for (QWidget *shown : widgets()) {
            if (shown->hasFocus())
                return QAccessible::queryAccessibleInterface(shown);
        }
        if (sheet()->hasFocus() && window->focusField())
            return boxInterface(*window->focusField());
        return nullptr;
    }

private:
    // Mutable because the const queries create box interfaces on first demand.
    mutable QHash<QString, QAccessible::Id> m_boxes;
};

QAccessibleInterface *pageAccessibleFactory(const QString &className, QObject *object)
{
    if (className == u"PageSheet"_s) {
        if (auto *sheet = qobject_cast<PageSheet *>(object))
            return new PageSheetAccessible(sheet);
    }
    // Null tells Qt that this factory does not handle the class, so others can be tried.
    return nullptr;
}

BoxAccessible *boxInterfaceOf(PageWindow &window, const TKLVEditField &field)
{
    // The cast fails if the sheet's interface came from elsewhere, for instance before the factory
    // was installed; the notices then do nothing.
    auto *sheet =
        dynamic_cast<PageSheetAccessible *>(QAccessible::queryAccessibleInterface(window.sheet()));
    return sheet ? sheet->boxInterface(field) : nullptr;
}

} // namespace

QString BoxAccessibleName(const PageWindow &window, const TKLVEditField &field)
{
    const QList<const TKLVLabel *> labels = labelsOf(window);
    const QString number = boxNumber(field.Name);
    // "p6a" gives "poz. 6a"; a name without a number is used whole.
    QString name = u"poz. "_s + (number.isEmpty() ? field.Name : number + letterOf(field.Name));
    QString caption;
    if (const TKLVLabel *label = numberLabelOf(window, field, labels))
        caption = captionText(*label);
    if (field.Tag == FieldKindCheckBox) {
        const QString option = optionCaption(window, field, labels);
        // The colon goes because one is added again when the option is joined: "9. Status:" with
        // the option "1. indywidualnie" ends as "poz. 9, Status: 1. indywidualnie".
        if (caption.endsWith(u':'))
            caption.chop(1);
        if (!option.isEmpty())
            caption = caption.isEmpty() ? option : caption + u": "_s + option;
    } else if (caption.isEmpty()) {
        caption = columnHeading(window, field, labels);
        // A box of its own row without a heading is named by the row's text.
        if (caption.isEmpty())
            caption = rowCaptionOf(window, field, labels);
    }
    if (!caption.isEmpty())
        name += u", "_s + caption;
    return name;
}

QString BoxAccessibleDescription(const PageWindow &window, const TKLVEditField &field)
{
    const QList<const TKLVLabel *> labels = labelsOf(window);
    QStringList parts;
    const QString row = rowCaptionOf(window, field, labels);
    // The row's text, unless it is the name already.
    if (!row.isEmpty() && !BoxAccessibleName(window, field).endsWith(row))
        parts << row;
    if (isLocked(field))
        parts << u"pole zablokowane"_s;
    else if (isComputed(field))
        parts << u"pole wyliczane"_s;
    // Each known kind adds its own part, so a box with several markers lists them all; other kinds
    // add nothing.
    const QStringList markers = markersOf(window, field);
    if (markers.contains(u"Uwaga"_s))
        parts << u"komunikat w panelu komunikatów"_s;
    if (markers.contains(u"Przeniesienie"_s))
        parts << u"kwotę można przenieść z załącznika (Ctrl+I)"_s;
    if (markers.contains(u"Informacja"_s))
        parts << u"informacja (Ctrl+I)"_s;
    return parts.join(u"; "_s);
}

// Used both for the value a reader asks for and for the one sent by NotifyBoxValue, so the two
// agree.
QString BoxAccessibleValue(const TKLVEditField &field)
{
    if (field.Tag == FieldKindCheckBox)
        return IsChecked(field.caption()) ? u"zaznaczone"_s : u"niezaznaczone"_s;
    return field.caption().trimmed();
}

void NotifyBoxFocus(PageWindow &window, TKLVEditField *field)
{
    // Not only when a platform reader is on: an update handler (a test, a bridge) listens too.
    if (!field)
        return;
    if (BoxAccessible *box = boxInterfaceOf(window, *field)) {
        QAccessibleEvent event(box, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void NotifyBoxValue(PageWindow &window, TKLVEditField &field)
{
    if (BoxAccessible *box = boxInterfaceOf(window, field)) {
        // Carries the caption as it stands now, so the call belongs after the field has taken its
        // new value.
        QAccessibleValueChangeEvent event(box, BoxAccessibleValue(field));
        QAccessible::updateAccessibility(&event);
    }
}

void InstallPageAccessibility()
{
    static std::once_flag installed;
    // Repeated calls are harmless. The first must come before a sheet's interface is requested,
    // since Qt keeps the interface it has made for an object.
    std::call_once(installed, [] { QAccessible::installFactory(pageAccessibleFactory); });
}

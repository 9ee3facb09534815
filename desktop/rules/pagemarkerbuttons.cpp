#include "desktop/rules/pagemarkerbuttons.h"

#include "desktop/pages/pageaccessibility.h"
#include "desktop/pages/pagewindow.h"

#include <QKeyEvent>
#include <QScrollArea>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QColor captionColour(const QString &caption, const QColor &fallback)
{
    if (caption.size() != 1)
        return Qt::black;
    switch (caption.front().unicode()) {
    case u'!':
        return Qt::red;
    case u'?':
        return Qt::green;
    case u'i':
        return Qt::blue;
    default:
        return fallback;
    }
}

} // namespace

TMarkerButton::TMarkerButton(int tag, const QString &caption, const QString &hint, QWidget *parent)
    : QPushButton(caption, parent), m_tag(tag), m_hint(hint)
{
    setFlat(true);
    // Markers stay out of the Tab order of the page, which belongs to the boxes, and a click on
    // one leaves the editor alone; FocusNextMarker gives them the focus from the keyboard.
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    QFont font(u"Arial"_s, 10);
    font.setBold(true);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText,
                     captionColour(caption, colours.color(QPalette::ButtonText)));
    // A flat button is only its caption; a pale face keeps it readable over the sheet's print.
    colours.setColor(QPalette::Button, QColor(0xFF, 0xFF, 0xE1));
    colours.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    setPalette(colours);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    // The tooltip is the part of the hint before "|": "Przeniesienie", "Informacja", "Uwaga".
    setToolTip(hint.section(u'|', 0, 0));
    setAccessibleName(hint.section(u'|', 0, 0));
    setProperty(MarkerKindProperty, hint.section(u'|', 0, 0));
    connect(this, &QPushButton::clicked, this, &TMarkerButton::runHandler);
}

void TMarkerButton::setFieldName(const QString &field)
{
    m_field = field;
    // What the page's accessible tree reads: the box marked, and the description that a reader
    // says with the marker ("Uwaga" with the box's number).
    setProperty(MarkedFieldProperty, field);
    setAccessibleDescription(field.isEmpty() ? QString() : u"poz. "_s + field.mid(1));
}

void TMarkerButton::remove()
{
    m_removed = true;
    m_handler = {};
    hide();
    deleteLater();
}

void TMarkerButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TMarkerButton::runHandler()
{
    // The handler may remove this marker; keep a copy to finish the call with.
    if (ClickHandler handler = m_handler)
        handler(*this);
}

TMarkerButton *AddMarker(const QRect &bounds, PageWindow &window, int tag,
                         TMarkerButton::ClickHandler click, const QString &hint,
                         const QString &caption)
{
    auto *marker = new TMarkerButton(tag, caption, hint, window.sheet());
    marker->setGeometry(bounds);
    marker->setClickHandler(std::move(click));
    marker->show();
    marker->raise();
    return marker;
}

void RemoveMarkers(PageWindow &window, int tag)
{
    for (TMarkerButton *marker : MarkersOf(window, tag))
        marker->remove();
}

QList<TMarkerButton *> MarkersOf(const PageWindow &window, int tag)
{
    QList<TMarkerButton *> markers;
    const QList<TMarkerButton *> children =
        window.sheet()->findChildren<TMarkerButton *>(Qt::FindDirectChildrenOnly);
    for (TMarkerButton *marker : children) {
        if (marker->tag() == tag && !marker->removed())
            markers.append(marker);
    }
    return markers;
}

TMarkerButton *MarkerOfField(const PageWindow &window, int tag, const QString &field)
{
    for (TMarkerButton *marker : MarkersOf(window, tag)) {
        if (marker->fieldName().compare(field, Qt::CaseInsensitive) == 0)
            return marker;
    }
    return nullptr;
}

QList<QRect> MarkerObstacles(const PageWindow &window)
{
    QList<QRect> obstacles;
    const TKLVBand *band = window.page().band();
    if (!band)
        return obstacles;
    for (const auto &child : band->children()) {
        const auto *label = dynamic_cast<const TKLVLabel *>(child.get());
        if (!label || !label->visible)
            continue;
        // A value (a field) takes its whole box, filled or not; a printed text what it shows.
        if (!dynamic_cast<const TKLVField *>(label) && label->caption().trimmed().isEmpty())
            continue;
        obstacles << window.sheetRect(*label);
    }
    return obstacles;
}

std::optional<QRect> MarkerBoundsNextTo(const PageWindow &window, const QString &field, int xOffset)
{
    const TKLVEditField *box = window.field(field);
    if (!box)
        return std::nullopt;
    const QRect value = window.sheetRect(*box);
    const TKLVBand *band = window.page().band();
    const QRect sheet =
        band ? QRect(band->Left, band->Top, band->Width, band->Height) : window.sheet()->rect();

    // The frame drawn around the box: the smallest shape that holds the value.
    QRect frame;
    if (band) {
        for (const auto &child : band->children()) {
            const auto *shape = dynamic_cast<const TKLVShape *>(child.get());
            if (!shape || !shape->visible)
                continue;
            const QRect rect = window.sheetRect(*shape);
            if (rect.contains(value.center()) && rect.width() >= value.width() &&
                rect.height() >= value.height() &&
                (frame.isNull() || rect.width() * rect.height() < frame.width() * frame.height()))
                frame = rect;
        }
    }

    QList<QRect> obstacles = MarkerObstacles(window);
    for (const int tag : {MessageMarkerTag, RuleMarkerTag}) {
        for (const TMarkerButton *marker : MarkersOf(window, tag))
            obstacles << marker->geometry();
    }
    const auto free = [&](const QRect &spot) {
        if (!sheet.contains(spot))
            return false;
        return std::none_of(obstacles.begin(), obstacles.end(),
                            [&](const QRect &taken) { return taken.intersects(spot); });
    };

    constexpr int s = MarkerSize;
    QList<QRect> candidates;
    if (!frame.isNull()) {
        // A second marker of the same box stands beside the first one.
        candidates << QRect(frame.right() - s, frame.top() + 1, s, s)
                   << QRect(value.right() + 2, value.top(), s, s)
                   << QRect(frame.right() + 2, value.top(), s, s)
                   << QRect(frame.left() - s - 2, value.top(), s, s)
                   << QRect(frame.right() + s + 4, value.top(), s, s)
                   << QRect(frame.left() - 2 * s - 4, value.top(), s, s);
    } else {
        candidates << QRect(value.right() + 2, value.top(), s, s)
                   << QRect(value.left() - s - 2, value.top(), s, s);
    }
    // Above the value, from its right end leftwards: in a box's caption line, clear of its text.
    for (int x = value.right() - s; x >= value.left() - s; x -= 4)
        candidates << QRect(x, value.top() - s, s, s);
    for (const QRect &spot : std::as_const(candidates)) {
        if (free(spot))
            return spot;
    }
    return QRect(value.left() + xOffset, value.top() - s, s, s);
}

bool FocusNextMarker(PageWindow &window, bool backward)
{
    QList<TMarkerButton *> markers;
    for (int tag : {MessageMarkerTag, RuleMarkerTag}) {
        for (TMarkerButton *marker : MarkersOf(window, tag)) {
            if (marker->isVisible())
                markers.append(marker);
        }
    }
    if (markers.isEmpty())
        return false;
    // Reading order of the sheet: top to bottom, then left to right.
    std::stable_sort(markers.begin(), markers.end(), [](TMarkerButton *a, TMarkerButton *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    const auto current = std::find(markers.begin(), markers.end(), window.focusWidget());
    qsizetype next = 0;
    if (current != markers.end()) {
        const qsizetype at = current - markers.begin();
        next = (at + (backward ? markers.size() - 1 : 1)) % markers.size();
    } else if (backward) {
        next = markers.size() - 1;
    }
    TMarkerButton *target = markers.at(next);
    target->setFocus(Qt::ShortcutFocusReason);
    window.scrollArea()->ensureWidgetVisible(target, 40, 40);
    return true;
}

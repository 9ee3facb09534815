#pragma once

// The small flat buttons next to the boxes of a page: "i" for the rules of the page, "!" for the
// boxes the message panel names. They are children of the painted sheet, so they scroll with it.

#include <QPushButton>

#include <functional>
#include <optional>

class PageWindow;

// Markers of the message panel and of the rules; RemoveMarkers takes away one kind at a time.
constexpr int MessageMarkerTag = 90;
constexpr int RuleMarkerTag = 91;

class TMarkerButton : public QPushButton
{
    Q_OBJECT

public:
    using ClickHandler = std::function<void(TMarkerButton &marker)>;

    TMarkerButton(int tag, const QString &caption, const QString &hint, QWidget *parent);

    int tag() const { return m_tag; }
    // What the marker stands for: a rule string, "Informacja|" and a text, or "Uwaga|-1".
    const QString &hint() const { return m_hint; }
    // The box the marker sits next to ("p64").
    const QString &fieldName() const { return m_field; }
    void setFieldName(const QString &field);

    void setClickHandler(ClickHandler handler) { m_handler = std::move(handler); }
    bool removed() const { return m_removed; }
    // Hides the marker and lets it go once the event that removed it is over: a marker is often
    // removed from inside its own click.
    void remove();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void runHandler();

    int m_tag;
    QString m_hint;
    QString m_field;
    ClickHandler m_handler;
    bool m_removed = false;
};

// A marker with the given bounds (sheet coordinates) on the sheet of window.
TMarkerButton *AddMarker(const QRect &bounds, PageWindow &window, int tag,
                         TMarkerButton::ClickHandler click, const QString &hint,
                         const QString &caption);
// Takes away every marker of that tag from the window.
void RemoveMarkers(PageWindow &window, int tag);
// The markers of that tag still on the window, in the order they were placed.
QList<TMarkerButton *> MarkersOf(const PageWindow &window, int tag);
// The marker of that tag next to a box, or nullptr.
TMarkerButton *MarkerOfField(const PageWindow &window, int tag, const QString &field);

// Where a marker next to a box goes, 20 by 20 on the sheet: a spot that covers none of the
// page's printed texts (box numbers, captions), no box's value and no other marker, tried in
// this order: the free top-right corner of the box's frame, beside the value inside the frame,
// right or left outside the frame, above the value. When none is free it stands above the box,
// xOffset right of its left edge. Nothing when the window has no such box.
std::optional<QRect> MarkerBoundsNextTo(const PageWindow &window, const QString &field,
                                        int xOffset);
constexpr int RuleMarkerOffset = 30;
constexpr int MessageMarkerOffset = 10;
constexpr int MarkerSize = 20;
// What a marker must leave uncovered: the page's printed texts and every box's value area, in
// sheet coordinates.
QList<QRect> MarkerObstacles(const PageWindow &window);

// Keyboard reach: the marker after the one that has the focus (or the first) gets the focus and
// is scrolled into view; false when the page has none. Space or Enter then clicks it.
bool FocusNextMarker(PageWindow &window, bool backward = false);

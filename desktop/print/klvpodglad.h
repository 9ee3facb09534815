#pragma once

// The page display of the preview: one recorded page picture scaled to a zoom, in a scrolling
// area, with the zoom steps of the mouse and the printing of the pictures.

#include "engine/print/klvprinter.h"

#include <QCursor>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <vector>

class TPageForm;
class QMouseEvent;

// The magnifier cursors, drawn here: "LUPA" and "LUPA50" ... "LUPA200".
QCursor MagnifierCursor(const QString &name);

class TKLVPodglad : public QScrollArea
{
    Q_OBJECT

public:
    explicit TKLVPodglad(QWidget *parent = nullptr);
    ~TKLVPodglad() override;

    TPages &pages() { return m_pages; }
    // The reports of the pages, in page order; shared with the page list.
    const std::vector<std::shared_ptr<TPageForm>> &reports() const { return m_reports; }
    void addReport(std::shared_ptr<TPageForm> report);

    int PageCount() const { return m_pages.count(); }
    int currentPage() const { return m_page; }
    int zoom() const { return m_zoom; }
    bool isPrinting() const { return m_printing; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    void GoToPage(int page);
    void FirstPage() { GoToPage(1); }
    void ResetView();
    void LastPage();
    void NextPage();
    void PreviousPage();
    void SetZoom(int zoom);
    // One step along the mouse's zooms (50 to 200): up for a positive direction, else down; a
    // zoom outside the steps, or at their end, stays.
    void ZoomStep(int direction);
    // Pictures from .. to (1-based) as one job on the device; the job ends even after an error.
    void PrintPictures(int from, int to, PrinterDevice &device, TPrinterOrientation orientation);

    // The paint area, where the page is drawn (and where the mouse zooms).
    QWidget *paintArea() const { return m_area; }
    void setMouseDownHandler(std::function<void(QMouseEvent *)> handler)
    {
        m_mouseDown = std::move(handler);
    }

signals:
    void pageChanged();

private:
    friend class PodgladArea;
    void paintPage(QPainter &painter);
    void areaPressed(QMouseEvent *event);
    void relayout();
    QSize pageSize() const;

    QWidget *m_canvas;
    QWidget *m_area;
    TPages m_pages;
    std::vector<std::shared_ptr<TPageForm>> m_reports;
    int m_page = 1;
    int m_zoom = 74;
    bool m_printing = false;
    QString m_title;
    std::function<void(QMouseEvent *)> m_mouseDown;
};

/*
 * Shows one recorded page at a time on a white area inside a scroll area, zooms it with the mouse
 * and prints the same recorded pictures on a paged device. A page move sets m_page and only
 * repaints, while a zoom change goes through relayout, which resizes the area first. Painting and
 * printing both end in play() on the recorded page, each with its own target rectangle. Page
 * numbers count from 1, so the index into m_pages is one less.
 */
#include "desktop/print/klvpodglad.h"

#include "engine/print/klvrep.h"

#include "engine/pages/elements.h"

#include <QHash>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Kept in ascending order, since ZoomStep takes the neighbour in this table as the next zoom.
// paintPage lists the same values for its cursors, so a new step belongs in both places.
constexpr int zoomSteps[] = {50, 75, 100, 150, 200};

QCursor drawMagnifier(const QString &label)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(29, 29));
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.setPen(Qt::black);
    if (label.isEmpty()) {
        p.drawLine(QPointF(7, 12), QPointF(17, 12));
        p.drawLine(QPointF(12, 7), QPointF(12, 17));
    } else {
        QFont font(u"Liberation Sans"_s);
        // A label of three digits, as "200", takes the smaller size to fit the 20-pixel lens.
        font.setPixelSize(label.size() > 2 ? 8 : 9);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, label);
    }
    p.end();
    // The hot spot is the middle of the lens, which spans 2 to 22 on both axes.
    return QCursor(pixmap, 12, 12);
}

} // namespace

// Each name is drawn once and then served from the static table. The label is what follows "LUPA":
// "LUPA150" gives "150", while plain "LUPA" gives an empty label and so a plus sign. Pixmaps need
// the application object, so the first call must come after it exists.
QCursor MagnifierCursor(const QString &name)
{
    static QHash<QString, QCursor> cursors;
    const auto it = cursors.constFind(name);
    if (it != cursors.constEnd())
        return *it;
    const QString label = name.startsWith(u"LUPA"_s) ? name.mid(4) : QString();
    return *cursors.insert(name, drawMagnifier(label));
}

// The white paint area: draws the current page, hands mouse presses to the control.
class PodgladArea : public QWidget
{
public:
    PodgladArea(TKLVPodglad *owner, QWidget *parent) : QWidget(parent), m_owner(owner)
    {
        setObjectName(u"PaintArea"_s);
        setAutoFillBackground(false);
        setCursor(MagnifierCursor(u"LUPA"_s));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_owner->paintPage(painter);
    }
    void mousePressEvent(QMouseEvent *event) override { m_owner->areaPressed(event); }

private:
    TKLVPodglad *m_owner;
};

TKLVPodglad::TKLVPodglad(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(u"OknoPodglad"_s);
    setWidgetResizable(false);
    m_canvas = new QWidget;
    m_canvas->setObjectName(u"PodgladCanvas"_s);
    m_area = new PodgladArea(this, m_canvas);
    // Holds only until relayout below works out the real geometry.
    m_area->setGeometry(15, 15, 823, 1164);
    setWidget(m_canvas);
    relayout();
}

TKLVPodglad::~TKLVPodglad() = default;

void TKLVPodglad::addReport(std::shared_ptr<TPageForm> report)
{
    m_reports.push_back(std::move(report));
}

QSize TKLVPodglad::pageSize() const
{
    // The size the pages were recorded at (the preview metrics of the printer object).
    if (const TDrawMetaFile *first = m_pages.at(0))
        return first->size();
    // The constructor lays out before any page is recorded, so a size is needed without one.
    const TKLVPrinter printer;
    return QSize(printer.PageWidth(), printer.PageHeight());
}

// A page 800 wide at zoom 75 becomes 600. In a viewport of 1000 the left edge is (1000 - 600 - 30)
// / 2 = 185; in one of 620 it stays at 15 and the canvas, 630 wide, scrolls.
void TKLVPodglad::relayout()
{
    const QSize page = pageSize();
    const int w = int(std::nearbyint(page.width() * m_zoom / 100.0));
    const int h = int(std::nearbyint(page.height() * m_zoom / 100.0));
    int left = 15;
    if (!(viewport()->width() - 30 < w))
        left = int(std::nearbyint((viewport()->width() - w - 30) / 2.0));
    m_area->setGeometry(left, 15, w, h);
    m_canvas->resize(std::max(w + 30, left + w + 15), h + 30);
    m_area->update();
}

void TKLVPodglad::paintPage(QPainter &painter)
{
    painter.fillRect(m_area->rect(), Qt::white);
    // m_page is 1 even while there are no pages, so it is checked before it serves as an index;
    // the area then stays white.
    if (m_page < 1 || m_page > PageCount())
        return;
    // A zoom outside these steps, such as the initial 74, leaves the cursor as it was.
    switch (m_zoom) {
    case 50:
    case 75:
    case 100:
    case 150:
    case 200:
        m_area->setCursor(MagnifierCursor(u"LUPA%1"_s.arg(m_zoom)));
        break;
    default:
        break;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_pages.at(m_page - 1)->play(painter, QRectF(m_area->rect()));
}

void TKLVPodglad::ZoomStep(int direction)
{
    const auto *at = std::find(std::begin(zoomSteps), std::end(zoomSteps), m_zoom);
    if (at == std::end(zoomSteps))
        return;
    if (direction > 0 && at + 1 != std::end(zoomSteps))
        SetZoom(*(at + 1));
    else if (direction < 0 && at != std::begin(zoomSteps))
        SetZoom(*(at - 1));
}

void TKLVPodglad::areaPressed(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        ZoomStep(1);
    else if (event->button() == Qt::RightButton)
        ZoomStep(-1);
    // The handler runs after the zoom step and for every button, so it finds the new zoom in
    // place.
    if (m_mouseDown)
        m_mouseDown(event);
}

// A page out of range is ignored, not clamped. Going to the page already shown still emits
// pageChanged, whereas NextPage and PreviousPage emit only when they move.
void TKLVPodglad::GoToPage(int page)
{
    if (page < 1 || page > PageCount())
        return;
    m_page = page;
    m_area->update();
    emit pageChanged();
}

void TKLVPodglad::ResetView()
{
    GoToPage(1);
    // m_zoom starts at 74, so the first reset is a real change and runs relayout with the recorded
    // page's size; SetZoom returns early on an equal value.
    SetZoom(75);
}

void TKLVPodglad::LastPage()
{
    if (PageCount() > 0)
        GoToPage(PageCount());
}

void TKLVPodglad::NextPage()
{
    if (m_page < PageCount()) {
        ++m_page;
        m_area->update();
        emit pageChanged();
    }
}

void TKLVPodglad::PreviousPage()
{
    if (m_page > 1) {
        --m_page;
        m_area->update();
        emit pageChanged();
    }
}

void TKLVPodglad::SetZoom(int zoom)
{
    if (zoom == m_zoom || zoom < 25 || zoom > 200)
        return;
    m_zoom = zoom;
    relayout();
}

void TKLVPodglad::PrintPictures(int from, int to, PrinterDevice &device,
                                TPrinterOrientation orientation)
{
    m_printing = true;
    // Lowers the flag on every way out, early returns and exceptions included. A flag left up
    // would make TPrevForm refuse to close.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_printing};
    if (m_pages.isEmpty())
        return;
    device.setJobTitle(m_title);
    QPagedPaintDevice *target = device.paintDevice();
    if (!target)
        return;
    // Set before the painter begins, so that the first sheet and the sheet size read below already
    // follow it.
    target->setPageOrientation(orientation == TPrinterOrientation::poLandscape
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(target))
        return;
    // The whole sheet, placed as the report engine places it: at the paper's corner, scaled
    // down only when the printable area would cut the content.
    const QRect sheet = target->pageLayout().fullRectPixels(target->logicalDpiX());
    const QRectF rect(0, 0, sheet.width(), sheet.height());
    painter.setWorldTransform(SheetPlacementOn(*target));
    try {
        for (int page = std::max(1, from); page <= std::min(to, PageCount()); ++page) {
            // Beginning the painter opens the first sheet, so pages 3 to 5 call newPage before 4
            // and 5 only.
            if (page > std::max(1, from))
                target->newPage();
            m_pages.at(page - 1)->play(painter, rect);
        }
    } catch (...) {
        painter.end();
        throw;
    }
    painter.end();
}

/*
 * Gives the report engine one drawing surface for two targets. In preview mode pages are recorded
 * as pictures and collected in a page list; in printer mode a single painter stays open on the
 * paged device from BeginDoc to EndDoc. Canvas hands out whichever surface is current, and NewPage
 * moves it on to the next page. Page size, resolution and offset are cached by UpdateMetrics, so a
 * change of mode, device or paper size shows in them only after that call or SetOrientation.
 */
#include "engine/print/klvprinter.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPdfWriter>

#include <cmath>

using namespace Qt::StringLiterals;

// ---- TDrawMetaFile ----

TDrawMetaFile::TDrawMetaFile(int width, int height) : m_size(width, height)
{
    m_painter.begin(&m_picture);
}

TDrawMetaFile::~TDrawMetaFile()
{
    finish();
}

void TDrawMetaFile::finish()
{
    // The destructor, picture() and the printer may each finish the same page, so a second call
    // has to do nothing.
    if (!m_painter.isActive())
        return;
    m_painter.end();
    // Set after the painter has ended, so that the fixed page size counts and not the extent of
    // what was drawn.
    m_picture.setBoundingRect(QRect(QPoint(0, 0), m_size));
}

const QPicture &TDrawMetaFile::picture()
{
    finish();
    return m_picture;
}

void TDrawMetaFile::play(QPainter &painter, const QRectF &target)
{
    const QPicture &recorded = picture();
    // An empty size would divide by zero below.
    if (m_size.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / m_size.width(), target.height() / m_size.height());
    // A picture played on a device of another resolution scales itself by the ratio of the two
    // (it keeps its size in inches); target already is in the device's pixels.
    if (const QPaintDevice *device = painter.device()) {
        // A picture recorded at 96 dpi and played at 600 is enlarged 6.25 times by drawPicture;
        // the factor 96/600 = 0.16 cancels that.
        const qreal x = qreal(recorded.logicalDpiX()) / device->logicalDpiX();
        const qreal y = qreal(recorded.logicalDpiY()) / device->logicalDpiY();
        painter.scale(x, y);
    }
    painter.drawPicture(0, 0, recorded);
    painter.restore();
}

// ---- TPages ----

TDrawMetaFile *TPages::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_pages[static_cast<size_t>(index)].get();
}

// The returned pointer survives later appends, since the vector moves only the owning pointers; it
// ends with clear().
TDrawMetaFile *TPages::append(std::unique_ptr<TDrawMetaFile> page)
{
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

// ---- PdfPrinterDevice ----

PdfPrinterDevice::PdfPrinterDevice(QIODevice *output, int dotsPerInch, const QString &documentTitle)
    : m_writer(std::make_unique<QPdfWriter>(output)), m_titleFixed(!documentTitle.isEmpty())
{
    m_writer->setTitle(documentTitle);
    m_writer->setResolution(dotsPerInch);
    m_writer->setCreator(u"Fiskalo 2004"_s);
    m_writer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

// Defined here because deleting the writer needs the complete QPdfWriter, which the header only
// declares.
PdfPrinterDevice::~PdfPrinterDevice() = default;

QPagedPaintDevice *PdfPrinterDevice::paintDevice()
{
    return m_writer.get();
}

void PdfPrinterDevice::setJobTitle(const QString &title)
{
    if (!m_titleFixed)
        m_writer->setTitle(title);
}

// ---- TKLVPrinter ----

namespace {

QPageSize::PageSizeId pageSizeId(TPapersize size)
{
    switch (size) {
    case TPapersize::klv_A5:
        return QPageSize::A5;
    case TPapersize::klv_Legal:
        return QPageSize::Legal;
    case TPapersize::klv_Letter:
        return QPageSize::Letter;
    case TPapersize::klv_A4:
        break;
    }
    return QPageSize::A4;
}

} // namespace

TKLVPrinter::TKLVPrinter()
{
    UpdateMetrics();
}

// An open page or job is closed here, so a list or device handed in must still exist at this
// point.
TKLVPrinter::~TKLVPrinter()
{
    finishCurrentPicture();
    if (m_painter.isActive())
        m_painter.end();
}

void TKLVPrinter::UpdateMetrics()
{
    if (m_mode == Mode::Printer && m_device && m_device->paintDevice()) {
        QPagedPaintDevice *device = m_device->paintDevice();
        m_dpiX = device->logicalDpiX();
        m_dpiY = device->logicalDpiY();
        const QPageLayout layout = device->pageLayout();
        const QRect full = layout.fullRectPixels(m_dpiX);
        m_offset = layout.paintRectPixels(m_dpiX).topLeft() - full.topLeft();
        m_pageSize = full.size();
        return;
    }
    // The screen's resolution, as the pictures record it.
    const QPicture probe;
    // Without a usable device, printer mode also falls through to these values.
    m_dpiX = probe.logicalDpiX();
    m_dpiY = probe.logicalDpiY();
    const QSize mm = TKLVReport::paperSizeMM(m_paperSize);
    // Fractions are cut off: 210 x 297 mm at 96 dpi gives 793 x 1122 pixels, swapped for
    // landscape.
    const int w = int(std::trunc(mm.width() * m_dpiX / 25.4));
    const int h = int(std::trunc(mm.height() * m_dpiY / 25.4));
    m_pageSize = m_orientation == TPrinterOrientation::poLandscape ? QSize(h, w) : QSize(w, h);
    m_offset = QPoint(0, 0);
}

void TKLVPrinter::SetOrientation(TPrinterOrientation orientation)
{
    m_orientation = orientation;
    // The device is turned only between jobs; while one is open the orientation is merely stored.
    if (m_mode == Mode::Printer && m_device && m_device->paintDevice() && !m_painter.isActive())
        m_device->paintDevice()->setPageOrientation(orientation == TPrinterOrientation::poLandscape
                                                        ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
    UpdateMetrics();
}

void TKLVPrinter::SetTitle(const QString &title)
{
    m_title = title;
    if (m_mode == Mode::Printer && m_device)
        m_device->setJobTitle(title);
}

void TKLVPrinter::BeginDoc()
{
    if (m_mode == Mode::Preview) {
        // The pointer leads into the list, so it is dropped before clear() frees the pages.
        m_current = nullptr;
        m_pages->clear();
        return;
    }
    m_printedPages = 0;
    if (!m_device || !m_device->paintDevice() || m_painter.isActive())
        return;
    // The size has to be set before the painter begins, because that opens the first page.
    m_device->paintDevice()->setPageSize(QPageSize(pageSizeId(m_paperSize)));
    // Beginning already provides page 1, so NewPage is needed only from the second page on.
    if (m_painter.begin(m_device->paintDevice()))
        m_printedPages = 1;
}

void TKLVPrinter::NewPage()
{
    if (m_mode == Mode::Preview) {
        // Only one picture records at a time; the previous page is closed before its successor is
        // appended.
        finishCurrentPicture();
        m_current = m_pages->append(
            std::make_unique<TDrawMetaFile>(m_pageSize.width(), m_pageSize.height()));
        return;
    }
    if (m_painter.isActive() && m_device->paintDevice()->newPage())
        ++m_printedPages;
}

QPainter &TKLVPrinter::Canvas()
{
    if (m_mode == Mode::Preview) {
        // The first drawing of a preview creates its page, so BeginDoc can leave the list empty.
        if (!m_current)
            NewPage();
        // A page finished through picture() has no canvas any more and ends in the exception
        // below.
        if (m_current && m_current->canvas())
            return *m_current->canvas();
    } else if (m_painter.isActive()) {
        return m_painter;
    }
    throw KLVPrinterError("KLVPrinter could not assign the Canvas");
}

void TKLVPrinter::EndDoc()
{
    if (m_mode == Mode::Preview) {
        finishCurrentPicture();
        return;
    }
    if (m_painter.isActive())
        m_painter.end();
}

int TKLVPrinter::PageWidth() const
{
    if (m_mode == Mode::Printer && m_device && m_device->paintDevice())
        return m_device->paintDevice()->width();
    return m_pageSize.width();
}

int TKLVPrinter::PageHeight() const
{
    if (m_mode == Mode::Printer && m_device && m_device->paintDevice())
        return m_device->paintDevice()->height();
    return m_pageSize.height();
}

int TKLVPrinter::PageNumber() const
{
    // The page being recorded is the last in the list, so the count is also its number.
    return m_mode == Mode::Preview ? m_pages->count() : m_printedPages;
}

int TKLVPrinter::PageCount() const
{
    // The total is not known while printing, hence 0.
    return m_mode == Mode::Preview ? m_pages->count() : 0;
}

void TKLVPrinter::setPages(TPages *pages)
{
    // The open page belongs to the old list and is closed before the switch.
    finishCurrentPicture();
    m_pages = pages ? pages : &m_ownPages;
}

void TKLVPrinter::finishCurrentPicture()
{
    if (m_current)
        m_current->finish();
    // With the pointer cleared, the next Canvas call in preview starts a new page.
    m_current = nullptr;
}

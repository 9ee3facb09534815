#pragma once

// The output target of the report engine: the system printer (any paged paint device: a CUPS
// printer, a PDF file) or, in preview mode, a list of recorded page pictures.

#include <QPainter>
#include <QPicture>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/pages/elements.h"

class QPagedPaintDevice;
class QIODevice;
class QPdfWriter;

// One recorded page: a vector picture of a fixed size whose drawing surface is open from its
// creation until it is finished.
class TDrawMetaFile
{
public:
    TDrawMetaFile(int width, int height);
    ~TDrawMetaFile();
    TDrawMetaFile(const TDrawMetaFile &) = delete;
    TDrawMetaFile &operator=(const TDrawMetaFile &) = delete;

    QSize size() const { return m_size; }
    // The recording surface; nullptr once finished.
    QPainter *canvas() { return m_painter.isActive() ? &m_painter : nullptr; }
    void finish();
    bool isFinished() const { return !m_painter.isActive(); }
    // The finished recording; finishing it first when still open.
    const QPicture &picture();
    // Draws the picture stretched over target.
    void play(QPainter &painter, const QRectF &target);

private:
    QSize m_size;
    QPicture m_picture;
    QPainter m_painter;
};

// The page pictures of a preview; clearing frees them.
class TPages
{
public:
    int count() const { return static_cast<int>(m_pages.size()); }
    bool isEmpty() const { return m_pages.empty(); }
    // Nothing for an index outside 0 .. count()-1.
    TDrawMetaFile *at(int index) const;
    TDrawMetaFile *append(std::unique_ptr<TDrawMetaFile> page);
    void clear() { m_pages.clear(); }

private:
    std::vector<std::unique_ptr<TDrawMetaFile>> m_pages;
};

// The system printer as the engine sees it. The engine paints on the paint device between
// the start and the end of a job; the device's page layout gives size, orientation and the
// unprintable margin (the painter's origin is the printable area's corner).
class PrinterDevice
{
public:
    virtual ~PrinterDevice() = default;
    virtual QPagedPaintDevice *paintDevice() = 0;
    virtual void setJobTitle(const QString &title) = 0;
};

// A PDF document as the printer: A4 without unprintable margin at the given resolution. A
// document title given here stays; otherwise each job names the document.
class PdfPrinterDevice final : public PrinterDevice
{
public:
    explicit PdfPrinterDevice(QIODevice *output, int dotsPerInch = 600,
                              const QString &documentTitle = {});
    ~PdfPrinterDevice() override;
    QPagedPaintDevice *paintDevice() override;
    void setJobTitle(const QString &title) override;

private:
    std::unique_ptr<QPdfWriter> m_writer;
    bool m_titleFixed = false;
};

class KLVPrinterError : public std::runtime_error
{
public:
    explicit KLVPrinterError(const char *message) : std::runtime_error(message) { }
};

class TKLVPrinter
{
public:
    enum class Mode { Printer, Preview };

    TKLVPrinter();
    ~TKLVPrinter();
    TKLVPrinter(const TKLVPrinter &) = delete;
    TKLVPrinter &operator=(const TKLVPrinter &) = delete;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }
    // The system printer of the run; not owned. Without one, printer mode has no canvas.
    void setPrinterDevice(PrinterDevice *device) { m_device = device; }
    PrinterDevice *printerDevice() const { return m_device; }

    TPrinterOrientation orientation() const { return m_orientation; }
    TPapersize paperSize() const { return m_paperSize; }
    void setPaperSize(TPapersize size) { m_paperSize = size; }
    QString title() const { return m_title; }

    int resolutionX() const { return m_dpiX; }
    int resolutionY() const { return m_dpiY; }
    QPoint printingOffset() const { return m_offset; }

    void UpdateMetrics();
    void SetOrientation(TPrinterOrientation orientation);
    void SetTitle(const QString &title);
    void BeginDoc();
    void NewPage();
    // The drawing surface; throws KLVPrinterError when there is none.
    QPainter &Canvas();
    void EndDoc();
    bool isPrinting() const { return m_painter.isActive(); }

    int PageWidth() const;
    int PageHeight() const;
    int PageNumber() const;
    int PageCount() const;

    // Preview: the list drawn into. Handing one over leaves it owned by the caller; nullptr goes
    // back to the printer's own list.
    void setPages(TPages *pages);
    TPages &pages() const { return *m_pages; }

private:
    void finishCurrentPicture();

    Mode m_mode = Mode::Preview;
    PrinterDevice *m_device = nullptr;
    TPrinterOrientation m_orientation = TPrinterOrientation::poPortrait;
    TPapersize m_paperSize = TPapersize::klv_A4;
    QString m_title;
    int m_dpiX = 96, m_dpiY = 96;
    QPoint m_offset;
    QSize m_pageSize; // physical page in device pixels
    QPainter m_painter; // the printer's surface during a job
    int m_printedPages = 0;
    TPages m_ownPages;
    TPages *m_pages = &m_ownPages;
    TDrawMetaFile *m_current = nullptr;
};

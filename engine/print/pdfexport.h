#pragma once

// The reports of a page list laid out again, one after the other, into one PDF file.

#include "engine/print/pagetoreport.h"

#include <QList>
#include <QString>

#include <memory>

class QSaveFile;
class PdfPrinterDevice;
class PrinterDevice;
class TKLVPrinter;

// One PDF file written report by report, so that a print run can lay out each page as soon as it
// is made while the next ones are still being made. The reports form one continuous document, as
// the preview shows them; the file appears under its name only once finish() has made it whole.
class PdfReportWriter
{
public:
    // The document is titled title; printer is the run's printer object, whose system printer is
    // the PDF file until finish().
    PdfReportWriter(const QString &fileName, const QString &title, TKLVPrinter &printer,
                    int dotsPerInch = 600);
    // Without finish(), nothing is left under the file's name.
    ~PdfReportWriter();
    PdfReportWriter(const PdfReportWriter &) = delete;
    PdfReportWriter &operator=(const PdfReportWriter &) = delete;

    // Lays the report out on the next sheets. After a failure the later reports are left out and
    // finish() tells the failure.
    void add(TPageForm &report);
    int reportCount() const { return m_reports; }
    // Ends the document and puts the file in place. False with the reason when there was nothing
    // to write or the file could not be written.
    bool finish(QString *error);

private:
    void fail(const QString &reason);
    void release();

    QString m_fileName, m_title;
    TKLVPrinter &m_printer;
    int m_dotsPerInch;
    std::unique_ptr<QSaveFile> m_target;
    std::unique_ptr<PdfPrinterDevice> m_device;
    PrinterDevice *m_previous = nullptr;
    int m_reports = 0;
    QString m_failure;
};

// Writes every report of list, in order, to fileName at dotsPerInch; the document is titled
// title. False with the reason when there is nothing to write or the file cannot be written.
bool WriteReportsToPdf(const QList<TPageForm *> &reports, const QString &fileName,
                       const QString &title, TKLVPrinter &printer, QString *error,
                       int dotsPerInch = 600);
// The reports of a page list, in its order.
QList<TPageForm *> ReportsOf(const TLista_Stron &list);
inline bool WriteReportsToPdf(const TLista_Stron &list, const QString &fileName,
                              const QString &title, TKLVPrinter &printer, QString *error,
                              int dotsPerInch = 600)
{
    return WriteReportsToPdf(ReportsOf(list), fileName, title, printer, error, dotsPerInch);
}

/*
 * Lays reports out one after another into a single PDF by making a PDF device the printer object's
 * system printer for a while. The first add() opens the output and swaps the device in, later ones
 * continue the same document, and finish() puts the previous device back before committing the
 * file. The first failure ends the swap at once, makes later add() calls return without work and
 * is what finish() reports.
 */
#include "engine/print/pdfexport.h"

#include "engine/print/klvrep.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

// The pointers are borrowed, so the list's entries must keep their forms while the result is in
// use.
QList<TPageForm *> ReportsOf(const TLista_Stron &list)
{
    QList<TPageForm *> forms;
    for (int i = 0; i < list.count(); ++i) {
        if (list.at(i)->report)
            forms.append(list.at(i)->report.get());
    }
    return forms;
}

PdfReportWriter::PdfReportWriter(const QString &fileName, const QString &title,
                                 TKLVPrinter &printer, int dotsPerInch)
    : m_fileName(fileName), m_title(title), m_printer(printer), m_dotsPerInch(dotsPerInch)
{ }

PdfReportWriter::~PdfReportWriter()
{
    if (m_target)
        m_target->cancelWriting();
    release();
}

void PdfReportWriter::release()
{
    // No device means nothing was swapped in or it was already put back, so repeated calls do no
    // harm.
    if (m_device) {
        // A document left open is closed before its device goes.
        if (m_printer.printerDevice() == m_device.get())
            m_printer.EndDoc();
        m_printer.setPrinterDevice(m_previous);
        m_device.reset();
    }
}

void PdfReportWriter::fail(const QString &reason)
{
    if (m_failure.isEmpty())
        m_failure = reason;
    release();
    if (m_target)
        m_target->cancelWriting();
}

void PdfReportWriter::add(TPageForm &report)
{
    if (!m_failure.isEmpty())
        return;
    if (!m_target) {
        // Opened with the first report: a run with nothing to print touches no folder.
        m_target = std::make_unique<QSaveFile>(m_fileName);
        if (!m_target->open(QIODevice::WriteOnly)) {
            fail(u"%1: %2"_s.arg(m_fileName, m_target->errorString()));
            return;
        }
        m_device = std::make_unique<PdfPrinterDevice>(m_target.get(), m_dotsPerInch, m_title);
        m_previous = m_printer.printerDevice();
        m_printer.setPrinterDevice(m_device.get());
    }
    try {
        // Every report but the first goes on on a new sheet of the same document; finish()
        // closes it, as the last report of a known count would.
        PrintReport(report, m_printer, m_reports == 0 ? Continuation::First : Continuation::Middle);
        // Counted only once laid out: three good reports go out as First, Middle, Middle.
        ++m_reports;
    } catch (const KLVPrinterError &failure) {
        fail(QString::fromLatin1(failure.what()));
    }
}

bool PdfReportWriter::finish(QString *error)
{
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!m_failure.isEmpty())
        return failed(m_failure);
    // Without a failure, zero reports means add() never ran and m_target is still null, so the
    // commit below must not be reached.
    if (m_reports == 0)
        return failed(u"Brak formularzy do wydruku."_s);
    // Closing the document still writes to m_target, so this has to come before the commit.
    release();
    const bool committed = m_target->commit();
    // Read before the reset destroys the object holding it.
    const QString reason = m_target->errorString();
    m_target.reset();
    if (!committed)
        return failed(u"%1: %2"_s.arg(m_fileName, reason));
    return true;
}

bool WriteReportsToPdf(const QList<TPageForm *> &forms, const QString &fileName,
                       const QString &title, TKLVPrinter &printer, QString *error, int dotsPerInch)
{
    if (forms.isEmpty()) {
        if (error)
            *error = u"Brak formularzy do wydruku."_s;
        return false;
    }
    PdfReportWriter writer(fileName, title, printer, dotsPerInch);
    for (TPageForm *form : forms)
        writer.add(*form);
    return writer.finish(error);
}

#include "desktop/print/systemprinter.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

QPagedPaintDevice *SystemPrinterDevice::paintDevice()
{
    return &m_printer;
}

void SystemPrinterDevice::setJobTitle(const QString &title)
{
    m_printer.setDocName(title);
}

bool SystemPrinterDevice::printsToFile() const
{
    return !m_printer.outputFileName().isEmpty();
}

QPrinter &RunPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

SystemPrinterDevice &RunPrinterDevice()
{
    static SystemPrinterDevice device(RunPrinter());
    return device;
}

void ShowPrinterSetup(QWidget *parent)
{
    QPrinter &printer = RunPrinter();
    // The set-up dialog needs a printer of the system; without one (only file output) the
    // print dialog offers the same choices for the same printer object.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        QPageSetupDialog dialog(&printer, parent);
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Ustawienia drukarki"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    dialog.exec();
}

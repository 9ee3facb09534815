#pragma once

// The system printer of the run: one QPrinter for the whole program, shared by the printer
// set-up dialog, the print dialog and the report engine.

#include "engine/print/klvprinter.h"

class QPrinter;
class QWidget;

class SystemPrinterDevice final : public PrinterDevice
{
public:
    explicit SystemPrinterDevice(QPrinter &printer) : m_printer(printer) { }
    QPagedPaintDevice *paintDevice() override;
    void setJobTitle(const QString &title) override;
    QPrinter &printer() const { return m_printer; }
    // A printer writing to a file keeps one job per file, or each job would replace the last.
    bool printsToFile() const;

private:
    QPrinter &m_printer;
};

// The program's printer object, created on first use.
QPrinter &RunPrinter();
SystemPrinterDevice &RunPrinterDevice();

// "&Ustawienia drukarki...": the set-up dialog on the program's printer object.
void ShowPrinterSetup(QWidget *parent);

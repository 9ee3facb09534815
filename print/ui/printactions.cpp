/*
 * Connects the two menu actions to their handlers; either may be null, and the print context is
 * fetched anew at each trigger.
 */
#include "print/ui/printactions.h"

#include "print/ui/systemprinter.h"

#include <QAction>
#include <QWidget>

void ConnectPrintActions(QAction *print, QAction *printSetup, QWidget *mainWindow,
                         std::function<PrintActionContext()> contextOf)
{
    // The window is the context object, so the connection ends with it.
    if (print)
        QObject::connect(print, &QAction::triggered, mainWindow,
                         [contextOf] { RunPrintAction(contextOf()); });
    if (printSetup)
        QObject::connect(printSetup, &QAction::triggered, mainWindow,
                         [mainWindow] { ShowPrinterSetup(mainWindow); });
}

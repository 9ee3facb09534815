/*
 * Connects each given action to its work, passing it through the guard when there is one; a null
 * action is skipped.
 */
#include "desktop/print/printactions.h"

#include "desktop/print/podglad.h"
#include "desktop/print/systemprinter.h"

#include <QAction>
#include <QWidget>

void ConnectPrintActions(QAction *print, QAction *printSetup, QWidget *mainWindow,
                         std::function<PrintActionContext()> contextOf, ActionGuard guard)
{
    const auto run = [guard](const std::function<void()> &work) {
        if (guard)
            guard(work);
        else
            work();
    };
    // contextOf runs inside the guarded work, so what it throws also reaches the guard, and the
    // context is fresh for each trigger.
    if (print)
        QObject::connect(print, &QAction::triggered, mainWindow,
                         [run, contextOf] { run([&contextOf] { RunPrintAction(contextOf()); }); });
    if (printSetup)
        QObject::connect(printSetup, &QAction::triggered, mainWindow,
                         [run, mainWindow] { run([mainWindow] { ShowPageSetup(mainWindow); }); });
}

/*
 * Binds the two print actions to the print flow, giving it a function that builds its context from
 * the open set and a wrapper that runs its work under RunGuarded.
 */
#include "printing.h"

#include "mainwindowparts.h"
#include "zeznikapplication.h"

#include "desktop/print/printactions.h"
#include "desktop/sets/setsession.h"
#include "engine/rules/checks.h"
#include "engine/storage/programstate.h"

void ConnectPrinting(QAction *print, QAction *printSetup, PageFrame &frame, SetHost &set)
{
    // Each call reads the path and the form mask anew. frame and set are captured by reference and
    // must outlive the actions' connections.
    const auto contextOf = [&frame, &set] {
        SetSession &session = set.session();
        PrintActionContext context;
        context.mainWindow = &frame.frameWidget();
        context.messages = &set.messages();
        context.setPath = session.SetFilePath();
        context.formMask = session.SetFormMask();
        context.checkReturn = [&session] {
            return CheckReturn(session.context());
        };
        context.setPageCreationInProgress = [&frame](bool busy) {
            frame.setPageCreationInProgress(busy);
        };
        return context;
    };
    ConnectPrintActions(
        print, printSetup, &frame.frameWidget(), contextOf,
        [&set](const std::function<void()> &work) { RunGuarded(set.messages(), work); });
}

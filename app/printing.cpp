#include "printing.h"

#include "UnitOkno_glowne.h"
#include "zeznikapplication.h"

#include "desktop/print/printactions.h"
#include "desktop/sets/setsession.h"
#include "engine/rules/checks.h"
#include "engine/storage/programstate.h"

void ConnectPrinting(TFormOkno_glowne &window)
{
    const auto contextOf = [&window] {
        SetSession &session = window.session();
        PrintActionContext context;
        context.mainWindow = &window;
        context.messages = &window.messages();
        context.setPath = session.SetFilePath();
        context.formMask = session.SetFormMask();
        context.checkReturn = [&session] {
            return CheckReturn(session.context());
        };
        context.setPageCreationInProgress = [&window](bool busy) {
            window.setPageCreationInProgress(busy);
        };
        return context;
    };
    ConnectPrintActions(
        window.printAction(), window.printSetupAction(), &window, contextOf,
        [&window](const std::function<void()> &work) { RunGuarded(window.messages(), work); });
}

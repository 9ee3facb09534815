#include "UnitOkno_glowne.h"
#include "codepages.h"
#include "commandline.h"
#include "fontconfigload.h"
#include "processlauncher.h"
#include "programpaths.h"
#include "settings.h"
#include "startup.h"
#include "zeznikapplication.h"

#include "desktop/sets/qtmessageservice.h"
#include "engine/storage/installjournal.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (PrintHelpIfAsked(argc, argv))
        return 0;
    // Both on threads of their own while the application comes up; the start waits for the
    // font configuration before its first text.
    ToolkitCodeMapping toolkitCode;
    FontConfigLoad fontConfig;
    ZeznikApplication application(argc, argv);
    fontConfig.applicationReady();
    const auto fontsDone = qScopeGuard([&fontConfig] { fontConfig.finish(); });
    QStringList arguments = QCoreApplication::arguments();
    const ProgramPaths paths =
        ProgramPaths::resolve(arguments, QCoreApplication::applicationDirPath());
    // The page definitions are among the program's own files: the definition reader takes them
    // from the "definitions" folder beside the program, by the same rule, whatever --dir says.

    // An update a kill interrupted is finished (or undone) before any of its files is used; the
    // updater works on the data folder when one is given, else on the program's own.
    InstallJournal::recover(paths.installDir);
    if (paths.programDir != paths.installDir)
        InstallJournal::recover(paths.programDir);

    QtMessageService dialogs;
    DesktopProcessLauncher launcher;
    ZeznikProgram program(paths, dialogs, launcher, ZeznikSettings());
    program.setBeforeFirstText([&fontConfig] { fontConfig.wait(); });
    if (!program.start())
        return 1;
    dialogs.setOwner(program.mainWindow());
    program.mainWindow()->setStartFile(StartFileArgument(arguments));
    program.mainWindow()->showMaximized();
    return application.exec();
}

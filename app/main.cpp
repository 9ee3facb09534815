#include "UnitOkno_glowne.h"
#include "commandline.h"
#include "processlauncher.h"
#include "programpaths.h"
#include "settings.h"
#include "startup.h"
#include "zeznikapplication.h"

#include "desktop/sets/qtmessageservice.h"
#include <QFileInfo>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (PrintHelpIfAsked(argc, argv))
        return 0;
    ZeznikApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const ProgramPaths paths =
        ProgramPaths::resolve(arguments, QCoreApplication::applicationDirPath());
    // The page definitions lie beside the program, wherever the sets are kept.
    if (qEnvironmentVariableIsEmpty("FISKALO_DEFINITIONS") &&
        QFileInfo::exists(paths.installDir + u"definitions"_s))
        qputenv("FISKALO_DEFINITIONS", (paths.installDir + u"definitions"_s).toLocal8Bit());

    QtMessageService dialogs;
    DesktopProcessLauncher launcher;
    ZeznikProgram program(paths, dialogs, launcher, ZeznikSettings());
    if (!program.start())
        return 1;
    dialogs.setOwner(program.mainWindow());
    program.mainWindow()->setStartFile(StartFileArgument(arguments));
    program.mainWindow()->showMaximized();
    return application.exec();
}

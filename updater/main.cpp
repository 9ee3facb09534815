#include "engine/storage/installjournal.h"
#include "engine/storage/programstate.h"
#include "updater/settings.h"
#include "updater/updaterdialogs.h"
#include "updater/wizardwindow.h"

#include <QApplication>
#include <QDir>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"Aktualizacja"_s);

    QStringList arguments = QCoreApplication::arguments();
    const ProgramFolders folders =
        ProgramFolders::resolve(arguments, QCoreApplication::applicationDirPath());
    // The updater works on the folder it is pointed at, else on the program's own.
    const QString folder = folders.dataGiven ? folders.dataDir : folders.installDir;
    // An install a kill interrupted is finished (or undone) before anything else runs.
    InstallJournal::recover(folder);
    const bool checkAtStart = arguments.size() > 1 && arguments.last() == u"01";

    DesktopDialogs dialogs;
    TWizardForm form(folder, UpdaterSettings::load(folder), dialogs, checkAtStart);
    form.setProgramFolder(folders.installDir);
    form.show();
    const int code = application.exec();
    return form.endedByFatalError() ? 1 : code;
}

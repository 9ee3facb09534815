#include "updater/settings.h"
#include "updater/updaterdialogs.h"
#include "updater/wizardwindow.h"

#include <QApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// The folder of the program unless "--dir DIR" or FISKALO_DIR points elsewhere.
QString updaterFolder(QStringList &arguments)
{
    QString folder = QCoreApplication::applicationDirPath();
    if (const QString fromEnvironment = qEnvironmentVariable("FISKALO_DIR");
        !fromEnvironment.isEmpty())
        folder = fromEnvironment;
    const qsizetype option = arguments.indexOf(u"--dir"_s);
    if (option > 0 && option + 1 < arguments.size()) {
        folder = arguments.at(option + 1);
        arguments.remove(option, 2);
    }
    return QDir(folder).absolutePath() + u'/';
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"Aktualizacja"_s);

    QStringList arguments = QCoreApplication::arguments();
    const QString folder = updaterFolder(arguments);
    const bool checkAtStart = arguments.size() > 1 && arguments.last() == u"01";

    DesktopDialogs dialogs;
    TWizardForm form(folder, UpdaterSettings::load(folder), dialogs, checkAtStart);
    form.show();
    const int code = application.exec();
    return form.endedByFatalError() ? 1 : code;
}

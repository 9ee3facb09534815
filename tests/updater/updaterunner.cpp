// The update run of odnowik after its "Dalej" click, on its own: the kill test starts it, and it
// kills itself right after the install has moved a given number of files.
//   updaterunner FOLDER SCRIPT_URL USER PASSWORD [KILL_AFTER_MOVE]
#include "recordingview.h"

#include "updater/settings.h"
#include "updater/updatesession.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 5)
        return 2;
    UpdaterSettings settings;
    settings.scriptUrl = arguments.at(2);
    settings.userName = arguments.at(3);
    settings.password = arguments.at(4);
    const int killAfter = arguments.size() > 5 ? arguments.at(5).toInt() : -1;
    RecordingView view;
    UpdateSession session(arguments.at(1), settings, view);
    session.run().setAfterEachMove([killAfter](int moved) {
        if (moved == killAfter)
            std::raise(SIGKILL);
    });
    const UpdateSession::End end = session.SendLogin(false);
    std::printf("%s\n", qPrintable(view.lines.join(u" | ")));
    return end == UpdateSession::End::Completed ? 0 : 1;
}

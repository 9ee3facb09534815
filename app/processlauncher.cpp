/*
 * Passes program starts and web addresses on to Qt, keeping nothing between calls.
 */
#include "processlauncher.h"

#include <QDesktopServices>
#include <QProcess>

ProcessLauncher::~ProcessLauncher() = default;

bool DesktopProcessLauncher::startDetached(const QString &program, const QStringList &arguments,
                                           const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // The child is detached, so it outlives this local QProcess.
    return process.startDetached();
}

bool DesktopProcessLauncher::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

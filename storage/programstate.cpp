/*
 * Works out the program folder, its SAVE folder and the path of the open set, keeping both folder
 * texts ready for a file name to be appended.
 */
#include "programstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString WithTrailingSeparator(const QString &folder)
{
    // An empty folder stays empty; adding the separator would turn it into the root.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

ProgramState::ProgramState(const QString &programDir)
    : m_programDir(WithTrailingSeparator(QDir::cleanPath(
          QFileInfo(programDir.isEmpty() ? QDir::currentPath() : programDir).absoluteFilePath())))
{
    if (!programDir.isEmpty())
        QDir().mkpath(SaveDir());
}

ProgramState ProgramState::fromArguments(QStringList &arguments)
{
    QString folder;
    // The argument wins over the environment variable, and that over the application's folder. A
    // last "--dir" with no value after it is ignored and stays in the list.
    const qsizetype at = arguments.indexOf(u"--dir"_s);
    if (at >= 0 && at + 1 < arguments.size()) {
        folder = arguments.at(at + 1);
        arguments.remove(at, 2);
    } else if (qEnvironmentVariableIsSet("FISKALO_DIR")) {
        folder = qEnvironmentVariable("FISKALO_DIR");
    } else {
        folder = QCoreApplication::applicationDirPath();
    }
    return ProgramState(folder);
}

QString ProgramState::SaveDir() const
{
    return m_programDir + u"SAVE/"_s;
}

void ProgramState::SetCurrentSetFile(const QString &fileName)
{
    m_currentSetFile = fileName;
    m_setFilePath = fileName.isEmpty() ? QString() : SaveDir() + fileName;
}

void ProgramState::SetCurrentSetPath(const QString &path)
{
    const QFileInfo info(path);
    m_currentSetFile = info.fileName();
    m_setFilePath = info.absoluteFilePath();
}

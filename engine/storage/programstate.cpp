#include "programstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString WithTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

namespace {

// The folder as the process was pointed at it, before it is made absolute.
QString chosenProgramFolder(const QStringList &arguments, qsizetype *dirOption = nullptr)
{
    const qsizetype at = arguments.indexOf(u"--dir"_s);
    if (at >= 0 && at + 1 < arguments.size()) {
        if (dirOption)
            *dirOption = at;
        return arguments.at(at + 1);
    }
    if (qEnvironmentVariableIsSet("FISKALO_DIR"))
        return qEnvironmentVariable("FISKALO_DIR");
    return QCoreApplication::applicationDirPath();
}

QString programDirOf(const QString &folder)
{
    return WithTrailingSeparator(QDir::cleanPath(
        QFileInfo(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath()));
}

} // namespace

QString ProgramFolder(const QStringList &arguments)
{
    return programDirOf(chosenProgramFolder(arguments));
}

ProgramState::ProgramState(const QString &programDir) : m_programDir(programDirOf(programDir))
{
    if (!programDir.isEmpty())
        QDir().mkpath(SaveDir());
}

ProgramState ProgramState::fromArguments(QStringList &arguments)
{
    qsizetype dirOption = -1;
    const QString folder = chosenProgramFolder(arguments, &dirOption);
    if (dirOption >= 0)
        arguments.remove(dirOption, 2);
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

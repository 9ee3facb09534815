/*
 * Settles which folders the program works in and keeps the path of the open set.
 * ProgramFolders::resolve picks the folders, and fromArguments builds a ProgramState from them,
 * whose constructor creates the SAVE folder. Folder paths are made absolute with a trailing '/',
 * so other code can append names directly.
 */
#include "programstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QString WithTrailingSeparator(const QString &folder)
{
    // An empty folder must stay empty, as adding '/' would turn it into the root.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

namespace {

QString programDirOf(const QString &folder)
{
    // cleanPath drops a trailing '/', so one is added back: "../data/" seen from /home/app becomes
    // "/home/data/".
    return WithTrailingSeparator(QDir::cleanPath(
        QFileInfo(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath()));
}

bool canKeepSets(const QString &folder)
{
    // An existing SAVE folder decides by its own permissions; otherwise the parent must allow
    // creating it.
    const QString save = folder + u"SAVE"_s;
    if (QFileInfo(save).isDir())
        return QFileInfo(save).isWritable();
    return QFileInfo(folder).isWritable();
}

} // namespace

ProgramFolders ProgramFolders::resolve(QStringList &arguments, const QString &applicationDir)
{
    ProgramFolders folders;
    folders.installDir = programDirOf(applicationDir);
    const qsizetype at = arguments.indexOf(u"--dir"_s);
    // A "--dir" with nothing after it is ignored and stays in arguments, and the next rule
    // applies.
    if (at >= 0 && at + 1 < arguments.size()) {
        folders.dataDir = programDirOf(arguments.at(at + 1));
        folders.dataGiven = true;
        arguments.remove(at, 2);
    } else if (const QString fromEnvironment = qEnvironmentVariable("FISKALO_DIR");
               !fromEnvironment.isEmpty()) {
        folders.dataDir = programDirOf(fromEnvironment);
        folders.dataGiven = true;
    } else if (!QFileInfo::exists(folders.installDir + u"installed"_s) &&
               canKeepSets(folders.installDir)) {
        folders.dataDir = folders.installDir;
    } else {
        const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        folders.dataDir = programDirOf(home + u"/fiskalo"_s);
        folders.inUserDataFolder = true;
    }
    return folders;
}

ProgramState::ProgramState(const QString &programDir) : m_programDir(programDirOf(programDir))
{
    if (!programDir.isEmpty())
        QDir().mkpath(SaveDir());
}

ProgramState ProgramState::fromArguments(QStringList &arguments)
{
    const ProgramFolders folders =
        ProgramFolders::resolve(arguments, QCoreApplication::applicationDirPath());
    ProgramState state(folders.dataDir);
    state.m_installDir = folders.installDir;
    return state;
}

QString ProgramState::SaveDir() const
{
    return m_programDir + u"SAVE/"_s;
}

void ProgramState::SetCurrentSetFile(const QString &fileName)
{
    m_currentSetFile = fileName;
    // An empty name clears the path too, so that it does not point at the SAVE folder itself.
    m_setFilePath = fileName.isEmpty() ? QString() : SaveDir() + fileName;
}

void ProgramState::SetCurrentSetPath(const QString &path)
{
    const QFileInfo info(path);
    m_currentSetFile = info.fileName();
    // Kept absolute, so a later change of the current folder does not move the set.
    m_setFilePath = info.absoluteFilePath();
}

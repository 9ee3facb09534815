/*
 * Takes the folders ProgramFolders resolves and creates SAVE inside the data folder; the plain
 * join relies on dataDir ending in a separator.
 */
#include "programpaths.h"

#include "engine/storage/programstate.h"

#include <QDir>

using namespace Qt::StringLiterals;

ProgramPaths ProgramPaths::resolve(QStringList &arguments, const QString &applicationDir)
{
    const ProgramFolders folders = ProgramFolders::resolve(arguments, applicationDir);
    ProgramPaths paths;
    paths.programDir = folders.dataDir;
    paths.installDir = folders.installDir;
    paths.inUserDataFolder = folders.inUserDataFolder;
    QDir().mkpath(paths.programDir + u"SAVE"_s);
    return paths;
}

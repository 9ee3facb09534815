#include "programpaths.h"

#include "engine/storage/programstate.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
// The folder as an absolute path with one separator at its end.
QString absoluteFolder(const QString &folder)
{
    return WithTrailingSeparator(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

bool canWriteSets(const QString &folder)
{
    const QString save = folder + u"SAVE"_s;
    if (QFileInfo(save).isDir())
        return QFileInfo(save).isWritable();
    return QFileInfo(folder).isWritable();
}
} // namespace

ProgramPaths ProgramPaths::resolve(QStringList &arguments, const QString &applicationDir)
{
    ProgramPaths paths;
    paths.installDir = absoluteFolder(applicationDir);
    const qsizetype at = arguments.indexOf(u"--dir"_s);
    if (at >= 0 && at + 1 < arguments.size()) {
        paths.programDir = absoluteFolder(arguments.at(at + 1));
        arguments.remove(at, 2);
    } else if (const QString fromEnvironment = qEnvironmentVariable("FISKALO_DIR");
               !fromEnvironment.isEmpty()) {
        paths.programDir = absoluteFolder(fromEnvironment);
    } else if (!QFileInfo::exists(paths.installDir + u"installed"_s) &&
               canWriteSets(paths.installDir)) {
        paths.programDir = paths.installDir;
    } else {
        const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        paths.programDir = absoluteFolder(home + u"/fiskalo"_s);
        paths.inUserDataFolder = true;
    }
    QDir().mkpath(paths.programDir + u"SAVE"_s);
    return paths;
}

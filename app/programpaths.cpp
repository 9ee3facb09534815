#include "programpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
QString withSeparator(const QString &folder)
{
    QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return dir.endsWith(u'/') ? dir : dir + u'/';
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
    paths.installDir = withSeparator(applicationDir);
    const qsizetype at = arguments.indexOf(u"--dir"_s);
    if (at >= 0 && at + 1 < arguments.size()) {
        paths.programDir = withSeparator(arguments.at(at + 1));
        arguments.remove(at, 2);
    } else if (const QString fromEnvironment = qEnvironmentVariable("FISKALO_DIR");
               !fromEnvironment.isEmpty()) {
        paths.programDir = withSeparator(fromEnvironment);
    } else if (!QFileInfo::exists(paths.installDir + u"installed"_s) &&
               canWriteSets(paths.installDir)) {
        paths.programDir = paths.installDir;
    } else {
        const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        paths.programDir = withSeparator(home + u"/fiskalo"_s);
        paths.inUserDataFolder = true;
    }
    QDir().mkpath(paths.programDir + u"SAVE"_s);
    return paths;
}

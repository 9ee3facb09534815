#include "programstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {
QString g_programDir;
QString g_currentSetFile;
QString g_setFilePath;

QString withSeparator(const QString &folder)
{
    QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}
} // namespace

void ProgramState::setProgramDir(const QString &folder)
{
    g_programDir = withSeparator(folder);
    QDir().mkpath(g_programDir + u"SAVE"_s);
    if (!g_currentSetFile.isEmpty())
        SetCurrentSetFile(g_currentSetFile);
}

void ProgramState::initProgramDir(QStringList &arguments)
{
    QString folder;
    const int at = arguments.indexOf(u"--dir"_s);
    if (at >= 0 && at + 1 < arguments.size()) {
        folder = arguments.at(at + 1);
        arguments.remove(at, 2);
    } else if (qEnvironmentVariableIsSet("FISKALO_DIR")) {
        folder = qEnvironmentVariable("FISKALO_DIR");
    } else {
        folder = QCoreApplication::applicationDirPath();
    }
    setProgramDir(folder);
}

const QString &ProgramDir()
{
    if (g_programDir.isEmpty())
        g_programDir = withSeparator(QDir::currentPath());
    return g_programDir;
}

QString SaveDir()
{
    return ProgramDir() + u"SAVE/"_s;
}

const QString &CurrentSetFile()
{
    return g_currentSetFile;
}

void SetCurrentSetFile(const QString &fileName)
{
    g_currentSetFile = fileName;
    g_setFilePath = SaveDir() + fileName;
}

void SetCurrentSetPath(const QString &path)
{
    const QFileInfo info(path);
    g_currentSetFile = info.fileName();
    g_setFilePath = info.absoluteFilePath();
}

const QString &SetFilePath()
{
    return g_setFilePath;
}

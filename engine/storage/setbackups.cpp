#include "setbackups.h"

#include "setfile.h"
#include "setfilelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString timeFormat = u"yyyyMMdd-HHmmss-zzz"_s;

QString setNumber(const QString &setFileName)
{
    return QFileInfo(setFileName).completeBaseName();
}

QString withSeparator(const QString &dir)
{
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

QByteArray readAll(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw SetFileWriteError(path);
}

// A name not taken yet: two copies within one millisecond get a counter.
QString freeCopyName(const QString &dir, const QString &number, const QDateTime &when)
{
    const QString stem = number + u'_' + when.toString(timeFormat);
    QString name = stem + u".qz5"_s;
    for (int i = 1; QFileInfo::exists(dir + name); ++i)
        name = stem + u'-' + QString::number(i) + u".qz5"_s;
    return name;
}

QString makeFrom(const QString &saveDir, const QString &setFileName, const QByteArray &bytes,
                 const QDateTime &when)
{
    const QString dir = SetBackups::folder(saveDir);
    if (!QDir().mkpath(dir))
        throw SetFileWriteError(dir);
    const QString name = freeCopyName(dir, setNumber(setFileName), when);
    writeAtomically(dir + name, bytes);
    const QStringList copies = SetBackups::list(saveDir, setFileName);
    for (qsizetype i = SetBackups::KeptPerSet; i < copies.size(); ++i)
        QFile::remove(dir + copies.at(i));
    return name;
}

} // namespace

QString SetBackups::folder(const QString &saveDir)
{
    return withSeparator(saveDir) + u"kopie/"_s;
}

QString SetBackups::make(const QString &saveDir, const QString &setFileName, const QDateTime &when)
{
    bool ok = false;
    const QByteArray bytes = readAll(withSeparator(saveDir) + setFileName, &ok);
    if (!ok)
        return {};
    return makeFrom(saveDir, setFileName, bytes, when);
}

QStringList SetBackups::list(const QString &saveDir, const QString &setFileName)
{
    const QString prefix = setNumber(setFileName) + u'_';
    QStringList copies;
    const QStringList names =
        QDir(folder(saveDir)).entryList({prefix + u"*.qz5"_s}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (timeOf(name).isValid())
            copies.append(name);
    }
    // The names sort by time; a counter suffix sorts after its plain twin, as it was made later.
    std::sort(copies.begin(), copies.end(), std::greater<>());
    return copies;
}

QDateTime SetBackups::timeOf(const QString &copyName)
{
    const QString base = QFileInfo(copyName).completeBaseName();
    const qsizetype at = base.indexOf(u'_');
    if (at <= 0)
        return {};
    return QDateTime::fromString(base.mid(at + 1, timeFormat.size()), timeFormat);
}

QString SetBackups::restore(const QString &saveDir, const QString &setFileName,
                            const QString &copyName, const QDateTime &when)
{
    const QString setPath = withSeparator(saveDir) + setFileName;
    // The current state is kept and replaced in one go, with no other writer in between.
    const SetFileLock lock(setPath);
    if (QFileInfo(setPath).isSymLink() || QFileInfo(setPath).isDir())
        throw SetFileWriteError(setPath);
    bool ok = false;
    const QString copyPath = folder(saveDir) + copyName;
    // Read first: keeping the current state may drop the oldest copy, which may be this one.
    const QByteArray restored = readAll(copyPath, &ok);
    if (!ok)
        throw std::runtime_error(u"Unable to read %1"_s.arg(copyPath).toStdString());
    const QString kept = make(saveDir, setFileName, when);
    writeAtomically(setPath, restored);
    return kept;
}

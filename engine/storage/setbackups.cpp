#include "setbackups.h"

#include "inifile.h"
#include "setfile.h"
#include "setfilelock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString timeFormat = u"yyyyMMdd-HHmmss-zzz"_s;
// The digest in a copy's name: the first 16 hex digits of the SHA-256 of its bytes.
constexpr qsizetype digestLength = 16;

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
    if (!*ok)
        return {};
    QByteArray bytes = file.readAll();
    *ok = file.error() == QFileDevice::NoError;
    return bytes;
}

QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(digestLength));
}

// The parts of a copy's name after "N_": time, an optional counter (two copies within one
// millisecond) and an optional digest.
struct CopyName
{
    QDateTime time;
    int counter = 0;
    QString digest;
};

std::optional<CopyName> parseName(const QString &copyName)
{
    if (!copyName.endsWith(u".qz5"_s))
        return std::nullopt;
    const QString base = copyName.chopped(4);
    const qsizetype at = base.indexOf(u'_');
    if (at <= 0)
        return std::nullopt;
    CopyName name;
    name.time = QDateTime::fromString(base.mid(at + 1, timeFormat.size()), timeFormat);
    if (!name.time.isValid())
        return std::nullopt;
    QString rest = base.mid(at + 1 + timeFormat.size());
    if (const qsizetype digestAt = rest.indexOf(u"-h"_s); digestAt >= 0) {
        name.digest = rest.mid(digestAt + 2);
        rest.truncate(digestAt);
    }
    if (!rest.isEmpty()) {
        bool ok = false;
        name.counter = rest.startsWith(u'-') ? rest.mid(1).toInt(&ok) : 0;
        if (!ok)
            return std::nullopt;
    }
    return name;
}

// Every copy of the set, newest first.
QStringList allCopies(const QString &saveDir, const QString &setFileName)
{
    const QString prefix = setNumber(setFileName) + u'_';
    QList<std::pair<CopyName, QString>> found;
    const QStringList names =
        QDir(SetBackups::folder(saveDir)).entryList({prefix + u"*.qz5"_s}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (const std::optional<CopyName> parsed = parseName(name))
            found.append({*parsed, name});
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        if (a.first.time != b.first.time)
            return a.first.time > b.first.time;
        if (a.first.counter != b.first.counter)
            return a.first.counter > b.first.counter;
        return a.second > b.second;
    });
    QStringList copies;
    for (const auto &entry : std::as_const(found))
        copies.append(entry.second);
    return copies;
}

bool readsAsSet(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    const IniDocument document = IniDocument::parse(bytes);
    return SetKindFromName(document.value(u"MAIN", u"PIT").value_or(QString())) != SetKind::None;
}

// A name not taken yet: two copies within one millisecond get a counter.
QString freeCopyName(const QString &dir, const QString &number, const QDateTime &when,
                     const QString &digest)
{
    const QString stem = number + u'_' + when.toString(timeFormat);
    const QString tail = u"-h"_s + digest + u".qz5"_s;
    QString name = stem + tail;
    for (int i = 1; QFileInfo::exists(dir + name) || QFileInfo(dir + name).isSymLink(); ++i)
        name = stem + u'-' + QString::number(i) + tail;
    return name;
}

// What a copy write killed half-way left ("3_...qz5.XXXXXX"), once it is old enough not to be
// another program's copy being written right now.
void removeStaleLeftovers(const QString &dir, const QString &number)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-600);
    const QFileInfoList leftovers =
        QDir(dir).entryInfoList({number + u"_*.qz5.*"_s}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &leftover : leftovers) {
        if (!leftover.isSymLink() && leftover.lastModified() < before)
            QFile::remove(leftover.filePath());
    }
}

QString makeFrom(const QString &saveDir, const QString &setFileName, const QByteArray &bytes,
                 const QDateTime &when)
{
    const QString dir = SetBackups::folder(saveDir);
    if (!QDir().mkpath(dir))
        throw SetFileWriteError(QDir::toNativeSeparators(dir));
    const QString number = setNumber(setFileName);
    removeStaleLeftovers(dir, number);
    const QString name = freeCopyName(dir, number, when, digestOf(bytes));
    // Whole or not at all, like a set: a copy cut short by a full disk is never left behind to
    // be offered later.
    IniFileIo::saveBytes(dir + name, bytes);
    // Only once the new copy is in place do old ones go, and only intact ones count: failed or
    // damaged copies never push a good one out.
    const QStringList copies = allCopies(saveDir, setFileName);
    int intact = 0;
    for (const QString &copy : copies) {
        if (copy == name || SetBackups::isIntact(saveDir, copy)) {
            if (++intact > SetBackups::KeptPerSet)
                QFile::remove(dir + copy);
        } else if (intact >= SetBackups::KeptPerSet) {
            QFile::remove(dir + copy);
        }
    }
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

bool SetBackups::isIntact(const QString &saveDir, const QString &copyName)
{
    const std::optional<CopyName> name = parseName(copyName);
    if (!name)
        return false;
    const QString path = folder(saveDir) + copyName;
    if (!QFileInfo(path).isFile() || QFileInfo(path).isSymLink())
        return false;
    bool ok = false;
    const QByteArray bytes = readAll(path, &ok);
    if (!ok || !readsAsSet(bytes))
        return false;
    return name->digest.isEmpty() || name->digest == digestOf(bytes);
}

QStringList SetBackups::list(const QString &saveDir, const QString &setFileName)
{
    QStringList copies = allCopies(saveDir, setFileName);
    copies.removeIf([&](const QString &copy) { return !isIntact(saveDir, copy); });
    return copies;
}

QStringList SetBackups::damaged(const QString &saveDir, const QString &setFileName)
{
    QStringList copies = allCopies(saveDir, setFileName);
    copies.removeIf([&](const QString &copy) { return isIntact(saveDir, copy); });
    return copies;
}

QDateTime SetBackups::timeOf(const QString &copyName)
{
    const std::optional<CopyName> name = parseName(copyName);
    return name ? name->time : QDateTime();
}

bool SetBackups::hasCopies(const QString &saveDir, const QString &number)
{
    return !QDir(folder(saveDir)).entryList({number + u"_*.qz5"_s}, QDir::Files).isEmpty();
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
    // Read and checked first: keeping the current state may drop the oldest copy, which may be
    // this one; and a damaged copy must never replace the set.
    const QByteArray restored = readAll(copyPath, &ok);
    if (!ok)
        throw std::runtime_error(u"Unable to read %1"_s.arg(copyPath).toStdString());
    const std::optional<CopyName> name = parseName(copyName);
    if (!name || !readsAsSet(restored) ||
        (!name->digest.isEmpty() && name->digest != digestOf(restored)))
        throw std::runtime_error(u"Kopia %1 jest uszkodzona i nie może zastąpić zestawu."_s
                                     .arg(QDir::toNativeSeparators(copyPath))
                                     .toStdString());
    const QString kept = make(saveDir, setFileName, when);
    IniFileIo::saveBytes(setPath, restored);
    return kept;
}

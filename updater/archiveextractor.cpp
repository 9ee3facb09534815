#include "updater/archiveextractor.h"

#include "updater/programfiles.h"
#include "updater/rarheaders.h"
#include "updater/safepath.h"
#include "updater/stagedplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct ReadDeleter
{
    void operator()(archive *a) const { archive_read_free(a); }
};
struct WriteDeleter
{
    void operator()(archive *a) const { archive_write_free(a); }
};
using ReadArchive = std::unique_ptr<archive, ReadDeleter>;
using WriteArchive = std::unique_ptr<archive, WriteDeleter>;

ReadArchive newReader()
{
    ReadArchive reader(archive_read_new());
    if (!reader)
        return {};
    if (archive_read_support_format_rar(reader.get()) != ARCHIVE_OK ||
        archive_read_support_format_rar5(reader.get()) != ARCHIVE_OK ||
        archive_read_support_format_zip(reader.get()) != ARCHIVE_OK)
        return {};
    return reader;
}

QString entryName(archive_entry *entry)
{
    if (const wchar_t *wide = archive_entry_pathname_w(entry))
        return QString::fromWCharArray(wide);
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *plain = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(plain);
    return {};
}

bool isRar(archive *reader)
{
    const int base = archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK;
    return base == ARCHIVE_FORMAT_RAR || base == ARCHIVE_FORMAT_RAR_V5;
}

bool isPlainEntry(archive_entry *entry)
{
    const auto type = archive_entry_filetype(entry);
    if (type != AE_IFREG && type != AE_IFDIR)
        return false;
    return !archive_entry_hardlink(entry) && !archive_entry_symlink(entry);
}

} // namespace

TRAR::TRAR(QObject *parent) : QObject(parent)
{
    m_loaded = static_cast<bool>(newReader());
}

bool TRAR::ExtractArchive()
{
    if (!m_loaded) {
        Q_EMIT error(NoLibrary);
        return false;
    }
    if (archiveName.isEmpty()) {
        Q_EMIT error(NoArchiveName);
        return false;
    }

    QFile probe(archiveName);
    if (!probe.open(QIODevice::ReadOnly)) {
        Q_EMIT error(OpenFailed);
        return false;
    }
    // The extraction library leaves the CRC of a RAR entry's data unchecked: our own reading of
    // the headers gives the values to check every extracted entry against.
    const QList<RarHeaders::FileHeader> rarHeaders = RarHeaders::read(probe);
    probe.close();

    ReadArchive reader = newReader();
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archiveName).constData(),
                                   64 * 1024) != ARCHIVE_OK) {
        Q_EMIT error(UnknownFormat);
        return false;
    }

    const QString target = QDir(targetFolder).absolutePath();
    QTemporaryDir staging(target + u"/.odnowik-XXXXXX"_s);
    if (!staging.isValid()) {
        Q_EMIT error(CreateFailed);
        return false;
    }

    WriteArchive writer(archive_write_disk_new());
    archive_write_disk_set_options(writer.get(),
                                   ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                       ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    // Entries are written under their checked full path inside the staging folder (a name that
    // is absolute or climbs is refused before), so the process's working folder is never moved.
    // The folder's own path is taken without links, which the symlink check would refuse.
    const QString stagingPath = QFileInfo(staging.path()).canonicalFilePath();

    QStringList wanted = filesToExtract;
    wanted.sort();
    bool result = true;
    // What reached the staging folder, in archive order.
    struct StagedEntry
    {
        QString name;
        bool folder = false;
    };
    QList<StagedEntry> staged;
    // Bytes of every regular entry read so far.
    la_int64_t unpacked = 0;
    {
        if (stagingPath.isEmpty()) {
            Q_EMIT error(CreateFailed);
            return false;
        }
        for (qsizetype index = 0;; ++index) {
            archive_entry *entry = nullptr;
            const int header = archive_read_next_header(reader.get(), &entry);
            if (header == ARCHIVE_EOF)
                break;
            if (header < ARCHIVE_WARN) {
                result = false;
                Q_EMIT error(BadData);
                break;
            }
            if (stopRequest) {
                stopRequest = false;
                break;
            }

            // The library reads a RAR entry that repeats the name before it as a continuation
            // and gives it no name; our own reading of its header still has one.
            const RarHeaders::FileHeader *stored =
                index < rarHeaders.size() ? &rarHeaders.at(index) : nullptr;
            QString name = entryName(entry);
            if (name.isEmpty() && stored && isRar(reader.get()))
                name = QString::fromUtf8(stored->name);
            if (!wanted.isEmpty() && !std::binary_search(wanted.cbegin(), wanted.cend(), name)) {
                if (archive_read_data_skip(reader.get()) != ARCHIVE_OK) {
                    result = false;
                    Q_EMIT error(BadData);
                    break;
                }
                continue;
            }

            // An archive writes only the program's own files too, under their names or as the
            // "_" copies that replace them.
            const bool userFile = ProgramFiles::isProtected(name) ||
                (name.startsWith(u'_') && ProgramFiles::isProtected(name.mid(1)));
            const std::optional<QString> stagedPath = SafePath::inside(stagingPath, name);
            if (!isPlainEntry(entry) || userFile || !stagedPath) {
                result = false;
                Q_EMIT refused(name);
                Q_EMIT error(UnsafeEntry);
                break;
            }
            // The copy is written under the name as we read it, so that a name whose bytes are
            // not valid in the file-name encoding can still be found, moved and cleaned up.
            archive_entry_copy_pathname(entry, QFile::encodeName(*stagedPath).constData());

            // A RAR entry without a readable header CRC, or with encrypted data, counts as damaged:
            // encrypted bytes would be installed as if they were plain.
            const RarHeaders::FileHeader *expected = stored;
            const bool regular = archive_entry_filetype(entry) == AE_IFREG;
            const bool unverifiable = isRar(reader.get()) && regular &&
                (!expected || !expected->hasCrc || expected->encrypted || expected->directory);
            int code = 0;
            quint32 crc = 0;
            la_int64_t written = 0;
            const bool declaredTooLarge = archive_entry_size_is_set(entry) &&
                (archive_entry_size(entry) > maxEntryBytes ||
                 archive_entry_size(entry) > maxTotalBytes - unpacked);
            if (declaredTooLarge) {
                code = TooLarge;
            } else if (archive_entry_is_encrypted(entry) || unverifiable) {
                code = BadData;
                archive_read_data_skip(reader.get());
            } else if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN) {
                code = CreateFailed;
                archive_read_data_skip(reader.get());
            } else if (archive_entry_filetype(entry) == AE_IFREG) {
                for (;;) {
                    const void *block = nullptr;
                    size_t size = 0;
                    la_int64_t offset = 0;
                    const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
                    if (read == ARCHIVE_EOF)
                        break;
                    // A checksum failure shows up here, at the end of the entry's data.
                    if (read != ARCHIVE_OK) {
                        code = BadData;
                        break;
                    }
                    // The header's size may lie: what counts is what the data unpacks to.
                    const la_int64_t end = offset + static_cast<la_int64_t>(size);
                    if (end > maxEntryBytes || unpacked + end > maxTotalBytes) {
                        code = TooLarge;
                        break;
                    }
                    if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_OK) {
                        code = CreateFailed;
                        break;
                    }
                    // A gap before the block is a run of zero bytes in the file.
                    static const char zeros[4096] = {};
                    for (; written < offset; written += qMin<la_int64_t>(offset - written, 4096))
                        crc =
                            RarHeaders::crc32(crc, zeros, qMin<la_int64_t>(offset - written, 4096));
                    crc = RarHeaders::crc32(crc, static_cast<const char *>(block),
                                            static_cast<qsizetype>(size));
                    written = offset + static_cast<la_int64_t>(size);
                }
                if (code == 0 && isRar(reader.get()) && crc != expected->crc)
                    code = BadData;
            }
            if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN && code == 0)
                code = CreateFailed;

            if (regular)
                unpacked += written;
            if (code == TooLarge) {
                result = false;
                Q_EMIT tooLarge(name);
                Q_EMIT error(code);
                break;
            }
            Q_EMIT extracted(name, code == 0);
            if (code != 0) {
                result = false;
                Q_EMIT error(code);
                if (code != CreateFailed && code != BadData)
                    break;
            } else {
                staged.append({name, archive_entry_filetype(entry) == AE_IFDIR});
            }
        }
        archive_write_close(writer.get());
    }
    archive_read_close(reader.get());

    if (!result)
        return false;

    // Every entry read ended cleanly (a stop is no failure): only now do the new copies reach
    // the target folder, all of them or none. Entries that land on one path count once, with the
    // copy written last; a path given both as a file and as a folder is refused.
    struct Copy
    {
        QString staged;
        bool folder = false;
    };
    QMap<QString, Copy> copies;
    for (const StagedEntry &entry : std::as_const(staged)) {
        const std::optional<QString> path = SafePath::inside(target, entry.name);
        const auto known = path ? copies.constFind(*path) : copies.cend();
        if (!path || (known != copies.cend() && known->folder != entry.folder)) {
            Q_EMIT refused(entry.name);
            Q_EMIT error(UnsafeEntry);
            return false;
        }
        copies.insert(*path, {*SafePath::inside(stagingPath, entry.name), entry.folder});
    }
    StagedPlacement placement(target);
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        if (!(it->folder ? placement.placeFolder(it.key())
                         : placement.placeFile(it->staged, it.key()))) {
            placement.rollBack();
            Q_EMIT error(CreateFailed);
            return false;
        }
    }
    placement.commit();
    return true;
}

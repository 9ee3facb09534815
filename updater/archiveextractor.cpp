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

// Copies the current entry's data to the writer, refusing a block that would end beyond `room`
// before it is written: the header's size may lie, what counts is what the data unpacks to.
// `crc` follows every byte, a gap before a block counting as zeros; `written` is how far the
// copy reached. 0 when the data ended cleanly, or the code that ended it.
int copyData(archive *reader, archive *writer, la_int64_t room, quint32 &crc, la_int64_t &written)
{
    for (;;) {
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int read = archive_read_data_block(reader, &block, &size, &offset);
        if (read == ARCHIVE_EOF)
            return 0;
        // A checksum failure shows up here, at the end of the entry's data.
        if (read != ARCHIVE_OK)
            return TRAR::BadData;
        const la_int64_t end = offset + static_cast<la_int64_t>(size);
        if (end > room)
            return TRAR::TooLarge;
        if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_OK)
            return TRAR::CreateFailed;
        // A gap before the block is a run of zero bytes in the file.
        static const char zeros[4096] = {};
        while (written < offset) {
            const la_int64_t gap = qMin<la_int64_t>(offset - written, sizeof zeros);
            crc = RarHeaders::crc32(crc, zeros, gap);
            written += gap;
        }
        crc =
            RarHeaders::crc32(crc, static_cast<const char *>(block), static_cast<qsizetype>(size));
        written = end;
    }
}

// Writes the current entry, already under its staged path, unless its header rules it out: a
// declared size beyond `room`, encrypted data, or a RAR entry whose header gives no CRC to check
// (encrypted bytes would be installed as if they were plain). `stored` is our own reading of a
// RAR entry's header. Adds what a regular entry unpacked to `unpacked`. 0 when the copy is whole
// and, for RAR, equal to its header's CRC; otherwise the code that ended it.
int writeEntry(archive *reader, archive *writer, archive_entry *entry,
               const RarHeaders::FileHeader *stored, la_int64_t room, la_int64_t &unpacked)
{
    const bool rar = isRar(reader);
    const bool regular = archive_entry_filetype(entry) == AE_IFREG;
    const bool unverifiable =
        rar && regular && (!stored || !stored->hasCrc || stored->encrypted || stored->directory);
    int code = 0;
    quint32 crc = 0;
    la_int64_t written = 0;
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > room) {
        code = TRAR::TooLarge;
    } else if (archive_entry_is_encrypted(entry) || unverifiable) {
        code = TRAR::BadData;
        archive_read_data_skip(reader);
    } else if (archive_write_header(writer, entry) < ARCHIVE_WARN) {
        code = TRAR::CreateFailed;
        archive_read_data_skip(reader);
    } else if (regular) {
        code = copyData(reader, writer, room, crc, written);
        if (code == 0 && rar && crc != stored->crc)
            code = TRAR::BadData;
    }
    if (archive_write_finish_entry(writer) < ARCHIVE_WARN && code == 0)
        code = TRAR::CreateFailed;
    if (regular)
        unpacked += written;
    return code;
}

} // namespace

// What one extraction holds from opening the archive to placing its copies. The staging folder
// and everything in it go when the run ends, whatever the outcome.
struct TRAR::Run
{
    ReadArchive reader;
    // Our own reading of a RAR archive's file headers, in archive order; empty for zip.
    QList<RarHeaders::FileHeader> rarHeaders;
    QString target;
    std::unique_ptr<QTemporaryDir> staging;
    // The staging folder's path without links, under which every entry is written.
    QString stagingPath;
    // What reached the staging folder, in archive order.
    struct StagedEntry
    {
        QString name;
        QString path;
        bool folder = false;
    };
    QList<StagedEntry> staged;
};

struct TRAR::Copy
{
    QString staged;
    bool folder = false;
};

TRAR::TRAR(QObject *parent) : QObject(parent)
{
    m_loaded = static_cast<bool>(newReader());
}

bool TRAR::ExtractArchive()
{
    Run run;
    if (!openArchive(run) || !makeStagingFolder(run) || !stageEntries(run))
        return false;
    const std::optional<QMap<QString, Copy>> copies = verifyStaged(run);
    return copies && placeCopies(run.target, *copies);
}

// Opens the archive for reading, after reading its RAR headers ourselves.
bool TRAR::openArchive(Run &run)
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
    run.rarHeaders = RarHeaders::read(probe);
    probe.close();

    run.reader = newReader();
    if (archive_read_open_filename(run.reader.get(), QFile::encodeName(archiveName).constData(),
                                   64 * 1024) != ARCHIVE_OK) {
        Q_EMIT error(UnknownFormat);
        return false;
    }
    return true;
}

// A fresh staging folder inside the target folder, so that placing a copy is a rename within
// one file system.
bool TRAR::makeStagingFolder(Run &run)
{
    run.target = QDir(targetFolder).absolutePath();
    run.staging = std::make_unique<QTemporaryDir>(run.target + u"/.odnowik-XXXXXX"_s);
    // The folder's own path is taken without links, which the symlink check would refuse.
    if (run.staging->isValid())
        run.stagingPath = QFileInfo(run.staging->path()).canonicalFilePath();
    if (run.stagingPath.isEmpty()) {
        Q_EMIT error(CreateFailed);
        return false;
    }
    return true;
}

// Reads the archive to its end (or to a stop request) and writes the wanted entries into the
// staging folder, each checked as it goes: its name must be safe and no user file's, its type
// plain, its size within the limits, its data whole and, for RAR, equal to its header's CRC. A
// damaged or uncreatable entry is reported and the reading goes on; a refused or too large one,
// or an unreadable header, ends it. True when every entry read was staged cleanly.
bool TRAR::stageEntries(Run &run)
{
    archive *reader = run.reader.get();
    WriteArchive writer(archive_write_disk_new());
    archive_write_disk_set_options(writer.get(),
                                   ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                       ARCHIVE_EXTRACT_SECURE_SYMLINKS);

    QStringList wanted = filesToExtract;
    wanted.sort();
    bool result = true;
    // Bytes of every regular entry read so far.
    la_int64_t unpacked = 0;
    for (qsizetype index = 0;; ++index) {
        archive_entry *entry = nullptr;
        const int header = archive_read_next_header(reader, &entry);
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
            index < run.rarHeaders.size() ? &run.rarHeaders.at(index) : nullptr;
        QString name = entryName(entry);
        if (name.isEmpty() && stored && isRar(reader))
            name = QString::fromUtf8(stored->name);
        if (!wanted.isEmpty() && !std::binary_search(wanted.cbegin(), wanted.cend(), name)) {
            if (archive_read_data_skip(reader) != ARCHIVE_OK) {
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
        const std::optional<QString> stagedPath = SafePath::inside(run.stagingPath, name);
        if (!isPlainEntry(entry) || userFile || !stagedPath) {
            result = false;
            Q_EMIT refused(name);
            Q_EMIT error(UnsafeEntry);
            break;
        }
        // Entries are written under their checked full path inside the staging folder, so the
        // process's working folder is never moved; and under the name as we read it, so that a
        // name whose bytes are not valid in the file-name encoding can still be found, moved and
        // cleaned up.
        archive_entry_copy_pathname(entry, QFile::encodeName(*stagedPath).constData());
        // A staged folder only says the folder is wanted (placing makes it afresh), so it stays
        // open to us: one the archive marks read-only would keep its files from being moved out
        // of the staging folder or cleaned up with it.
        if (archive_entry_filetype(entry) == AE_IFDIR)
            archive_entry_set_perm(entry, archive_entry_perm(entry) | 0700);

        const la_int64_t room = qMin<la_int64_t>(maxEntryBytes, maxTotalBytes - unpacked);
        const int code = writeEntry(reader, writer.get(), entry, stored, room, unpacked);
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
        } else {
            run.staged.append({name, *stagedPath, archive_entry_filetype(entry) == AE_IFDIR});
        }
    }
    archive_write_close(writer.get());
    archive_read_close(reader);
    return result;
}

// The staged entries as copies for their paths in the target folder. Entries that land on one
// path count once, with the copy written last; a path given both as a file and as a folder, or
// one that no longer lies safely inside the target folder, is refused and nothing is placed.
std::optional<QMap<QString, TRAR::Copy>> TRAR::verifyStaged(const Run &run)
{
    QMap<QString, Copy> copies;
    for (const Run::StagedEntry &entry : std::as_const(run.staged)) {
        const std::optional<QString> path = SafePath::inside(run.target, entry.name);
        const auto known = path ? copies.constFind(*path) : copies.cend();
        if (!path || (known != copies.cend() && known->folder != entry.folder)) {
            Q_EMIT refused(entry.name);
            Q_EMIT error(UnsafeEntry);
            return std::nullopt;
        }
        copies.insert(*path, {entry.path, entry.folder});
    }
    return copies;
}

// Moves the copies into the target folder, all of them or none: one that cannot be placed takes
// the others back out and brings back the files they replaced.
bool TRAR::placeCopies(const QString &target, const QMap<QString, Copy> &copies)
{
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

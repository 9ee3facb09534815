// How a set file's new copy is made and put in place: the unnamed copy where the file system has
// them, the named one where it has not, and the batch over a folder that syncs the copies on its
// own threads and the folder once.
#include "engine/storage/inifile.h"
#include "engine/storage/setfile.h"
#include "engine/storage/setfolderwrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What the system calls below do instead of their work, as a file system or kernel without
// unnamed files, a failing disk or a counted folder sync.
std::atomic<int> g_refuseUnnamedWith{0}; // errno for open(O_TMPFILE), 0 to let it through
std::atomic<bool> g_refuseNaming{false};
std::atomic<bool> g_failDataSync{false};
// A named copy whose name holds this is refused (EACCES), as a disk that takes no new files.
std::atomic<const char *> g_refuseCopiesNamed{nullptr};
std::atomic<int> g_folderSyncs{0};

int openAt(const char *path, int flags, va_list args)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        mode = mode_t(va_arg(args, int));
    if ((flags & O_TMPFILE) == O_TMPFILE && g_refuseUnnamedWith != 0) {
        errno = g_refuseUnnamedWith;
        return -1;
    }
    if (const char *refused = g_refuseCopiesNamed;
        refused && (flags & O_CREAT) != 0 && std::strstr(path, refused)) {
        errno = EACCES;
        return -1;
    }
    return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        file.write(bytes) == bytes.size();
}

struct stat statOf(const QString &path)
{
    struct stat info
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Whether folder's file system makes unnamed files, asked the way the storage does.
bool hasUnnamedFiles(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// One edit of a set, handed to the folder's writes as a batch over many sets does it.
void writeThrough(SetFolderWrites &writes, const QString &path, const QString &surname)
{
    SetFile file(path);
    writes.adopt(file);
    withSetFileBatch(file, [&] { file.writeKey(u"PIT37a"_s, u"P9"_s, surname); });
}

bool lockIsFree(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

// The storage library's calls land here (it is linked into this program).
extern "C" int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openAt(path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openAt(path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    if (g_refuseNaming) {
        errno = EPERM;
        return -1;
    }
    return int(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

extern "C" int fdatasync(int fd)
{
    if (g_failDataSync) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fdatasync, fd));
}

extern "C" int fsync(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
        ++g_folderSyncs;
    return int(::syscall(SYS_fsync, fd));
}

class SetWritesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        g_refuseUnnamedWith = 0;
        g_refuseNaming = false;
        g_failDataSync = false;
        g_refuseCopiesNamed = nullptr;
        g_folderSyncs = 0;
    }

    void copyWays_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<IniFileIo::TemporaryCopy>("copy");
        QTest::addColumn<int>("refuseUnnamedWith");
        QTest::addColumn<bool>("refuseNaming");
        QTest::addColumn<bool>("unnamedExpected");

        const QString tmp = QDir::tempPath();
        const auto unnamed = IniFileIo::TemporaryCopy::Unnamed;
        const auto named = IniFileIo::TemporaryCopy::Named;
        // The default temporary folder (ext4 on the build machine) and a tmpfs where there is one.
        QTest::newRow("unnamed copy") << tmp << unnamed << 0 << false << hasUnnamedFiles(tmp);
        if (QFileInfo(u"/dev/shm"_s).isDir() && QFileInfo(u"/dev/shm"_s).isWritable())
            QTest::newRow("unnamed copy, /dev/shm")
                << u"/dev/shm"_s << unnamed << 0 << false << hasUnnamedFiles(u"/dev/shm"_s);
        QTest::newRow("named copy asked for") << tmp << named << 0 << false << false;
        // What a file system without unnamed files answers.
        QTest::newRow("no unnamed files (EOPNOTSUPP)")
            << tmp << unnamed << EOPNOTSUPP << false << false;
        QTest::newRow("no unnamed files (EISDIR)") << tmp << unnamed << EISDIR << false << false;
        QTest::newRow("no unnamed files (EINVAL)") << tmp << unnamed << EINVAL << false << false;
        // Neither /proc nor the privilege to name a file by its descriptor.
        QTest::newRow("unnamed copy refused a name") << tmp << unnamed << 0 << true << false;
    }

    // Every way gives the same file, in place of the old one (a new file under the name, never
    // the old one rewritten), with the old file's permissions and owner, or for a new set those
    // the process creates files with, and nothing left beside it.
    void copyWays()
    {
        QFETCH(QString, base);
        QFETCH(IniFileIo::TemporaryCopy, copy);
        QFETCH(int, refuseUnnamedWith);
        QFETCH(bool, refuseNaming);
        QFETCH(bool, unnamedExpected);
        QTemporaryDir dir(base + u"/setwrites-XXXXXX"_s);
        QVERIFY(dir.isValid());
        const QString existing = dir.filePath(u"1.qz5"_s);
        const QString created = dir.filePath(u"2.qz5"_s);
        const QString reference = dir.filePath(u"reference"_s);
        QVERIFY(writeBytes(existing, "[MAIN]\r\nPIT=PIT37\r\n"));
        QVERIFY(::chmod(QFile::encodeName(existing).constData(), 0640) == 0);
        // A file made by the plain way shows the permissions a new file gets here.
        QVERIFY(writeBytes(reference, "x"));
        const struct stat before = statOf(existing);

        const QByteArray bytes =
            "[MAIN]\r\nPIT=PIT36\r\nVER=05\r\n" + QByteArray(9000, 'x') + "\r\n";
        g_refuseUnnamedWith = refuseUnnamedWith;
        g_refuseNaming = refuseNaming;
        IniFileIo::SaveOptions options;
        options.copy = copy;
        const IniFileIo::CopyMade made = IniFileIo::saveBytes(existing, bytes, options);
        const IniFileIo::CopyMade madeNew = IniFileIo::saveBytes(created, bytes, options);
        g_refuseUnnamedWith = 0;
        g_refuseNaming = false;

        const auto expected =
            unnamedExpected ? IniFileIo::CopyMade::Unnamed : IniFileIo::CopyMade::Named;
        QCOMPARE(made, expected);
        QCOMPARE(madeNew, expected);
        QCOMPARE(readBytes(existing), bytes);
        QCOMPARE(readBytes(created), bytes);
        const struct stat after = statOf(existing);
        QVERIFY(after.st_ino != before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        const struct stat fresh = statOf(created);
        const struct stat plain = statOf(reference);
        QCOMPARE(fresh.st_mode, plain.st_mode);
        QCOMPARE(fresh.st_uid, plain.st_uid);
        QCOMPARE(fresh.st_gid, plain.st_gid);
        QCOMPARE(entriesOf(dir.path()), (QStringList{u"1.qz5"_s, u"2.qz5"_s, u"reference"_s}));
    }

    // A write that fails at any stage leaves the old file and nothing beside it, whichever way
    // its copy was made.
    void failedSyncLeavesOldFile_data()
    {
        QTest::addColumn<int>("refuseUnnamedWith");
        QTest::newRow("unnamed copy") << 0;
        QTest::newRow("named copy") << EOPNOTSUPP;
    }

    void failedSyncLeavesOldFile()
    {
        QFETCH(int, refuseUnnamedWith);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"1.qz5"_s);
        QVERIFY(writeBytes(path, "[MAIN]\r\nPIT=PIT37\r\n"));
        g_refuseUnnamedWith = refuseUnnamedWith;
        g_failDataSync = true;
        QVERIFY_THROWS_EXCEPTION(IniWriteError, IniFileIo::saveBytes(path, "[MAIN]\r\nPIT=PIT36"));
        g_failDataSync = false;
        QCOMPARE(readBytes(path), QByteArray("[MAIN]\r\nPIT=PIT37\r\n"));
        QCOMPARE(entriesOf(dir.path()), QStringList{u"1.qz5"_s});
    }

    // A batch over a folder: its sets are written by the sync threads after their commits
    // returned, the folder is synced once and only after the last of them is in place, and each
    // set's lock is held until then.
    void folderBatchSyncsTheFolderOnceAfterTheLastRename()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        constexpr int Sets = 40;
        for (int n = 1; n <= Sets; ++n)
            QVERIFY(writeBytes(dir.filePath(u"%1.qz5"_s.arg(n)), "[MAIN]\r\nPIT=PIT37\r\n"));
        QVERIFY(writeBytes(dir.filePath(u"3.qz5.Ab3dE9"_s), "[MAIN]\r\nPIT=PIT3"));

        SetFolderWrites writes(dir.path(), {3, IniFileIo::TemporaryCopy::Unnamed});
        for (int n = 1; n <= Sets; ++n)
            writeThrough(writes, dir.filePath(u"%1.qz5"_s.arg(n)), QString::number(n));
        QCOMPARE(g_folderSyncs.load(), 0);
        const SetFolderWrites::Result result = writes.finish();
        QCOMPARE(g_folderSyncs.load(), 1);
        QVERIFY(result.folderSynced);
        QVERIFY(result.failedWrites.isEmpty());
        for (int n = 1; n <= Sets; ++n) {
            const QString path = dir.filePath(u"%1.qz5"_s.arg(n));
            QCOMPARE(readBytes(path),
                     "[MAIN]\r\nPIT=PIT37\r\n[PIT37a]\r\nP9=" + QByteArray::number(n) + "\r\n");
            QVERIFY2(lockIsFree(path), qPrintable(path));
        }
        QVERIFY(!QFile::exists(dir.filePath(u"3.qz5.Ab3dE9"_s)));
        QCOMPARE(entriesOf(dir.path()).size(), Sets);
        // A second finish reports the same and syncs nothing more.
        QVERIFY(writes.finish().folderSynced);
        QCOMPARE(g_folderSyncs.load(), 1);
    }

    // A sync that fails on a batch's sync thread, after the set's commit returned: finish()
    // names the set with the error a write reports, the set is as it was, and its lock is free.
    void failureAfterTheCommitIsReportedByFinish()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList paths = {dir.filePath(u"1.qz5"_s), dir.filePath(u"2.qz5"_s)};
        for (const QString &path : paths)
            QVERIFY(writeBytes(path, "[MAIN]\r\nPIT=PIT37\r\n"));
        SetFolderWrites writes(dir.path(), {2, IniFileIo::TemporaryCopy::Unnamed});
        g_failDataSync = true;
        for (const QString &path : paths)
            writeThrough(writes, path, u"Nowak"_s);
        const SetFolderWrites::Result result = writes.finish();
        g_failDataSync = false;
        QCOMPARE(result.failedWrites.size(), 2);
        for (const QString &path : paths) {
            QCOMPARE(result.failedWrites.value(path), u"Unable to write to "_s + path);
            QCOMPARE(readBytes(path), QByteArray("[MAIN]\r\nPIT=PIT37\r\n"));
            QVERIFY(lockIsFree(path));
        }
        QCOMPARE(entriesOf(dir.path()), (QStringList{u"1.qz5"_s, u"2.qz5"_s}));
    }

    // The new copy is made on a sync thread as well, after the commit returned: a set whose copy
    // cannot be made, or whose name has become a link, is named by finish() with the error a
    // write reports and stays as it was, with its lock free, while the other sets are written.
    void failureToMakeTheCopyIsReportedByFinish_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("no copy can be made") << false;
        QTest::newRow("the set is a link") << true;
    }

    void failureToMakeTheCopyIsReportedByFinish()
    {
        QFETCH(bool, link);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(dir.isValid() && elsewhere.isValid());
        const QByteArray old = "[MAIN]\r\nPIT=PIT37\r\n";
        const QString good = dir.filePath(u"1.qz5"_s);
        const QString failing = dir.filePath(u"2.qz5"_s);
        const QString target = elsewhere.filePath(u"2.qz5"_s);
        QVERIFY(writeBytes(good, old));
        if (link) {
            QVERIFY(writeBytes(target, old));
            QVERIFY(QFile::link(target, failing));
        } else {
            QVERIFY(writeBytes(failing, old));
        }
        SetFolderWrites writes(dir.path(), {1, IniFileIo::TemporaryCopy::Unnamed});
        // Without unnamed files every copy is a named one, and those of the second set are
        // refused.
        if (!link) {
            g_refuseUnnamedWith = EOPNOTSUPP;
            g_refuseCopiesNamed = "/2.qz5.";
        }
        for (const QString &path : {good, failing})
            writeThrough(writes, path, u"Nowak"_s);
        const SetFolderWrites::Result result = writes.finish();
        g_refuseUnnamedWith = 0;
        g_refuseCopiesNamed = nullptr;
        QVERIFY(result.folderSynced);
        QCOMPARE(result.failedWrites.keys(), QStringList{failing});
        QCOMPARE(result.failedWrites.value(failing), u"Unable to write to "_s + failing);
        QCOMPARE(readBytes(good), old + "[PIT37a]\r\nP9=Nowak\r\n");
        QCOMPARE(readBytes(failing), old);
        QVERIFY(lockIsFree(good));
        QVERIFY(lockIsFree(failing));
        QCOMPARE(entriesOf(dir.path()), (QStringList{u"1.qz5"_s, u"2.qz5"_s}));
        if (link) {
            QCOMPARE(QFileInfo(failing).symLinkTarget(), target);
            QCOMPARE(readBytes(target), old);
        }
    }
};

QTEST_GUILESS_MAIN(SetWritesTest)
#include "tst_setwrites.moc"

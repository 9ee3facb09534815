#include "setfilelock.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct HeldLock
{
    int fd = -1;
    int users = 0;
};

// What this process holds, by device and inode of the locked file or folder. Worker threads of a
// batch over many sets take and release locks at the same time; the table is theirs in turn.
// Waiting for another process's lock under the guard cannot deadlock this process: a lock this
// process already holds is shared, never waited for.
QHash<QString, HeldLock> &heldLocks()
{
    static QHash<QString, HeldLock> locks;
    return locks;
}

QMutex &heldLocksGuard()
{
    static QMutex guard;
    return guard;
}

QString keyOf(const struct stat &info)
{
    return QString::number(info.st_dev) + u':' + QString::number(info.st_ino);
}

bool lockExclusive(int fd)
{
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Records a lock just taken on fd.
void hold(const QString &key, int fd)
{
    HeldLock &held = heldLocks()[key];
    held.fd = fd;
    held.users = 1;
}

} // namespace

SetFileLock::SetFileLock(const QString &path)
{
    const QMutexLocker guard(&heldLocksGuard());
    const QByteArray native = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Non-blocking open: a FIFO in the set's place must not hang the reader.
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat opened
        {
        };
        if (fd >= 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
            const QString key = keyOf(opened);
            if (heldLocks().contains(key)) {
                ::close(fd);
                ++heldLocks()[key].users;
                m_key = key;
                return;
            }
            lockExclusive(fd);
            // The name may have moved on to a new file while we waited: lock that one instead.
            struct stat current
            {
            };
            if (::stat(native.constData(), &current) == 0 && sameFile(current, opened)) {
                hold(key, fd);
                m_key = key;
                return;
            }
            ::close(fd);
            continue;
        }
        if (fd >= 0)
            ::close(fd);

        const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat folderInfo
        {
        };
        if (folderFd < 0 || ::fstat(folderFd, &folderInfo) != 0) {
            if (folderFd >= 0)
                ::close(folderFd);
            return; // no folder: the write fails on its own
        }
        const QString key = u"folder:"_s + keyOf(folderInfo);
        const bool alreadyHeld = heldLocks().contains(key);
        // On a file system without locks the write goes on unlocked, as it would without us.
        if (!alreadyHeld)
            lockExclusive(folderFd);
        // Created by another writer meanwhile: that file is the one to lock.
        struct stat now
        {
        };
        if (::lstat(native.constData(), &now) == 0 && S_ISREG(now.st_mode) && !alreadyHeld) {
            ::close(folderFd);
            continue;
        }
        if (alreadyHeld) {
            ::close(folderFd);
            ++heldLocks()[key].users;
        } else {
            hold(key, folderFd);
        }
        m_key = key;
        return;
    }
}

SetFileLock::~SetFileLock()
{
    if (m_key.isEmpty())
        return;
    const QMutexLocker guard(&heldLocksGuard());
    auto it = heldLocks().find(m_key);
    if (it == heldLocks().end())
        return;
    if (--it->users == 0) {
        // Closing the descriptor releases the lock.
        ::close(it->fd);
        heldLocks().erase(it);
    }
}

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
// batch over many sets take and release locks at the same time; the table is theirs in turn. The
// guard covers the table and the flock() calls only: opening, checking and closing the files go
// on beside it, so that a thousand sets on sixteen workers do not take turns for every open.
// Waiting for another process's lock under the guard cannot deadlock this process: a lock this
// process already holds is shared, never waited for, and one it is giving up is closed without
// the guard.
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

// Takes the share of a lock this process holds already; the descriptor it holds the lock by, or
// -1 when key was not held.
int shareHeld(const QString &key)
{
    const auto it = heldLocks().find(key);
    if (it == heldLocks().end())
        return -1;
    ++it->users;
    return it->fd;
}

} // namespace

SetFileLock::SetFileLock(const QString &path)
{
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
            int sharedFd = -1;
            bool taken = false;
            {
                const QMutexLocker guard(&heldLocksGuard());
                sharedFd = shareHeld(key);
                if (sharedFd < 0) {
                    lockExclusive(fd);
                    // The name may have moved on to a new file while we waited: lock that one
                    // instead.
                    struct stat current
                    {
                    };
                    taken = ::stat(native.constData(), &current) == 0 && sameFile(current, opened);
                    if (taken)
                        hold(key, fd);
                }
            }
            if (sharedFd >= 0 || taken) {
                if (sharedFd >= 0)
                    ::close(fd);
                m_key = key;
                m_fd = sharedFd >= 0 ? sharedFd : fd;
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
        bool keep = false;
        bool retry = false;
        {
            const QMutexLocker guard(&heldLocksGuard());
            const bool alreadyHeld = heldLocks().contains(key);
            // On a file system without locks the write goes on unlocked, as it would without us.
            if (!alreadyHeld)
                lockExclusive(folderFd);
            // Created by another writer meanwhile: that file is the one to lock.
            struct stat now
            {
            };
            retry = !alreadyHeld && ::lstat(native.constData(), &now) == 0 && S_ISREG(now.st_mode);
            if (!retry) {
                if (alreadyHeld) {
                    ++heldLocks()[key].users;
                } else {
                    hold(key, folderFd);
                    keep = true;
                }
            }
        }
        if (!keep)
            ::close(folderFd);
        if (retry)
            continue;
        m_key = key;
        return;
    }
}

SetFileLock::~SetFileLock()
{
    if (m_key.isEmpty())
        return;
    int released = -1;
    {
        const QMutexLocker guard(&heldLocksGuard());
        auto it = heldLocks().find(m_key);
        if (it == heldLocks().end())
            return;
        if (--it->users == 0) {
            released = it->fd;
            heldLocks().erase(it);
        }
    }
    // Closing the descriptor releases the lock; a thread that meanwhile finds the lock no longer
    // held waits for this close like any other writer.
    if (released >= 0)
        ::close(released);
}

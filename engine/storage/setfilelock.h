#pragma once

#include <QString>

// An exclusive advisory lock on one set file for the whole of a read-modify-write, so that the
// program, zeznik-cli and scripts can work on one folder at once without losing an update.
//
// The lock is a flock() on the file itself; since every write replaces the file by a new one,
// the lock is taken again when the name has moved on to a new file meanwhile. A set that does
// not exist yet (or is no regular file) is locked through its folder, so that two writers
// creating it take turns too. Locks held by this process are shared by the nested users of the
// same file, so a process never waits for itself.
class SetFileLock
{
public:
    // Blocks until the lock is held. Never creates the file.
    explicit SetFileLock(const QString &path);
    ~SetFileLock();
    SetFileLock(const SetFileLock &) = delete;
    SetFileLock &operator=(const SetFileLock &) = delete;

    // A descriptor open for reading on the locked file itself, valid while the lock is held; -1
    // when the lock is on the folder (no file there yet) or none could be taken. It is shared by
    // the nested users of the lock, so read it by position (pread), never by moving its offset.
    int fileDescriptor() const { return m_fd; }

private:
    QString m_key;
    int m_fd = -1;
};

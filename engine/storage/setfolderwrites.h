#pragma once

#include "inicopies.h"
#include "inifile.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class SetFile;
class SetFileLock;

// The writes of one batch over many sets of one folder (a recalculation of them all), and how
// they stay durable at the least cost:
// - each set is written old-or-new: its new copy is synced before it takes the set's name, and
//   the set stays locked until it has;
// - the folder is synced once, after the last rename, and no set counts as written before that;
// - the copies that interrupted writes left are found by one read of the folder when the batch
//   starts, and each set's write removes its own.
// The new copies are made, synced and put in place on the batch's own threads, so that the
// workers go on with their next set meanwhile: making a copy takes the file system's time to
// find a free inode, and its sync is a wait for the disk, neither of which a worker needs to
// see. A set's write may therefore end, or fail, after its SetFileBatch has committed; finish()
// waits for all of them and tells which failed.
class SetFolderWrites
{
public:
    struct Options
    {
        // Threads that make the new copies, sync them and put them in place; 0 does it all in
        // the committing thread, before the commit returns.
        int syncThreads = 1;
        IniFileIo::TemporaryCopy copy = IniFileIo::TemporaryCopy::Unnamed;
    };

    struct Result
    {
        // Whether the new names were made durable; a set is reported written only then.
        bool folderSynced = false;
        // The sets whose write failed after their commit had returned, by path, with the error
        // ("Unable to write to <path>"); each of them is as it was before the batch.
        QHash<QString, QString> failedWrites;
    };

    explicit SetFolderWrites(const QString &folder);
    SetFolderWrites(const QString &folder, Options options);
    // Waits for what is still being written, as finish() does.
    ~SetFolderWrites();
    SetFolderWrites(const SetFolderWrites &) = delete;
    SetFolderWrites &operator=(const SetFolderWrites &) = delete;

    const QString &folder() const { return m_folder; }
    // Makes the writes of file, a set of this folder, part of this batch until the batch
    // finishes; the batch must outlive the file's writes.
    void adopt(SetFile &file);
    // Waits for every write handed over, then syncs the folder once. Call it after the last
    // commit; the result is kept, so a second call gives it again.
    Result finish();

private:
    friend class SetFile;
    struct Job
    {
        QString path;
        QByteArray bytes;
        std::shared_ptr<SetFileLock> lock;
    };

    // Writes bytes as the set at path; the lock is given up once the new copy is in place.
    // Without sync threads it throws SetFileWriteError for a failed write; with them a failure
    // is told by finish().
    void save(const QString &path, const QByteArray &bytes, std::shared_ptr<SetFileLock> lock);
    // Makes, syncs and renames the set's new copy; throws SetFileWriteError.
    void write(const QString &path, const QByteArray &bytes) const;
    void syncLoop();

    const QString m_folder;
    const Options m_options;
    const LeftoverCopies m_copies;

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_taken;
    std::deque<Job> m_jobs;
    bool m_finishing = false;
    bool m_finished = false;
    std::vector<std::thread> m_threads;
    Result m_result;
};

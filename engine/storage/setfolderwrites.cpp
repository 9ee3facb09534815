#include "setfolderwrites.h"

#include "setfile.h"
#include "setfilelock.h"

#include <QDir>

#include <exception>
#include <utility>

namespace {

// Enough sets waiting for their write to keep every sync thread busy, few enough that a batch of
// any size holds only a handful of sets locked (each lock an open descriptor) at a time.
constexpr size_t WaitingPerThread = 8;

} // namespace

SetFolderWrites::SetFolderWrites(const QString &folder) : SetFolderWrites(folder, Options{}) { }

SetFolderWrites::SetFolderWrites(const QString &folder, Options options)
    : m_folder(folder), m_options(options), m_copies(LeftoverCopies::inFolder(folder))
{
    for (int i = 0; i < m_options.syncThreads; ++i)
        m_threads.emplace_back([this] { syncLoop(); });
}

SetFolderWrites::~SetFolderWrites()
{
    finish();
}

void SetFolderWrites::adopt(SetFile &file)
{
    file.m_folderWrites = this;
}

void SetFolderWrites::write(const QString &path, const QByteArray &bytes) const
{
    IniFileIo::SaveOptions options;
    options.knownCopies = &m_copies;
    options.folderSync = IniFileIo::FolderSync::ByCaller;
    options.copy = m_options.copy;
    IniFileIo::beginSave(path, bytes, options).finish();
}

void SetFolderWrites::save(const QString &path, const QByteArray &bytes,
                           std::shared_ptr<SetFileLock> lock)
{
    if (m_threads.empty()) {
        write(path, bytes);
        return;
    }
    std::unique_lock guard(m_mutex);
    m_taken.wait(guard, [this] { return m_jobs.size() < WaitingPerThread * m_threads.size(); });
    m_jobs.push_back(Job{path, bytes, std::move(lock)});
    m_queued.notify_one();
}

void SetFolderWrites::syncLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock guard(m_mutex);
            m_queued.wait(guard, [this] { return m_finishing || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_taken.notify_one();
        }
        QString failure;
        try {
            write(job.path, job.bytes);
        } catch (const SetFileWriteError &error) {
            failure = QString::fromUtf8(error.what());
        } catch (const std::exception &) {
            // Whatever else stops a write (memory running out) must not end the process with the
            // other sets half-way; the file on disk is as it was, as after any failed write.
            failure =
                QString::fromUtf8(SetFileWriteError(QDir::toNativeSeparators(job.path)).what());
        }
        if (!failure.isEmpty()) {
            const std::lock_guard guard(m_mutex);
            m_result.failedWrites.insert(job.path, failure);
        }
        // Given up only now: until its new copy is in place the set is this batch's.
        job.lock.reset();
    }
}

SetFolderWrites::Result SetFolderWrites::finish()
{
    {
        const std::lock_guard guard(m_mutex);
        if (m_finished)
            return m_result;
        m_finishing = true;
    }
    m_queued.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
    // Every set was synced before its rename, so each file is whole, old or new, at any moment;
    // one sync of the folder after the last rename, instead of one per set, makes all the new
    // names durable before any set is reported done.
    const bool synced = IniFileIo::SyncFolder(m_folder);
    const std::lock_guard guard(m_mutex);
    m_result.folderSynced = synced;
    m_finished = true;
    return m_result;
}

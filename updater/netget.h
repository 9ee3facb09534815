#pragma once

#include "engine/storage/installjournal.h"
#include "updater/archiveextractor.h"
#include "updater/listfile.h"

#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

class HttpTransfer;
class UpdateView;

// One update run: compares the server's list with the local one, downloads what is newer,
// checks and unpacks the archives, puts the new files in place and records their versions.
class TNetGet
{
public:
    enum class RunEnd { Completed, Fatal };

    TNetGet(UpdateView &view, HttpTransfer &files, std::function<QUrl(const QString &)> addressOf);

    void setUpdaterDir(const QString &folder);
    const QString &updaterDir() const { return m_dir; }
    void setMaxRedownloads(int count) { m_maxRedownloads = count; }

    RunEnd UpdateRun(bool checkOnly);
    int CountNewer() const;
    void DownloadNewer();
    void VerifyAndExtract();
    // Places every staged file under the install journal, and the local list with them.
    InstallJournal::Result InstallExtracted();
    // For the kill test: runs after each installed file has moved into place.
    void setAfterEachMove(std::function<void(int)> hook) { m_afterEachMove = std::move(hook); }
    void DeleteArchives();
    void DeleteExtracted();

    // A transfer failed: the lines, texts and buttons of a broken connection.
    void reportTransferError();
    void markAborted()
    {
        aborted = true;
        failed = true;
    }

    QString serverListPath() const { return m_dir + QStringLiteral("data41.dat"); }
    QString localListPath() const { return m_dir + QStringLiteral("data041.dat"); }

    bool aborted = false;
    bool failed = false;
    bool damaged = false;
    bool downloadDone = false;
    int newerCount = 0;
    int downloadedCount = 0;

    TIOFile localList;
    TIOFile serverList;
    TRAR rar;

private:
    bool isNewer(const TZbiorInfo &serverEntry, int *localIndex) const;
    // Refuses, with a progress line, a name that leaves the program folder.
    bool acceptName(const QString &name);
    bool extractEntry(TZbiorInfo &entry);
    // The place of a download or an unpacked copy in the staging folder; its folder is made.
    QString stagedPath(const QString &name) const;

    UpdateView &m_view;
    HttpTransfer &m_files;
    std::function<QUrl(const QString &)> m_addressOf;
    QString m_dir;
    int m_maxRedownloads = 3;
    QSet<const TZbiorInfo *> m_verified;
    std::function<void(int)> m_afterEachMove;
};

/*
 * Brings the files of a folder up to date from a server's list. UpdateRun reads both lists and
 * counts the newer entries; DownloadNewer stores them in the staging folder and marks them "P" in
 * localList; VerifyAndExtract unpacks the archives among them; InstallExtracted hands the moves
 * and the new list to InstallJournal. The steps talk through shared state: the "P" marks,
 * m_verified, and the flags failed and aborted, either of which keeps InstallExtracted from
 * running. setUpdaterDir must come first, because it sets the folder and both list paths.
 */
#include "updater/netget.h"

#include "engine/storage/installjournal.h"
#include "updater/httptransfer.h"
#include "updater/programfiles.h"
#include "updater/safepath.h"
#include "updater/updateview.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Empty when the file cannot be opened or read, which never equals a real digest, so extractEntry
// then treats the archive as damaged.
QString fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!digest.addData(&file))
        return {};
    return QString::fromLatin1(digest.result().toHex());
}

// isFile() follows links, so a link to a file has to be ruled out separately.
bool isRegularFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// Covers archives only: a file downloaded straight has no archive name and nothing to unpack.
bool isPending(const TZbiorInfo &entry)
{
    return entry.mark == u'P' && !entry.archiveName.isEmpty();
}

} // namespace

TNetGet::TNetGet(UpdateView &view, HttpTransfer &files,
                 std::function<QUrl(const QString &)> addressOf)
    : m_view(view), m_files(files), m_addressOf(std::move(addressOf))
{ }

void TNetGet::setUpdaterDir(const QString &folder)
{
    m_dir = folder;
    if (!m_dir.isEmpty() && !m_dir.endsWith(u'/'))
        m_dir += u'/';
    localList.setPath(localListPath());
    serverList.setPath(serverListPath());
}

// A file with no local entry is newer; otherwise only a strictly higher server version counts:
// local 3 against server 4 is newer, 4 against 4 is not. A server version that is no number counts
// as -1 and loses against local 3. localIndex, when given, receives the position in localList, or
// -1.
bool TNetGet::isNewer(const TZbiorInfo &serverEntry, int *localIndex) const
{
    const int index = localList.indexOf(serverEntry.fileName);
    if (localIndex)
        *localIndex = index;
    if (index < 0)
        return true;
    return ListVersion(localList.at(index)->version) < ListVersion(serverEntry.version);
}

int TNetGet::CountNewer() const
{
    int newer = 0;
    for (int i = 0; i < serverList.count(); ++i) {
        if (isNewer(*serverList.at(i), nullptr))
            ++newer;
    }
    return newer;
}

// A refused name sets failed but does not abort: the remaining entries are still handled, yet
// nothing gets installed at the end.
bool TNetGet::acceptName(const QString &name)
{
    if (SafePath::inside(m_dir, name))
        return true;
    m_view.AddProgressLine(u"Niedozwolona nazwa pliku: "_s + name);
    failed = true;
    return false;
}

// A failed transfer is handled like a stop: after markAborted, DownloadNewer returns and
// VerifyAndExtract ends its retries.
void TNetGet::reportTransferError()
{
    downloadDone = false;
    m_view.AddProgressLine(u"Brak połączenia z serwerem"_s);
    m_view.AddProgressLine(u"Proces aktualizacji przerwany"_s);
    markAborted();
    m_view.SetPageTexts(u"Aktualizacja przerwana."_s, QString());
    m_view.SetButtons(u"< Wstecz"_s, QString(), u"Zakończ"_s);
}

void TNetGet::DownloadNewer()
{
    for (int i = 0; i < serverList.count(); ++i) {
        const TZbiorInfo server = *serverList.at(i);
        int localIndex = -1;
        if (isNewer(server, &localIndex)) {
            ++downloadedCount;
            m_view.AddProgressLine(u"Pobieram : %1/%2 ..."_s.arg(downloadedCount).arg(newerCount));
            const bool straight = server.archiveName.isEmpty();
            const QString downloadName = straight ? server.fileName : server.archiveName;
            // stagedPath dereferences its path unchecked, so the names must pass here first. The
            // "_" goes before the whole relative path: "sub/a.dll" waits as "_sub/a.dll".
            if (acceptName(server.fileName) && acceptName(downloadName) &&
                acceptName(u'_' + server.fileName)) {
                // Everything waits in the staging folder until the whole update is there: a
                // file downloaded straight as its "_" copy, like an unpacked one.
                const QString target = stagedPath(straight ? u'_' + server.fileName : downloadName);
                bool stored = false;
                // Only a digest mismatch leads to another round; the other outcomes reach the
                // break. With m_maxRedownloads at 2, a file that keeps arriving damaged is fetched
                // three times.
                for (int attempt = 0;; ++attempt) {
                    downloadDone = false;
                    // An archive goes without its digest here, because extractEntry checks that
                    // before unpacking.
                    const HttpTransfer::Result result = m_files.downloadFile(
                        m_addressOf(downloadName), target, straight ? server.sha256 : QString());
                    if (result.status == HttpTransfer::Status::Done) {
                        downloadDone = true;
                        stored = true;
                    } else if (result.status == HttpTransfer::Status::Failed) {
                        if (result.timedOut)
                            m_view.AddProgressLine(
                                u"Pobieranie pliku %1 trwa zbyt długo"_s.arg(downloadName));
                        reportTransferError();
                    } else if (result.status == HttpTransfer::Status::Aborted) {
                        markAborted();
                    } else if (attempt < m_maxRedownloads) {
                        m_view.AddProgressLine(u"Uszkodzony plik - pobieram ponownie"_s);
                        continue;
                    } else {
                        m_view.AddProgressLine(u"Plik %1 jest uszkodzony"_s.arg(downloadName));
                        failed = true;
                    }
                    break;
                }
                if (stored) {
                    TZbiorInfo *local = localList.at(localIndex);
                    if (!local) {
                        TZbiorInfo added;
                        added.fileName = server.fileName;
                        local = localList.append(std::move(added));
                    }
                    // The new version enters the list in memory at once, so a second server line
                    // with the same name and version is no longer newer. This run changes the list
                    // file itself only through the plan in InstallExtracted.
                    local->version = server.version;
                    local->archiveName = server.archiveName;
                    local->sha256 = server.sha256;
                    local->mark = u'P';
                }
            }
        }
        if (aborted)
            return;
    }
}

// Also creates the folders on the way to the file. Precondition: SafePath must accept the name,
// since its result is used without a test.
QString TNetGet::stagedPath(const QString &name) const
{
    const QString path = *SafePath::inside(InstallJournal::stagingFolder(m_dir), name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// False means damaged, and the caller may download the archive again. True means settled, which
// includes a refused or oversized archive: those set failed instead, and the entry stays out of
// m_verified.
bool TNetGet::extractEntry(TZbiorInfo &entry)
{
    const QString archive = stagedPath(entry.archiveName);
    if (!entry.sha256.isEmpty() && fileSha256(archive) != entry.sha256)
        return false;

    QString refusedName;
    bool refused = false;
    // The lambdas refer to local variables while rar outlives this call, so all three connections
    // are cut right after the extraction.
    const auto onRefused = QObject::connect(&rar, &TRAR::refused, [&](const QString &name) {
        refused = true;
        refusedName = name;
    });
    QString largeName;
    bool large = false;
    const auto onTooLarge = QObject::connect(&rar, &TRAR::tooLarge, [&](const QString &name) {
        large = true;
        largeName = name;
    });
    // Unpacked in the staging folder, yet named for the program folder: an entry whose way
    // there leads through a link is refused as the list's names are.
    const auto onExtracted =
        QObject::connect(&rar, &TRAR::extracted, [&](const QString &name, bool) {
            if (!refused && !SafePath::inside(m_dir, name)) {
                refused = true;
                refusedName = name;
            }
        });
    // VerifyAndExtract sets stopRequest before it downloads again; left set, it would end the next
    // reading early.
    rar.stopRequest = false;
    rar.archiveName = archive;
    rar.targetFolder = InstallJournal::stagingFolder(m_dir);
    const bool ok = rar.ExtractArchive();
    QObject::disconnect(onRefused);
    QObject::disconnect(onTooLarge);
    QObject::disconnect(onExtracted);
    // Downloading such an archive again would bring the same bytes: it is refused at once.
    if (large) {
        // The arguments go by number, not by place: the archive name fills %1 although %2 stands
        // first in the text.
        m_view.AddProgressLine(
            u"Plik %2 w archiwum %1 jest za duży"_s.arg(entry.archiveName, largeName));
        failed = true;
        return true;
    }
    if (refused) {
        m_view.AddProgressLine(
            u"Niedozwolona nazwa pliku w archiwum %1: %2"_s.arg(entry.archiveName, refusedName));
        failed = true;
        return true;
    }
    if (!ok)
        return false;
    // The new copy must be a plain file: a folder of that name would take the installed file's
    // place. The archive counts as damaged and the folder it made goes again.
    const std::optional<QString> copy =
        SafePath::inside(InstallJournal::stagingFolder(m_dir), u'_' + entry.fileName);
    // exists() follows links, so a link that points nowhere shows up only through isSymLink().
    if (copy && !isRegularFile(*copy) &&
        (QFileInfo::exists(*copy) || QFileInfo(*copy).isSymLink())) {
        QDir().rmdir(*copy);
        return false;
    }
    // Keyed by the entry's address, which serves only until the list is read again; UpdateRun
    // empties the set before that.
    m_verified.insert(&entry);
    return true;
}

void TNetGet::VerifyAndExtract()
{
    m_view.AddProgressLine(u"Sprawdzanie plików ..."_s);
    for (int i = 0; i < localList.count(); ++i) {
        TZbiorInfo &entry = *localList.at(i);
        if (!isPending(entry))
            continue;
        // A mark read from the local list may name an archive outside the folder: left alone.
        // Only an archive this run downloaded is in the staging folder.
        const std::optional<QString> archive = SafePath::inside(m_dir, entry.archiveName)
            ? SafePath::inside(InstallJournal::stagingFolder(m_dir), entry.archiveName)
            : std::nullopt;
        int redownloads = 0;
        // Each round unpacks first and downloads only after damage. With m_maxRedownloads at 2, a
        // bad archive is unpacked up to three times and downloaded again twice before failed is
        // set; a missing archive leaves the loop at once.
        do {
            damaged = false;
            if (!archive || !QFileInfo::exists(*archive))
                break;
            damaged = !extractEntry(entry);
            if (!damaged)
                break;
            if (redownloads >= m_maxRedownloads) {
                m_view.AddProgressLine(u"Plik %1 jest uszkodzony"_s.arg(entry.archiveName));
                failed = true;
                break;
            }
            ++redownloads;
            rar.stopRequest = true;
            m_view.AddProgressLine(u"Uszkodzony plik - pobieram ponownie"_s);
            downloadDone = false;
            // No digest is passed: the next extractEntry compares it, so a wrong file counts as
            // damage under the same retry limit.
            const HttpTransfer::Result result =
                m_files.downloadFile(m_addressOf(entry.archiveName), *archive);
            if (result.status == HttpTransfer::Status::Done)
                downloadDone = true;
            else if (result.status == HttpTransfer::Status::Aborted)
                markAborted();
            else {
                if (result.timedOut)
                    m_view.AddProgressLine(
                        u"Pobieranie pliku %1 trwa zbyt długo"_s.arg(entry.archiveName));
                reportTransferError();
            }
        } while (damaged && !aborted);
    }
}

InstallJournal::Result TNetGet::InstallExtracted()
{
    InstallJournal::Plan plan;
    const QString staging = InstallJournal::stagingFolder(m_dir);
    const QString stagingName = QDir(m_dir).relativeFilePath(staging);
    for (int i = 0; i < localList.count(); ++i) {
        const TZbiorInfo &entry = *localList.at(i);
        if (entry.mark != u'P')
            continue;
        // An archive counts once it unpacked cleanly; a straight download once it arrived.
        if (!entry.archiveName.isEmpty() && !m_verified.contains(&entry))
            continue;
        const std::optional<QString> staged = SafePath::inside(staging, u'_' + entry.fileName);
        const std::optional<QString> installed = SafePath::inside(m_dir, entry.fileName);
        // A "P" that came from the list file on disk, not from this run, may have nothing staged.
        if (!staged || !installed || !QFileInfo::exists(*staged))
            continue;
        // A link or folder in place of the copy ends the install while the plan is still only in
        // memory.
        if (!isRegularFile(*staged)) {
            failed = true;
            return InstallJournal::Result::FileFailed;
        }
        // An archive made on Windows carries no execute bit; the installed file's mode stays.
        if (QFileInfo(*installed).isFile())
            QFile::setPermissions(*staged, QFile::permissions(*installed));
        // Both paths are relative to m_dir: "sub/a.dll" moves from "_sub/a.dll" under the staging
        // folder to "sub/a.dll".
        plan.moves.append({stagingName + u"/_"_s + entry.fileName, entry.fileName});
    }
    // The list travels in the same plan as the files; its bytes carry the raised versions but no
    // marks.
    plan.listName = QFileInfo(localList.path()).fileName();
    plan.listBytes = localList.serialized();
    const InstallJournal::Result result = InstallJournal::install(m_dir, plan, m_afterEachMove);
    if (result != InstallJournal::Result::Installed)
        failed = true;
    return result;
}

void TNetGet::DeleteArchives()
{
    // The archives, the unpacked and the downloaded copies all live in the staging folder.
    QDir(InstallJournal::stagingFolder(m_dir)).removeRecursively();
}

void TNetGet::DeleteExtracted()
{
    DeleteArchives();
}

// Completed covers refused and failed updates as well, so the caller has to look at failed; Fatal
// is kept for a list that cannot be read or saved. Each way out removes the server list file.
TNetGet::RunEnd TNetGet::UpdateRun(bool checkOnly)
{
    failed = false;
    damaged = false;
    downloadedCount = 0;
    m_verified.clear();
    // A list file that does not exist reads as empty and is no error: without a local list each
    // server entry counts as newer.
    for (TIOFile *list : {&localList, &serverList}) {
        if (!list->ReadList()) {
            QFile::remove(serverListPath());
            m_view.FatalError(u"Nie można odczytać pliku %1"_s.arg(list->path()));
            return RunEnd::Fatal;
        }
    }

    // A list that would overwrite the user's data or the updater's own settings is not the
    // program's update: nothing of it is downloaded, the lines that are fine included.
    bool refusedList = false;
    for (int i = 0; i < serverList.count(); ++i) {
        const TZbiorInfo &entry = *serverList.at(i);
        if (ProgramFiles::isProtected(entry.fileName) ||
            ProgramFiles::isProtected(entry.archiveName)) {
            m_view.AddProgressLine(
                u"Niedozwolona nazwa pliku w liście aktualizacji, wiersz: %1"_s.arg(
                    entry.sourceLine));
            refusedList = true;
        }
    }
    if (refusedList) {
        failed = true;
        QFile::remove(serverListPath());
        m_view.SetPageTexts(u"Aktualizacja przerwana."_s, QString());
        m_view.AddProgressLine(u"Aktualizacja przebiegła nieprawidłowo"_s);
        m_view.AddProgressLine(u"Koniec"_s);
        m_view.SetButtons(u"< Wstecz"_s, QString(), u"Zakończ"_s);
        return RunEnd::Completed;
    }

    // Counted before DownloadNewer, which raises the versions in localList and would shrink the
    // number.
    newerCount = CountNewer();
    if (newerCount <= 0) {
        m_view.SetPageTexts(u"Aktualizacja zakończona."_s, QString());
        m_view.AddProgressLine(u"Program nie wymaga aktualizacji"_s);
    } else {
        m_view.AddProgressLine(u"Liczba plików do pobrania: %1"_s.arg(newerCount));
        if (checkOnly) {
            QFile::remove(serverListPath());
            m_view.AddProgressLine(u"Twój program wymaga aktualizacji..."_s);
            m_view.AddProgressLine(u"Koniec"_s);
            m_view.SetPageTexts(u"Sprawdzanie zakończone."_s, QString());
            m_view.SetButtons(u"< Wstecz"_s, QString(), u"Zakończ"_s);
            return RunEnd::Completed;
        }

        // What a killed run left is finished or cleared first; then no other updater may work
        // on the folder while this one stages and installs.
        InstallJournal::recover(m_dir);
        // A named object, so it lasts to the end of this branch, past DeleteArchives.
        const InstallJournal::FolderLock lock(m_dir);
        // Stays as it is when InstallExtracted does not run; it must differ from ListFailed, which
        // alone makes the end fatal below.
        InstallJournal::Result installed = InstallJournal::Result::FileFailed;
        DownloadNewer();
        if (aborted) {
            failed = true;
            m_view.AddProgressLine(u"Operacja przerwana"_s);
        } else {
            VerifyAndExtract();
            if (aborted) {
                failed = true;
                m_view.AddProgressLine(u"Operacja przerwana"_s);
            } else if (!failed) {
                // All of the update or none of it: a file that failed keeps the others out.
                m_view.AddProgressLine(u"Aktualizacja ..."_s);
                installed = InstallExtracted();
            }
        }
        // The staging folder goes whatever the outcome, before the result is judged.
        DeleteArchives();

        if (installed == InstallJournal::Result::ListFailed) {
            QFile::remove(serverListPath());
            m_view.FatalError(u"Nie można zapisać pliku %1"_s.arg(localList.path()));
            return RunEnd::Fatal;
        }

        if (failed) {
            m_view.SetPageTexts(u"Aktualizacja przerwana."_s, QString());
            m_view.AddProgressLine(u"Aktualizacja przebiegła nieprawidłowo"_s);
        } else {
            m_view.SetPageTexts(u"Aktualizacja zakończona."_s, QString());
            m_view.AddProgressLine(u"Aktualizacja przebiegła prawidłowo"_s);
        }
    }

    QFile::remove(serverListPath());
    m_view.AddProgressLine(u"Koniec"_s);
    m_view.SetButtons(u"< Wstecz"_s, QString(), u"Zakończ"_s);
    return RunEnd::Completed;
}

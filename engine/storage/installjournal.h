#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// An update installs as a whole. Every new file is first staged in the program folder's staging
// folder; then a journal naming every move (and the new local list) is written and synced before
// the first installed file is touched; then the files move into place, the files they replace
// waiting aside. A kill at any point leaves either no journal (nothing installed yet: the staged
// files are dropped) or a journal that the next start of the updater or of the program finishes:
// forward when the journal says so, back when a move had failed. So the folder is all old or all
// new before anything runs from it.
namespace InstallJournal {

// The staging folder, where downloads and unpacked copies wait ("<folder>/.odnowik-stage/").
QString stagingFolder(const QString &folder);

struct Move
{
    QString staged; // path relative to the program folder
    QString target; // relative as well
};

struct Plan
{
    QList<Move> moves;
    QString listName; // the local list to rewrite once every file is in place
    QByteArray listBytes;
};

// Holds the updater's lock on the program folder while an update runs, so that a second
// updater, or the program starting meanwhile, leaves its staging and journal alone.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    // False when another process holds it.
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

enum class Result { Installed, FileFailed, ListFailed };

// Carries out the plan under a journal. afterEachMove (for tests) runs after each file has moved.
// When a file cannot be placed, or the list cannot be written, every file goes back as it was
// and the list stays.
Result install(const QString &folder, const Plan &plan,
               const std::function<void(int moved)> &afterEachMove = {});

// At the start of the updater and of the program: finishes an install a kill interrupted and
// removes what an interrupted run left (staged files, files set aside). Does nothing while
// another process holds the folder's lock. Returns true when a journal was found and finished.
bool recover(const QString &folder);

} // namespace InstallJournal

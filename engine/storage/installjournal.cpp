/*
 * Moves staged files over installed ones so that a killed run can be finished or undone. Both
 * install and recover work from a Plan, which serialize and parse carry through the journal file.
 * moveForward and moveBack keep no record of progress: they work out from which files exist
 * whether a move has been made, so either can be repeated after a kill. A move's place in the plan
 * is also the name of its set-aside file, so the order of moves must stay the same between runs.
 * The set-aside files are deleted only after the journal, because going back depends on them.
 */
#include "installjournal.h"

#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace InstallJournal {

namespace {

QString withSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString journalPath(const QString &folder)
{
    return withSeparator(folder) + u".odnowik-journal"_s;
}

QString asideFolder(const QString &folder)
{
    return withSeparator(folder) + u".odnowik-aside/"_s;
}

QString asidePath(const QString &folder, int index)
{
    return asideFolder(folder) + QString::number(index);
}

enum class Direction { Forward, Back };

QByteArray encode(const QString &text)
{
    // Percent encoding leaves no space or line break in a name, so the journal can be split on
    // both: "bin/a b" is written as "bin%2Fa%20b".
    return text.toUtf8().toPercentEncoding();
}

QString decode(const QByteArray &text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

QByteArray serialize(const Plan &plan, Direction direction)
{
    QByteArray text = "odnowik-journal 1\n";
    text += direction == Direction::Forward ? "forward\n" : "back\n";
    text += "list " + encode(plan.listName) + ' ' + plan.listBytes.toBase64() + '\n';
    for (const Move &move : plan.moves)
        text += "move " + encode(move.staged) + ' ' + encode(move.target) + '\n';
    // The last line shows the journal was read whole.
    text += "end\n";
    return text;
}

bool parse(const QByteArray &bytes, Plan *plan, Direction *direction)
{
    const QList<QByteArray> lines = bytes.split('\n');
    // The shortest journal, a header, a direction and "end", splits into four pieces, because the
    // line break after "end" leaves an empty last one.
    if (lines.size() < 4 || lines.at(0) != "odnowik-journal 1")
        return false;
    if (lines.at(1) == "forward")
        *direction = Direction::Forward;
    else if (lines.at(1) == "back")
        *direction = Direction::Back;
    else
        return false;
    bool ended = false;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // Empty fields are kept by split, so a list with no bytes still gives three fields. An
        // unknown or blank line before "end" rejects the whole journal, and the plan may then be
        // partly filled.
        const QList<QByteArray> fields = lines.at(i).split(' ');
        if (fields.at(0) == "end") {
            ended = true;
            break;
        }
        if (fields.size() == 3 && fields.at(0) == "list") {
            plan->listName = decode(fields.at(1));
            plan->listBytes = QByteArray::fromBase64(fields.at(2));
        } else if (fields.size() == 3 && fields.at(0) == "move") {
            plan->moves.append({decode(fields.at(1)), decode(fields.at(2))});
        } else {
            return false;
        }
    }
    return ended;
}

// A name from the journal stays inside the folder: nothing absolute, no "..".
bool insideName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes.
    for (const QString &part : name.split(u'/'))
        if (part == u".."_s)
            return false;
    return true;
}

bool existsAsFile(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone, so the link itself is asked
    // about too. A folder also counts as existing here.
    return info.exists() || info.isSymLink();
}

bool renameFile(const QString &from, const QString &to)
{
    // The system's rename replaces an existing target in one step, where QFile::rename would
    // refuse to.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void writeJournal(const QString &folder, const Plan &plan, Direction direction)
{
    // The save replaces the old journal by a rename, so a change from forward to back leaves one
    // or the other whole. Throws IniWriteError when it cannot be written.
    IniFileIo::saveBytes(journalPath(folder), serialize(plan, direction));
}

// One move forward; true when the staged file is in place (or was already).
bool moveForward(const QString &folder, const Move &move, int index)
{
    const QString base = withSeparator(folder);
    const QString staged = base + move.staged;
    const QString target = base + move.target;
    if (!existsAsFile(staged))
        return true; // moved before the kill
    const QFileInfo targetInfo(target);
    // A real folder in the target's place fails the move before anything is set aside; a link to a
    // folder is set aside like a file.
    if (targetInfo.isDir() && !targetInfo.isSymLink())
        return false;
    // A file already waiting under this index is the old one from an earlier try. It must not be
    // overwritten, or going back would restore the wrong file.
    if (existsAsFile(target) && !existsAsFile(asidePath(folder, index))) {
        if (!QDir().mkpath(asideFolder(folder)) || !renameFile(target, asidePath(folder, index)))
            return false;
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    return renameFile(staged, target);
}

// One move undone: the new file goes back to its staged place, the old one returns.
void moveBack(const QString &folder, const Move &move, int index)
{
    const QString base = withSeparator(folder);
    const QString staged = base + move.staged;
    const QString target = base + move.target;
    // A missing staged file together with a present target means the move was made. If the move
    // was never reached, the staged file is still there and the installed one stays untouched.
    if (!existsAsFile(staged) && existsAsFile(target) && QFileInfo(target).isFile()) {
        QDir().mkpath(QFileInfo(staged).absolutePath());
        renameFile(target, staged);
    }
    // This also covers a kill between the two renames of moveForward, when the old file is aside
    // and the target is empty. After a full undo neither condition holds, so a second pass changes
    // nothing.
    if (existsAsFile(asidePath(folder, index)) && !existsAsFile(target))
        renameFile(asidePath(folder, index), target);
}

void removeLeftovers(const QString &folder)
{
    QDir(stagingFolder(folder)).removeRecursively();
    QDir(asideFolder(folder)).removeRecursively();
    // The server's list lives only while a run lasts.
    QFile::remove(withSeparator(folder) + u"data41.dat"_s);
}

void finish(const QString &folder, const Plan &plan, Direction direction)
{
    if (direction == Direction::Forward) {
        bool placed = true;
        for (int i = 0; i < plan.moves.size() && placed; ++i)
            placed = moveForward(folder, plan.moves.at(i), i);
        if (placed && !plan.listName.isEmpty()) {
            try {
                IniFileIo::saveBytes(withSeparator(folder) + plan.listName, plan.listBytes);
            } catch (const IniWriteError &) {
                placed = false;
            }
        }
        // The direction is changed on disk before anything is undone, so that a kill during the
        // undo resumes it. Going back never turns forward again, so the call below nests only
        // once.
        if (!placed) {
            // A move that cannot be made now never will be: everything goes back instead.
            try {
                writeJournal(folder, plan, Direction::Back);
            } catch (const IniWriteError &) {
                return; // the journal stays for another start
            }
            finish(folder, plan, Direction::Back);
            return;
        }
    } else {
        // The last move is undone first. If moves 0 and 1 share a target, file 1 aside is the new
        // file of move 0, and only this order brings file 0, the original, back last.
        for (int i = int(plan.moves.size()) - 1; i >= 0; --i)
            moveBack(folder, plan.moves.at(i), i);
    }
    // The renames in the folder are synced before the journal goes, and its removal is synced
    // before the set-aside files are deleted, so a journal that survives a power cut still finds
    // them.
    IniFileIo::SyncFolder(folder);
    QFile::remove(journalPath(folder));
    IniFileIo::SyncFolder(folder);
    removeLeftovers(folder);
}

} // namespace

QString stagingFolder(const QString &folder)
{
    return withSeparator(folder) + u".odnowik-stage/"_s;
}

FolderLock::FolderLock(const QString &folder)
{
    // The folder itself is locked: a lock file would be one more file left in it.
    const QByteArray path = QFile::encodeName(folder);
    m_fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The lock belongs to this open descriptor, so closing it, or the death of the process, frees
    // it. It does not wait: a folder locked elsewhere, or one that cannot be opened, leaves held()
    // false.
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result install(const QString &folder, const Plan &plan,
               const std::function<void(int moved)> &afterEachMove)
{
    // All names are checked before the journal is written, so a refused plan leaves the folder as
    // it was. No lock is taken here; the caller holds a FolderLock for the whole run.
    for (const Move &move : plan.moves) {
        if (!insideName(move.staged) || !insideName(move.target))
            return Result::FileFailed;
    }
    if (!insideName(plan.listName))
        return Result::ListFailed;
    try {
        writeJournal(folder, plan, Direction::Forward);
    } catch (const IniWriteError &) {
        return Result::ListFailed;
    }
    for (int i = 0; i < plan.moves.size(); ++i) {
        if (!moveForward(folder, plan.moves.at(i), i)) {
            try {
                writeJournal(folder, plan, Direction::Back);
            } catch (const IniWriteError &) {
                // The forward journal stays; the next start tries forward, then goes back.
            }
            // Undoing runs over the whole plan, including moves not yet made, which moveBack
            // leaves alone. The staging folder is then deleted, so another try has to stage its
            // files again.
            finish(folder, plan, Direction::Back);
            return Result::FileFailed;
        }
        if (afterEachMove)
            afterEachMove(i + 1);
    }
    try {
        IniFileIo::saveBytes(withSeparator(folder) + plan.listName, plan.listBytes);
    } catch (const IniWriteError &) {
        try {
            writeJournal(folder, plan, Direction::Back);
        } catch (const IniWriteError &) {
            // The forward journal stays; the next start tries again and goes back if it must.
        }
        finish(folder, plan, Direction::Back);
        return Result::ListFailed;
    }
    IniFileIo::SyncFolder(folder);
    QFile::remove(journalPath(folder));
    IniFileIo::SyncFolder(folder);
    QDir(asideFolder(folder)).removeRecursively();
    return Result::Installed;
}

bool recover(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Locks of two descriptors conflict even within one process, so a caller that already holds a
    // FolderLock on this folder gets false here.
    const FolderLock lock(folder);
    if (!lock.held())
        return false;
    QFile file(journalPath(folder));
    if (!file.exists()) {
        // Without a journal no installed file has been touched, or the install had already ended,
        // so what is left can go.
        removeLeftovers(folder);
        return false;
    }
    Plan plan;
    Direction direction = Direction::Forward;
    bool readable = file.open(QIODevice::ReadOnly) && parse(file.readAll(), &plan, &direction);
    for (const Move &move : std::as_const(plan.moves))
        readable = readable && insideName(move.staged) && insideName(move.target);
    if (!readable || !insideName(plan.listName)) {
        // A journal is written whole or not at all, so this is none of ours: left alone.
        return false;
    }
    finish(folder, plan, direction);
    // True whichever way it ended, so also when everything went back.
    return true;
}

} // namespace InstallJournal

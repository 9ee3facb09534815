#include "desktop/pages/setactionhistory.h"

#include "engine/forms/setcontext.h"

#include "engine/storage/inifile.h"
#include "engine/storage/setfile.h"
#include "engine/storage/setfilelock.h"

#include <optional>

#include <QFile>
#include <QStringList>
#include <QTimer>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One key an action changed: its value before and after (none: the key was not there).
struct KeyChange
{
    QString section;
    QString key;
    std::optional<QString> before;
    std::optional<QString> after;
};

QList<KeyChange> changesBetween(const IniDocument &before, const IniDocument &after)
{
    QList<KeyChange> changes;
    QStringList sections = before.sectionNames();
    for (const QString &name : after.sectionNames()) {
        if (!before.hasSection(name))
            sections.append(name);
    }
    for (const QString &section : std::as_const(sections)) {
        QStringList keys;
        for (const auto &entry : before.entries(section))
            keys.append(entry.first);
        for (const auto &entry : after.entries(section)) {
            if (!before.value(section, entry.first))
                keys.append(entry.first);
        }
        for (const QString &key : std::as_const(keys)) {
            const std::optional<QString> was = before.value(section, key);
            const std::optional<QString> is = after.value(section, key);
            if (was != is)
                changes.append({section, key, was, is});
        }
    }
    return changes;
}

// One action's change of the set file. Taking it back (or doing it again) touches only the keys
// the action changed, and only where they still hold what the action left: what another writer
// (zeznik-cli, another program) changed meanwhile stays, and the user is told which keys were
// left alone. When nobody else wrote the file, it gets its exact bytes from before (or after).
class SetFileChange : public QUndoCommand
{
public:
    SetFileChange(QString path, QByteArray before, QByteArray after, std::function<void()> reload,
                  std::function<void(const QStringList &)> leftAlone)
        : m_path(std::move(path)), m_before(std::move(before)), m_after(std::move(after)),
          m_reload(std::move(reload)), m_leftAlone(std::move(leftAlone))
    { }
    // Runs after each step has written the file and the pages have reloaded.
    std::function<void()> settled;

    void undo() override { put(m_after, m_before); }
    void redo() override
    {
        // Pushing the change runs redo once: the action itself has already written the file.
        if (m_pushed)
            put(m_before, m_after);
        m_pushed = true;
    }

private:
    void put(const QByteArray &from, const QByteArray &to)
    {
        QStringList conflicts;
        {
            const SetFileLock lock(m_path);
            const QByteArray current = fileBytes(m_path);
            if (current == from) {
                IniFileIo::saveBytes(m_path, to);
            } else {
                const IniDocument fromDocument = IniDocument::parse(from);
                const IniDocument toDocument = IniDocument::parse(to);
                IniDocument document = IniDocument::parse(current);
                bool changed = false;
                for (const KeyChange &change : changesBetween(fromDocument, toDocument)) {
                    const std::optional<QString> now = document.value(change.section, change.key);
                    if (now != change.before) {
                        conflicts.append(change.section + u' ' + change.key);
                        continue;
                    }
                    if (change.after)
                        document.setValue(change.section, change.key, *change.after);
                    else
                        document.removeKey(change.section, change.key);
                    changed = true;
                }
                // A form the step takes out goes once nothing of another writer is left in it.
                for (const QString &section : fromDocument.sectionNames()) {
                    if (!toDocument.hasSection(section) && document.hasSection(section) &&
                        document.entries(section).isEmpty()) {
                        document.eraseSection(section);
                        changed = true;
                    }
                }
                if (changed)
                    IniFileIo::save(m_path, document);
            }
        }
        m_reload();
        if (settled)
            settled();
        if (!conflicts.isEmpty() && m_leftAlone)
            m_leftAlone(conflicts);
    }

    QString m_path;
    QByteArray m_before;
    QByteArray m_after;
    std::function<void()> m_reload;
    std::function<void(const QStringList &)> m_leftAlone;
    bool m_pushed = false;
};

} // namespace

SetActionHistory::SetActionHistory(std::function<SetContext &()> context,
                                   std::function<void()> reload, QObject *parent)
    : QObject(parent), m_context(std::move(context)), m_reload(std::move(reload)),
      m_stack(new QUndoStack(this))
{
    m_stack->setUndoLimit(Limit);
    // While the user does nothing, what another writer puts into the set reaches the pages.
    m_watch = new QTimer(this);
    m_watch->setInterval(1000);
    connect(m_watch, &QTimer::timeout, this, [this] { takeOutsideChanges(); });
    m_watch->start();
}

void SetActionHistory::takeOutsideChanges()
{
    if (m_depth > 0)
        return;
    const QString path = m_context().SetFilePath();
    if (path.isEmpty())
        return;
    const QByteArray bytes = fileBytes(path);
    if (path != m_knownPath) {
        // Another set: what it holds now is what the pages were loaded from.
        m_knownPath = path;
        m_known = bytes;
        return;
    }
    if (bytes == m_known)
        return;
    m_known = bytes;
    m_reload();
}

void SetActionHistory::remember(const QString &path, const QByteArray &bytes)
{
    m_knownPath = path;
    m_known = bytes;
}

SetActionHistory::~SetActionHistory() = default;

void SetActionHistory::run(const std::function<void()> &action, bool undoable)
{
    if (m_depth > 0) {
        m_undoable = m_undoable || undoable;
        action();
        return;
    }
    SetContext &ctx = m_context();
    const QString path = ctx.SetFilePath();
    if (path.isEmpty()) {
        action();
        return;
    }
    // Held from the first read to the last, so that the bytes kept for undo are this action's.
    const SetFileLock lock(path);
    const QByteArray before = fileBytes(path);
    // Another writer changed the set since the pages last showed it: they take its values first,
    // so that the action's store writes what the user changed, not stale screen values over the
    // newer ones. (The edit being finished is in the editor, not on the page, and stays.)
    if (path == m_knownPath && before != m_known)
        m_reload();
    m_depth = 1;
    m_undoable = undoable;
    try {
        SetFileBatch batch(ctx.file());
        action();
        batch.commit();
    } catch (...) {
        m_depth = 0;
        throw;
    }
    m_depth = 0;
    QByteArray after = fileBytes(path);
    remember(path, after);
    if (!m_undoable || after == before)
        return;
    auto *change =
        new SetFileChange(path, before, std::move(after), m_reload,
                          [this](const QStringList &keys) { Q_EMIT keysLeftAlone(keys); });
    change->settled = [this, path] {
        remember(path, fileBytes(path));
    };
    m_stack->push(change);
}

void SetActionHistory::clear()
{
    m_stack->clear();
    m_knownPath.clear();
    m_known.clear();
}

#include "desktop/pages/setactionhistory.h"

#include "engine/forms/setcontext.h"

#include "engine/storage/inifile.h"
#include "engine/storage/setfile.h"
#include "engine/storage/setfilelock.h"

#include <QFile>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One action's change of the set file, as the file's whole content before and after it.
class SetFileChange : public QUndoCommand
{
public:
    SetFileChange(QString path, QByteArray before, QByteArray after, std::function<void()> reload)
        : m_path(std::move(path)), m_before(std::move(before)), m_after(std::move(after)),
          m_reload(std::move(reload))
    { }

    void undo() override { put(m_before); }
    void redo() override
    {
        // Pushing the change runs redo once: the action itself has already written the file.
        if (m_pushed)
            put(m_after);
        m_pushed = true;
    }

private:
    void put(const QByteArray &bytes)
    {
        {
            const SetFileLock lock(m_path);
            IniFileIo::saveBytes(m_path, bytes);
        }
        m_reload();
    }

    QString m_path;
    QByteArray m_before;
    QByteArray m_after;
    std::function<void()> m_reload;
    bool m_pushed = false;
};

} // namespace

SetActionHistory::SetActionHistory(std::function<SetContext &()> context,
                                   std::function<void()> reload, QObject *parent)
    : QObject(parent), m_context(std::move(context)), m_reload(std::move(reload)),
      m_stack(new QUndoStack(this))
{
    m_stack->setUndoLimit(Limit);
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
    if (!m_undoable)
        return;
    QByteArray after = fileBytes(path);
    if (after != before)
        m_stack->push(new SetFileChange(path, before, std::move(after), m_reload));
}

void SetActionHistory::clear()
{
    m_stack->clear();
}

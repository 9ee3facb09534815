#pragma once

// The user's actions on the open set: each runs inside one batch on the set file (parsed once,
// written once, atomically), and those that change the file can be taken back and done again.
// Undo and redo change only the keys the action changed, where they still hold what it left (the
// file's exact bytes come back when nobody else wrote it meanwhile); the open pages then reload.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class SetContext;

class QTimer;
class QUndoStack;

class SetActionHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int Limit = 100;

    // context gives the open set's context (its file path empty when no set is open); reload shows the file's values again on every open
    // page after an undo or a redo.
    SetActionHistory(std::function<SetContext &()> context, std::function<void()> reload,
                     QObject *parent = nullptr);
    ~SetActionHistory() override;

    // Runs action as one user action. Actions started inside it belong to it; the whole is
    // undoable when any part of it is. Throws what the action throws (SetFileWriteError when the
    // set cannot be written); the file is then unchanged and nothing is recorded.
    void run(const std::function<void()> &action, bool undoable);
    bool isRunning() const { return m_depth > 0; }

    QUndoStack &stack() const { return *m_stack; }
    // Another set is open: what was done on the last one cannot be undone on this one.
    void clear();
    // The set changed on disk since the pages last showed it (another writer): they reload.
    // Runs by itself while the program is idle, and before every action.
    void takeOutsideChanges();

signals:
    // An undo or a redo left these keys ("PIT37a P20") as another writer had changed them.
    void keysLeftAlone(const QStringList &keys);

private:
    void remember(const QString &path, const QByteArray &bytes);

    std::function<SetContext &()> m_context;
    std::function<void()> m_reload;
    QUndoStack *m_stack;
    int m_depth = 0;
    bool m_undoable = false;
    // The set as this program last wrote or showed it.
    QString m_knownPath;
    QByteArray m_known;
    QTimer *m_watch = nullptr;
};

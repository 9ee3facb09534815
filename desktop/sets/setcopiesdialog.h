#pragma once

#include <QDialog>
#include <QStringList>

class QAction;
class QListWidget;
class TKLVMessage;

// The copies kept of one set, newest first; one of them can be put back in place of the set.
// Ends with OK after a restore.
class SetCopiesDialog : public QDialog
{
    Q_OBJECT

public:
    SetCopiesDialog(const QString &saveDir, const QString &setFileName, const QString &setName,
                    TKLVMessage &messages, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    // The copy shown on each row; empty for a damaged one.
    const QStringList &copies() const { return m_copies; }
    QAction *restoreAction() const { return m_restore; }

private:
    void restoreSelected();

    QString m_saveDir;
    QString m_setFileName;
    TKLVMessage &m_messages;
    QStringList m_copies;
    QListWidget *m_list;
    QAction *m_restore;
};

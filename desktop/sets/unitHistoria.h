#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QButtonGroup;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;
class SetSession;
class TKLVMessage;

// The delete question: names the set by its number and its list line (name and kind).
QString DeleteSetQuestion(const QString &number, const QString &listLine);

// The welcome dialog: a new set of a chosen kind, or a stored set to open or delete. Ends with
// OK when another set is open; closing it while no set is open asks the program to end.
class TFormHis : public QDialog
{
    Q_OBJECT

public:
    TFormHis(SetSession &session, TKLVMessage &messages, QWidget *parent = nullptr);

    // The set numbers listed, in the order of the list's lines.
    const QStringList &setNumbers() const { return m_numbers; }
    QListWidget *LB1() const { return m_list; }
    QAction *okAction() const { return m_action1; }
    QAction *deleteAction() const { return m_action4; }
    QAction *cancelAction() const { return m_action2; }
    QAction *copiesAction() const { return m_copiesAction; }

    // Opens the stored set fileName of the SAVE folder as OK on its line does, without showing
    // the dialog (the program was started with that set). False, after saying why, when the file
    // cannot be worked on.
    bool openStoredSet(const QString &fileName);

    int exec() override;
    void done(int result) override;
    // With no set open, asks before the program ends; "no" keeps the dialog up.
    void reject() override;

signals:
    // A "?" button: the help topic of a return kind ("PIT-28", ...).
    void helpRequested(const QString &topic);
    // The dialog closed while no set is open.
    void programEndRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void guarded(const std::function<void()> &fn);
    void rebuildList();
    void updatePanel();
    void LB1Click();
    void Action1Execute();
    void Action4Execute();
    void showCopies();
    QString selectedFileName() const;
    // False, after telling the user why, when the file in the set's place cannot be worked on.
    bool canOpen(const QString &fileName);
    void openSet(const QString &fileName, bool backUpFirst);

    SetSession &m_session;
    TKLVMessage &m_messages;
    QStringList m_numbers;
    QButtonGroup *m_kinds;
    QButtonGroup *m_methods;
    QRadioButton *m_rbPit28, *m_rbPit36, *m_rbPit36L, *m_rbPit37, *m_rbOpen;
    QRadioButton *m_rb6a, *m_rb6b, *m_rb6c;
    QWidget *m_panel1;
    QListWidget *m_list;
    QAction *m_action1, *m_action4, *m_action2, *m_copiesAction;
};

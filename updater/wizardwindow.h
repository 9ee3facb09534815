/*
 * Declares a widget that is both the user's window and the view its own session writes to. The
 * window starts the session's work at the last step, and the session answers through the
 * UpdateView overrides, so the two refer to each other for the window's whole life. The accessors
 * expose the step, the texts and the controls for reading or driving the window from outside.
 */
#pragma once

#include "updater/settings.h"
#include "updater/updatesession.h"
#include "updater/updateview.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class UpdaterDialogs;

// The updater's window: welcome, the choice between a version check and an update, and the
// work step with the progress list.
class TWizardForm final : public QWidget, public UpdateView
{
    Q_OBJECT

public:
    TWizardForm(const QString &updaterDir, const UpdaterSettings &settings, UpdaterDialogs &dialogs,
                bool checkAtStart, QWidget *parent = nullptr);
    ~TWizardForm() override;

    void ClearProgressLines() override;
    void AddProgressLine(const QString &text) override;
    // A "-" keeps the text that is already shown.
    void SetPageTexts(const QString &title, const QString &description) override;
    void SetButtons(const QString &back, const QString &next, const QString &cancel) override;
    void SetProgress(int percent) override;
    void FatalError(const QString &message) override;

    void ShowStep();
    // Where "zeznik" is started from when the user asks for it on closing: the folder the
    // programs are installed in (by default the updater's folder).
    void setProgramFolder(const QString &folder) { m_programDir = folder; }

    int step() const { return m_step; }
    QString pageTitle() const;
    QString pageDescription() const;
    QStringList progressLines() const;
    bool endedByFatalError() const { return m_fatal; }
    UpdateSession &session() { return m_session; }

    QPushButton *checkButton() const { return m_checkButton; }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *nextButton() const { return m_nextButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QLineEdit *mailEdit() const { return m_mailEdit; }
    QLineEdit *passwordEdit() const { return m_passwordEdit; }
    QCheckBox *hidePasswordBox() const { return m_hidePassword; }
    QListWidget *progressList() const { return m_progressList; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QList<QLabel *> logoLabels() const { return m_logo; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void advance(bool byCheckButton);
    void backClick();
    void cancelClick();
    void credentialsChanged();
    QWidget *buildWelcomePage();
    QWidget *buildChoicePage();
    QWidget *buildProgressPage();
    QWidget *buildLogo();

    QString m_dir;
    // Empty means m_dir is used. Otherwise it must end with a slash, since closeEvent appends the
    // program name directly.
    QString m_programDir;
    UpdaterSettings m_settings;
    UpdaterDialogs &m_dialogs;
    // Built from m_dir, so it must stay declared after it: members are initialised in declaration
    // order.
    UpdateSession m_session;
    bool m_checkAtStart = false;
    bool m_startedOnce = false;
    bool m_fatal = false;
    // Runs from 0 to 2 and doubles as the page index and the row in the step table.
    int m_step = 0;

    // These pointers do not own their widgets; Qt deletes them through their parents.
    QWidget *m_header = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_mailEdit = nullptr;
    QLineEdit *m_passwordEdit = nullptr;
    QCheckBox *m_hidePassword = nullptr;
    QListWidget *m_progressList = nullptr;
    QProgressBar *m_progressBar = nullptr;
    // Filled once by buildLogo; eventFilter treats exactly these labels as links.
    QList<QLabel *> m_logo;
    QPushButton *m_checkButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

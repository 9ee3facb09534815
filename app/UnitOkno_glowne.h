#pragma once

#include "mainwindowparts.h"
#include "programpaths.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class FormChecks;
class FormOpening;
class HelpWindow;
class MessageLinks;
class MessagePanel;
class PanelSplitter;
class ProcessLauncher;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class SetSession;
class TFormHis;
class TFormMainToolbar;
class TKLVMessage;
class ZeznikSettings;

// The main window: an MDI frame for the form pages, the main menu, the form toolbar, the toolbar
// window and the message panel at the bottom.
class TFormOkno_glowne : public QMainWindow,
                         public SetHost,
                         public PageFrame,
                         public PanelHost,
                         public FormSteps
{
    Q_OBJECT

public:
    TFormOkno_glowne(const ProgramPaths &paths, SetSession &session, TKLVMessage &messages,
                     const ZeznikSettings &settings, ProcessLauncher &launcher,
                     QWidget *parent = nullptr);
    ~TFormOkno_glowne() override;

    // Every action by its name ("Action2", "ActionPIT37", ...); nullptr for an unknown name.
    QAction *action(const QString &name) const override { return m_actions.value(name); }
    QAction *printAction() const { return action(QStringLiteral("Action2")); }
    QAction *printSetupAction() const { return action(QStringLiteral("FilePrintSetup1")); }

    QMdiArea *MdiArea() const override { return m_mdiArea; }
    QToolBar *ActionToolBarFormularz01() const override { return completed()->m_formToolbar; }
    QMenuBar *ActionMainMenuBar1() const override;
    MessagePanel *ScrollBox1() const override { return completed()->m_panel; }
    PanelSplitter *JvNetscapeSplitter1() const override { return completed()->m_splitter; }
    TFormMainToolbar *FormMainToolbar() const { return completed()->m_toolbar; }
    QMdiSubWindow *toolbarSubWindow() const override { return completed()->m_toolbarWindow; }
    TFormHis *FormHis() const override { return m_formHis; }
    QMenu *pmPITM() const { return completed()->m_pmPITM; }

    SetSession &session() override { return m_session; }
    TKLVMessage &messages() override { return m_messages; }
    const ProgramPaths &paths() const { return m_paths; }
    FormOpening &formOpening() { return *completed()->m_formOpening; }
    FormChecks &formChecks() { return *completed()->m_formChecks; }
    MessageLinks &messageLinks() { return *completed()->m_messageLinks; }

    bool PanelRefreshWanted() const override { return m_panelRefreshWanted; }
    void setPanelRefreshWanted(bool wanted) override { m_panelRefreshWanted = wanted; }
    bool PageCreationInProgress() const override { return m_pageCreationInProgress; }
    void setPageCreationInProgress(bool busy) override { m_pageCreationInProgress = busy; }

    // The MDI child of that name (a form instance, "FormRazemOsobno", "FormMainToolbar").
    QMdiSubWindow *findSubWindow(const QString &name) const;
    bool isPageWindow(const QMdiSubWindow *window) const override;
    // Puts a page window (a widget named after its form instance) into the frame and shows it.
    QMdiSubWindow *addPageWindow(QWidget *page);

    // The set file the program was started with: FormShow opens it instead of the set dialog.
    void setStartFile(const QString &path) { m_startFile = path; }

    void ShowSetActions() override;
    void ClearMessages() override;
    // The form toolbar stays where it is whichever window is active, so that nothing under the
    // pointer moves when the Menu window or a page comes to the front; what needs a page in
    // front is disabled while none is.
    void updateFormActions() override;
    // Every page window's title names its form, its copy and whose it is.
    void updateWindowTitles() override;
    // The title of a page window as updateWindowTitles sets it.
    QString pageWindowTitle(const QMdiSubWindow &window) const;
    // The panel at a height its messages can be read at (three lines at least).
    void showPanelReadable() override;
    // The height the panel starts at and comes back to: the user's last one, three lines at least.
    int readablePanelHeight() const;
    QMenu *formMenu() const { return completed()->m_formMenu; }
    QMenu *windowMenu() const { return completed()->m_windowMenu; }
    void FormShow();
    void Action20Execute();
    // "Rejestr zestawów": every set of the folder; a set chosen there is opened.
    void RegisterExecute();
    // Opens the stored set fileName of the SAVE folder in place of the one open now.
    void openSetOfFolder(const QString &fileName);
    void Action7Execute();
    void Action12Execute();
    void ActionCalcExecute();
    void ActionRazemOsobnoExecute();
    void ActionPITMExecute();
    void Action13Execute();
    // The help window at a topic ("Instrukcja", "PIT-37", ...).
    void showHelpTopic(const QString &topic);
    HelpWindow *helpWindow() const;

    // PageFrame
    QWidget &frameWidget() override { return *this; }
    // FormSteps: handed to the helper that does each.
    void refreshMarkers() override;
    void followLink(const QString &parameter) override;
    void showPage(int pageIndex) override;
    void runUserAction(const std::function<void()> &action) override;

    // True once the program has been asked to end (no set open, update, close).
    bool isEnding() const { return m_ending; }

    // Makes what the window leaves for after the set dialog has come up: the menus, the form
    // toolbar, the toolbar window and the helpers that open, check and link forms. It runs by
    // itself once the dialog is painted, and before anything that reaches those parts.
    void completeWindow();
    bool isComplete() const { return m_complete; }

signals:
    // FormShow has run: the set dialog has been answered and the window is in use.
    void shown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // This window, complete (see completeWindow).
    TFormOkno_glowne *completed() const;
    void buildMenus();
    void buildToolbarWindow();
    void buildWindowMenu();
    void setFormActionsEnabled(bool pageInFront);
    int minimumReadablePanelHeight() const;
    void fillWindowMenu();
    void connectActions();
    void endProgram();
    void helpForActivePage();
    template<typename Function>
    void connectGuarded(const QString &actionName, Function fn);

    ProgramPaths m_paths;
    SetSession &m_session;
    TKLVMessage &m_messages;
    const ZeznikSettings &m_settings;
    ProcessLauncher &m_launcher;
    QHash<QString, QAction *> m_actions;
    QMdiArea *m_mdiArea;
    QToolBar *m_formToolbar = nullptr;
    MessagePanel *m_panel = nullptr;
    PanelSplitter *m_splitter;
    TFormMainToolbar *m_toolbar = nullptr;
    QMdiSubWindow *m_toolbarWindow = nullptr;
    QMenu *m_pmPITM = nullptr;
    QMenu *m_formMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    TFormHis *m_formHis;
    QPointer<HelpWindow> m_help;
    FormOpening *m_formOpening = nullptr;
    FormChecks *m_formChecks = nullptr;
    MessageLinks *m_messageLinks = nullptr;
    bool m_panelRefreshWanted = false;
    bool m_pageCreationInProgress = false;
    bool m_firstShow = true;
    bool m_ending = false;
    bool m_complete = false;
    bool m_completionQueued = false;
    QString m_startFile;
};

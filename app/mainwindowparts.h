#pragma once

// The parts of the main window its helpers work with, each behind the small interface a helper
// needs: opening forms, the checks and the panel's links, printing and undo depend on these and
// not on the window class. The main window implements them all.

#include <functional>

class MessagePanel;
class PanelSplitter;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QString;
class QToolBar;
class QWidget;
class SetSession;
class TFormHis;
class TKLVMessage;

// The open set, its set dialog and the dialogs that speak to the user.
class SetHost
{
public:
    virtual SetSession &session() = 0;
    virtual TKLVMessage &messages() = 0;
    virtual TFormHis *FormHis() const = 0;

protected:
    ~SetHost() = default;
};

// The frame that holds the page windows, with the bars and actions around it.
class PageFrame
{
public:
    // The window itself: parent of dialogs, actions and shortcuts.
    virtual QWidget &frameWidget() = 0;
    virtual QMdiArea *MdiArea() const = 0;
    virtual bool isPageWindow(const QMdiSubWindow *window) const = 0;
    virtual QMdiSubWindow *toolbarSubWindow() const = 0;
    // Every action by its name ("Action2", "ActionPIT37", ...); nullptr for an unknown name.
    virtual QAction *action(const QString &name) const = 0;
    virtual QMenuBar *ActionMainMenuBar1() const = 0;
    virtual QToolBar *ActionToolBarFormularz01() const = 0;
    // While a page window is being built its activation does nothing.
    virtual bool PageCreationInProgress() const = 0;
    virtual void setPageCreationInProgress(bool busy) = 0;
    // What needs a page in front is enabled while one is.
    virtual void updateFormActions() = 0;
    // Every page window's title names its form, its copy and whose it is.
    virtual void updateWindowTitles() = 0;
    // The form actions the open set's kind offers.
    virtual void ShowSetActions() = 0;

protected:
    ~PageFrame() = default;
};

// The message panel under the frame.
class PanelHost
{
public:
    virtual MessagePanel *ScrollBox1() const = 0;
    virtual PanelSplitter *JvNetscapeSplitter1() const = 0;
    virtual bool PanelRefreshWanted() const = 0;
    virtual void setPanelRefreshWanted(bool wanted) = 0;
    // The panel at a height its messages can be read at.
    virtual void showPanelReadable() = 0;
    virtual void ClearMessages() = 0;

protected:
    ~PanelHost() = default;
};

// What the helpers ask of each other; the window hands each request to the helper that does it.
class FormSteps
{
public:
    // The markers of the page in front and, when wanted, the panel drawn again.
    virtual void refreshMarkers() = 0;
    // A link of the message panel followed.
    virtual void followLink(const QString &parameter) = 0;
    // Page 0..4 of the form in front.
    virtual void showPage(int pageIndex) = 0;
    // One undoable user action on the set: one batch, one write, one step to undo.
    virtual void runUserAction(const std::function<void()> &action) = 0;

protected:
    ~FormSteps() = default;
};

#pragma once

// The page windows of the main window's MDI area at work: each page window gets its behaviour,
// comes to the front and is left as the area activates its sub-windows, and every user action on
// a page runs as one action on the open set, kept for undo. The edits themselves go through the
// engine's edit cycle; the area shows what it gives back on the open pages.

#include "desktop/pages/formpage.h"
#include "engine/editing/editcycle.h"

#include <QList>
#include <QMdiArea>
#include <QObject>
#include <QPointer>

#include <functional>

class PageWindow;
class QMdiArea;
class QMdiSubWindow;
class SetActionHistory;
class SetContext;

// What belongs to the main window itself: its bars, its flag while a page is built, the
// panel and markers it draws, and the open set.
struct PageAreaHooks
{
    std::function<bool()> pageCreationInProgress;
    std::function<void(bool visible)> showFormToolbar;
    std::function<void(QChar pageLetter, int pageCount)> setPageButtons;
    // Draws the markers of the page in front and, when wanted, the panel, from the set as the
    // last edit left it.
    std::function<void()> refreshMarkers;
    std::function<SetContext &()> context;
};

class PageArea : public QObject
{
    Q_OBJECT

public:
    PageArea(QMdiArea &area, PageAreaHooks hooks, QObject *parent = nullptr);
    ~PageArea() override;

    QMdiArea &area() const { return *liveArea(); }
    SetActionHistory &history() const { return *m_history; }

    // Gives the page its behaviour and puts it into a new sub-window (not yet shown).
    QMdiSubWindow *addPage(PageWindow *page);
    // Shows another page in the sub-window of an open one; the sub-window keeps its name and
    // bounds. The old page is closed first (a pending edit is stored).
    void replacePage(QMdiSubWindow &window, PageWindow *page);
    // The page shown by a sub-window, or nullptr for other windows (toolbar, comparison).
    static PageWindow *pageOf(const QMdiSubWindow *window);
    QList<PageWindow *> pages() const;
    PageWindow *activePage() const;

    // Every open page shows the set file's values again.
    void reloadAll();
    // Runs the active page's activation steps (opening a form ends with them).
    void activate(PageWindow &page);

    // While a page window is being built its activation does nothing.
    bool pageCreationInProgress() const;
    // The form toolbar is shown by an active page and hidden when the page closes.
    void showFormToolbar(bool visible);
    // One page button per page of the form, the one of pageLetter ('a' ... 'd') checked.
    void setPageButtons(QChar pageLetter, int pageCount);
    void refreshMarkers();
    // The open set's context: its file, mask and messages.
    SetContext &context() const;
    // Runs one user action on the set: one batch, one write; undoable ones can be taken back.
    void runUserAction(const std::function<void()> &action, bool undoable);

    // One store of a page through the edit cycle; the pages then show its outcome: the spouse
    // boxes opened or locked, every page loaded again after a spread, the markers redrawn.
    void commit(const PageEdit &edit);
    // Recalculates and checks a form, then opens or locks the spouse boxes.
    void checkForm(const QString &windowName);
    // How the edit cycle reaches the file; the per-access baseline is for the benchmarks.
    void setSetFileAccess(SetFileAccess access) { m_access = access; }

signals:
    // A form was recalculated and checked by an edit or an activation.
    void formChecked(const QString &windowName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void subWindowActivated(QMdiSubWindow *window);
    void setBack();
    QMdiArea *liveArea() const;

    QPointer<QObject> m_area;
    PageAreaHooks m_hooks;
    SetActionHistory *m_history;
    QPointer<PageWindow> m_active;
    SetFileAccess m_access = SetFileAccess::Batched;
};

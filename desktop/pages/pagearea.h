#pragma once

// The page windows of the main window's MDI area at work: each page window gets its behaviour,
// comes to the front and is left as the area activates its sub-windows, and every user action on
// a page runs as one action on the open set, kept for undo.

#include "desktop/pages/formpage.h"

#include <QList>
#include <QMdiArea>
#include <QObject>
#include <QPointer>

#include <functional>

class PageWindow;
class QMdiArea;
class QMdiSubWindow;
class SetActionHistory;

// What belongs to the main window itself.
struct PageAreaHooks
{
    std::function<bool()> pageCreationInProgress;
    std::function<void(bool visible)> showFormToolbar;
    std::function<void(QChar pageLetter, int pageCount)> setPageButtons;
    std::function<void()> refreshMarkers;
    std::function<SetContext &()> context;
    // Recalculates and checks one form instance on the set file.
    std::function<void(const QString &instanceName)> recalculate;
};

class PageArea : public QObject, public FormPageHost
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

    // FormPageHost
    bool pageCreationInProgress() const override;
    void showFormToolbar(bool visible) override;
    void setPageButtons(QChar pageLetter, int pageCount) override;
    void checkForm(const QString &windowName) override;
    void spreadIdentification(int source) override;
    void refreshMarkers() override;
    SetContext &context() const override;
    void runUserAction(const std::function<void()> &action, bool undoable) override;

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
};

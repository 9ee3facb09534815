#include "desktop/pages/pagearea.h"

#include "engine/forms/setcontext.h"

#include "desktop/pages/pageoperations.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/pages/setactionhistory.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

PageArea::PageArea(QMdiArea &area, PageAreaHooks hooks, QObject *parent)
    : QObject(parent), m_area(&area), m_hooks(std::move(hooks)),
      m_history(new SetActionHistory([this]() -> SetContext & { return context(); },
                                     [this] { setBack(); }, this))
{
    connect(&area, &QMdiArea::subWindowActivated, this, &PageArea::subWindowActivated);
}

PageArea::~PageArea()
{
    // Pages that outlive the area (being torn down with the main window) no longer reach it.
    for (PageWindow *page : pages()) {
        page->setActionRunner({});
        page->setCommitHandler({});
        page->setEditorKeyDownHandler({});
    }
}

QMdiSubWindow *PageArea::addPage(PageWindow *page)
{
    new FormPage(*page, *this);
    auto *window = new QMdiSubWindow;
    // The keys of the sub-window's own menu (Ctrl+W and Ctrl+F4 close it) are the main window's
    // actions' ("Spra&wdź bieżący formularz", closing the form with its steps); with the keyboard
    // inside the page both would answer, and an ambiguous key does nothing.
    if (QMenu *menu = window->systemMenu()) {
        for (QAction *action : menu->actions())
            action->setShortcuts({});
    }
    window->setObjectName(page->objectName());
    window->setWidget(page);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->installEventFilter(this);
    liveArea()->addSubWindow(window);
    return window;
}

void PageArea::replacePage(QMdiSubWindow &window, PageWindow *page)
{
    const QRect bounds = window.geometry();
    if (PageWindow *old = pageOf(&window)) {
        if (FormPage *behaviour = FormPage::of(*old))
            behaviour->deactivate();
        if (m_active == old)
            m_active = nullptr;
        window.setWidget(nullptr);
        old->deleteLater();
    }
    new FormPage(*page, *this);
    page->setObjectName(window.objectName());
    window.setWidget(page);
    window.setWindowTitle(page->windowTitle());
    window.setGeometry(bounds);
}

PageWindow *PageArea::pageOf(const QMdiSubWindow *window)
{
    return window ? qobject_cast<PageWindow *>(window->widget()) : nullptr;
}

QMdiArea *PageArea::liveArea() const
{
    // A page that commits its pending edit while the area is being torn down must find no
    // area rather than a half-destroyed one, so the type is checked instead of assumed.
    return qobject_cast<QMdiArea *>(m_area.data());
}

QList<PageWindow *> PageArea::pages() const
{
    QList<PageWindow *> result;
    QMdiArea *area = liveArea();
    if (!area)
        return result;
    for (QMdiSubWindow *window : area->subWindowList()) {
        if (PageWindow *page = pageOf(window))
            result << page;
    }
    return result;
}

PageWindow *PageArea::activePage() const
{
    QMdiArea *area = liveArea();
    return area ? pageOf(area->activeSubWindow()) : nullptr;
}

void PageArea::reloadAll()
{
    ReloadPages(context(), pages());
}

void PageArea::setBack()
{
    // After an undo or a redo the pages show the file again, with the spouse boxes and the
    // markers as the file's return and taxation method have them.
    reloadAll();
    SetSpouseFieldAccess(context(), pages());
    refreshMarkers();
}

void PageArea::activate(PageWindow &page)
{
    if (m_active && m_active != &page) {
        if (FormPage *behaviour = FormPage::of(*m_active))
            behaviour->deactivate();
    }
    m_active = &page;
    if (FormPage *behaviour = FormPage::of(page))
        behaviour->activate();
}

void PageArea::subWindowActivated(QMdiSubWindow *window)
{
    PageWindow *page = pageOf(window);
    if (page == m_active)
        return;
    if (!page) {
        if (m_active) {
            if (FormPage *behaviour = FormPage::of(*m_active))
                behaviour->deactivate();
        }
        m_active = nullptr;
        return;
    }
    activate(*page);
}

bool PageArea::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        if (PageWindow *page = pageOf(qobject_cast<QMdiSubWindow *>(watched))) {
            if (FormPage *behaviour = FormPage::of(*page))
                behaviour->close();
            if (m_active == page)
                m_active = nullptr;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool PageArea::pageCreationInProgress() const
{
    return m_hooks.pageCreationInProgress && m_hooks.pageCreationInProgress();
}

void PageArea::showFormToolbar(bool visible)
{
    if (m_hooks.showFormToolbar)
        m_hooks.showFormToolbar(visible);
}

void PageArea::setPageButtons(QChar pageLetter, int pageCount)
{
    if (m_hooks.setPageButtons)
        m_hooks.setPageButtons(pageLetter, pageCount);
}

void PageArea::commit(const PageEdit &edit)
{
    const EditOutcome outcome = EditCycle(context(), m_access).commit(edit);
    emit formChecked(edit.windowName);
    SetSpouseFieldAccess(context(), pages());
    // The spread wrote into the sections of the other forms, which their pages show.
    if (outcome.spreadSource >= 0)
        reloadAll();
    refreshMarkers();
}

void PageArea::checkForm(const QString &windowName)
{
    EditCycle(context(), m_access).check(windowName);
    emit formChecked(windowName);
    SetSpouseFieldAccess(context(), pages());
}

void PageArea::refreshMarkers()
{
    if (m_hooks.refreshMarkers)
        m_hooks.refreshMarkers();
}

SetContext &PageArea::context() const
{
    return m_hooks.context();
}

void PageArea::runUserAction(const std::function<void()> &action, bool undoable)
{
    m_history->run(action, undoable);
}

#include "mainwindowrules.h"

#include "UnitOkno_glowne.h"
#include "formopening.h"
#include "messagepanel.h"

#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/sets/setsession.h"
#include "engine/storage/setfile.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace {

PageWindow *pageOf(const QMdiSubWindow *window)
{
    return window ? qobject_cast<PageWindow *>(window->widget()) : nullptr;
}

} // namespace

MainWindowRules::MainWindowRules(TFormOkno_glowne &window) : m_window(window), m_rules(*this)
{
    auto *panelKey = new QShortcut(QKeySequence(Qt::Key_F6), &m_window);
    QObject::connect(panelKey, &QShortcut::activated, &m_window, [this] { focusPanel(); });
}

QList<PageWindow *> MainWindowRules::pageWindows() const
{
    QList<PageWindow *> pages;
    for (QMdiSubWindow *window : m_window.MdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        if (PageWindow *page = pageOf(window); page && m_window.isPageWindow(window))
            pages.append(page);
    }
    return pages;
}

PageWindow *MainWindowRules::activePage() const
{
    QMdiSubWindow *active = m_window.MdiArea()->activeSubWindow();
    return m_window.isPageWindow(active) ? pageOf(active) : nullptr;
}

void MainWindowRules::bringToFront(PageWindow &page)
{
    for (QMdiSubWindow *window : m_window.MdiArea()->subWindowList()) {
        if (window->widget() == &page)
            m_window.MdiArea()->setActiveSubWindow(window);
    }
}

PageWindow *MainWindowRules::showPage(PageWindow &page, QChar letter)
{
    bringToFront(page);
    const int index = letter.unicode() - u'a';
    if (page.pageName().back() != letter)
        m_window.formOpening().ShowPage(index);
    return activePage();
}

SetContext &MainWindowRules::context()
{
    return m_window.session().context();
}

void MainWindowRules::runUserAction(const std::function<void()> &action)
{
    // A transfer is a user action like typing: one batch, one write, one step to undo.
    m_window.formOpening().pages().runUserAction(action, true);
}

bool MainWindowRules::panelRefreshWanted() const
{
    return m_window.PanelRefreshWanted();
}

void MainWindowRules::setPanelRefreshWanted(bool wanted)
{
    m_window.setPanelRefreshWanted(wanted);
}

void MainWindowRules::setPanelText(const QString &markup)
{
    m_window.ScrollBox1()->setMarkup(markup);
}

void MainWindowRules::setPanelHeight(int height)
{
    PanelSplitter *splitter = m_window.JvNetscapeSplitter1();
    const QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    splitter->setSizes({std::max(0, total - height), height});
}

void MainWindowRules::collapsePanel()
{
    m_window.JvNetscapeSplitter1()->collapsePanel();
}

QWidget *MainWindowRules::dialogParent() const
{
    return &m_window;
}

void MainWindowRules::focusPanel()
{
    if (m_window.JvNetscapeSplitter1()->isPanelCollapsed())
        setPanelHeight(100);
    QLabel *label = m_window.ScrollBox1()->LinkLabel();
    label->setFocus(Qt::ShortcutFocusReason);
}

/*
 * Lets the on-screen rules work on the main window: the rules object calls back through this host,
 * which passes each request to the page frame, the message panel, the open set or the window's
 * form steps. Followed links run the other way, from followLink into the rules, which may call the
 * host again while m_followingLink is set. That flag keeps new panel text from reopening the panel
 * during the link.
 */
#include "mainwindowrules.h"

#include "mainwindowparts.h"
#include "messagepanel.h"

#include "desktop/pages/pagewindow.h"
#include "desktop/sets/setsession.h"
#include "engine/forms/setcontext.h"
#include "engine/messages/messagelist.h"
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

// The window owns the F6 shortcut, but its lambda holds this, so the object must stay alive while
// the window can receive keys. m_rules is declared after the four references, which are therefore
// bound before it is given *this.
MainWindowRules::MainWindowRules(PageFrame &frame, PanelHost &panel, SetHost &set, FormSteps &steps)
    : m_frame(frame), m_panel(panel), m_set(set), m_steps(steps), m_rules(*this)
{
    QWidget &window = m_frame.frameWidget();
    auto *panelKey = new QShortcut(QKeySequence(Qt::Key_F6), &window);
    QObject::connect(panelKey, &QShortcut::activated, &window, [this] { focusPanel(); });
}

QList<PageWindow *> MainWindowRules::pageWindows() const
{
    QList<PageWindow *> pages;
    // Stacking order puts the frontmost page last in the list.
    for (QMdiSubWindow *window : m_frame.MdiArea()->subWindowList(QMdiArea::StackingOrder)) {
        if (PageWindow *page = pageOf(window); page && m_frame.isPageWindow(window))
            pages.append(page);
    }
    return pages;
}

PageWindow *MainWindowRules::activePage() const
{
    QMdiSubWindow *active = m_frame.MdiArea()->activeSubWindow();
    return m_frame.isPageWindow(active) ? pageOf(active) : nullptr;
}

void MainWindowRules::bringToFront(PageWindow &page)
{
    for (QMdiSubWindow *window : m_frame.MdiArea()->subWindowList()) {
        if (window->widget() == &page)
            m_frame.MdiArea()->setActiveSubWindow(window);
    }
}

// The page must come to the front first, because FormSteps::showPage works on the form in front.
// Letter 'c' gives index 2; a page whose name already ends in the letter is not switched. The
// result is read again, since the switch may leave another page active.
PageWindow *MainWindowRules::showPage(PageWindow &page, QChar letter)
{
    bringToFront(page);
    const int index = letter.unicode() - u'a';
    if (page.pageName().back() != letter)
        m_steps.showPage(index);
    return activePage();
}

SetContext &MainWindowRules::context()
{
    return m_set.session().context();
}

void MainWindowRules::runUserAction(const std::function<void()> &action)
{
    // A transfer is a user action like typing: one batch, one write, one step to undo.
    m_steps.runUserAction(action);
}

bool MainWindowRules::panelRefreshWanted() const
{
    return m_panel.PanelRefreshWanted();
}

void MainWindowRules::setPanelRefreshWanted(bool wanted)
{
    m_panel.setPanelRefreshWanted(wanted);
}

void MainWindowRules::setPanelText(const QString &markup)
{
    MessagePanel *panel = m_panel.ScrollBox1();
    // Compared before setMarkup overwrites the old text.
    const bool news = markup != panel->markup();
    panel->setMarkup(markup);
    // Messages the user has not seen yet bring the panel up, also after a link closed it.
    if (news && !m_followingLink && m_set.session().context().MessageList().count() > 0)
        m_panel.showPanelReadable();
}

void MainWindowRules::setPanelHeight(int height)
{
    PanelSplitter *splitter = m_panel.JvNetscapeSplitter1();
    const QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    // 600 in total and a height of 150 give 450 and 150.
    splitter->setSizes({std::max(0, total - height), height});
}

void MainWindowRules::collapsePanel()
{
    m_panel.JvNetscapeSplitter1()->collapsePanel();
}

QWidget *MainWindowRules::dialogParent() const
{
    return &m_frame.frameWidget();
}

void MainWindowRules::focusPanel()
{
    // The links are shown before they take the focus: a key that follows them blind is no use.
    m_panel.showPanelReadable();
    QLabel *label = m_panel.ScrollBox1()->LinkLabel();
    label->setFocus(Qt::ShortcutFocusReason);
}

void MainWindowRules::followLink(const QString &parameter)
{
    m_followingLink = true;
    try {
        m_rules.LinkLabelLinkClick(parameter);
    } catch (...) {
        // Left set, the flag would keep later messages from raising the panel.
        m_followingLink = false;
        throw;
    }
    m_followingLink = false;
}

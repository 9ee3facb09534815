/*
 * Hosts real page windows in an MDI area and plays the part of the program around the on-screen
 * rules. open() builds a page, loads its values from the set file and ties its commit handler to
 * commit(), which saves, checks, refreshes the markers and loads again inside one file batch. The
 * rules object is given this host and reaches the pages through it. A window is found by its
 * object name, so a form instance keeps one window whichever of its pages is shown.
 */
#include "rulesscreenfixture.h"

#include "engine/pages/pagefields.h"
#include "engine/rules/checks.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QTest>

using namespace Qt::StringLiterals;

TestRulesHost::TestRulesHost(SetContext &context)
    : m_context(context), m_area(std::make_unique<QMdiArea>()), m_rules(*this)
{
    qputenv("FISKALO_DEFINITIONS", FISKALO_SOURCE_DIR "/data/definitions");
    m_area->resize(900, 700);
    m_area->show();
}

TestRulesHost::~TestRulesHost()
{
    // A page commits its pending edit as it goes, and the commit asks the area for the active
    // page: the pages go first, while the area is whole.
    qDeleteAll(m_area->subWindowList());
}

PageWindow *TestRulesHost::open(const QString &pageName, const QString &windowName)
{
    // The old window of the same form instance goes before the new page is built, so pointers to
    // it are dead even when the definition fails to load and null is returned.
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == windowName) {
            m_area->removeSubWindow(sub);
            delete sub;
        }
    }
    QString error;
    std::unique_ptr<PageWindow> made = PageWindow::fromDefinition(pageName, windowName, &error);
    if (!made) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    PageWindow *window = made.release();
    TransferPageFields(u"LOAD"_s, windowName, window->page(), m_context.file());
    window->setCommitHandler([this, window] { commit(*window); });
    QMdiSubWindow *sub = m_area->addSubWindow(window);
    sub->resize(840, 640);
    sub->show();
    m_area->setActiveSubWindow(sub);
    m_rules.RefreshMarkers();
    return window;
}

void TestRulesHost::commit(PageWindow &window)
{
    ++m_commits;
    // One user action, one batch: the file is written once when the page is back on screen.
    SetFileBatch batch(m_context.file());
    TransferPageFields(u"SAVE"_s, window.objectName(), window.page(), m_context.file());
    // The check has to see the values just saved, and the markers are refreshed from its outcome.
    CheckForm(m_context, window.objectName());
    m_rules.RefreshMarkers();
    TransferPageFields(u"LOAD"_s, window.objectName(), window.page(), m_context.file());
    batch.commit();
    window.sheet()->update();
}

QList<PageWindow *> TestRulesHost::pageWindows() const
{
    QList<PageWindow *> windows;
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::StackingOrder)) {
        if (auto *window = qobject_cast<PageWindow *>(sub->widget()))
            windows.append(window);
    }
    return windows;
}

PageWindow *TestRulesHost::activePage() const
{
    QMdiSubWindow *sub = m_area->activeSubWindow();
    return sub ? qobject_cast<PageWindow *>(sub->widget()) : nullptr;
}

void TestRulesHost::bringToFront(PageWindow &page)
{
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        if (sub->widget() == &page)
            m_area->setActiveSubWindow(sub);
    }
}

PageWindow *TestRulesHost::showPage(PageWindow &page, QChar letter)
{
    // Only the last letter changes: PIT37a with the letter b becomes PIT37b. open() deletes
    // `page`, so the caller must go on with the returned window.
    QString name = page.pageName();
    name.back() = letter;
    if (name == page.pageName())
        return &page;
    return open(name, page.objectName());
}

void TestRulesHost::runUserAction(const std::function<void()> &action)
{
    ++m_userActions;
    SetFileBatch batch(m_context.file());
    action();
    batch.commit();
}

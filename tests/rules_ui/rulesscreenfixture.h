#pragma once

// Real page windows of the thirty definitions in a frame of their own, on a set file in a
// temporary folder: the page commit stores, recalculates, checks, refreshes the markers and
// reloads, as the program's pages do.

#include "desktop/pages/pagewindow.h"
#include "desktop/rules/onscreenrules.h"
#include "engine/forms/setcontext.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>

#include <memory>

class TestRulesHost final : public RulesScreenHost
{
public:
    explicit TestRulesHost(SetContext &context);
    ~TestRulesHost() override;

    QMdiArea &area() { return *m_area; }
    OnScreenRules &rules() { return m_rules; }

    // Opens (or replaces) the page window of a form instance and makes it active.
    PageWindow *open(const QString &pageName, const QString &windowName);
    int commits() const { return m_commits; }
    void resetCommits() { m_commits = 0; }

    SetContext &context() override { return m_context; }
    QList<PageWindow *> pageWindows() const override;
    PageWindow *activePage() const override;
    void bringToFront(PageWindow &page) override;
    PageWindow *showPage(PageWindow &page, QChar letter) override;
    void runUserAction(const std::function<void()> &action) override;
    int userActions() const { return m_userActions; }
    bool panelRefreshWanted() const override { return m_panelRefreshWanted; }
    void setPanelRefreshWanted(bool wanted) override { m_panelRefreshWanted = wanted; }
    void setPanelText(const QString &markup) override { m_panelText = markup; }
    void setPanelHeight(int height) override { m_panelHeight = height; }
    QWidget *dialogParent() const override { return m_area.get(); }
    const QString &panelText() const { return m_panelText; }
    void collapsePanel() override { m_panelHeight = 0; }

    int panelHeight() const { return m_panelHeight; }
    void setPanelHeightForTest(int height) { m_panelHeight = height; }

private:
    void commit(PageWindow &window);

    SetContext &m_context;
    std::unique_ptr<QMdiArea> m_area;
    OnScreenRules m_rules;
    int m_commits = 0;
    int m_userActions = 0;
    bool m_panelRefreshWanted = false;
    int m_panelHeight = 15;
    QString m_panelText;
};

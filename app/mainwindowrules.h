#pragma once

#include "desktop/rules/onscreenrules.h"

class FormSteps;
class PageFrame;
class PanelHost;
class SetHost;

// The rules on screen in the main window: its page windows, its form pages, its message panel.
class MainWindowRules final : public RulesScreenHost
{
public:
    MainWindowRules(PageFrame &frame, PanelHost &panel, SetHost &set, FormSteps &steps);

    OnScreenRules &rules() { return m_rules; }

    SetContext &context() override;
    QList<PageWindow *> pageWindows() const override;
    PageWindow *activePage() const override;
    void bringToFront(PageWindow &page) override;
    PageWindow *showPage(PageWindow &page, QChar letter) override;
    void runUserAction(const std::function<void()> &action) override;
    bool panelRefreshWanted() const override;
    void setPanelRefreshWanted(bool wanted) override;
    void setPanelText(const QString &markup) override;
    void setPanelHeight(int height) override;
    void collapsePanel() override;
    QWidget *dialogParent() const override;

    // Keyboard reach of the panel: F6 opens it when it is closed and gives its links the focus
    // (Tab and Shift+Tab go from link to link, Enter follows one).
    void focusPanel();
    // A link of the panel followed: the panel closes for the box it shows and stays closed
    // while the link brings its page to the front.
    void followLink(const QString &parameter);

private:
    PageFrame &m_frame;
    PanelHost &m_panel;
    SetHost &m_set;
    FormSteps &m_steps;
    OnScreenRules m_rules;
    bool m_followingLink = false;
};

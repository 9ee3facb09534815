#pragma once

#include <QObject>

#include <memory>

class FormSteps;
class MainWindowRules;
class OnScreenRules;
class PageFrame;
class PanelHost;
class SetHost;

// The checks of the open set as the main window offers them, and the panel's and markers' refresh.
class FormChecks : public QObject
{
    Q_OBJECT

public:
    FormChecks(PageFrame &frame, PanelHost &panel, SetHost &set, FormSteps &steps, QObject *parent);
    ~FormChecks() override;

    // ActionTestBierz: the active form's messages.
    void CheckCurrentForm();
    // ActionTestZezn: the whole return.
    void CheckReturn();
    // Redraws the markers of the active page and, when the main window wants it, the panel.
    void RefreshMarkers();
    // A link of the message panel.
    void followLink(const QString &parameter);
    // The markers, balloons and panel links of the pages.
    OnScreenRules &rules();

private:
    PageFrame &m_frame;
    PanelHost &m_panel;
    std::unique_ptr<MainWindowRules> m_rules;
};

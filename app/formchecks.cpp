#include "formchecks.h"

#include "mainwindowparts.h"
#include "mainwindowrules.h"

FormChecks::FormChecks(PageFrame &frame, PanelHost &panel, SetHost &set, FormSteps &steps,
                       QObject *parent)
    : QObject(parent), m_frame(frame), m_panel(panel),
      m_rules(std::make_unique<MainWindowRules>(frame, panel, set, steps))
{ }

// Defined here because unique_ptr needs the complete MainWindowRules to delete it.
FormChecks::~FormChecks() = default;

void FormChecks::CheckCurrentForm()
{
    rules().ActionTestBierzExecute();
    // Asked for, the messages are shown where they can be read, also after a link closed the panel.
    if (m_rules->activePage())
        m_panel.showPanelReadable();
}

void FormChecks::CheckReturn()
{
    rules().ActionTestZeznExecute();
}

void FormChecks::RefreshMarkers()
{
    // Every store checks the form in front again; the panel and its "!" markers show that
    // check, so that they never speak of a state the set has left (no "Brak komunikatów" beside
    // a form whose last change brought an error).
    if (m_rules->activePage())
        m_panel.setPanelRefreshWanted(true);
    rules().RefreshMarkers();
    m_frame.updateWindowTitles();
}

void FormChecks::followLink(const QString &parameter)
{
    m_rules->followLink(parameter);
}

OnScreenRules &FormChecks::rules()
{
    return m_rules->rules();
}

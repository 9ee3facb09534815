#include "formchecks.h"

#include "UnitOkno_glowne.h"
#include "mainwindowrules.h"

FormChecks::FormChecks(TFormOkno_glowne &window)
    : QObject(&window), m_window(window), m_rules(std::make_unique<MainWindowRules>(window))
{ }

FormChecks::~FormChecks() = default;

void FormChecks::CheckCurrentForm()
{
    rules().ActionTestBierzExecute();
    // Asked for, the messages are shown where they can be read, also after a link closed the panel.
    if (m_rules->activePage())
        m_window.showPanelReadable();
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
        m_window.setPanelRefreshWanted(true);
    rules().RefreshMarkers();
    m_window.updateWindowTitles();
}

void FormChecks::followLink(const QString &parameter)
{
    m_rules->followLink(parameter);
}

OnScreenRules &FormChecks::rules()
{
    return m_rules->rules();
}

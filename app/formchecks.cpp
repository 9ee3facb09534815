#include "formchecks.h"

#include "UnitOkno_glowne.h"
#include "messagepanel.h"

#include "rules/messagelist.h"

FormChecks::FormChecks(TFormOkno_glowne &window) : QObject(&window), m_window(window) { }

void FormChecks::CheckCurrentForm()
{
    // The form checks on screen come with the markers and balloons of the pages.
}

void FormChecks::CheckReturn()
{
    // The whole-return check on screen comes with the markers and balloons of the pages.
}

void FormChecks::RefreshMarkers()
{
    if (!m_window.PanelRefreshWanted())
        return;
    m_window.setPanelRefreshWanted(false);
    m_window.ScrollBox1()->setMarkup(MessageListText());
}

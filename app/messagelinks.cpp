#include "messagelinks.h"

#include "UnitOkno_glowne.h"
#include "formchecks.h"

MessageLinks::MessageLinks(TFormOkno_glowne &window) : QObject(&window), m_window(window) { }

void MessageLinks::LinkLabelLinkClick(const QString &parameter)
{
    m_lastLink = parameter;
    m_window.formChecks().followLink(parameter);
}

#include "messagelinks.h"

#include "UnitOkno_glowne.h"
#include "formchecks.h"

#include "desktop/rules/onscreenrules.h"

MessageLinks::MessageLinks(TFormOkno_glowne &window) : QObject(&window), m_window(window) { }

void MessageLinks::LinkLabelLinkClick(const QString &parameter)
{
    m_lastLink = parameter;
    m_window.formChecks().rules().LinkLabelLinkClick(parameter);
}

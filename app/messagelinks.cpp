#include "messagelinks.h"

#include "UnitOkno_glowne.h"

MessageLinks::MessageLinks(TFormOkno_glowne &window) : QObject(&window), m_window(window) { }

void MessageLinks::LinkLabelLinkClick(const QString &parameter)
{
    // Showing and correcting the box a link names come with the markers and balloons of pages.
    m_lastLink = parameter;
}

/*
 * Remembers the parameter of a clicked link, then hands it to FormSteps to follow.
 */
#include "messagelinks.h"

#include "mainwindowparts.h"

MessageLinks::MessageLinks(FormSteps &steps, QObject *parent) : QObject(parent), m_steps(steps) { }

void MessageLinks::LinkLabelLinkClick(const QString &parameter)
{
    m_lastLink = parameter;
    m_steps.followLink(parameter);
}

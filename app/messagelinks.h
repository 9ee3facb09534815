#pragma once

#include <QObject>

class FormSteps;

// What a click on a link of the message panel does: show a box ("page#field") or correct it
// ("popraw#value#page#field").
class MessageLinks : public QObject
{
    Q_OBJECT

public:
    MessageLinks(FormSteps &steps, QObject *parent);

    void LinkLabelLinkClick(const QString &parameter);
    // The parameter of the last link clicked.
    const QString &lastLink() const { return m_lastLink; }

private:
    FormSteps &m_steps;
    QString m_lastLink;
};

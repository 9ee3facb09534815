#pragma once

#include <QObject>

class TFormOkno_glowne;

// What a click on a link of the message panel does: show a box ("page#field") or correct it
// ("popraw#value#page#field").
class MessageLinks : public QObject
{
    Q_OBJECT

public:
    explicit MessageLinks(TFormOkno_glowne &window);

    void LinkLabelLinkClick(const QString &parameter);
    // The parameter of the last link clicked.
    const QString &lastLink() const { return m_lastLink; }

private:
    TFormOkno_glowne &m_window;
    QString m_lastLink;
};

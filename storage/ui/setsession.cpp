/*
 * Derives the open set's path from the program folder on each request, and picks the form mask by
 * the set's stored kind.
 */
#include "setsession.h"

#include "storage/setfile.h"

#include <QDir>
#include <QFileInfo>

SetSession::SetSession(const QString &programDir)
{
    // Made absolute once, so later working directory changes do not matter.
    QString dir = QDir::cleanPath(QFileInfo(programDir).absoluteFilePath());
    if (!dir.endsWith(u'/'))
        dir += u'/';
    m_programDir = dir;
    QDir().mkpath(SaveDir());
}

QString SetSession::SetFilePath() const
{
    return hasOpenSet() ? SaveDir() + m_currentSetFile.trimmed() : QString();
}

int SetSession::ApplySetKind()
{
    const int kind = SetKindOf(SetFilePath());
    if (kind != 0)
        m_formMask = FormMaskForKind(kind);
    return kind;
}

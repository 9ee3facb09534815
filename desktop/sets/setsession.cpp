/*
 * Keeps the context in step with the program state: the file name changes first, then the path
 * derived from it.
 */
#include "setsession.h"

SetSession::SetSession(const QString &programDir) : m_program(programDir) { }

void SetSession::SetCurrentSetFile(const QString &fileName)
{
    m_program.SetCurrentSetFile(fileName.trimmed());
    m_context.setSetFilePath(SetFilePath());
}

QString SetSession::SetFilePath() const
{
    return hasOpenSet() ? m_program.SetFilePath() : QString();
}

/*
 * Ties a context to its set file and derives the form mask from that file's kind.
 */
#include "setcontext.h"

SetContext::SetContext(const QString &setFilePath) : m_file(setFilePath) { }

void SetContext::setSetFilePath(const QString &path)
{
    m_file.setPath(path);
}

SetKind SetContext::ApplySetKind()
{
    const SetKind kind = SetKindOf(m_file);
    if (kind != SetKind::None)
        m_formMask = FormMaskForKind(kind);
    return kind;
}

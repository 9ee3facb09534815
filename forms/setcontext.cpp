/*
 * Changing the path leaves the form mask alone; ApplySetKind derives it from the set's kind, and
 * kind 0 keeps the previous mask.
 */
#include "setcontext.h"

SetContext::SetContext(const QString &setFilePath) : m_file(setFilePath) { }

void SetContext::setSetFilePath(const QString &path)
{
    m_file.setPath(path);
}

int SetContext::ApplySetKind()
{
    const int kind = SetKindOf(m_file);
    if (kind != 0)
        m_formMask = FormMaskForKind(kind);
    return kind;
}

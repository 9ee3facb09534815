/*
 * Keeps each entry in its own heap allocation, so growing the vector moves only the owning
 * pointers.
 */
#include "engine/storage/danelist.h"

TZbiorInfo *TDaneList::at(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

const TZbiorInfo *TDaneList::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_entries[static_cast<size_t>(index)].get();
}

TZbiorInfo *TDaneList::current()
{
    if (!m_current)
        m_current = append();
    return m_current;
}

TZbiorInfo *TDaneList::append(TZbiorInfo entry)
{
    m_entries.push_back(std::make_unique<TZbiorInfo>(std::move(entry)));
    return m_entries.back().get();
}

void TDaneList::clear()
{
    // Dropped along with the entries, or current() would hand out a freed one instead of appending
    // anew.
    m_current = nullptr;
    m_entries.clear();
}

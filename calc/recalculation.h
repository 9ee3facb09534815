#pragma once

#include <QString>

class SetContext;

#include <span>

// One recalculation entry per form kind, called with the form instance name ("PITBa_2"). It reads
// and writes the context's set file and leaves its checks' messages in the context's list.
using RecalculationEntry = void (*)(SetContext &ctx, const QString &instanceName);

struct RecalculationRow
{
    const char16_t *firstPageName; // "PIT37a"
    const char *entryName; // "Przelicz_PIT37"
    RecalculationEntry entry;
};

std::span<const RecalculationRow> RecalculationEntries();
// The entry for a first-page name ("PITMa_M" is a PIT/M); nullptr when there is none.
RecalculationEntry RecalculationEntryFor(QStringView firstPageName);

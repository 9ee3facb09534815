#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class SetContext;

// One recalculation entry per form kind, called with the form instance name ("PITBa_2"). It reads
// and writes the context's set file and leaves its checks' messages in the context's list.
using RecalculationEntry = void (*)(SetContext &ctx, const QString &instanceName);

// A form whose entry also works across every copy of the form in the set (PIT/B gathers the
// totals of all its copies): the entry is ownPart followed by gather, and a run over consecutive
// copies gathers once, after the last of them, instead of once per copy.
struct AcrossCopies
{
    RecalculationEntry ownPart;
    RecalculationEntry gather;
    // What the first gathering of a run leaves in every copy before the later copies' own parts
    // write theirs, so that the stored boxes keep the order they get when every copy gathers.
    void (*prepare)(SetContext &ctx);
};

struct RecalculationRow
{
    const char16_t *firstPageName; // "PIT37a"
    const char *entryName; // "Przelicz_PIT37"
    RecalculationEntry entry;
    const AcrossCopies *acrossCopies; // nullptr for a form of one section
};

std::span<const RecalculationRow> RecalculationEntries();
// The entry for a first-page name ("PITMa_M" is a PIT/M); nullptr when there is none.
RecalculationEntry RecalculationEntryFor(QStringView firstPageName);

// Recalculates the instances ("PIT36a", "PITBa_2", "PITMa_M") in the order given, storing the same
// texts as calling each one's entry in turn, and calls done with each instance right after its
// own messages are complete. Instances whose form kind has no entry are left out.
void RecalculateInstances(SetContext &ctx, const QStringList &instances,
                          const std::function<void(const QString &instanceName)> &done);

/*
 * Maps the first-page name of a form to its recalculation entry and runs the entries for a list of
 * form instances. A static table holds the rows; rowFor resolves a name to one, and both the
 * single lookup and the batch run go through it. The batch run first drops instances without a
 * row, then compares neighbouring row pointers to find consecutive copies of a form. Only such
 * copies of a form with an AcrossCopies record are split into steps; everything else calls its
 * entry directly.
 */
#include "recalculation.h"

#include "engine/forms/catalogue.h"
#include "unitPrzelicz_PIT28.h"
#include "unitPrzelicz_PIT28A.h"
#include "unitPrzelicz_PIT28B.h"
#include "unitPrzelicz_PIT2K.h"
#include "unitPrzelicz_PIT36.h"
#include "unitPrzelicz_PIT36L.h"
#include "unitPrzelicz_PIT37.h"
#include "unitPrzelicz_PITB.h"
#include "unitPrzelicz_PITD.h"
#include "unitPrzelicz_PITM.h"
#include "unitPrzelicz_PITO.h"
#include "unitPrzelicz_PITZ.h"

#include <vector>

namespace {

// The order is ownPart, gather, prepare, as the struct declares them. The table below stores this
// object's address.
const AcrossCopies pitBCopies{RecalculatePitBCopy, GatherPitBTotals, ClearPitBTotals};

// Each form kind's entry is added here as its unit is written.
const RecalculationRow table[] = {
    {u"PIT28a", "Przelicz_PIT28", Przelicz_PIT28, nullptr},
    {u"PIT28Aa", "Przelicz_PIT28A", Przelicz_PIT28A, nullptr},
    {u"PIT28Ba", "Przelicz_PIT28B", Przelicz_PIT28B, nullptr},
    {u"PIT36a", "Przelicz_PIT36", Przelicz_PIT36, nullptr},
    {u"PIT36La", "Przelicz_PIT36L", Przelicz_PIT36L, nullptr},
    {u"PIT37a", "Przelicz_PIT37", Przelicz_PIT37, nullptr},
    {u"PITBa", "Przelicz_PITB", Przelicz_PITB, &pitBCopies},
    {u"PITDa", "Przelicz_PITD", Przelicz_PITD, nullptr},
    {u"PITMa", "Przelicz_PITM", Przelicz_PITM, nullptr},
    {u"PITOa", "Przelicz_PITO", Przelicz_PITO, nullptr},
    {u"PITZa", "Przelicz_PITZ", Przelicz_PITZ, nullptr},
    {u"PIT2Ka", "Przelicz_PIT2K", Przelicz_PIT2K, nullptr},
};

const RecalculationRow *rowFor(QStringView firstPageName)
{
    // A kind that shows another's pages (the spouse's PIT/M) runs that one's entry.
    const FormKind *kind = FindFormKind(firstPageName);
    const QStringView name = kind && kind->spouseCopy ? QStringView(kind->pagesOf) : firstPageName;
    for (const RecalculationRow &row : table) {
        if (QStringView(row.firstPageName) == name)
            return &row;
    }
    // Callers take null to mean that the form has nothing to recalculate.
    return nullptr;
}

} // namespace

std::span<const RecalculationRow> RecalculationEntries()
{
    return table;
}

RecalculationEntry RecalculationEntryFor(QStringView firstPageName)
{
    const RecalculationRow *row = rowFor(firstPageName);
    return row ? row->entry : nullptr;
}

void RecalculateInstances(SetContext &ctx, const QStringList &instances,
                          const std::function<void(const QString &instanceName)> &done)
{
    // "PITMa_M" cuts to "PITMa": the spouse's copy runs its form's entry on its own section.
    std::vector<std::pair<const QString *, const RecalculationRow *>> runs;
    // The pairs point into instances and table, so nothing is copied; both outlive this call.
    runs.reserve(size_t(instances.size()));
    for (const QString &instance : instances) {
        if (const RecalculationRow *row = rowFor(PodzielNazwe(instance, u'_', u'1')))
            runs.emplace_back(&instance, row);
    }

    for (size_t i = 0; i < runs.size(); ++i) {
        const auto [instance, row] = runs[i];
        const AcrossCopies *across = row->acrossCopies;
        // Rows are compared by address. For PITBa, PITBa_2, PITBa_3 the first does its own part
        // and prepares, the second only its own part, the third its own part and gathers. With
        // another form between two copies, each is first and last at once and runs the full entry.
        const bool first = i == 0 || runs[i - 1].second != row;
        const bool last = i + 1 == runs.size() || runs[i + 1].second != row;
        if (!across || (first && last)) {
            row->entry(ctx, *instance);
        } else {
            // Only the last gathering of a run survives: each one rewrites every copy's totals.
            across->ownPart(ctx, *instance);
            if (first)
                across->prepare(ctx);
            if (last)
                across->gather(ctx, *instance);
        }
        if (done)
            done(*instance);
    }
}

/*
 * Maps the first-page name of a form to the function that recalculates that form. A constant table
 * holds the pairs, RecalculationEntries() gives a view of it, and RecalculationEntryFor() searches
 * it from the top. The caller receives a plain function pointer and makes the call itself, with
 * the context and the instance name.
 */
#include "recalculation.h"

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

namespace {

// Each form kind's entry is added here as its unit is written.
const RecalculationRow table[] = {
    {u"PIT28a", "Przelicz_PIT28", Przelicz_PIT28},
    {u"PIT28Aa", "Przelicz_PIT28A", Przelicz_PIT28A},
    {u"PIT28Ba", "Przelicz_PIT28B", Przelicz_PIT28B},
    {u"PIT36a", "Przelicz_PIT36", Przelicz_PIT36},
    {u"PIT36La", "Przelicz_PIT36L", Przelicz_PIT36L},
    {u"PIT37a", "Przelicz_PIT37", Przelicz_PIT37},
    {u"PITBa", "Przelicz_PITB", Przelicz_PITB},
    {u"PITDa", "Przelicz_PITD", Przelicz_PITD},
    {u"PITMa", "Przelicz_PITM", Przelicz_PITM},
    {u"PITOa", "Przelicz_PITO", Przelicz_PITO},
    {u"PITZa", "Przelicz_PITZ", Przelicz_PITZ},
    {u"PIT2Ka", "Przelicz_PIT2K", Przelicz_PIT2K},
};

} // namespace

std::span<const RecalculationRow> RecalculationEntries()
{
    return table;
}

RecalculationEntry RecalculationEntryFor(QStringView firstPageName)
{
    // PITMa_M has no row of its own and is looked up as PITMa. Other names must equal a row's text
    // exactly, so PITBa_2 finds nothing.
    const QStringView name = firstPageName == u"PITMa_M" ? QStringView(u"PITMa") : firstPageName;
    for (const RecalculationRow &row : table) {
        if (QStringView(row.firstPageName) == name)
            return row.entry;
    }
    return nullptr;
}

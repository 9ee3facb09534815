/*
 * Recalculates PIT-28/B for two partnerships and adds up the taxpayer's parts of both. spolka()
 * does the same work for either partnership on a different block of fields, and the final loop
 * reads the cells it wrote. A share above 100 adds a message but is still used in the calculation.
 */
#include "unitPrzelicz_PIT28B.h"

#include "calc/helpers.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

using namespace Qt::StringLiterals;

namespace {

// Both texts propose the fixed value 100 in their link, so they are added without a value.
const QString C5 =
    u"<color=clRed><b>PIT-28/B, Poz.22. Udział podatnika w przychodach spółki </b><br>"
    "<color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent "
    "(<link=popraw#100#PIT28Ba#P22>POPRAW</link>, <link=PIT28Ba#P22>POKAŻ >>></link>)<br><br>"_s;
const QString C6 =
    u"<color=clRed><b>PIT-28/B, Poz.64. Udział podatnika w przychodach spółki </b><br>"
    "<color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent "
    "(<link=popraw#100#PIT28Bb#P64>POPRAW</link>, <link=PIT28Bb#P64>POKAŻ >>></link>)<br><br>"_s;

// One partnership: the revenue total of its twelve rate cells and the taxpayer's part of the
// total and of every cell, by the share read from shareField.
void spolka(int shareField, int totalField, int firstCell, int taxpayerTotalField,
            int firstTaxpayerCell)
{
    Amount revenue;
    for (int k = 0; k < 12; ++k)
        revenue += FieldAmount(firstCell + k);
    WriteAmount(totalField, revenue);
    // The share is entered in per cent: 25 becomes 0.25, and a cell of 1000 gives the taxpayer
    // 250.
    const Amount share = FieldAmount(shareField).scaled(1, 100);
    // The taxpayer's total is taken from the partnership's total, not from the twelve cells
    // written below, so rounding can make the two differ slightly.
    WriteAmount(taxpayerTotalField, FieldAmount(totalField).times(share));
    for (int k = 0; k < 12; ++k)
        WriteAmount(firstTaxpayerCell + k, FieldAmount(firstCell + k).times(share));
}

} // namespace

void Przelicz_PIT28B(const QString &instanceName)
{
    SetBiezacaSekcja(instanceName);
    ResetMessageList();

    const Amount hundred = Amount::fromZloty(100);
    if (FieldAmount(22) > hundred)
        AddMessage(C5);
    spolka(22, 23, 24, 36, 37);

    if (FieldAmount(64) > hundred)
        AddMessage(C6);
    spolka(64, 65, 66, 78, 79);

    // Both calls of spolka() must be done by now: cells 37 to 48 and 79 to 90 are added pairwise
    // into 91 to 102.
    for (int k = 0; k < 12; ++k)
        WriteAmount(91 + k, FieldAmount(37 + k) + FieldAmount(79 + k));
}

/*
 * Computes the taxpayer's part of the revenue of two partnerships and adds the two parts rate by
 * rate. Both go through spolka with different box numbers, and the final loop needs the cells that
 * both calls have written.
 */
#include "unitPrzelicz_PIT28B.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
#include "engine/forms/fieldvalues.h"

using namespace Qt::StringLiterals;

namespace {

// The correction value is written into the text because the limit is always 100, unlike limits
// that depend on other boxes.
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
void spolka(SetContext &ctx, int shareField, int totalField, int firstCell, int taxpayerTotalField,
            int firstTaxpayerCell)
{
    Amount revenue;
    for (int k = 0; k < 12; ++k)
        revenue += FieldAmount(ctx, firstCell + k);
    WriteAmount(ctx, totalField, revenue);
    // The per cent become a fraction once: 33.33 turns into 0.3333. The total and the cells are
    // multiplied separately, so they may differ by rounding: three cells of 0.01 at 33 % each show
    // 0.00, while their total of 0.03 shows 0.01.
    const Amount share = FieldAmount(ctx, shareField).scaled(1, 100);
    WriteAmount(ctx, taxpayerTotalField, FieldAmount(ctx, totalField).times(share));
    for (int k = 0; k < 12; ++k)
        WriteAmount(ctx, firstTaxpayerCell + k, FieldAmount(ctx, firstCell + k).times(share));
}

} // namespace

void Przelicz_PIT28B(SetContext &ctx, const QString &instanceName)
{
    BeginEntry(ctx, instanceName);

    const Amount hundred = Amount::fromZloty(100);
    // The check only reports; spolka still calculates with the share as entered.
    if (FieldAmount(ctx, 22) > hundred)
        ctx.MessageList().add(C5);
    spolka(ctx, 22, 23, 24, 36, 37);

    if (FieldAmount(ctx, 64) > hundred)
        ctx.MessageList().add(C6);
    spolka(ctx, 64, 65, 66, 78, 79);

    // p91 to p102 add the cells as stored, already rounded, so each sum agrees with the two boxes
    // above it.
    for (int k = 0; k < 12; ++k)
        WriteAmount(ctx, 91 + k, FieldAmount(ctx, 37 + k) + FieldAmount(ctx, 79 + k));
}

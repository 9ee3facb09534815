/*
 * Recomputes the return by reading boxes through FieldAmount and writing results back to the same
 * context, so the form's fields are the shared state between steps. Data runs from the revenue and
 * cost sources, through the three partnership rows, into the totals, then income or loss,
 * deductions, the 19 percent tax and the two closing balances. Later steps read boxes that earlier
 * ones wrote, so the blocks must keep their order. A failed check adds a message to the list and
 * does not stop the calculation.
 */
#include "unitPrzelicz_PIT36L.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
#include "engine/forms/fieldvalues.h"

using namespace Qt::StringLiterals;

namespace {

// Writes a difference as the pair of a non-negative side and "0,00".
void dodatnieLubUjemne(SetContext &ctx, Amount difference, int positiveField, int negativeField)
{
    // A zero difference takes this branch, so both boxes then show zero. A difference of -5 puts
    // the zero text in positiveField and 5 in negativeField, so a minus sign never reaches either
    // box.
    if (difference >= Amount()) {
        WriteAmount(ctx, positiveField, difference);
        ZapiszPole(ctx, FieldName(negativeField), ZeroAmountText());
    } else {
        ZapiszPole(ctx, FieldName(positiveField), ZeroAmountText());
        WriteAmount(ctx, negativeField, -difference);
    }
}

// A partnership of part L: share, partnership revenue, taxpayer's revenue, partnership costs,
// taxpayer's costs, partnership income/loss, taxpayer's income/loss, in that field order.
void wierszSpolki(SetContext &ctx, int share, int revenue, int taxpayerRevenue, int costs,
                  int taxpayerCosts, int income, int taxpayerIncome)
{
    // The share box holds a percentage, so 25 becomes 0.25 and a partnership revenue of 1000 gives
    // the taxpayer 250.
    const Amount s = FieldAmount(ctx, share).scaled(1, 100);
    WriteAmount(ctx, taxpayerRevenue, FieldAmount(ctx, revenue).times(s));
    WriteAmount(ctx, taxpayerCosts, FieldAmount(ctx, costs).times(s));
    WriteAmount(ctx, income, FieldAmount(ctx, revenue) - FieldAmount(ctx, costs));
    // Reads back the two boxes written above, so it must come after both. The result keeps its
    // sign: one box serves for income and loss.
    WriteAmount(ctx, taxpayerIncome,
                FieldAmount(ctx, taxpayerRevenue) - FieldAmount(ctx, taxpayerCosts));
}

// The u prefix on the first piece and the _s suffix on the last apply to the whole joined literal,
// so the pieces between need neither.
const QString C1 =
    u"<color=clRed><b>PIT-36L, Poz.6. Cel złożenia formularza (zaznaczyć właściwy kwadrat)</b> "
    "<color=clNavy>(<link=PIT36La#P6>POKAŻ >>></link>)<br><br>"_s;
const QString C2 =
    u"<color=clRed><b>PIT-36L, E. ODLICZENIE STRAT l SKŁADEK NA UBEZPIECZENIA SPOŁECZNE</b><br>"
    "<color=clNavy>Suma kwot z poz.27 i 28 nie może przekroczyć kwoty z poz.24. "
    "(<link=PIT36La#P27>POKAŻ >>></link>)<br><br>"_s;
const QString C3 =
    u"<color=clRed><b>PIT-36L, Poz.40 Składka na ubezpieczenie zdrowotne </b><br><color=clNavy>"
    "Odliczenie nie może przekroczyć kwoty podatku wykazanej w poz.39. "
    "(<link=popraw#%s#PIT36Lb#P40>POPRAW</link>, <link=PIT36Lb#P40>POKAŻ >>></link>)<br><br>"_s;
const QString C4 =
    u"<color=clRed><b>PIT-36L, Poz.64. Udział podatnika w przychodach spółki </b><br>"
    "<color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent "
    "(<link=popraw#100#PIT36Lc#P64>POPRAW</link>, <link=PIT36Lc#P64>POKAŻ >>></link>)<br><br>"_s;
const QString C5 =
    u"<color=clRed><b>PIT-36L, Poz.75. Udział podatnika w przychodach spółki </b><br>"
    "<color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent "
    "(<link=popraw#100#PIT36Lc#P75>POPRAW</link>, <link=PIT36Lc#P75>POKAŻ >>></link>)<br><br>"_s;
const QString C6 =
    u"<color=clRed><b>PIT-36L, Poz.86. Udział podatnika w przychodach spółki </b><br>"
    "<color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent "
    "(<link=popraw#100#PIT36Ld#P86>POPRAW</link>, <link=PIT36Ld#P86>POKAŻ >>></link>)<br><br>"_s;

} // namespace

void Przelicz_PIT36L(SetContext &ctx, const QString &instanceName)
{
    // Must run first, because the box reads below take only ctx and a field number, not the
    // instance name.
    BeginEntry(ctx, instanceName);

    WriteAmount(ctx, 56, FieldAmount(ctx, 54) - FieldAmount(ctx, 55));
    WriteAmount(ctx, 62, FieldAmount(ctx, 60) - FieldAmount(ctx, 61));

    // A share of exactly 100 passes. One above it is reported, yet the row is still calculated
    // with the share as entered.
    const Amount hundred = Amount::fromZloty(100);
    if (FieldAmount(ctx, 64) > hundred)
        ctx.MessageList().add(C4);
    if (FieldAmount(ctx, 75) > hundred)
        ctx.MessageList().add(C5);
    wierszSpolki(ctx, 64, 68, 69, 70, 71, 72, 73);
    wierszSpolki(ctx, 75, 79, 80, 81, 82, 83, 84);
    if (FieldAmount(ctx, 86) > hundred)
        ctx.MessageList().add(C6);
    wierszSpolki(ctx, 86, 90, 91, 92, 93, 94, 95);

    // Needs the partnership rows finished, since 69, 80 and 91 are the taxpayer's parts computed
    // there; the whole partnership's revenue is not used.
    const Amount przychod = FieldAmount(ctx, 54) + FieldAmount(ctx, 60) + FieldAmount(ctx, 69) +
        FieldAmount(ctx, 80) + FieldAmount(ctx, 91);
    WriteAmount(ctx, 96, przychod);
    WriteAmount(ctx, 22, przychod);
    const Amount koszty = FieldAmount(ctx, 55) + FieldAmount(ctx, 61) + FieldAmount(ctx, 71) +
        FieldAmount(ctx, 82) + FieldAmount(ctx, 93);
    WriteAmount(ctx, 97, koszty);
    WriteAmount(ctx, 23, koszty);

    // Income comes from total revenue and total costs, so a loss from one source reduces income
    // from another. With revenues of 1000 and 200 and costs of 400 and 500, box 98 gets 1200 - 900
    // = 300 and box 99 zero. Equal totals leave both at zero.
    if (FieldAmount(ctx, 97) >= FieldAmount(ctx, 96)) {
        ZapiszPole(ctx, FieldName(98), ZeroAmountText());
        WriteAmount(ctx, 99, FieldAmount(ctx, 97) - FieldAmount(ctx, 96));
    } else {
        WriteAmount(ctx, 98, FieldAmount(ctx, 96) - FieldAmount(ctx, 97));
        ZapiszPole(ctx, FieldName(99), ZeroAmountText());
    }
    WriteAmount(ctx, 24, FieldAmount(ctx, 98));
    WriteAmount(ctx, 25, FieldAmount(ctx, 99));

    // One marked box is enough to avoid the message; it appears only when neither is marked.
    if (!IsChecked(CzytajPole(ctx, u"p6a"_s, {})) && !IsChecked(CzytajPole(ctx, u"p6b"_s, {})))
        ctx.MessageList().add(C1);

    // The limit is box 24, so this check has to follow the copy of box 98 into it.
    if (FieldAmount(ctx, 27) + FieldAmount(ctx, 28) > FieldAmount(ctx, 24))
        ctx.MessageList().add(C2);
    WriteAmount(ctx, 29, FieldAmount(ctx, 24) - (FieldAmount(ctx, 27) + FieldAmount(ctx, 28)));
    WriteAmount(ctx, 34, FieldAmount(ctx, 29) + FieldAmount(ctx, 31));
    ZapiszPole(ctx, FieldName(35), FormatWholeZloty(ctx, FieldAmount(ctx, 34)));
    // Reads box 35 rather than 34, so the tax is taken from the base already rounded to whole
    // zloty: 45000 gives 8550.
    WriteAmount(ctx, 36, FieldAmount(ctx, 35).scaled(19, 100));

    // The floor at zero covers a box 38 larger than the sum of 36 and 37: 8550 + 0 - 9000 writes 0
    // to box 39.
    const Amount podatek = FieldAmount(ctx, 36) + FieldAmount(ctx, 37) - FieldAmount(ctx, 38);
    WriteAmount(ctx, 39, podatek < Amount() ? Amount() : podatek);

    if (FieldAmount(ctx, 40) > FieldAmount(ctx, 39))
        ctx.MessageList().add(C3);
    WriteAmount(ctx, 41, FieldAmount(ctx, 39) - FieldAmount(ctx, 40));
    ZapiszPole(ctx, FieldName(43),
               FormatTensOfGrosze(ctx, FieldAmount(ctx, 41) + FieldAmount(ctx, 42)));
    WriteAmount(ctx, 44, FieldAmount(ctx, 26));

    // Both balances start from the rounded box 43. The first sets it against box 44, just copied
    // from 26, the second against box 47.
    dodatnieLubUjemne(ctx, FieldAmount(ctx, 43) - FieldAmount(ctx, 44), 45, 46);
    dodatnieLubUjemne(ctx, FieldAmount(ctx, 43) - FieldAmount(ctx, 47), 48, 49);
}

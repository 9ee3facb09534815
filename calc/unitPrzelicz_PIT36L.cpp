/*
 * Recalculates the PIT-36L form with its flat 19 % tax. It works from the back of the form to the
 * front: the business and partnership rows in fields 54 to 95 come first, their totals go to 96 to
 * 99, and fields 22 to 25 repeat those totals for the tax calculation. Results travel through the
 * form's fields, so a step must follow the ones that write what it reads. Checks add messages and
 * do not stop the calculation.
 */
#include "unitPrzelicz_PIT36L.h"

#include "calc/helpers.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

using namespace Qt::StringLiterals;

namespace {

// Writes a difference as the pair of a non-negative side and "0,00".
void dodatnieLubUjemne(Amount difference, int positiveField, int negativeField)
{
    // A difference of 50 puts 50 in the first field and zero in the second, and -50 does the
    // reverse. Zero counts as the non-negative side.
    if (difference >= Amount()) {
        WriteAmount(positiveField, difference);
        ZapiszPole(FieldName(negativeField), ZeroAmountText());
    } else {
        ZapiszPole(FieldName(positiveField), ZeroAmountText());
        WriteAmount(negativeField, -difference);
    }
}

// A partnership of part L: share, partnership revenue, taxpayer's revenue, partnership costs,
// taxpayer's costs, partnership income/loss, taxpayer's income/loss, in that field order.
void wierszSpolki(int share, int revenue, int taxpayerRevenue, int costs, int taxpayerCosts,
                  int income, int taxpayerIncome)
{
    // The share is in per cent, so 40 becomes 0.4, and partnership revenue of 1000 gives the
    // taxpayer 400.
    const Amount s = FieldAmount(share).scaled(1, 100);
    WriteAmount(taxpayerRevenue, FieldAmount(revenue).times(s));
    WriteAmount(taxpayerCosts, FieldAmount(costs).times(s));
    WriteAmount(income, FieldAmount(revenue) - FieldAmount(costs));
    // The taxpayer's income comes from the two parts just written, not from the partnership's
    // income times the share, so it agrees with the figures shown.
    WriteAmount(taxpayerIncome, FieldAmount(taxpayerRevenue) - FieldAmount(taxpayerCosts));
}

// The texts on shares propose the fixed value 100. C1 and C2 concern a pair of fields and link to
// the place without a value.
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

void Przelicz_PIT36L(const QString &instanceName)
{
    SetBiezacaSekcja(instanceName);
    ResetMessageList();

    // Income of the two businesses, revenue less costs.
    WriteAmount(56, FieldAmount(54) - FieldAmount(55));
    WriteAmount(62, FieldAmount(60) - FieldAmount(61));

    const Amount hundred = Amount::fromZloty(100);
    // A share over 100 per cent is reported and then used as entered by wierszSpolki().
    if (FieldAmount(64) > hundred)
        AddMessage(C4);
    if (FieldAmount(75) > hundred)
        AddMessage(C5);
    wierszSpolki(64, 68, 69, 70, 71, 72, 73);
    wierszSpolki(75, 79, 80, 81, 82, 83, 84);
    if (FieldAmount(86) > hundred)
        AddMessage(C6);
    wierszSpolki(86, 90, 91, 92, 93, 94, 95);

    // The total takes the taxpayer's part of each partnership (69, 80 and 91), not the
    // partnership's own revenue. The costs below follow the same rule with 71, 82 and 93.
    const Amount przychod =
        FieldAmount(54) + FieldAmount(60) + FieldAmount(69) + FieldAmount(80) + FieldAmount(91);
    WriteAmount(96, przychod);
    // The same total stands twice on the form, in 96 and in 22, and both are written from one
    // value so that they cannot drift apart.
    WriteAmount(22, przychod);
    const Amount koszty =
        FieldAmount(55) + FieldAmount(61) + FieldAmount(71) + FieldAmount(82) + FieldAmount(93);
    WriteAmount(97, koszty);
    WriteAmount(23, koszty);

    // Equal revenue and costs take this branch and give zero income and zero loss. Revenue of 800
    // with costs of 1000 gives a loss of 200 in 99.
    if (FieldAmount(97) >= FieldAmount(96)) {
        ZapiszPole(FieldName(98), ZeroAmountText());
        WriteAmount(99, FieldAmount(97) - FieldAmount(96));
    } else {
        WriteAmount(98, FieldAmount(96) - FieldAmount(97));
        ZapiszPole(FieldName(99), ZeroAmountText());
    }
    // These copies feed the deductions below, so they have to follow the choice between income and
    // loss.
    WriteAmount(24, FieldAmount(98));
    WriteAmount(25, FieldAmount(99));

    // One of the two boxes must be checked; the message appears when neither is.
    if (!IsChecked(CzytajPole(u"p6a"_s, {})) && !IsChecked(CzytajPole(u"p6b"_s, {})))
        AddMessage(C1);

    // Fields 27 and 28 share the income in 24 as their limit, so their sum is what is compared.
    if (FieldAmount(27) + FieldAmount(28) > FieldAmount(24))
        AddMessage(C2);
    WriteAmount(29, FieldAmount(24) - (FieldAmount(27) + FieldAmount(28)));
    WriteAmount(34, FieldAmount(29) + FieldAmount(31));
    ZapiszPole(FieldName(35), FormatWholeZloty(FieldAmount(34)));
    // The tax is taken from the base as written in whole zlotys: a base of 1000 gives 190.
    WriteAmount(36, FieldAmount(35).scaled(19, 100));

    const Amount podatek = FieldAmount(36) + FieldAmount(37) - FieldAmount(38);
    // When 38 is larger than 36 and 37 together, the tax stops at zero.
    WriteAmount(39, podatek < Amount() ? Amount() : podatek);

    if (FieldAmount(40) > FieldAmount(39))
        AddMessage(C3);
    WriteAmount(41, FieldAmount(39) - FieldAmount(40));
    ZapiszPole(FieldName(43), FormatTensOfGrosze(FieldAmount(41) + FieldAmount(42)));
    WriteAmount(44, FieldAmount(26));

    // The tax in 43 is compared twice, first with 44, which repeats 26, and then with 47. Each
    // comparison fills its own pair of fields.
    dodatnieLubUjemne(FieldAmount(43) - FieldAmount(44), 45, 46);
    dodatnieLubUjemne(FieldAmount(43) - FieldAmount(47), 48, 49);
}

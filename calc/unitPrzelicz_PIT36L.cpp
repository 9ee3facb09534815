#include "unitPrzelicz_PIT36L.h"

#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

namespace {

QString pole(int number)
{
    return u'p' + QString::number(number);
}

Amount kwota(int number)
{
    return CzytajKwote(pole(number));
}

void zapisz(int number, Amount value)
{
    ZapiszPole(pole(number), FormatAmount(value));
}

// Writes a difference as the pair of a non-negative side and "0,00".
void dodatnieLubUjemne(Amount difference, int positiveField, int negativeField)
{
    if (difference >= Amount()) {
        zapisz(positiveField, difference);
        ZapiszPole(pole(negativeField), ZeroAmountText());
    } else {
        ZapiszPole(pole(positiveField), ZeroAmountText());
        zapisz(negativeField, -difference);
    }
}

// A partnership of part L: share, partnership revenue, taxpayer's revenue, partnership costs,
// taxpayer's costs, partnership income/loss, taxpayer's income/loss, in that field order.
void wierszSpolki(int share, int revenue, int taxpayerRevenue, int costs, int taxpayerCosts,
                  int income, int taxpayerIncome)
{
    const Amount s = kwota(share).scaled(1, 100);
    zapisz(taxpayerRevenue, kwota(revenue).times(s));
    zapisz(taxpayerCosts, kwota(costs).times(s));
    zapisz(income, kwota(revenue) - kwota(costs));
    zapisz(taxpayerIncome, kwota(taxpayerRevenue) - kwota(taxpayerCosts));
}

const QString C1 = QStringLiteral(
    "<color=clRed><b>PIT-36L, Poz.6. Cel złożenia formularza (zaznaczyć właściwy kwadrat)</b> "
    "<color=clNavy>(<link=PIT36La#P6>POKAŻ >>></link>)<br><br>");
const QString C2 = QStringLiteral(
    "<color=clRed><b>PIT-36L, E. ODLICZENIE STRAT l SKŁADEK NA UBEZPIECZENIA SPOŁECZNE</b><br>"
    "<color=clNavy>Suma kwot z poz.27 i 28 nie może przekroczyć kwoty z poz.24. "
    "(<link=PIT36La#P27>POKAŻ >>></link>)<br><br>");
const QString C3 = QStringLiteral(
    "<color=clRed><b>PIT-36L, Poz.40 Składka na ubezpieczenie zdrowotne </b><br><color=clNavy>"
    "Odliczenie nie może przekroczyć kwoty podatku wykazanej w poz.39. "
    "(<link=popraw#%s#PIT36Lb#P40>POPRAW</link>, <link=PIT36Lb#P40>POKAŻ >>></link>)<br><br>");
const QString C4 = QStringLiteral(
    "<color=clRed><b>PIT-36L, Poz.64. Udział podatnika w przychodach spółki </b><br>"
    "<color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent "
    "(<link=popraw#100#PIT36Lc#P64>POPRAW</link>, <link=PIT36Lc#P64>POKAŻ >>></link>)<br><br>");
const QString C5 = QStringLiteral(
    "<color=clRed><b>PIT-36L, Poz.75. Udział podatnika w przychodach spółki </b><br>"
    "<color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent "
    "(<link=popraw#100#PIT36Lc#P75>POPRAW</link>, <link=PIT36Lc#P75>POKAŻ >>></link>)<br><br>");
const QString C6 = QStringLiteral(
    "<color=clRed><b>PIT-36L, Poz.86. Udział podatnika w przychodach spółki </b><br>"
    "<color=clNavy>Udział podatnika w przychodach spółki nie może być większy od 100 procent "
    "(<link=popraw#100#PIT36Ld#P86>POPRAW</link>, <link=PIT36Ld#P86>POKAŻ >>></link>)<br><br>");

} // namespace

void Przelicz_PIT36L(const QString &instanceName)
{
    SetBiezacaSekcja(instanceName);
    ResetMessageList();

    zapisz(56, kwota(54) - kwota(55));
    zapisz(62, kwota(60) - kwota(61));

    const Amount hundred = Amount::fromZloty(100);
    if (kwota(64) > hundred)
        AddMessage(C4);
    if (kwota(75) > hundred)
        AddMessage(C5);
    wierszSpolki(64, 68, 69, 70, 71, 72, 73);
    wierszSpolki(75, 79, 80, 81, 82, 83, 84);
    if (kwota(86) > hundred)
        AddMessage(C6);
    wierszSpolki(86, 90, 91, 92, 93, 94, 95);

    const Amount przychod = kwota(54) + kwota(60) + kwota(69) + kwota(80) + kwota(91);
    zapisz(96, przychod);
    zapisz(22, przychod);
    const Amount koszty = kwota(55) + kwota(61) + kwota(71) + kwota(82) + kwota(93);
    zapisz(97, koszty);
    zapisz(23, koszty);

    if (kwota(97) >= kwota(96)) {
        ZapiszPole(pole(98), ZeroAmountText());
        zapisz(99, kwota(97) - kwota(96));
    } else {
        zapisz(98, kwota(96) - kwota(97));
        ZapiszPole(pole(99), ZeroAmountText());
    }
    zapisz(24, kwota(98));
    zapisz(25, kwota(99));

    if (!IsChecked(CzytajPole(QStringLiteral("p6a"), {})) &&
        !IsChecked(CzytajPole(QStringLiteral("p6b"), {})))
        AddMessage(C1);

    if (kwota(27) + kwota(28) > kwota(24))
        AddMessage(C2);
    zapisz(29, kwota(24) - (kwota(27) + kwota(28)));
    zapisz(34, kwota(29) + kwota(31));
    ZapiszPole(pole(35), FormatWholeZloty(kwota(34)));
    zapisz(36, kwota(35).scaled(19, 100));

    const Amount podatek = kwota(36) + kwota(37) - kwota(38);
    zapisz(39, podatek < Amount() ? Amount() : podatek);

    if (kwota(40) > kwota(39))
        AddMessage(C3);
    zapisz(41, kwota(39) - kwota(40));
    ZapiszPole(pole(43), FormatTensOfGrosze(kwota(41) + kwota(42)));
    zapisz(44, kwota(26));

    dodatnieLubUjemne(kwota(43) - kwota(44), 45, 46);
    dodatnieLubUjemne(kwota(43) - kwota(47), 48, 49);
}

#include "unitPrzelicz_PIT28.h"

#include "calc/helpers.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

#include <array>

namespace {

__extension__ typedef __int128 Wide;

// The six lump-sum rates as amounts: 3,0 %, 5,5 %, 8,5 %, 10 %, 17 %, 20 %.
constexpr std::array<std::int64_t, 6> rateUnits = {30000, 55000, 85000, 100000, 170000, 200000};

QString pole(int number)
{
    return u'p' + QString::number(number);
}

Amount kwota(int number)
{
    return CzytajKwote(pole(number));
}

Amount suma(int first, int last)
{
    Amount total;
    for (int number = first; number <= last; ++number)
        total += kwota(number);
    return total;
}

void zapisz(int number, Amount value)
{
    ZapiszPole(pole(number), FormatAmount(value));
}

// numerator / denominator rounded half away from zero, then expressed in units of `step`.
Amount roundedQuotient(Wide numerator, Wide denominator, std::int64_t step)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    const Wide divisor = denominator * step;
    Wide steps = (magnitude * 2 + divisor) / (divisor * 2);
    if (negative)
        steps = -steps;
    return Amount::fromUnits(static_cast<std::int64_t>(steps * step));
}

// part ÷ total × 100 with two decimals; 0 when the total is not positive.
Amount udzial(Amount part, Amount total)
{
    if (total <= Amount())
        return Amount();
    return roundedQuotient(Wide(part.units()) * 100 * Amount::UnitsPerZloty, total.units(), 100);
}

// amount × share ÷ 100, the share in per cent, rounded to grosze.
Amount czescWgUdzialu(Amount amount, Amount sharePercent)
{
    return roundedQuotient(Wide(amount.units()) * sharePercent.units(),
                           Wide(Amount::UnitsPerZloty) * 100, 100);
}

const QString C1 = QStringLiteral(
    "<color=clRed><b>PIT-28, D1. ODLICZENIA OD PRZYCHODÓW NA PODSTAWIE ART.1 1 USTAWY</b><br>"
    "<color=clNavy>Suma odliczeń nie może przekroczyć sumy przychodów z poz.42 i 49. "
    "(<link=PIT28b#P62>POKAŻ >>></link>)<br><br>");
const QString C2 = QStringLiteral(
    "<color=clRed><b>PIT-28, Poz.66. Odsetki od kredytu (pożyczki) mieszkaniowego wykazane w "
    "części B.1 załącznika PIT/D </b><br><color=clNavy>Kwota odliczanych odsetek nie może być "
    "większa niż kwota z poz.65. (<link=popraw#%s#PIT28b#P66>POPRAW</link>, "
    "<link=PIT28b#P66>POKAŻ >>></link>)<br><br>");
const QString C3 = QStringLiteral(
    "<color=clRed><b>PIT-28, Poz.97. Składka na ubezpieczenie zdrowotne opłacona przez "
    "podatnika w roku podatkowym, o ile nie została odliczona od podatku dochodowego </b><br>"
    "<color=clNavy>Odliczana kwota nie może przekroczyć kwoty ryczałtu z poz.96. "
    "(<link=popraw#%s#PIT28c#P97>POPRAW</link>, <link=PIT28c#P97>POKAŻ >>></link>)<br><br>");
const QString C4 = QStringLiteral(
    "<color=clRed><b>PIT-28, Poz.98. Odliczenia od ryczałtu - wykazane w załączniku PIT/O </b>"
    "<br><color=clNavy>Odliczana kwota nie może przekroczyć kwoty ryczałtu z poz.96 pomniejszonej "
    "o kwotę z poz.97. (<link=popraw#%s#PIT28c#P98>POPRAW</link>, "
    "<link=PIT28c#P98>POKAŻ >>></link>)<br><br>");

} // namespace

const QStringList &PolaWplatPIT28()
{
    static const QStringList fields = {
        QStringLiteral("p108"), QStringLiteral("p111"), QStringLiteral("p112"),
        QStringLiteral("p113"), QStringLiteral("p114"), QStringLiteral("p115"),
        QStringLiteral("p116"), QStringLiteral("p117"), QStringLiteral("p118"),
        QStringLiteral("p119"), QStringLiteral("p120"), QStringLiteral("p121"),
        QStringLiteral("p123")};
    return fields;
}

const QStringList &PolaWynikoweWplatPIT28()
{
    static const QStringList fields = {QStringLiteral("p109"), QStringLiteral("p110"),
                                       QStringLiteral("p122")};
    return fields;
}

void Przelicz_PIT28(const QString &instanceName)
{
    SetBiezacaSekcja(instanceName);
    ResetMessageList();
    const int zwolnienie = ZwolnieniePIT28();

    zapisz(25, suma(19, 24));
    zapisz(32, suma(26, 31));
    zapisz(35, kwota(33) + kwota(34));

    zapisz(36, kwota(19) + kwota(26));
    zapisz(37, kwota(20) + kwota(27));
    zapisz(38, kwota(21) + kwota(28) + kwota(33));
    zapisz(39, kwota(22) + kwota(29));
    zapisz(40, kwota(23) + kwota(30));
    zapisz(41, kwota(24) + kwota(31) + kwota(34));
    zapisz(42, kwota(25) + kwota(32) + kwota(35));
    zapisz(49, suma(43, 48));

    const Amount przychody = kwota(42) + kwota(49);
    for (int k = 0; k < 6; ++k) {
        zapisz(50 + k, udzial(kwota(36 + k), przychody));
        zapisz(56 + k, udzial(kwota(43 + k), przychody));
    }

    const Amount odliczenia = kwota(62) + kwota(63) + kwota(64);
    if (odliczenia > przychody)
        AddMessage(C1);
    zapisz(65, przychody - odliczenia);

    if (kwota(66) > kwota(65))
        AddMessage(C2, FormatPlain(kwota(65)));
    zapisz(67, kwota(65) - kwota(66));

    zapisz(69, Amount::min(kwota(68), kwota(67)));
    zapisz(70, kwota(68) - kwota(69));
    zapisz(71, kwota(62) + kwota(63) + kwota(64) + kwota(66) + kwota(69));

    const Amount odliczeniaRazem = kwota(71);
    for (int k = 0; k < 6; ++k) {
        const Amount przychod = kwota(36 + k);
        zapisz(72 + k, Amount::min(czescWgUdzialu(odliczeniaRazem, kwota(50 + k)), przychod));
    }

    // Row 5 is taxed rate by rate but shown as one line, so its three values are accumulated.
    Amount odliczeniaWiersz5;
    Amount podstawaWiersz5;
    Amount ryczaltWiersz5;
    for (int k = 0; k < 6; ++k) {
        const Amount przychod = kwota(43 + k);
        const Amount odliczenie =
            Amount::min(czescWgUdzialu(odliczeniaRazem, kwota(56 + k)), przychod);
        const Amount podstawa = (przychod - odliczenie).roundedToZloty();
        const Amount ryczalt = roundedQuotient(Wide(rateUnits[static_cast<std::size_t>(k)]) *
                                                   podstawa.units(),
                                               Wide(Amount::UnitsPerZloty) * 100, 100);
        odliczeniaWiersz5 += odliczenie;
        podstawaWiersz5 += podstawa;
        ryczaltWiersz5 += ryczalt;
    }
    zapisz(78, odliczeniaWiersz5);
    ZapiszPole(pole(85), FormatWholeZloty(podstawaWiersz5));
    zapisz(93, ryczaltWiersz5);

    for (int k = 0; k < 6; ++k)
        ZapiszPole(pole(79 + k), FormatWholeZloty(kwota(36 + k) - kwota(72 + k)));
    ZapiszPole(pole(86), FormatWholeZloty(suma(79, 85)));

    for (int k = 0; k < 6; ++k) {
        const Amount podstawa = kwota(79 + k);
        zapisz(87 + k, podstawa.scaled(rateUnits[static_cast<std::size_t>(k)],
                                       Amount::UnitsPerZloty * 100));
    }
    zapisz(94, suma(87, 93));
    zapisz(96, kwota(94) + kwota(95));

    if (kwota(97) > kwota(96))
        AddMessage(C3, FormatPlain(kwota(96)));
    if (kwota(98) > kwota(96) - kwota(97))
        AddMessage(C4, FormatPlain(kwota(96) - kwota(97)));

    zapisz(100, Amount::min(kwota(99), kwota(96) - (kwota(97) + kwota(98))));
    zapisz(101, kwota(99) - kwota(100));
    ZapiszPole(pole(102),
               FormatTensOfGrosze(kwota(96) - (kwota(97) + kwota(98) + kwota(100))));
    zapisz(104, kwota(102) - kwota(103));

    if (zwolnienie == 1) {
        WypelnijPola(PolaWplatPIT28());
        WypelnijPola(PolaWynikoweWplatPIT28());
        return;
    }

    const Amount saldo = kwota(104) + kwota(106) - kwota(108);
    if (saldo >= Amount()) {
        zapisz(109, saldo);
        ZapiszPole(pole(110), ZeroAmountText());
    } else {
        ZapiszPole(pole(109), ZeroAmountText());
        zapisz(110, -saldo);
    }

    for (int number = 111; number <= 121; ++number)
        ZapiszPole(pole(number), FormatTensOfGrosze(kwota(number)));
    zapisz(122, suma(111, 121));
    ZapiszPole(pole(123), FormatTensOfGrosze(kwota(123)));
}

#include "unitRazemosobno.h"

#include "calc/helpers.h"

using namespace Qt::StringLiterals;

namespace {

QString wholeZlotyText(Amount amount)
{
    return FormatWholeZloty(amount) + DecimalSeparator() + u"00"_s;
}

// Clamping each person before the sum keeps one person's excess deductions from lowering the
// other's income: 100 less 150 and 300 less 0 give a joint income of 300, not 250.
Amount notNegative(Amount amount)
{
    return amount < Amount() ? Amount() : amount;
}

} // namespace

RazemOsobnoWynik PrzeliczRazemOsobno(const RazemOsobnoWejscie &in)
{
    RazemOsobnoWynik out;
    const Amount dochod1 = notNegative(in.przychod1 - in.odliczenia1);
    const Amount dochod2 = notNegative(in.przychod2 - in.odliczenia2);
    out.dochod1 = wholeZlotyText(dochod1);
    out.dochod2 = wholeZlotyText(dochod2);
    // The joint income adds the unrounded incomes, so it may round differently from their texts.
    out.dochod3 = wholeZlotyText(dochod1 + dochod2);

    // Each later step works from the text shown before it, as the window reads its own boxes.
    out.podatek1 = FormatAmount(PodatekWgSkali(KwotaZTekstu(out.dochod1)));
    out.podatek2 = FormatAmount(PodatekWgSkali(KwotaZTekstu(out.dochod2)));
    const Amount half = KwotaZTekstu(out.dochod3).scaled(1, 2);
    out.podatek3 = FormatAmount(PodatekWgSkali(half).scaled(2, 1));

    out.odliczenia33 = FormatAmount(in.odliczenia11 + in.odliczenia22);
    out.doZaplaty1 = FormatAmount(notNegative(KwotaZTekstu(out.podatek1) - in.odliczenia11));
    out.doZaplaty2 = FormatAmount(notNegative(KwotaZTekstu(out.podatek2) - in.odliczenia22));
    out.osobno = FormatAmount(KwotaZTekstu(out.doZaplaty1) + KwotaZTekstu(out.doZaplaty2));
    out.dozaplaty3 =
        FormatAmount(notNegative(KwotaZTekstu(out.podatek3) - KwotaZTekstu(out.odliczenia33)));
    out.razem = out.dozaplaty3;
    return out;
}

#include "unitRazemosobno.h"

#include "engine/calc/helpers.h"

using namespace Qt::StringLiterals;

namespace {

QString wholeZlotyText(Amount amount, QChar separator)
{
    return FormatWholeZloty(amount, separator) + separator + u"00"_s;
}

Amount notNegative(Amount amount)
{
    return amount < Amount() ? Amount() : amount;
}

} // namespace

RazemOsobnoWynik PrzeliczRazemOsobno(const RazemOsobnoWejscie &in, QChar separator)
{
    RazemOsobnoWynik out;
    const Amount dochod1 = notNegative(in.przychod1 - in.odliczenia1);
    const Amount dochod2 = notNegative(in.przychod2 - in.odliczenia2);
    out.dochod1 = wholeZlotyText(dochod1, separator);
    out.dochod2 = wholeZlotyText(dochod2, separator);
    // The joint income adds the unrounded incomes, so it may round differently from their texts.
    out.dochod3 = wholeZlotyText(dochod1 + dochod2, separator);

    // Each later step works from the text shown before it, as the window reads its own boxes.
    out.podatek1 =
        FormatAmount(PodatekWgSkali(KwotaZTekstu(out.dochod1, {}, separator)), separator);
    out.podatek2 =
        FormatAmount(PodatekWgSkali(KwotaZTekstu(out.dochod2, {}, separator)), separator);
    const Amount half = KwotaZTekstu(out.dochod3, {}, separator).scaled(1, 2);
    out.podatek3 = FormatAmount(PodatekWgSkali(half).scaled(2, 1), separator);

    out.odliczenia33 = FormatAmount(in.odliczenia11 + in.odliczenia22, separator);
    out.doZaplaty1 = FormatAmount(
        notNegative(KwotaZTekstu(out.podatek1, {}, separator) - in.odliczenia11), separator);
    out.doZaplaty2 = FormatAmount(
        notNegative(KwotaZTekstu(out.podatek2, {}, separator) - in.odliczenia22), separator);
    out.osobno = FormatAmount(KwotaZTekstu(out.doZaplaty1, {}, separator) +
                                  KwotaZTekstu(out.doZaplaty2, {}, separator),
                              separator);
    out.dozaplaty3 = FormatAmount(notNegative(KwotaZTekstu(out.podatek3, {}, separator) -
                                              KwotaZTekstu(out.odliczenia33, {}, separator)),
                                  separator);
    out.razem = out.dozaplaty3;
    return out;
}

/*
 * Recomputes a PIT-28 from its revenue boxes down to the payments, working through the stored
 * boxes of the current section. Revenue is totalled by rate, each rate's share of the whole is
 * found, and the deductions are spread by those shares. What remains is rounded to whole złoty and
 * taxed by rate, after which contributions, reliefs and the 1 % reduce the lump sum. Nearly every
 * step reads boxes written just before it, so the statements must stay in this order. Limit checks
 * add messages but leave the entered amounts unchanged.
 */
#include "unitPrzelicz_PIT28.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
#include "engine/forms/fieldvalues.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The six lump-sum rates as amounts: 3,0 %, 5,5 %, 8,5 %, 10 %, 17 %, 20 %.
constexpr std::array<std::int64_t, 6> rateUnits = {30000, 55000, 85000, 100000, 170000, 200000};

// part ÷ total as a fraction (rounded to the amount unit, ties to even) shown in per cent with
// two decimals; 0 when the total is not positive.
Amount udzial(Amount part, Amount total)
{
    if (total <= Amount())
        return Amount();
    // The unit is a ten-thousandth, so the quotient times 100 has exactly two decimals: 1000 of
    // 3000 gives 0.3333 and then 33.33.
    return part.dividedBy(total).scaled(100, 1).roundedToGrosze();
}

// amount × share ÷ 100, the share in per cent: the product and the quotient are each rounded to
// the amount unit, ties to even, and only the result to grosze.
Amount czescWgUdzialu(Amount amount, Amount sharePercent)
{
    // A deduction of 500 with a share of 33.33 gives 16 665, then 166.65.
    return amount.times(sharePercent).scaled(1, 100).roundedToGrosze();
}

// rate × base ÷ 100 with the rate in per cent, rounded the same way.
Amount ryczaltOd(Amount base, std::int64_t rateUnits)
{
    // The result keeps the finer unit; callers round it to grosze themselves or through the format
    // they write it with.
    return base.times(Amount::fromUnits(rateUnits)).scaled(1, 100);
}

const QString C1 =
    u"<color=clRed><b>PIT-28, D1. ODLICZENIA OD PRZYCHODÓW NA PODSTAWIE ART.1 1 USTAWY</b><br>"
    "<color=clNavy>Suma odliczeń nie może przekroczyć sumy przychodów z poz.42 i 49. "
    "(<link=PIT28b#P62>POKAŻ >>></link>)<br><br>"_s;
// The placeholder in the correction link takes the highest permitted amount, which the check
// passes along with the message. C1 concerns the sum of several boxes and has no such link.
const QString C2 =
    u"<color=clRed><b>PIT-28, Poz.66. Odsetki od kredytu (pożyczki) mieszkaniowego wykazane w "
    "części B.1 załącznika PIT/D </b><br><color=clNavy>Kwota odliczanych odsetek nie może być "
    "większa niż kwota z poz.65. (<link=popraw#%s#PIT28b#P66>POPRAW</link>, "
    "<link=PIT28b#P66>POKAŻ >>></link>)<br><br>"_s;
const QString C3 =
    u"<color=clRed><b>PIT-28, Poz.97. Składka na ubezpieczenie zdrowotne opłacona przez "
    "podatnika w roku podatkowym, o ile nie została odliczona od podatku dochodowego </b><br>"
    "<color=clNavy>Odliczana kwota nie może przekroczyć kwoty ryczałtu z poz.96. "
    "(<link=popraw#%s#PIT28c#P97>POPRAW</link>, <link=PIT28c#P97>POKAŻ >>></link>)<br><br>"_s;
const QString C4 =
    u"<color=clRed><b>PIT-28, Poz.98. Odliczenia od ryczałtu - wykazane w załączniku PIT/O </b>"
    "<br><color=clNavy>Odliczana kwota nie może przekroczyć kwoty ryczałtu z poz.96 pomniejszonej "
    "o kwotę z poz.97. (<link=popraw#%s#PIT28c#P98>POPRAW</link>, "
    "<link=PIT28c#P98>POKAŻ >>></link>)<br><br>"_s;
const QString C5 =
    u"<color=clRed><b>PIT-28, Poz.103. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz "
    "organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.103 nie może przekroczyć "
    "1 procent kwoty z poz.102 (<link=popraw#%s#PIT28c#P103>POPRAW</link>, "
    "<link=PIT28c#P103>POKAŻ >>></link>)<br><br>"_s;

} // namespace

const QStringList &PolaWplatPIT28()
{
    // Together with the computed boxes below, this covers p108 to p123 without a gap.
    static const QStringList fields = {u"p108"_s, u"p111"_s, u"p112"_s, u"p113"_s, u"p114"_s,
                                       u"p115"_s, u"p116"_s, u"p117"_s, u"p118"_s, u"p119"_s,
                                       u"p120"_s, u"p121"_s, u"p123"_s};
    return fields;
}

const QStringList &PolaWynikoweWplatPIT28()
{
    static const QStringList fields = {u"p109"_s, u"p110"_s, u"p122"_s};
    return fields;
}

void Przelicz_PIT28(SetContext &ctx, const QString &instanceName)
{
    // Must come first: the field helpers below read and write whichever section is current.
    BeginEntry(ctx, instanceName);
    const Pit28Exemption zwolnienie = ZwolnieniePIT28(ctx);

    WriteAmount(ctx, 25, SumOfFieldRange(ctx, 19, 24));
    WriteAmount(ctx, 32, SumOfFieldRange(ctx, 26, 31));
    WriteAmount(ctx, 35, FieldAmount(ctx, 33) + FieldAmount(ctx, 34));

    // p36 to p41 regroup the same revenue by rate, in the order of rateUnits. Only the third and
    // sixth rates have an extra source, p33 and p34.
    WriteAmount(ctx, 36, FieldAmount(ctx, 19) + FieldAmount(ctx, 26));
    WriteAmount(ctx, 37, FieldAmount(ctx, 20) + FieldAmount(ctx, 27));
    WriteAmount(ctx, 38, FieldAmount(ctx, 21) + FieldAmount(ctx, 28) + FieldAmount(ctx, 33));
    WriteAmount(ctx, 39, FieldAmount(ctx, 22) + FieldAmount(ctx, 29));
    WriteAmount(ctx, 40, FieldAmount(ctx, 23) + FieldAmount(ctx, 30));
    WriteAmount(ctx, 41, FieldAmount(ctx, 24) + FieldAmount(ctx, 31) + FieldAmount(ctx, 34));
    WriteAmount(ctx, 42, FieldAmount(ctx, 25) + FieldAmount(ctx, 32) + FieldAmount(ctx, 35));
    WriteAmount(ctx, 49, SumOfFieldRange(ctx, 43, 48));

    // The shares are measured against rows 4 and 5 together, so p50 to p61 describe parts of one
    // whole.
    const Amount przychody = FieldAmount(ctx, 42) + FieldAmount(ctx, 49);
    for (int k = 0; k < 6; ++k) {
        WriteAmount(ctx, 50 + k, udzial(FieldAmount(ctx, 36 + k), przychody));
        WriteAmount(ctx, 56 + k, udzial(FieldAmount(ctx, 43 + k), przychody));
    }

    const Amount odliczenia = FieldAmount(ctx, 62) + FieldAmount(ctx, 63) + FieldAmount(ctx, 64);
    if (odliczenia > przychody)
        ctx.MessageList().add(C1);
    WriteAmount(ctx, 65, przychody - odliczenia);

    if (FieldAmount(ctx, 66) > FieldAmount(ctx, 65))
        ctx.MessageList().add(C2, FormatPlain(ctx, FieldAmount(ctx, 65)));
    WriteAmount(ctx, 67, FieldAmount(ctx, 65) - FieldAmount(ctx, 66));

    // The relief uses no more than the income left in p67, and p70 keeps the rest: 800 available
    // against 500 left gives 300 in p70.
    WriteAmount(ctx, 69, Amount::min(FieldAmount(ctx, 68), FieldAmount(ctx, 67)));
    WriteAmount(ctx, 70, FieldAmount(ctx, 68) - FieldAmount(ctx, 69));
    WriteAmount(ctx, 71,
                FieldAmount(ctx, 62) + FieldAmount(ctx, 63) + FieldAmount(ctx, 64) +
                    FieldAmount(ctx, 66) + FieldAmount(ctx, 69));

    // Read back once p71 is complete, as both spreading loops below divide this one total.
    const Amount odliczeniaRazem = FieldAmount(ctx, 71);
    for (int k = 0; k < 6; ++k) {
        const Amount przychod = FieldAmount(ctx, 36 + k);
        // The cap keeps a rate's deduction from exceeding its revenue, which rounding of the share
        // could otherwise cause.
        WriteAmount(
            ctx, 72 + k,
            Amount::min(czescWgUdzialu(odliczeniaRazem, FieldAmount(ctx, 50 + k)), przychod));
    }

    // Row 5 is taxed rate by rate but shown as one line, so its three values are accumulated.
    Amount odliczeniaWiersz5;
    Amount podstawaWiersz5;
    Amount ryczaltWiersz5;
    for (int k = 0; k < 6; ++k) {
        const Amount przychod = FieldAmount(ctx, 43 + k);
        const Amount odliczenie =
            Amount::min(czescWgUdzialu(odliczeniaRazem, FieldAmount(ctx, 56 + k)), przychod);
        // Rounding happens for each rate before taxing and adding. Remainders of 100.40 and 200.40
        // give bases of 100 and 200, so 300 in total, where rounding their sum would give 301.
        const Amount podstawa = (przychod - odliczenie).roundedToZloty();
        const Amount ryczalt =
            ryczaltOd(podstawa, rateUnits[static_cast<std::size_t>(k)]).roundedToGrosze();
        odliczeniaWiersz5 += odliczenie;
        podstawaWiersz5 += podstawa;
        ryczaltWiersz5 += ryczalt;
    }
    WriteAmount(ctx, 78, odliczeniaWiersz5);
    ZapiszPole(ctx, FieldName(85), FormatWholeZloty(ctx, podstawaWiersz5));
    WriteAmount(ctx, 93, ryczaltWiersz5);

    for (int k = 0; k < 6; ++k)
        ZapiszPole(ctx, FieldName(79 + k),
                   FormatWholeZloty(ctx, FieldAmount(ctx, 36 + k) - FieldAmount(ctx, 72 + k)));
    ZapiszPole(ctx, FieldName(86), FormatWholeZloty(ctx, SumOfFieldRange(ctx, 79, 85)));

    // The tax is taken from the whole-złoty base just stored in p79 to p84, not from the exact
    // difference. A base of 901 at 10 % gives 90.10.
    for (int k = 0; k < 6; ++k) {
        const Amount podstawa = FieldAmount(ctx, 79 + k);
        WriteAmount(ctx, 87 + k, ryczaltOd(podstawa, rateUnits[static_cast<std::size_t>(k)]));
    }
    WriteAmount(ctx, 94, SumOfFieldRange(ctx, 87, 93));
    WriteAmount(ctx, 96, FieldAmount(ctx, 94) + FieldAmount(ctx, 95));

    if (FieldAmount(ctx, 97) > FieldAmount(ctx, 96))
        ctx.MessageList().add(C3, FormatPlain(ctx, FieldAmount(ctx, 96)));
    if (FieldAmount(ctx, 98) > FieldAmount(ctx, 96) - FieldAmount(ctx, 97))
        ctx.MessageList().add(C4, FormatPlain(ctx, FieldAmount(ctx, 96) - FieldAmount(ctx, 97)));

    // With a lump sum of 1000, contributions of 700 and other deductions of 400, -100 is
    // available, so nothing is used and all of p99 moves to p101.
    WriteAmount(
        ctx, 100,
        UlgaWykorzystana(FieldAmount(ctx, 99),
                         FieldAmount(ctx, 96) - (FieldAmount(ctx, 97) + FieldAmount(ctx, 98))));
    WriteAmount(ctx, 101, FieldAmount(ctx, 99) - FieldAmount(ctx, 100));
    // Deductions above the lump sum leave nothing due, never less: the housing relief no longer
    // goes negative to bring it back to zero.
    ZapiszPole(ctx, FieldName(102),
               FormatTensOfGrosze(ctx,
                                  Amount::max(Amount(),
                                              FieldAmount(ctx, 96) -
                                                  (FieldAmount(ctx, 97) + FieldAmount(ctx, 98) +
                                                   FieldAmount(ctx, 100)))));
    // PIT-28 has no message of its own for more than the whole lump sum.
    CheckOnePercent(ctx, 103, 102, {}, C5);
    WriteAmount(ctx, 104, FieldAmount(ctx, 102) - FieldAmount(ctx, 103));

    // The exemption ends the calculation here: the payment boxes are emptied rather than set to
    // zero, and the return keeps the steps below from filling them again.
    if (zwolnienie == Pit28Exemption::Marked) {
        WypelnijPola(ctx, PolaWplatPIT28());
        WypelnijPola(ctx, PolaWynikoweWplatPIT28());
        return;
    }

    // One signed balance feeds two boxes that cannot both be positive. With 500 due, p106 at zero
    // and 620 in p108 it is -120, so p109 is zero and p110 gets 120.
    const Amount saldo = FieldAmount(ctx, 104) + FieldAmount(ctx, 106) - FieldAmount(ctx, 108);
    if (saldo >= Amount()) {
        WriteAmount(ctx, 109, saldo);
        ZapiszPole(ctx, FieldName(110), ZeroAmountText());
    } else {
        ZapiszPole(ctx, FieldName(109), ZeroAmountText());
        WriteAmount(ctx, 110, -saldo);
    }

    // Entered payments are rewritten in tens of grosze before p122 adds them, so the total agrees
    // with the boxes shown. p123 is formatted alike but stays outside that sum.
    for (int number = 111; number <= 121; ++number)
        ZapiszPole(ctx, FieldName(number), FormatTensOfGrosze(ctx, FieldAmount(ctx, number)));
    WriteAmount(ctx, 122, SumOfFieldRange(ctx, 111, 121));
    ZapiszPole(ctx, FieldName(123), FormatTensOfGrosze(ctx, FieldAmount(ctx, 123)));
}

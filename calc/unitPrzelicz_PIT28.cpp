/*
 * Recalculates the PIT-28 lump-sum tax form from its revenue fields down to the balance to pay or
 * the overpayment. The steps pass their results through the form's own fields: one step writes a
 * field by number and later ones read it back, so the order of the statements is part of the
 * calculation. Deductions are split over the tax rates by revenue share, then taxed rate by rate.
 * A failed check adds a message and the calculation goes on with the entered value. The two field
 * lists name the payment fields that are handled apart when the exemption applies.
 */
#include "unitPrzelicz_PIT28.h"

#include "calc/helpers.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The six lump-sum rates as amounts: 3,0 %, 5,5 %, 8,5 %, 10 %, 17 %, 20 %.
constexpr std::array<std::int64_t, 6> rateUnits = {30000, 55000, 85000, 100000, 170000, 200000};

// part ÷ total as a fraction (rounded to the amount unit, ties to even) shown in per cent with
// two decimals; 0 when the total is not positive.
Amount udzial(Amount part, Amount total)
{
    // A form without revenue has a zero total; returning here keeps the division below from
    // dividing by zero.
    if (total <= Amount())
        return Amount();
    // The fraction keeps four decimals, so the per cent figure has two: 2 of 3 gives 0.6667 and
    // then 66.67.
    return part.dividedBy(total).scaled(100, 1).roundedToGrosze();
}

// amount × share ÷ 100, the share in per cent: the product and the quotient are each rounded to
// the amount unit, ties to even, and only the result to grosze.
Amount czescWgUdzialu(Amount amount, Amount sharePercent)
{
    // For example, 1000.00 with a share of 33.33 gives 333.30.
    return amount.times(sharePercent).scaled(1, 100).roundedToGrosze();
}

// rate × base ÷ 100 with the rate in per cent, rounded the same way.
Amount ryczaltOd(Amount base, std::int64_t rateUnits)
{
    // The unit is a ten-thousandth, so 55000 means 5.5, and a base of 1000 gives 1000 × 5.5 ÷ 100
    // = 55. The result is not yet rounded to grosze; row 5 does that itself before it adds up.
    return base.times(Amount::fromUnits(rateUnits)).scaled(1, 100);
}

// C1 concerns a sum of three fields, so it links to the place without proposing a value. C2 to C4
// concern one field, and their callers pass the highest permitted amount along with the text.
const QString C1 =
    u"<color=clRed><b>PIT-28, D1. ODLICZENIA OD PRZYCHODÓW NA PODSTAWIE ART.1 1 USTAWY</b><br>"
    "<color=clNavy>Suma odliczeń nie może przekroczyć sumy przychodów z poz.42 i 49. "
    "(<link=PIT28b#P62>POKAŻ >>></link>)<br><br>"_s;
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

} // namespace

// The payment fields whose values the calculation reads or reformats; the ones it derives from
// them are listed in PolaWynikoweWplatPIT28(). A field must stand in one of the two lists to be
// covered by the exemption branch.
const QStringList &PolaWplatPIT28()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList fields = {u"p108"_s, u"p111"_s, u"p112"_s, u"p113"_s, u"p114"_s,
                                       u"p115"_s, u"p116"_s, u"p117"_s, u"p118"_s, u"p119"_s,
                                       u"p120"_s, u"p121"_s, u"p123"_s};
    return fields;
}

// The balance pair 109 and 110 and the monthly total 122, which the last part of Przelicz_PIT28()
// computes.
const QStringList &PolaWynikoweWplatPIT28()
{
    static const QStringList fields = {u"p109"_s, u"p110"_s, u"p122"_s};
    return fields;
}

void Przelicz_PIT28(const QString &instanceName)
{
    // The calls below pass bare field numbers, so the form instance has to be selected before the
    // first of them.
    SetBiezacaSekcja(instanceName);
    ResetMessageList();
    const int zwolnienie = ZwolnieniePIT28();

    WriteAmount(25, SumOfFieldRange(19, 24));
    WriteAmount(32, SumOfFieldRange(26, 31));
    WriteAmount(35, FieldAmount(33) + FieldAmount(34));

    WriteAmount(36, FieldAmount(19) + FieldAmount(26));
    WriteAmount(37, FieldAmount(20) + FieldAmount(27));
    // Fields 33 and 34 belong to the third and sixth rates, 8.5 % and 20 %, so they enter 38 and
    // 41 alone. The position within 36 to 41 picks the rate later.
    WriteAmount(38, FieldAmount(21) + FieldAmount(28) + FieldAmount(33));
    WriteAmount(39, FieldAmount(22) + FieldAmount(29));
    WriteAmount(40, FieldAmount(23) + FieldAmount(30));
    WriteAmount(41, FieldAmount(24) + FieldAmount(31) + FieldAmount(34));
    WriteAmount(42, FieldAmount(25) + FieldAmount(32) + FieldAmount(35));
    WriteAmount(49, SumOfFieldRange(43, 48));

    // Both rows of shares use this one total, so the twelve shares together describe the whole
    // revenue, apart from rounding.
    const Amount przychody = FieldAmount(42) + FieldAmount(49);
    for (int k = 0; k < 6; ++k) {
        WriteAmount(50 + k, udzial(FieldAmount(36 + k), przychody));
        WriteAmount(56 + k, udzial(FieldAmount(43 + k), przychody));
    }

    const Amount odliczenia = FieldAmount(62) + FieldAmount(63) + FieldAmount(64);
    if (odliczenia > przychody)
        AddMessage(C1);
    WriteAmount(65, przychody - odliczenia);

    if (FieldAmount(66) > FieldAmount(65))
        AddMessage(C2, FormatPlain(FieldAmount(65)));
    WriteAmount(67, FieldAmount(65) - FieldAmount(66));

    // The deduction in 68 is used up to what is left in 67, and the rest goes to 70: with 500 in
    // 68 and 300 in 67, 69 gets 300 and 70 gets 200.
    WriteAmount(69, Amount::min(FieldAmount(68), FieldAmount(67)));
    WriteAmount(70, FieldAmount(68) - FieldAmount(69));
    WriteAmount(71,
                FieldAmount(62) + FieldAmount(63) + FieldAmount(64) + FieldAmount(66) +
                    FieldAmount(69));

    // Field 71 must be complete here, since both loops below distribute it by the shares written
    // above.
    const Amount odliczeniaRazem = FieldAmount(71);
    for (int k = 0; k < 6; ++k) {
        const Amount przychod = FieldAmount(36 + k);
        // The minimum is needed because shares are rounded. With revenue of 20000 out of 30000 and
        // deductions of 30000, the share 66.67 would give 20001, which is cut back to 20000.
        WriteAmount(72 + k,
                    Amount::min(czescWgUdzialu(odliczeniaRazem, FieldAmount(50 + k)), przychod));
    }

    // Row 5 is taxed rate by rate but shown as one line, so its three values are accumulated.
    Amount odliczeniaWiersz5;
    Amount podstawaWiersz5;
    Amount ryczaltWiersz5;
    for (int k = 0; k < 6; ++k) {
        const Amount przychod = FieldAmount(43 + k);
        const Amount odliczenie =
            Amount::min(czescWgUdzialu(odliczeniaRazem, FieldAmount(56 + k)), przychod);
        // The base is rounded to whole zlotys for each rate before the tax is taken: 1000.40 less
        // 100 at 5.5 % gives a base of 900 and a tax of 49.50.
        const Amount podstawa = (przychod - odliczenie).roundedToZloty();
        const Amount ryczalt =
            ryczaltOd(podstawa, rateUnits[static_cast<std::size_t>(k)]).roundedToGrosze();
        odliczeniaWiersz5 += odliczenie;
        podstawaWiersz5 += podstawa;
        ryczaltWiersz5 += ryczalt;
    }
    // Fields 78, 85 and 93 close the rows 72 to 77, 79 to 84 and 87 to 92. They must be written
    // before the sums of 79 to 85 and 87 to 93 are taken.
    WriteAmount(78, odliczeniaWiersz5);
    ZapiszPole(FieldName(85), FormatWholeZloty(podstawaWiersz5));
    WriteAmount(93, ryczaltWiersz5);

    for (int k = 0; k < 6; ++k)
        ZapiszPole(FieldName(79 + k), FormatWholeZloty(FieldAmount(36 + k) - FieldAmount(72 + k)));
    ZapiszPole(FieldName(86), FormatWholeZloty(SumOfFieldRange(79, 85)));

    for (int k = 0; k < 6; ++k) {
        // The base is read back as written, in whole zlotys, so the tax agrees with the base shown
        // on the form.
        const Amount podstawa = FieldAmount(79 + k);
        WriteAmount(87 + k, ryczaltOd(podstawa, rateUnits[static_cast<std::size_t>(k)]));
    }
    WriteAmount(94, SumOfFieldRange(87, 93));
    WriteAmount(96, FieldAmount(94) + FieldAmount(95));

    if (FieldAmount(97) > FieldAmount(96))
        AddMessage(C3, FormatPlain(FieldAmount(96)));
    // The room for 98 is what 97 leaves of the tax in 96.
    if (FieldAmount(98) > FieldAmount(96) - FieldAmount(97))
        AddMessage(C4, FormatPlain(FieldAmount(96) - FieldAmount(97)));

    // Field 99 is used up to the tax left after 97 and 98, and field 101 takes the unused part.
    WriteAmount(
        100, Amount::min(FieldAmount(99), FieldAmount(96) - (FieldAmount(97) + FieldAmount(98))));
    WriteAmount(101, FieldAmount(99) - FieldAmount(100));
    ZapiszPole(FieldName(102),
               FormatTensOfGrosze(FieldAmount(96) -
                                  (FieldAmount(97) + FieldAmount(98) + FieldAmount(100))));
    WriteAmount(104, FieldAmount(102) - FieldAmount(103));

    // With the exemption the payment fields go to WypelnijPola() and the balance and monthly sums
    // are not computed; everything up to 104 has already been written.
    if (zwolnienie == 1) {
        WypelnijPola(PolaWplatPIT28());
        WypelnijPola(PolaWynikoweWplatPIT28());
        return;
    }

    // One side of the pair gets the amount and the other the zero text. With 100 in 104, nothing
    // in 106 and 150 in 108 the balance is -50, so 110 gets 50. A zero balance goes to 109.
    const Amount saldo = FieldAmount(104) + FieldAmount(106) - FieldAmount(108);
    if (saldo >= Amount()) {
        WriteAmount(109, saldo);
        ZapiszPole(FieldName(110), ZeroAmountText());
    } else {
        ZapiszPole(FieldName(109), ZeroAmountText());
        WriteAmount(110, -saldo);
    }

    // The monthly amounts are rewritten in tens of grosze first, so that the total in 122 is the
    // sum of the figures shown.
    for (int number = 111; number <= 121; ++number)
        ZapiszPole(FieldName(number), FormatTensOfGrosze(FieldAmount(number)));
    WriteAmount(122, SumOfFieldRange(111, 121));
    ZapiszPole(FieldName(123), FormatTensOfGrosze(FieldAmount(123)));
}

/*
 * Recalculates PIT/D, the annex for housing deductions. Expenses deducted from income come first,
 * followed by the tax reductions for land, construction and savings with their shared limit, the
 * renovation relief and the final split between the forms that use the amounts. Intermediate
 * results are written to fields and read again, so the steps must keep their order. Checks add
 * messages and leave the entered amounts alone, while computed results are held within their
 * limits.
 */
#include "unitPrzelicz_PITD.h"

#include "calc/helpers.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

using namespace Qt::StringLiterals;

namespace {

// The two limits are tied together: 19 % of 189000 is 35910. A change of one calls for the same
// change of the other, because the shared limit in p59 subtracts 19 % of p38 from the second.
constexpr Amount expensesLimit = Amount::fromZloty(189000);
constexpr Amount contributionLimit = Amount::fromZloty(35910);
constexpr Amount savingsCap = Amount::fromZloty(11340);
constexpr Amount renovationMinimum = Amount::fromZloty(567);

// Fields are named by their full text here, not by number, because the form also has names such as
// p541 and p542 that lie outside the plain numbering.
Amount kwota(const char *field)
{
    return CzytajKwote(QLatin1String(field));
}

void zapisz(const char *field, Amount value)
{
    ZapiszPole(QLatin1String(field), FormatAmount(value));
}

// For differences that may fall below zero: -20 is written as the zero text.
void zapiszNieujemne(const char *field, Amount value)
{
    ZapiszPole(QLatin1String(field), value < Amount() ? ZeroAmountText() : FormatAmount(value));
}

// The quotient is not rounded to grosze here: 19 % of 567 is 107.73.
Amount procent(Amount value, int percent)
{
    return value.scaled(percent, 100);
}

// Texts with %s are added with the limit for their single field. Those on a pair of fields, such
// as 30 and 31, only link to the place.
const QString C1 =
    u"<color=clRed><b>PIT/D, Poz.28. Kwota wydatków przypadająca do odliczenia od przychodu "
    "opodatkowanego ryczałtem od przychodów ewidencjonowanych</b><br><color=clNavy>Kwota z poz.28 "
    "nie może przekroczyć kwoty z poz.27 (<link=popraw#%s#PITDa#P28>POPRAW</link>, "
    "<link=PITDa#P28>POKAŻ >>></link>)<br><br>"_s;
const QString C2 =
    u"<color=clRed><b>PIT/D, Poz.30 i 31. Kwota wydatków mieszkaniowych - do odliczenia od "
    "przychodu w PIT-28 </b><br><color=clNavy>Suma kwot z poz.30 i 31 nie może przekroczyć kwoty "
    "z poz.28 <color=clNavy>(<link=PITDa#P30>POKAŻ >>></link>)<br><br>"_s;
const QString C3 =
    u"<color=clRed><b>PIT/D, Poz.32 i 33. Kwota wydatków mieszkaniowych - do odliczenia od "
    "dochodu w PIT-36 lub w PIT-37 </b><br><color=clNavy>Suma kwot z poz.32 i 33 nie może "
    "przekroczyć kwoty z poz.29 <color=clNavy>(<link=PITDa#P32>POKAŻ >>></link>)<br><br>"_s;
const QString C4 =
    u"<color=clRed><b>PIT/D, Poz.34. Wydatki poniesione w latach 1992-2003 na cele, o których "
    "mowa w art.27a ust.1 pkt 1 lit.b-f oraz pkt 2 ustawy, w brzmieniu obowiązującym przed 1 "
    "stycznia 2002 r. </b><br><color=clNavy>Kwota z poz.34 nie może przekroczyć limitu "
    "obowiązującego w 2003 r. (189000 zł)(<link=popraw#%s#PITDb#P34>POPRAW</link>, "
    "<link=PITDb#P34>POKAŻ >>></link>)<br><br>"_s;
const QString C5 =
    u"<color=clRed><b>PIT/D, Poz.35. Kwota wydatków przypadająca do odliczenia od przychodu "
    "opodatkowanego ryczałtem od przychodów ewidencjonowanych</b><br><color=clNavy>Kwota z poz.35 "
    "nie może przekroczyć kwoty z poz.34 (<link=popraw#%s#PITDb#P35>POPRAW</link>, "
    "<link=PITDb#P35>POKAŻ >>></link>)<br><br>"_s;
const QString C6 =
    u"<color=clRed><b>PIT/D, Poz.48. Kwota wydatków mieszkaniowych przypadająca do odliczenia od "
    "przychodu opodatkowanego ryczałtem od przychodów ewidencjonowanych</b><br><color=clNavy>Kwota "
    "z poz.48 nie może przekroczyć kwoty z poz.47 (<link=popraw#%s#PITDb#P48>POPRAW</link>, "
    "<link=PITDb#P48>POKAŻ >>></link>)<br><br>"_s;
const QString C7 =
    u"<color=clRed><b>PIT/D, Poz.50 i 51. Kwota wydatków mieszkaniowych - do odliczenia od "
    "przychodu w PIT-28 </b><br><color=clNavy>Suma kwot z poz.50 i 51 nie może przekroczyć kwoty "
    "z poz.48 <color=clNavy>(<link=PITDb#P50>POKAŻ >>></link>)<br><br>"_s;
const QString C8 =
    u"<color=clRed><b>PIT/D, Poz.52 i 53. Kwota wydatków mieszkaniowych - do odliczenia od "
    "dochodu w PIT-36 lub PIT-37 </b><br><color=clNavy>Suma kwot z poz.52 i 53 nie może "
    "przekroczyć kwoty z poz.49 <color=clNavy>(<link=PITDb#P52>POKAŻ >>></link>)<br><br>"_s;
const QString C9 =
    u"<color=clRed><b>PIT/D, Poz.84. Kwota wydatków poniesionych w 2004 r.</b><br><color=clNavy>"
    "Nie przekroczyłeś limitu 567 zł. Wydatki mogą być odliczone, jeżeli ich suma w 2004 r. "
    "wyniosła co najmniej 567 zł (<link=popraw#%s#PITDd#P84>POPRAW</link>, "
    "<link=PITDd#P84>POKAŻ >>></link>)<br><br>"_s;
const QString C10 =
    u"<color=clRed><b>PIT/D, Poz.88. Kwota wydatków przypadająca do odliczenia od przychodu "
    "opodatkowanego ryczałtem od przychodów ewidencjonowanych</b><br><color=clNavy>Kwota z poz.88 "
    "nie może przekroczyć kwoty z poz.87 (<link=popraw#%s#PITDd#P88>POPRAW</link>, "
    "<link=PITDd#P88>POKAŻ >>></link>)<br><br>"_s;
const QString C11 =
    u"<color=clRed><b>PIT/D, Poz.90 i 91. Kwota wydatków mieszkaniowych - do odliczenia od "
    "przychodu w PIT-28 </b><br><color=clNavy>Suma kwot z poz.90 i 91 nie może przekroczyć kwoty "
    "z poz.88 <color=clNavy>(<link=PITDd#P90>POKAŻ >>></link>)<br><br>"_s;
const QString C12 =
    u"<color=clRed><b>PIT/D, Poz.92 i 93. Kwota wydatków mieszkaniowych - do odliczenia od "
    "dochodu w PIT-36 lub w PIT-37 </b><br><color=clNavy>Suma kwot z poz.92 i 93 nie może "
    "przekroczyć kwoty z poz.89 <color=clNavy>(<link=PITDd#P92>POKAŻ >>></link>)<br><br>"_s;

// The 2003-2005 renovation limit by the three boxes of D.5; only the two check-box texts count,
// so a box holding anything else (or missing) leaves the limit at 0.
Amount renovationLimit()
{
    // Holds the boxes in the order flat, building, gas. The loop returns early on an unknown text,
    // so past it all three places are set.
    int state[3];
    const char *const boxes[] = {"p78", "p79", "p80"};
    for (int i = 0; i < 3; ++i) {
        const QString text = CzytajPole(QLatin1String(boxes[i]), {});
        if (text == CheckedText())
            state[i] = 1;
        else if (text == UncheckedText())
            state[i] = 0;
        else
            return Amount();
    }
    const int flat = state[0], building = state[1], gas = state[2];
    // The richest combination is tested first. The next test would also match building with gas
    // and give 5670 in place of 6615.
    if (building == 1 && gas == 1)
        return Amount::fromZloty(6615);
    // A building without gas gives 5670 whether or not the flat box is checked, and so does a flat
    // with gas.
    if (building == 1 || (flat == 1 && gas == 1))
        return Amount::fromZloty(5670);
    if (flat == 1 && gas == 0)
        return Amount::fromZloty(4725);
    // Reached with no box checked or with gas alone.
    return Amount();
}

void recalculate()
{
    // This precedes the checks because several of them add a spouse's field, such as p31 or p33,
    // to the taxpayer's.
    if (SposobOpodatkowania() != 2)
        WypelnijPola(PolaMalzonka_PITD());

    // B.1
    if (kwota("p28") > kwota("p27"))
        AddMessage(C1, FormatAmount(kwota("p27")));
    // The part of p27 not assigned to p28 is left for p29; the pairs 30 with 31 and 32 with 33
    // then divide these two amounts.
    zapisz("p29", kwota("p27") - kwota("p28"));
    if (kwota("p30") + kwota("p31") > kwota("p28"))
        AddMessage(C2);
    if (kwota("p32") + kwota("p33") > kwota("p29"))
        AddMessage(C3);

    // B.2 - B.6
    if (kwota("p34") > expensesLimit)
        AddMessage(C4, FormatPlain(expensesLimit));
    if (kwota("p35") > kwota("p34"))
        AddMessage(C5, FormatPlain(kwota("p34")));
    // Expenses in p36 and p37 count up to what p34 leaves of the limit: with 180000 in p34 and
    // 20000 in the two fields, p38 gets 9000.
    zapisz("p38", Amount::min(kwota("p36") + kwota("p37"), expensesLimit - kwota("p34")));
    zapisz("p39", kwota("p34") + kwota("p38"));
    zapisz("p43", kwota("p41") + kwota("p42"));
    // This result and p47 stop at zero, since the subtracted amounts in p40 and p45 may exceed
    // what is available.
    zapiszNieujemne("p44", kwota("p39") - kwota("p40") + kwota("p43"));
    zapiszNieujemne("p47", kwota("p44") - kwota("p45") + kwota("p46"));
    if (kwota("p48") > kwota("p47"))
        AddMessage(C6, FormatPlain(kwota("p47")));
    zapisz("p49", kwota("p47") - kwota("p48"));
    if (kwota("p50") + kwota("p51") > kwota("p48"))
        AddMessage(C7);
    if (kwota("p52") + kwota("p53") > kwota("p49"))
        AddMessage(C8);

    // D.1 row 1: the land price counts for at most 350 m².
    zapisz("p542", kwota("p541").scaled(350 * 19, 100));
    // The limit just written is 19 % of 350 times the price in p541, so a price of 100 gives 6650.
    // What p55 has used is taken off.
    zapiszNieujemne("p56", kwota("p542") - kwota("p55"));
    // D.1 rows 2-4 share one limit.
    zapisz("p59", contributionLimit - procent(kwota("p38"), 19));
    // What p60 leaves of the shared limit, and at least zero.
    zapiszNieujemne("p61", kwota("p59") - kwota("p60"));
    // The land deduction is 19 % of the expense, held to the remaining limit in p56.
    zapisz("p58", Amount::min(procent(kwota("p57"), 19), kwota("p56")));

    // From here construction and savings compete for the same amount.
    const Amount limit = kwota("p61");
    const Amount construction = procent(kwota("p62"), 19) + procent(kwota("p64"), 19);
    // Savings count at 30 % and at most 11340: 40000 would give 12000 and is cut to 11340.
    const Amount savings = Amount::min(procent(kwota("p65"), 30), savingsCap);
    // When the limit covers both claims, both are granted in full and no sharing is needed.
    if (limit >= construction + savings) {
        zapisz("p63", construction);
        zapisz("p66", savings);
    } else {
        // The saving row gets at most half of the limit, but rows 2-3 never more than they are
        // due (the paper form caps column f at each row's own amount); what that frees goes back
        // to the saving row. Each share is taken from the other as written, so the two written
        // boxes never exceed the limit by a rounded grosz.
        const Amount half = limit.scaled(1, 2).roundedToGrosze();
        // With a limit of 1000, construction due 300 and savings due 900, this first writes 500.
        // Construction needs just 300 of the other 500, so the branch below raises savings to 700.
        zapisz("p66", Amount::min(savings, limit - half));
        const Amount constructionShare = limit - kwota("p66");
        if (constructionShare > construction) {
            zapisz("p63", construction);
            zapisz("p66", Amount::min(savings, limit - kwota("p63")));
        } else {
            // Construction takes what savings left: with a limit of 1000, construction due 900 and
            // savings due 300, savings get 300 and construction 700.
            zapisz("p63", constructionShare);
        }
    }

    // Column totals of the table; they need the final values of p63 and p66 from the sharing
    // above.
    zapisz("p67", kwota("p55") + kwota("p60"));
    zapisz("p68", kwota("p56") + kwota("p61"));
    zapisz("p69", kwota("p57") + kwota("p62") + kwota("p64") + kwota("p65"));
    zapisz("p70", kwota("p58") + kwota("p63") + kwota("p66"));

    // D.2, D.3
    zapisz("p72", kwota("p57") + kwota("p62") + kwota("p64"));
    zapisz("p74", procent(kwota("p73"), 10));
    zapisz("p76", procent(kwota("p75"), 20));
    // The amounts in p74 and p76, 10 % and 20 % of their bases, reduce the total deduction, though
    // not below zero.
    zapiszNieujemne("p77", kwota("p70") - (kwota("p74") + kwota("p76")));

    // D.5, the renovation relief
    zapisz("p81", renovationLimit());
    // Starts at zero and stays so when the expenses fall short of the minimum.
    Amount renovation2004;
    const Amount expenses2004 = kwota("p84");
    // Zero expenses draw no message, 300 draws one and gives no relief, and exactly 567 passes and
    // gives 107.73.
    if (expenses2004 > Amount() && expenses2004 < renovationMinimum)
        AddMessage(C9, FormatPlain(renovationMinimum));
    else
        renovation2004 = procent(expenses2004, 19);
    // The relief is held to what p83 leaves of the limit in p81. If p83 exceeds the limit, the
    // difference is negative and zero is written.
    zapiszNieujemne("p85", Amount::min(renovation2004, kwota("p81") - kwota("p83")));

    // D.7
    zapisz("p87", kwota("p77") + kwota("p85") + kwota("p86"));
    // The combined amount in p87 is divided like p27 and p47 above: p88 is one part, p89 the rest,
    // and two pairs of fields share them out.
    if (kwota("p88") > kwota("p87"))
        AddMessage(C10, FormatAmount(kwota("p87")));
    zapisz("p89", kwota("p87") - kwota("p88"));
    if (kwota("p90") + kwota("p91") > kwota("p88"))
        AddMessage(C11);
    if (kwota("p92") + kwota("p93") > kwota("p89"))
        AddMessage(C12);
}

} // namespace

// Lists the spouse's fields that recalculate() passes on when the method is not 2.
const QStringList &PolaMalzonka_PITD()
{
    // The lambda runs once, at the first call, and the finished list lives until the program ends.
    static const QStringList fields = [] {
        QStringList list{u"p2"_s};
        list += FieldRange(15, 26);
        // These are the second fields of the pairs checked in recalculate(), such as 31 beside 30
        // and 93 beside 92.
        for (int n : {31, 33, 51, 53, 91, 93})
            list.append(u'p' + QString::number(n));
        return list;
    }();
    return fields;
}

void Przelicz_PITD(const QString &instanceName)
{
    // The instance is selected and old messages are cleared before recalculate(), which names
    // fields without their form and adds new messages.
    SetBiezacaSekcja(instanceName);
    ResetMessageList();
    recalculate();
}

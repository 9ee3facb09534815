/*
 * Works through the housing reliefs of PIT/D from the first part to the last, writing each
 * computed box and adding a message where an entered amount breaks a limit. The stored boxes are
 * the working memory: a step writes its result and later steps read it back, so the statements of
 * recalculate must keep their order. Amounts already deducted are subtracted with a floor of zero,
 * and the parts meet in p87, the total that is then divided between the returns. A message never
 * stops the calculation.
 */
#include "unitPrzelicz_PITD.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
#include "engine/forms/fieldvalues.h"

using namespace Qt::StringLiterals;

namespace {

constexpr Amount expensesLimit = Amount::fromZloty(189000);
// Equals 19 % of expensesLimit (189000 * 0.19 = 35910), so the two constants have to change
// together.
constexpr Amount contributionLimit = Amount::fromZloty(35910);
constexpr Amount savingsCap = Amount::fromZloty(11340);
constexpr Amount renovationMinimum = Amount::fromZloty(567);

Amount kwota(SetContext &ctx, const char *field)
{
    return CzytajKwote(ctx, QLatin1String(field));
}

void zapisz(SetContext &ctx, const char *field, Amount value)
{
    ZapiszPole(ctx, QLatin1String(field), FormatAmount(ctx, value));
}

// For boxes that may not go below zero: a difference such as 100 - 250 is stored as the zero text
// instead of -150.
void zapiszNieujemne(SetContext &ctx, const char *field, Amount value)
{
    ZapiszPole(ctx, QLatin1String(field),
               value < Amount() ? ZeroAmountText() : FormatAmount(ctx, value));
}

Amount procent(Amount value, int percent)
{
    return value.scaled(percent, 100);
}

// The %s in a POPRAW link is filled from the second argument of add, the amount offered for the
// box. Messages about the sum of two boxes have no %s and are added with the text alone.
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
// The limit is spelled out in this text as well as in expensesLimit, and both must agree. The same
// holds for the 567 zł in C9 and renovationMinimum.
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
Amount renovationLimit(SetContext &ctx)
{
    int state[3];
    const char *const boxes[] = {"p78", "p79", "p80"};
    for (int i = 0; i < 3; ++i) {
        const QString text = CzytajPole(ctx, QLatin1String(boxes[i]), {});
        if (text == CheckedText())
            state[i] = 1;
        else if (text == UncheckedText())
            state[i] = 0;
        else
            return Amount();
    }
    // The building tests come first, so ticking the flat as well never lowers the limit: flat,
    // building and gas together give 6615, flat and building without gas 5670. Gas alone falls
    // through to zero.
    const int flat = state[0], building = state[1], gas = state[2];
    if (building == 1 && gas == 1)
        return Amount::fromZloty(6615);
    if (building == 1 || (flat == 1 && gas == 1))
        return Amount::fromZloty(5670);
    if (flat == 1 && gas == 0)
        return Amount::fromZloty(4725);
    return Amount();
}

void recalculate(SetContext &ctx)
{
    // Done before any sum is formed, because boxes such as p31, p33, p51 and p91 enter the checks
    // below and a leftover spouse amount would be counted in a return that is not joint.
    if (SposobOpodatkowania(ctx) != TaxationMethod::JointWithSpouse)
        WypelnijPola(ctx, PolaMalzonka_PITD());

    // B.1
    if (kwota(ctx, "p28") > kwota(ctx, "p27"))
        ctx.MessageList().add(C1, FormatAmount(ctx, kwota(ctx, "p27")));
    zapisz(ctx, "p29", kwota(ctx, "p27") - kwota(ctx, "p28"));
    // The two parts may use up p28 exactly; only a larger sum is reported. The same comparison is
    // repeated for the later pairs of boxes.
    if (kwota(ctx, "p30") + kwota(ctx, "p31") > kwota(ctx, "p28"))
        ctx.MessageList().add(C2);
    if (kwota(ctx, "p32") + kwota(ctx, "p33") > kwota(ctx, "p29"))
        ctx.MessageList().add(C3);

    // B.2 - B.6
    if (kwota(ctx, "p34") > expensesLimit)
        ctx.MessageList().add(C4, FormatPlain(ctx, expensesLimit));
    if (kwota(ctx, "p35") > kwota(ctx, "p34"))
        ctx.MessageList().add(C5, FormatPlain(ctx, kwota(ctx, "p34")));
    // New expenses count only up to what p34 leaves of the limit. With p34 at 150000 and p36 + p37
    // at 50000, p38 becomes 39000 and p39 reaches 189000.
    zapisz(ctx, "p38",
           Amount::min(kwota(ctx, "p36") + kwota(ctx, "p37"), expensesLimit - kwota(ctx, "p34")));
    zapisz(ctx, "p39", kwota(ctx, "p34") + kwota(ctx, "p38"));
    zapisz(ctx, "p43", kwota(ctx, "p41") + kwota(ctx, "p42"));
    // Needs p39 and p43 from the lines above, and itself feeds p47. With p39 at 60000, p40 at
    // 70000 and p43 at 5000 the result would be -5000, so zero is stored.
    zapiszNieujemne(ctx, "p44", kwota(ctx, "p39") - kwota(ctx, "p40") + kwota(ctx, "p43"));
    zapiszNieujemne(ctx, "p47", kwota(ctx, "p44") - kwota(ctx, "p45") + kwota(ctx, "p46"));
    if (kwota(ctx, "p48") > kwota(ctx, "p47"))
        ctx.MessageList().add(C6, FormatPlain(ctx, kwota(ctx, "p47")));
    zapisz(ctx, "p49", kwota(ctx, "p47") - kwota(ctx, "p48"));
    if (kwota(ctx, "p50") + kwota(ctx, "p51") > kwota(ctx, "p48"))
        ctx.MessageList().add(C7);
    if (kwota(ctx, "p52") + kwota(ctx, "p53") > kwota(ctx, "p49"))
        ctx.MessageList().add(C8);

    // D.1 row 1: the land price counts for at most 350 m².
    zapisz(ctx, "p542", kwota(ctx, "p541").scaled(350 * 19, 100));
    // p542 is the price times 350 times 19 %, that is times 66.5. A price of 2000 gives 133000,
    // and 100000 already used in p55 leaves 33000 in p56.
    zapiszNieujemne(ctx, "p56", kwota(ctx, "p542") - kwota(ctx, "p55"));
    // D.1 rows 2-4 share one limit.
    zapisz(ctx, "p59", contributionLimit - procent(kwota(ctx, "p38"), 19));
    // With p38 at 39000, p59 is 35910 - 7410 = 28500, and 10000 already used in p60 leaves 18500
    // as the limit shared by the construction and saving rows.
    zapiszNieujemne(ctx, "p61", kwota(ctx, "p59") - kwota(ctx, "p60"));
    // Capped by p56, which must be written before this line.
    zapisz(ctx, "p58", Amount::min(procent(kwota(ctx, "p57"), 19), kwota(ctx, "p56")));

    const Amount limit = kwota(ctx, "p61");
    const Amount construction = procent(kwota(ctx, "p62"), 19) + procent(kwota(ctx, "p64"), 19);
    // The cap is reached at 37800 of savings, as 30 % of that is 11340; anything paid above it
    // adds nothing.
    const Amount savings = Amount::min(procent(kwota(ctx, "p65"), 30), savingsCap);
    // When the shared limit covers both claims, each is granted in full and no division is needed.
    if (limit >= construction + savings) {
        zapisz(ctx, "p63", construction);
        zapisz(ctx, "p66", savings);
    } else {
        // The saving row gets at most half of the limit, but rows 2-3 never more than they are
        // due (the paper form caps column f at each row's own amount); what that frees goes back
        // to the saving row. Each share is taken from the other as written, so the two written
        // boxes never exceed the limit by a rounded grosz.
        const Amount half = limit.scaled(1, 2).roundedToGrosze();
        zapisz(ctx, "p66", Amount::min(savings, limit - half));
        const Amount constructionShare = limit - kwota(ctx, "p66");
        if (constructionShare > construction) {
            zapisz(ctx, "p63", construction);
            zapisz(ctx, "p66", Amount::min(savings, limit - kwota(ctx, "p63")));
        } else {
            zapisz(ctx, "p63", constructionShare);
        }
    }

    zapisz(ctx, "p67", kwota(ctx, "p55") + kwota(ctx, "p60"));
    zapisz(ctx, "p68", kwota(ctx, "p56") + kwota(ctx, "p61"));
    // Sums the expenses of all four rows, whereas p70 sums the deductions granted for them. p72
    // below repeats this sum without the savings in p65.
    zapisz(ctx, "p69",
           kwota(ctx, "p57") + kwota(ctx, "p62") + kwota(ctx, "p64") + kwota(ctx, "p65"));
    zapisz(ctx, "p70", kwota(ctx, "p58") + kwota(ctx, "p63") + kwota(ctx, "p66"));

    // D.2, D.3
    zapisz(ctx, "p72", kwota(ctx, "p57") + kwota(ctx, "p62") + kwota(ctx, "p64"));
    zapisz(ctx, "p74", procent(kwota(ctx, "p73"), 10));
    zapisz(ctx, "p76", procent(kwota(ctx, "p75"), 20));
    // Parts of p73 and p75 are taken off the deduction. With p70 at 9000, p73 at 20000 and p75 at
    // 5000, p77 is 9000 - (2000 + 1000) = 6000.
    zapiszNieujemne(ctx, "p77", kwota(ctx, "p70") - (kwota(ctx, "p74") + kwota(ctx, "p76")));

    // D.5, the renovation relief
    zapisz(ctx, "p81", renovationLimit(ctx));
    // Starts at zero and stays there when the expenses are below the minimum, so no relief is
    // granted alongside message C9.
    Amount renovation2004;
    const Amount expenses2004 = kwota(ctx, "p84");
    // Zero expenses give no message, and exactly 567 already qualifies. An amount of 500 is
    // reported, while 1000 gives 190.
    if (expenses2004 > Amount() && expenses2004 < renovationMinimum)
        ctx.MessageList().add(C9, FormatPlain(ctx, renovationMinimum));
    else
        renovation2004 = procent(expenses2004, 19);
    // The relief is held to what p83 leaves of the limit in p81. With 190 due, p81 at 5670 and p83
    // at 5600, only 70 is stored; a negative remainder gives zero.
    zapiszNieujemne(ctx, "p85", Amount::min(renovation2004, kwota(ctx, "p81") - kwota(ctx, "p83")));

    // D.7
    zapisz(ctx, "p87", kwota(ctx, "p77") + kwota(ctx, "p85") + kwota(ctx, "p86"));
    if (kwota(ctx, "p88") > kwota(ctx, "p87"))
        ctx.MessageList().add(C10, FormatAmount(ctx, kwota(ctx, "p87")));
    // Whatever p88 does not take from the total goes to p89, the ceiling for p92 + p93 checked
    // below.
    zapisz(ctx, "p89", kwota(ctx, "p87") - kwota(ctx, "p88"));
    if (kwota(ctx, "p90") + kwota(ctx, "p91") > kwota(ctx, "p88"))
        ctx.MessageList().add(C11);
    if (kwota(ctx, "p92") + kwota(ctx, "p93") > kwota(ctx, "p89"))
        ctx.MessageList().add(C12);
}

} // namespace

const QStringList &PolaMalzonka_PITD()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList fields = [] {
        QStringList list{u"p2"_s};
        list += FieldRange(15, 26);
        // These are the second boxes of the pairs summed in recalculate, such as p31 beside p30.
        for (int n : {31, 33, 51, 53, 91, 93})
            list.append(u'p' + QString::number(n));
        return list;
    }();
    return fields;
}

void Przelicz_PITD(SetContext &ctx, const QString &instanceName)
{
    // Receives the section name that recalculate never passes on, so it must run before it.
    BeginEntry(ctx, instanceName);
    recalculate(ctx);
}

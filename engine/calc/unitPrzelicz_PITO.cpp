/*
 * Adds up the deductions of PIT/O and checks that they fit into the income and tax of the set's
 * main return. Each person's entries are summed into total boxes first, and the checks then
 * compare those totals with boxes read from the return's own section. That section is only read
 * here, so the checks are as current as the values stored in it. In a joint return the spouse's
 * column is computed too and the tax check covers both people together; otherwise the column is
 * emptied.
 */
#include "unitPrzelicz_PITO.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"

using namespace Qt::StringLiterals;

namespace {

// The amount also stands in the texts of O1 and O2, which must be changed along with it.
constexpr Amount donationLimit = Amount::fromZloty(350);

// Without a section this reads PIT/O itself; the checks pass the main return's section to read the
// ceilings.
Amount kwota(SetContext &ctx, const char *field, const QString &section = {})
{
    return CzytajKwote(ctx, QLatin1String(field), section);
}

void zapisz(SetContext &ctx, const char *field, Amount value)
{
    ZapiszPole(ctx, QLatin1String(field), FormatAmount(ctx, value));
}

const QString O1 =
    u"<color=clRed><b>PIT/O, Poz.10. Darowizny</b><br><color=clNavy>Kwota z poz.10 nie może "
    "przekroczyć limitu 350 zł (<link=popraw#%s#PITOa#P10>POPRAW</link>, "
    "<link=PITOa#P10>POKAŻ >>></link>)<br><br>"_s;
const QString O2 =
    u"<color=clRed><b>PIT/O, Poz.11. Darowizny</b><br><color=clNavy>Kwota z poz.11 nie może "
    "przekroczyć limitu 350 zł (<link=popraw#%s#PITOa#P11>POPRAW</link>, "
    "<link=PITOa#P11>POKAŻ >>></link>)<br><br>"_s;
const QString O3 =
    u"<color=clRed><b>PIT/O, Poz.16. Razem odliczenia od dochodu (przychodu)</b><br>"
    "<color=clNavy>Odliczenie z poz.16 nie może przekroczyć sumy kwot z poz.42 i 49 pomniejszonej "
    "o sumę kwot z poz.62 i 63 zeznania PIT-28 (<link=PITOa#P10>POKAŻ >>></link>)<br><br>"_s;
// Box numbers differ between the returns, so the same check has one text for PIT-36 and another
// for PIT-37. A text must name the boxes that its branch in recalculate reads.
const QString O4 =
    u"<color=clRed><b>PIT/O, Poz.16. Razem odliczenia od dochodu (przychodu)</b><br>"
    "<color=clNavy>Odliczenie z poz.16 nie może przekroczyć kwoty z poz.135 zeznania PIT-36 "
    "(<link=PITOa#P10>POKAŻ >>></link>)<br><br>"_s;
const QString O5 =
    u"<color=clRed><b>PIT/O, Poz.16. Razem odliczenia od dochodu (przychodu)</b><br>"
    "<color=clNavy>Odliczenie z poz.16 nie może przekroczyć kwoty z poz.89 zeznania PIT-37 "
    "(<link=PITOa#P10>POKAŻ >>></link>)<br><br>"_s;
const QString O6 =
    u"<color=clRed><b>PIT/O, Poz.17. Razem odliczenia od dochodu (przychodu)</b><br>"
    "<color=clNavy>Odliczenie z poz.17 nie może przekroczyć kwoty z poz.136 zeznania PIT-36 "
    "(<link=PITOa#P11>POKAŻ >>></link>)<br><br>"_s;
const QString O7 =
    u"<color=clRed><b>PIT/O, Poz.17. Razem odliczenia od dochodu (przychodu)</b><br>"
    "<color=clNavy>Odliczenie z poz.17 nie może przekroczyć kwoty z poz.90 zeznania PIT-37 "
    "(<link=PITOa#P11>POKAŻ >>></link>)<br><br>"_s;
const QString O8 =
    u"<color=clRed><b>PIT/O, Poz.22. Razem odliczenia od podatku</b><br><color=clNavy>Podatników "
    "rozliczających się indywidualnie, odliczenie z poz.22 nie może przekroczyć kwoty z poz. 169 "
    "pomniejszonej o kwotę z poz.170 zeznania PIT-36 (<link=PITOa#P18>POKAŻ >>></link>)<br><br>"_s;
const QString O9 =
    u"<color=clRed><b>PIT/O, Poz.22. Razem odliczenia od podatku</b><br><color=clNavy>Podatników "
    "rozliczających się indywidualnie, odliczenie z poz.22 nie może przekroczyć kwoty z poz.101 "
    "pomniejszonej o kwotę z poz.102 zeznania PIT-37 (<link=PITOa#P18>POKAŻ >>></link>)<br><br>"_s;
const QString O10 =
    u"<color=clRed><b>PIT/O, Poz.22 i 23. Razem odliczenia od podatku</b><br><color=clNavy>"
    "Małżonków wnoszących o łączne opodatkowanie dochodów, suma kwot z poz.22 i 23 nie może "
    "przekroczyć kwoty z poz.169 pomniejszonej o kwotyz poz.170 i 171 zeznania PIT-36 "
    "(<link=PITOa#P18>POKAŻ >>></link>)<br><br>"_s;
const QString O11 =
    u"<color=clRed><b>PIT/O, Poz.22 i 23. Razem odliczenia od podatku</b><br><color=clNavy>"
    "Małżonków wnoszących o łączne opodatkowanie dochodów, suma kwot z poz.22 i 23 nie może "
    "przekroczyć kwoty z poz.101 pomniejszonej o kwotyz poz.102 i 103 zeznania PIT-37 "
    "(<link=PITOa#P18>POKAŻ >>></link>)<br><br>"_s;

void recalculate(SetContext &ctx)
{
    const bool joint = SposobOpodatkowania(ctx) == TaxationMethod::JointWithSpouse;
    // The computed boxes p17 and p23 are emptied here as well, because they are rewritten only in
    // the joint branch and would otherwise keep totals from an earlier joint calculation.
    if (!joint) {
        WypelnijPola(ctx, PolaMalzonka_PITO());
        WypelnijPola(ctx, PolaWynikoweMalzonka_PITO());
    }

    // The limit applies to each person separately, and exactly 350 passes. An excess is only
    // reported; the full entry still goes into p16 or p17.
    if (kwota(ctx, "p10") > donationLimit)
        ctx.MessageList().add(O1, FormatPlain(ctx, donationLimit));
    if (kwota(ctx, "p11") > donationLimit)
        ctx.MessageList().add(O2, FormatPlain(ctx, donationLimit));

    // The taxpayer's entries are in the even-numbered boxes and the spouse's in the odd ones, so
    // p17 and p23 are formed the same way from the neighbouring boxes.
    zapisz(ctx, "p16", kwota(ctx, "p10") + kwota(ctx, "p12") + kwota(ctx, "p14"));
    zapisz(ctx, "p22", kwota(ctx, "p18") + kwota(ctx, "p20"));

    const int mainReturn = ZeznanieZbioru(ctx);
    // A negative result cannot index the list of names. The section then stays empty, which does
    // no harm because no branch below reads a return's box for such a value.
    const QString returnSection = mainReturn >= 0 ? NazwyGlowne()[mainReturn] : QString();
    const Amount income = kwota(ctx, "p16");
    switch (mainReturn) {
    case MainReturn::PIT28:
        // The ceiling is what remains of the revenue after the return's other deductions. With p42
        // at 30000, p49 at 5000, p62 at 4000 and p63 at 1000 it is 30000, and a p16 of exactly
        // 30000 passes.
        if (income > (kwota(ctx, "p42", returnSection) + kwota(ctx, "p49", returnSection)) -
                (kwota(ctx, "p62", returnSection) + kwota(ctx, "p63", returnSection)))
            ctx.MessageList().add(O3);
        break;
    case MainReturn::PIT36:
        if (income > kwota(ctx, "p135", returnSection))
            ctx.MessageList().add(O4);
        break;
    case MainReturn::PIT37:
        if (income > kwota(ctx, "p89", returnSection))
            ctx.MessageList().add(O5);
        break;
    // For other returns the totals are written but not compared with anything.
    default:
        break;
    }

    if (joint) {
        zapisz(ctx, "p17", kwota(ctx, "p11") + kwota(ctx, "p13") + kwota(ctx, "p15"));
        zapisz(ctx, "p23", kwota(ctx, "p19") + kwota(ctx, "p21"));
        // Read back after writing, so the check uses the amount as stored in the box. The spouse's
        // income is held against the spouse's own box of the return, not against the couple's sum.
        const Amount spouseIncome = kwota(ctx, "p17");
        if (mainReturn == MainReturn::PIT36 && spouseIncome > kwota(ctx, "p136", returnSection))
            ctx.MessageList().add(O6);
        else if (mainReturn == MainReturn::PIT37 && spouseIncome > kwota(ctx, "p90", returnSection))
            ctx.MessageList().add(O7);
    }

    if (joint) {
        // For a couple only the sum matters, so one person's deductions may exceed that person's
        // part. With p101 at 5000, p102 at 1200 and p103 at 800 the ceiling is 3000, and p22 at
        // 1800 with p23 at 1500 brings up O11.
        const Amount taxDeductions = kwota(ctx, "p22") + kwota(ctx, "p23");
        if (mainReturn == MainReturn::PIT36 &&
            taxDeductions > kwota(ctx, "p169", returnSection) -
                    (kwota(ctx, "p170", returnSection) + kwota(ctx, "p171", returnSection)))
            ctx.MessageList().add(O10);
        else if (mainReturn == MainReturn::PIT37 &&
                 taxDeductions > kwota(ctx, "p101", returnSection) -
                         (kwota(ctx, "p102", returnSection) + kwota(ctx, "p103", returnSection)))
            ctx.MessageList().add(O11);
    } else {
        // For one person only a single box is subtracted from the tax: with p101 at 5000 and p102
        // at 1200, p22 may reach 3800.
        const Amount taxDeductions = kwota(ctx, "p22");
        if (mainReturn == MainReturn::PIT36 &&
            taxDeductions > kwota(ctx, "p169", returnSection) - kwota(ctx, "p170", returnSection))
            ctx.MessageList().add(O8);
        else if (mainReturn == MainReturn::PIT37 &&
                 taxDeductions >
                     kwota(ctx, "p101", returnSection) - kwota(ctx, "p102", returnSection))
            ctx.MessageList().add(O9);
    }
}

// Turns numbers into box names, so 7 becomes p7.
QStringList fieldList(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list.append(u'p' + QString::number(n));
    return list;
}

} // namespace

const QStringList &PolaMalzonka_PITO()
{
    // Holds entries only; the computed boxes have their own list. A new spouse box belongs in one
    // of the two, or it will keep its value when the return stops being joint.
    static const QStringList fields = fieldList({2, 7, 8, 9, 11, 13, 15, 19, 21});
    return fields;
}

const QStringList &PolaWynikoweMalzonka_PITO()
{
    static const QStringList fields = fieldList({17, 23});
    return fields;
}

void Przelicz_PITO(SetContext &ctx, const QString &instanceName)
{
    // Must precede recalculate, which works on PIT/O without naming its section.
    BeginEntry(ctx, instanceName);
    recalculate(ctx);
}

/*
 * Adds up the deductions of a form in two columns, one for the taxpayer and one for the spouse,
 * and compares the totals with amounts read from the main return of the same set. Exceeding a
 * limit only adds a message; the entered amounts and the totals are stored uncut. The spouse's
 * column is emptied first when taxation is not joint, and totals are written before the checks
 * that read them back. The section must be selected before recalculate(), since this form's own
 * fields are read and written without naming it.
 */
#include "unitPrzelicz_PITO.h"

#include "calc/helpers.h"
#include "forms/catalogue.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

using namespace Qt::StringLiterals;

namespace {

// Used for the comparison and passed along with O1 and O2. Their visible text spells out 350 on
// its own, so a changed limit means changing both messages as well.
constexpr Amount donationLimit = Amount::fromZloty(350);

// The numbers are those ZeznanieZbioru() returns, and they also index NazwyGlowne(), so the order
// cannot be rearranged here alone.
enum MainReturn { Pit28 = 0, Pit36 = 1, Pit36L = 2, Pit37 = 3 };

// The section stays empty for this form's own fields; the limit checks pass the main return's
// section to read amounts from there.
Amount kwota(const char *field, const QString &section = {})
{
    return CzytajKwote(QLatin1String(field), section);
}

void zapisz(const char *field, Amount value)
{
    ZapiszPole(QLatin1String(field), FormatAmount(value));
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

void recalculate()
{
    const bool joint = SposobOpodatkowania() == 2;
    // Both lists are emptied, entered fields and totals alike. Nothing further down refills p17 or
    // p23 in this case, so no spouse's amounts stay behind after a switch from joint to individual
    // taxation.
    if (!joint) {
        WypelnijPola(PolaMalzonka_PITO());
        WypelnijPola(PolaWynikoweMalzonka_PITO());
    }

    // The comparison is strict: 350.00 passes and 350.01 brings the message.
    if (kwota("p10") > donationLimit)
        AddMessage(O1, FormatPlain(donationLimit));
    if (kwota("p11") > donationLimit)
        AddMessage(O2, FormatPlain(donationLimit));

    // The taxpayer's column uses the even numbers and the spouse's the odd ones. With p10 = 400,
    // p12 = 100 and p14 = 50, p16 becomes 550 although p10 has just been reported.
    zapisz("p16", kwota("p10") + kwota("p12") + kwota("p14"));
    zapisz("p22", kwota("p18") + kwota("p20"));

    const int mainReturn = ZeznanieZbioru();
    // A negative number means there is no main return to index. The section name then stays empty,
    // and none of the checks below matches, so it is not used.
    const QString returnSection = mainReturn >= 0 ? NazwyGlowne()[mainReturn] : QString();
    // Read back from the field, so p16 has to be stored before this point.
    const Amount income = kwota("p16");
    switch (mainReturn) {
    case Pit28:
        // With p42 = 1000, p49 = 500, p62 = 200 and p63 = 100 the limit is 1200; p16 of exactly
        // 1200 still passes.
        if (income > (kwota("p42", returnSection) + kwota("p49", returnSection)) -
                (kwota("p62", returnSection) + kwota("p63", returnSection)))
            AddMessage(O3);
        break;
    case Pit36:
        if (income > kwota("p135", returnSection))
            AddMessage(O4);
        break;
    case Pit37:
        if (income > kwota("p89", returnSection))
            AddMessage(O5);
        break;
    // Pit36L and a set without a main return end here, with no limit on p16.
    default:
        break;
    }

    // The spouse's totals are written for every kind of return, but p17 has a limit only with
    // Pit36 and Pit37.
    if (joint) {
        zapisz("p17", kwota("p11") + kwota("p13") + kwota("p15"));
        zapisz("p23", kwota("p19") + kwota("p21"));
        const Amount spouseIncome = kwota("p17");
        if (mainReturn == Pit36 && spouseIncome > kwota("p136", returnSection))
            AddMessage(O6);
        else if (mainReturn == Pit37 && spouseIncome > kwota("p90", returnSection))
            AddMessage(O7);
    }

    if (joint) {
        // The spouses share one limit, so one may use what the other leaves. With p169 = 1000,
        // p170 = 150 and p171 = 50 the limit is 800; p22 = 700 and p23 = 100 just fit, although no
        // separate check is made of either.
        const Amount taxDeductions = kwota("p22") + kwota("p23");
        if (mainReturn == Pit36 &&
            taxDeductions > kwota("p169", returnSection) -
                    (kwota("p170", returnSection) + kwota("p171", returnSection)))
            AddMessage(O10);
        else if (mainReturn == Pit37 &&
                 taxDeductions > kwota("p101", returnSection) -
                         (kwota("p102", returnSection) + kwota("p103", returnSection)))
            AddMessage(O11);
    } else {
        // For one person only the first subtracted field counts: p170 or p102, without p171 or
        // p103.
        const Amount taxDeductions = kwota("p22");
        if (mainReturn == Pit36 &&
            taxDeductions > kwota("p169", returnSection) - kwota("p170", returnSection))
            AddMessage(O8);
        else if (mainReturn == Pit37 &&
                 taxDeductions > kwota("p101", returnSection) - kwota("p102", returnSection))
            AddMessage(O9);
    }
}

// Turns box numbers into field keys: {2, 7} gives "p2" and "p7".
QStringList fieldList(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list.append(u'p' + QString::number(n));
    return list;
}

} // namespace

// The spouse's fields that recalculate() does not compute. The list is built on the first call and
// the same object is returned afterwards, so the reference stays valid.
const QStringList &PolaMalzonka_PITO()
{
    static const QStringList fields = fieldList({2, 7, 8, 9, 11, 13, 15, 19, 21});
    return fields;
}

// The spouse's totals. A further computed spouse's field has to be added here too, or it would
// keep its old value when taxation is not joint.
const QStringList &PolaWynikoweMalzonka_PITO()
{
    static const QStringList fields = fieldList({17, 23});
    return fields;
}

void Przelicz_PITO(const QString &instanceName)
{
    SetBiezacaSekcja(instanceName);
    ResetMessageList();
    recalculate();
}

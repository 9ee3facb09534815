/*
 * Recalculates the PIT-37 form for one taxpayer or for spouses taxed together. The income tables
 * are filled first, then the deductions, the tax by the scale, the tax reductions and the final
 * balance. Small helpers turn field numbers into names, and results pass from step to step through
 * the form's fields, so the order of the steps matters. The taxation method decides whether the
 * spouse's column is computed and whether the tax is taken from half of the income. Failed checks
 * add messages while the calculation continues.
 */
#include "unitPrzelicz_PIT37.h"

#include "calc/helpers.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

#include <initializer_list>

namespace {

// Field names are the letter p and the number: 58 gives p58.
QString pole(int number)
{
    return u'p' + QString::number(number);
}

Amount kwota(int number)
{
    return CzytajKwote(pole(number));
}

// Adds up the named fields as they stand at the moment of the call; an empty list would give zero.
Amount suma(std::initializer_list<int> numbers)
{
    Amount total;
    for (int number : numbers)
        total += kwota(number);
    return total;
}

// Turns numbers into the name list that SumaPol() takes in przeliczTabele().
QStringList pola(const QList<int> &numbers)
{
    QStringList names;
    for (int number : numbers)
        names.append(pole(number));
    return names;
}

void zapisz(int number, Amount value)
{
    ZapiszPole(pole(number), FormatAmount(value));
}

// Tests the text and not the amount, so a field holding a written zero counts as filled.
bool puste(int number)
{
    return CzytajPole(pole(number), {}).isEmpty();
}

// Texts with %s concern one field, and the caller passes its highest permitted amount. C8 and C10
// are the joint variants of C9 and C11: they concern two fields together and so propose no value.
const QString C1 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.6. Wybór sposobu opodatkowania (zaznaczyć właściwy kwadrat)</b> "
    "<color=clNavy>(<link=PIT37a#P6>POKAŻ >>></link>)<br><br>");
const QString C2 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.8. Cel złożenia formularza (zaznaczyć właściwy kwadrat)</b> "
    "<color=clNavy>(<link=PIT37a#P8>POKAŻ >>></link>)<br><br>");
const QString C3 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.87. Składki na ubezpieczenia społeczne</b><br><color=clNavy>"
    "Odliczenie podatnika nie może przekroczyć kwoty z poz.58. "
    "(<link=popraw#%s#PIT37b#P87>POPRAW</link>, <link=PIT37b#P87>POKAŻ >>></link>)<br><br>");
const QString C4 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.88. Składki na ubezpieczenia społeczne</b><br><color=clNavy>"
    "Odliczenie małżonka nie może przekroczyć kwoty z poz.85. "
    "(<link=popraw#%s#PIT37b#P88>POPRAW</link>, <link=PIT37b#P88>POKAŻ >>></link>)<br><br>");
const QString C5 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.91. Odliczenia od dochodu - wykazane w załączniku PIT/O</b><br>"
    "<color=clNavy>Odliczenie podatnika nie może przekroczyć kwoty z poz.89. "
    "(<link=popraw#%s#PIT37b#P91>POPRAW</link>, <link=PIT37b#P91>POKAŻ >>></link>)<br><br>");
const QString C6 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.92. Odliczenia od dochodu - wykazane w załączniku PIT/O</b><br>"
    "<color=clNavy>Odliczenie małżonka nie może przekroczyć kwoty z poz.90. "
    "(<link=popraw#%s#PIT37b#P92>POPRAW</link>, <link=PIT37b#P92>POKAŻ >>></link>)<br><br>");
const QString C7 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.93. Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w "
    "części B.1 załącznika PIT/D</b><br><color=clNavy>Kwota z poz.93 nie może przekroczyć sumy "
    "kwot z poz.89 i 90, pomniejszonej o kwoty z poz.91 i 92. "
    "(<link=popraw#%s#PIT37b#P93>POPRAW</link>, <link=PIT37b#P93>POKAŻ >>></link>)<br><br>");
const QString C8 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.102 i 103. Składka na ubezpieczenie zdrowotne</b><br>"
    "<color=clNavy>Suma kwot z poz.102 i 103 nie może przekroczyć kwoty z poz.101. "
    "(<link=PIT37c#P102>POKAŻ >>></link>)<br><br>");
const QString C9 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.102. Składka na ubezpieczenie zdrowotne</b><br>"
    "<color=clNavy>Suma kwot z poz.102 i 103 nie może przekroczyć kwoty z poz.101. "
    "(<link=popraw#%s#PIT37c#P102>POPRAW</link>, <link=PIT37c#P102>POKAŻ >>></link>)<br><br>");
const QString C10 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.104 i 105. Odliczenia od podatku - wykazane w załączniku "
    "PIT/O</b><br><color=clNavy>Suma odliczanych kwot nie może przekroczyć podatku z poz.101 "
    "pomniejszonego o sumę kwot z poz.102 i 103. (<link=PIT37c#P104>POKAŻ >>></link>)<br><br>");
const QString C11 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.104. Odliczenia od podatku - wykazane w załączniku PIT/O</b><br>"
    "<color=clNavy>Suma odliczanych kwot nie może przekroczyć podatku z poz.101 pomniejszonego "
    "o sumę kwot z poz.102 i 103. "
    "(<link=popraw#%s#PIT37c#P104>POPRAW</link>, <link=PIT37c#P104>POKAŻ >>></link>)<br><br>");
const QString C12 = QStringLiteral(
    "<color=clRed><b>PIT-37, Poz.111. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz "
    "organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.111 nie może przekroczyć "
    "kwoty z poz.110 (<link=popraw#%s#PIT37c#P111>POPRAW</link>, "
    "<link=PIT37c#P111>POKAŻ >>></link>)<br><br>");

// Income table of one column set: rows 1-5 and the totals of row 6.
struct IncomeColumns
{
    // The four numbers are positions on the form, and their order is the argument order of
    // DochodLubStrata(). The rows personal, rights and other follow the same order.
    int employment[4];   // revenue, costs, income, loss
    int pensionRevenue;
    int pensionIncome;
    int personal[4];
    int rights[4];
    int other[4];
    // The last place holds advances here, whereas it holds the loss in the rows above. The four
    // lists below name the fields summed into these four totals, in the same order.
    int totals[4];       // revenue, costs, income, advances
    QList<int> revenues;
    QList<int> costs;
    QList<int> incomes;
    QList<int> advances;
};

// Fills one person's income table. The layout comes wholly from the argument, so the taxpayer and
// the spouse share this code.
void przeliczTabele(const IncomeColumns &c)
{
    DochodLubStrata(pole(c.employment[0]), pole(c.employment[1]), pole(c.employment[2]),
                    pole(c.employment[3]));
    // The pension row has no costs, so its income equals its revenue. This is also why the cost
    // list has four fields where the others have five.
    zapisz(c.pensionIncome, kwota(c.pensionRevenue));
    for (const int *row : {c.personal, c.rights, c.other})
        DochodLubStrata(pole(row[0]), pole(row[1]), pole(row[2]), pole(row[3]));
    // The sums come after the rows because the income list names fields that the rows have just
    // written.
    SumaPol(pola(c.revenues), pole(c.totals[0]));
    SumaPol(pola(c.costs), pole(c.totals[1]));
    SumaPol(pola(c.incomes), pole(c.totals[2]));
    SumaPol(pola(c.advances), pole(c.totals[3]));
}

// Adds the message when the condition holds and lets the caller continue. The value is worked out
// before the call even if the check passes.
void sprawdz(bool failed, const QString &message, const QString &value = {})
{
    if (failed)
        AddMessage(message, value);
}

} // namespace

void Przelicz_PIT37(const QString &instanceName)
{
    SetBiezacaSekcja(instanceName);
    ResetMessageList();

    // Zero means that no method was chosen, 1 leads to tax on the whole income and 2 brings in the
    // spouse's column.
    const int method = SposobOpodatkowania();
    const bool joint = method == 2;
    sprawdz(method == 0, C1);
    sprawdz(!IsChecked(CzytajPole(QStringLiteral("p8a"), {}))
                && !IsChecked(CzytajPole(QStringLiteral("p8b"), {})),
            C2);

    if (joint) {
        // First name and date of birth are the spouse's own and are never taken over.
        for (int number : {21, 24, 25, 26, 27, 28, 29, 30, 31, 32}) {
            // The spouse's field takes the taxpayer's value twelve numbers lower, such as 24 from
            // 12 and 32 from 20. Since filled fields are skipped, an address the user typed in
            // survives repeated recalculation.
            if (puste(number))
                ZapiszPole(pole(number), CzytajPole(pole(number - 12), {}));
        }
    }

    przeliczTabele({{33, 34, 35, 36}, 38, 39, {41, 42, 43, 44}, {46, 47, 48, 49},
                    {51, 52, 53, 54}, {56, 57, 58, 59},
                    {33, 38, 41, 46, 51}, {34, 42, 47, 52}, {35, 39, 43, 48, 53},
                    {37, 40, 45, 50, 55}});
    // Field 58 is the income total that the table has just written, so the check cannot come
    // earlier.
    sprawdz(kwota(87) > kwota(58), C3, FormatPlain(kwota(58)));

    if (joint) {
        przeliczTabele({{60, 61, 62, 63}, 65, 66, {68, 69, 70, 71}, {73, 74, 75, 76},
                        {78, 79, 80, 81}, {83, 84, 85, 86},
                        {60, 65, 68, 73, 78}, {61, 69, 74, 79}, {62, 66, 70, 75, 80},
                        {64, 67, 72, 77, 82}});
        sprawdz(kwota(88) > kwota(85), C4, FormatPlain(kwota(85)));
    } else {
        // Later sums read spouse fields such as 86 and 90 whatever the method, so the spouse's
        // lists are dealt with before those sums.
        WypelnijPola(PolaMalzonka_PIT37());
        WypelnijPola(PolaWynikoweMalzonka_PIT37());
    }

    zapisz(89, kwota(58) - kwota(87));
    if (joint)
        zapisz(90, kwota(85) - kwota(88));

    sprawdz(kwota(91) > kwota(89), C5, FormatPlain(kwota(89)));
    if (joint)
        sprawdz(kwota(92) > kwota(90), C6, FormatPlain(kwota(90)));

    // What 91 and 92 leave of both incomes. The limit is one for both persons, as 93 is a single
    // field.
    const Amount limitL1 = suma({89, 90}) - suma({91, 92});
    sprawdz(kwota(93) > limitL1, C7, FormatPlain(limitL1));

    // Field 94 is deducted up to the income still left, and 96 keeps the rest: with 500 in 94 and
    // 300 left, 95 gets 300, 96 gets 200 and 97 becomes zero.
    zapisz(95, Amount::min(kwota(94), suma({89, 90}) - suma({91, 92, 93})));
    zapisz(96, kwota(94) - kwota(95));
    zapisz(97, suma({89, 90}) - suma({91, 92, 93, 95}));
    // The condition asks for method 1 and not for the joint method, so any other method halves the
    // income here and doubles the tax below. An income of 60000 gives a base of 30000, and the tax
    // on 30000 is counted twice.
    ZapiszPole(pole(98), FormatWholeZloty(method == 1 ? kwota(97) : kwota(97).scaled(1, 2)));
    // The base is read back after rounding to whole zlotys, so the tax matches the figure on the
    // form.
    const Amount tax = PodatekWgSkali(kwota(98));
    zapisz(99, method == 1 ? tax : tax + tax);
    zapisz(101, kwota(99) + kwota(100));

    // Without a spouse the check looks at 102 alone, which lets C9 propose the whole tax from 101
    // as the value.
    const Amount health = joint ? suma({102, 103}) : kwota(102);
    if (joint)
        sprawdz(health > kwota(101), C8);
    else
        sprawdz(health > kwota(101), C9, FormatPlain(kwota(101)));

    // The reductions in 104 and 105 may use what the health contributions leave of the tax.
    const Amount limitL2 = kwota(101) - suma({102, 103});
    const Amount deductions = joint ? suma({104, 105}) : kwota(104);
    if (joint)
        sprawdz(deductions > limitL2, C10);
    else
        sprawdz(deductions > limitL2, C11, FormatPlain(limitL2));

    zapisz(106, kwota(101) - suma({102, 103, 104, 105}));
    // Takes the smaller of 106 and 107. With 200 in 106 and 300 in 107, 108 gets 200, 109 gets 100
    // and 110 becomes zero.
    zapisz(108, kwota(106) >= kwota(107) ? kwota(107) : kwota(106));
    zapisz(109, kwota(107) - kwota(108));
    ZapiszPole(pole(110), FormatTensOfGrosze(kwota(106) - kwota(108)));
    sprawdz(kwota(111) > kwota(110), C12, FormatPlain(kwota(110)));
    zapisz(112, kwota(110) - kwota(111));
    // The difference written here is the tax side of the final balance.
    zapisz(113, kwota(59) + kwota(86));

    // Tax compared with the advances of both persons. Tax of 500 against advances of 650 gives
    // -150, so 115 gets 150 and 114 the zero text; equal amounts give zero in both.
    const Amount balance = kwota(112) - kwota(113);
    if (balance >= Amount()) {
        zapisz(114, balance);
        ZapiszPole(pole(115), ZeroAmountText());
    } else {
        ZapiszPole(pole(114), ZeroAmountText());
        zapisz(115, -balance);
    }
}

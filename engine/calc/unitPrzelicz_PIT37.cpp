/*
 * Recomputes the return in place: boxes of the form are both the input and the store for
 * intermediate results. The income table is calculated for the taxpayer and, on a joint return,
 * again for the spouse with another set of field numbers. The two totals then merge into one chain
 * of deductions, tax base, tax, credits and final balance. Later steps read boxes written by
 * earlier ones, so their order matters, and a failed limit check only reports. The taxation method
 * decides separately whether spouse boxes are calculated and whether the base is halved.
 */
#include "unitPrzelicz_PIT37.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
#include "engine/forms/fieldvalues.h"

using namespace Qt::StringLiterals;

namespace {

const QString C1 =
    u"<color=clRed><b>PIT-37, Poz.6. Wybór sposobu opodatkowania (zaznaczyć właściwy kwadrat)</b> "
    "<color=clNavy>(<link=PIT37a#P6>POKAŻ >>></link>)<br><br>"_s;
const QString C2 =
    u"<color=clRed><b>PIT-37, Poz.8. Cel złożenia formularza (zaznaczyć właściwy kwadrat)</b> "
    "<color=clNavy>(<link=PIT37a#P8>POKAŻ >>></link>)<br><br>"_s;
const QString C3 =
    u"<color=clRed><b>PIT-37, Poz.87. Składki na ubezpieczenia społeczne</b><br><color=clNavy>"
    "Odliczenie podatnika nie może przekroczyć kwoty z poz.58. "
    "(<link=popraw#%s#PIT37b#P87>POPRAW</link>, <link=PIT37b#P87>POKAŻ >>></link>)<br><br>"_s;
const QString C4 =
    u"<color=clRed><b>PIT-37, Poz.88. Składki na ubezpieczenia społeczne</b><br><color=clNavy>"
    "Odliczenie małżonka nie może przekroczyć kwoty z poz.85. "
    "(<link=popraw#%s#PIT37b#P88>POPRAW</link>, <link=PIT37b#P88>POKAŻ >>></link>)<br><br>"_s;
const QString C5 =
    u"<color=clRed><b>PIT-37, Poz.91. Odliczenia od dochodu - wykazane w załączniku PIT/O</b><br>"
    "<color=clNavy>Odliczenie podatnika nie może przekroczyć kwoty z poz.89. "
    "(<link=popraw#%s#PIT37b#P91>POPRAW</link>, <link=PIT37b#P91>POKAŻ >>></link>)<br><br>"_s;
const QString C6 =
    u"<color=clRed><b>PIT-37, Poz.92. Odliczenia od dochodu - wykazane w załączniku PIT/O</b><br>"
    "<color=clNavy>Odliczenie małżonka nie może przekroczyć kwoty z poz.90. "
    "(<link=popraw#%s#PIT37b#P92>POPRAW</link>, <link=PIT37b#P92>POKAŻ >>></link>)<br><br>"_s;
// The %s stands in the correction link, where the highest amount allowed goes; the caller supplies
// it as formatted text. Messages without %s are added with no such argument.
const QString C7 =
    u"<color=clRed><b>PIT-37, Poz.93. Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w "
    "części B.1 załącznika PIT/D</b><br><color=clNavy>Kwota z poz.93 nie może przekroczyć sumy "
    "kwot z poz.89 i 90, pomniejszonej o kwoty z poz.91 i 92. "
    "(<link=popraw#%s#PIT37b#P93>POPRAW</link>, <link=PIT37b#P93>POKAŻ >>></link>)<br><br>"_s;
const QString C8 =
    u"<color=clRed><b>PIT-37, Poz.102 i 103. Składka na ubezpieczenie zdrowotne</b><br>"
    "<color=clNavy>Suma kwot z poz.102 i 103 nie może przekroczyć kwoty z poz.101. "
    "(<link=PIT37c#P102>POKAŻ >>></link>)<br><br>"_s;
const QString C9 =
    u"<color=clRed><b>PIT-37, Poz.102. Składka na ubezpieczenie zdrowotne</b><br>"
    "<color=clNavy>Suma kwot z poz.102 i 103 nie może przekroczyć kwoty z poz.101. "
    "(<link=popraw#%s#PIT37c#P102>POPRAW</link>, <link=PIT37c#P102>POKAŻ >>></link>)<br><br>"_s;
const QString C10 =
    u"<color=clRed><b>PIT-37, Poz.104 i 105. Odliczenia od podatku - wykazane w załączniku "
    "PIT/O</b><br><color=clNavy>Suma odliczanych kwot nie może przekroczyć podatku z poz.101 "
    "pomniejszonego o sumę kwot z poz.102 i 103. (<link=PIT37c#P104>POKAŻ >>></link>)<br><br>"_s;
const QString C11 =
    u"<color=clRed><b>PIT-37, Poz.104. Odliczenia od podatku - wykazane w załączniku PIT/O</b><br>"
    "<color=clNavy>Suma odliczanych kwot nie może przekroczyć podatku z poz.101 pomniejszonego "
    "o sumę kwot z poz.102 i 103. "
    "(<link=popraw#%s#PIT37c#P104>POPRAW</link>, <link=PIT37c#P104>POKAŻ >>></link>)<br><br>"_s;
const QString C12 =
    u"<color=clRed><b>PIT-37, Poz.111. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz "
    "organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.111 nie może przekroczyć "
    "kwoty z poz.110 (<link=popraw#%s#PIT37c#P111>POPRAW</link>, "
    "<link=PIT37c#P111>POKAŻ >>></link>)<br><br>"_s;
const QString C13 =
    u"<color=clRed><b>PIT-37, Poz.111. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz "
    "organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.111 nie może przekroczyć "
    "1 procent kwoty z poz.110 (<link=popraw#%s#PIT37c#P111>POPRAW</link>, "
    "<link=PIT37c#P111>POKAŻ >>></link>)<br><br>"_s;

// Income table of one column set: rows 1-5 and the totals of row 6.
struct IncomeColumns
{
    // The order inside the arrays is a contract with przeliczTabele, which passes the elements by
    // position. The structure is filled by plain brace lists, so swapping two members or two
    // numbers still compiles and sends amounts to the wrong boxes.
    int employment[4]; // revenue, costs, income, loss
    int pensionRevenue;
    int pensionIncome;
    int personal[4];
    int rights[4];
    int other[4];
    int totals[4]; // revenue, costs, income, advances
    // These lists hold the boxes added into the totals, in the same order as totals. Costs has one
    // entry fewer because the pension row has no cost box. Advance boxes appear only here, since
    // they are summed but take no part in a row's calculation. Loss boxes are in no list.
    QList<int> revenues;
    QList<int> costs;
    QList<int> incomes;
    QList<int> advances;
};

// Works in two passes: first the income of the rows, then the totals. The totals are summed from
// the form's boxes, so the rows must be written first. Total income is the sum of the income
// boxes, not total revenue less total costs, and the two can differ when a row ends in a loss.
void przeliczTabele(SetContext &ctx, const IncomeColumns &c)
{
    DochodLubStrata(ctx, FieldName(c.employment[0]), FieldName(c.employment[1]),
                    FieldName(c.employment[2]), FieldName(c.employment[3]));
    // With no costs to subtract, the pension income is simply its revenue.
    WriteAmount(ctx, c.pensionIncome, FieldAmount(ctx, c.pensionRevenue));
    for (const int *row : {c.personal, c.rights, c.other})
        DochodLubStrata(ctx, FieldName(row[0]), FieldName(row[1]), FieldName(row[2]),
                        FieldName(row[3]));
    SumaPol(ctx, FieldNames(c.revenues), FieldName(c.totals[0]));
    SumaPol(ctx, FieldNames(c.costs), FieldName(c.totals[1]));
    SumaPol(ctx, FieldNames(c.incomes), FieldName(c.totals[2]));
    SumaPol(ctx, FieldNames(c.advances), FieldName(c.totals[3]));
}

} // namespace

void Przelicz_PIT37(SetContext &ctx, const QString &instanceName)
{
    // The method is needed before anything else, as it selects the branches below. Only
    // JointWithSpouse sets joint, while the halving further down applies to whatever is not
    // Individual, so a method outside these two is halved without spouse columns.
    const TaxationMethod method = BeginReturnWithMethod(ctx, instanceName, C1, C2);
    const bool joint = method == TaxationMethod::JointWithSpouse;

    przeliczTabele(ctx,
                   {{33, 34, 35, 36},
                    38,
                    39,
                    {41, 42, 43, 44},
                    {46, 47, 48, 49},
                    {51, 52, 53, 54},
                    {56, 57, 58, 59},
                    {33, 38, 41, 46, 51},
                    {34, 42, 47, 52},
                    {35, 39, 43, 48, 53},
                    {37, 40, 45, 50, 55}});
    // Box 58 is the total income just written by the table, so the check cannot move above it. The
    // same amount is passed on as the suggested correction.
    AddMessageIf(ctx, FieldAmount(ctx, 87) > FieldAmount(ctx, 58), C3,
                 FormatPlain(ctx, FieldAmount(ctx, 58)));

    if (joint) {
        przeliczTabele(ctx,
                       {{60, 61, 62, 63},
                        65,
                        66,
                        {68, 69, 70, 71},
                        {73, 74, 75, 76},
                        {78, 79, 80, 81},
                        {83, 84, 85, 86},
                        {60, 65, 68, 73, 78},
                        {61, 69, 74, 79},
                        {62, 66, 70, 75, 80},
                        {64, 67, 72, 77, 82}});
        AddMessageIf(ctx, FieldAmount(ctx, 88) > FieldAmount(ctx, 85), C4,
                     FormatPlain(ctx, FieldAmount(ctx, 85)));
    } else {
        // Later sums read boxes 90, 92, 103 and 105 whatever the method, so an old amount left in
        // one of them would change the result of a return that is not joint.
        WypelnijPola(ctx, PolaMalzonka_PIT37());
        WypelnijPola(ctx, PolaWynikoweMalzonka_PIT37());
    }

    WriteAmount(ctx, 89, FieldAmount(ctx, 58) - FieldAmount(ctx, 87));
    if (joint)
        WriteAmount(ctx, 90, FieldAmount(ctx, 85) - FieldAmount(ctx, 88));

    AddMessageIf(ctx, FieldAmount(ctx, 91) > FieldAmount(ctx, 89), C5,
                 FormatPlain(ctx, FieldAmount(ctx, 89)));
    if (joint)
        AddMessageIf(ctx, FieldAmount(ctx, 92) > FieldAmount(ctx, 90), C6,
                     FormatPlain(ctx, FieldAmount(ctx, 90)));

    // The limit is what both incomes leave after the deductions in 91 and 92: 30000 + 20000 - 1000
    // - 500 allows 48500 in box 93.
    const Amount limitL1 = SumOfFields(ctx, {89, 90}) - SumOfFields(ctx, {91, 92});
    AddMessageIf(ctx, FieldAmount(ctx, 93) > limitL1, C7, FormatPlain(ctx, limitL1));

    // Uses as much of box 94 as the remaining income can absorb; box 96 keeps the unused part.
    // With 5000 in box 94 and 3000 of income left, 95 gets 3000, 96 gets 2000 and 97 gets 0. Box
    // 95 must be written before 96 and 97, which both read it.
    WriteAmount(ctx, 95,
                Amount::min(FieldAmount(ctx, 94),
                            SumOfFields(ctx, {89, 90}) - SumOfFields(ctx, {91, 92, 93})));
    WriteAmount(ctx, 96, FieldAmount(ctx, 94) - FieldAmount(ctx, 95));
    WriteAmount(ctx, 97, SumOfFields(ctx, {89, 90}) - SumOfFields(ctx, {91, 92, 93, 95}));
    // Halving comes before rounding, so the rounded figure is the base per person. A box 97 of
    // 60000 gives 60000 for Individual and 30000 otherwise.
    ZapiszPole(ctx, FieldName(98),
               FormatWholeZloty(ctx,
                                method == TaxationMethod::Individual
                                    ? FieldAmount(ctx, 97)
                                    : FieldAmount(ctx, 97).scaled(1, 2)));
    // Reads the rounded base back from the form. For a halved base the tax is doubled afterwards,
    // so this condition must stay the same as the one for box 98.
    const Amount tax = PodatekWgSkali(FieldAmount(ctx, 98));
    WriteAmount(ctx, 99, method == TaxationMethod::Individual ? tax : tax + tax);
    WriteAmount(ctx, 101, FieldAmount(ctx, 99) + FieldAmount(ctx, 100));

    const Amount health = joint ? SumOfFields(ctx, {102, 103}) : FieldAmount(ctx, 102);
    // The joint message covers two boxes, and the excess could be taken from either, so it carries
    // no suggested amount. With one box, the limit itself is the correction.
    if (joint)
        AddMessageIf(ctx, health > FieldAmount(ctx, 101), C8);
    else
        AddMessageIf(ctx, health > FieldAmount(ctx, 101), C9,
                     FormatPlain(ctx, FieldAmount(ctx, 101)));

    // What is left of the tax after health contributions caps the next deductions: a tax of 4000
    // with 3000 of contributions leaves 1000.
    const Amount limitL2 = FieldAmount(ctx, 101) - SumOfFields(ctx, {102, 103});
    const Amount deductions = joint ? SumOfFields(ctx, {104, 105}) : FieldAmount(ctx, 104);
    if (joint)
        AddMessageIf(ctx, deductions > limitL2, C10);
    else
        AddMessageIf(ctx, deductions > limitL2, C11, FormatPlain(ctx, limitL2));

    WriteAmount(ctx, 106, FieldAmount(ctx, 101) - SumOfFields(ctx, {102, 103, 104, 105}));
    // Takes the smaller of 106 and 107, so the credit never exceeds the tax left. With 300 in 106
    // and 500 in 107, box 108 gets 300, 109 keeps 200 and 110 becomes zero.
    WriteAmount(ctx, 108,
                FieldAmount(ctx, 106) >= FieldAmount(ctx, 107) ? FieldAmount(ctx, 107)
                                                               : FieldAmount(ctx, 106));
    WriteAmount(ctx, 109, FieldAmount(ctx, 107) - FieldAmount(ctx, 108));
    ZapiszPole(ctx, FieldName(110),
               FormatTensOfGrosze(ctx, FieldAmount(ctx, 106) - FieldAmount(ctx, 108)));
    // Receives field numbers rather than amounts, so box 110 has to be stored before this call.
    CheckOnePercent(ctx, 111, 110, C12, C13);
    WriteAmount(ctx, 112, FieldAmount(ctx, 110) - FieldAmount(ctx, 111));
    // Adds the advances totals of both tables, boxes 59 and 86; box 86 is read on a return that is
    // not joint too.
    WriteAmount(ctx, 113, FieldAmount(ctx, 59) + FieldAmount(ctx, 86));

    // One side receives the amount without a sign and the other the zero text, which also
    // overwrites a result from an earlier run. With 1000 in 112 and 1200 in 113, box 115 gets 200.
    // An exact match goes through the first branch and leaves both at zero.
    const Amount balance = FieldAmount(ctx, 112) - FieldAmount(ctx, 113);
    if (balance >= Amount()) {
        WriteAmount(ctx, 114, balance);
        ZapiszPole(ctx, FieldName(115), ZeroAmountText());
    } else {
        ZapiszPole(ctx, FieldName(114), ZeroAmountText());
        WriteAmount(ctx, 115, -balance);
    }
}

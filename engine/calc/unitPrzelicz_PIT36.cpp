/*
 * Recomputes a PIT-36 for one taxpayer or a couple, passing results from step to step through the
 * stored boxes. The income tables come first, then income after losses and contributions,
 * deductions, the tax base, the tax, the deductions from tax and the final balance. When the
 * return is not joint the spouse's boxes are cleared early, which lets later sums include them
 * without testing for it. Checks add a message and leave the entered amount alone. Since almost
 * every box depends on earlier ones, moving a step changes which values it reads.
 */
#include "unitPrzelicz_PIT36.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
#include "engine/forms/fieldvalues.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

const QString C1 =
    u"<color=clRed><b>PIT-36, Poz.6. Wybór sposobu opodatkowania (zaznaczyć właściwy kwadrat)</b> "
    "<color=clNavy>(<link=PIT36a#P6>POKAŻ >>></link>)<br><br>"_s;
const QString C2 =
    u"<color=clRed><b>PIT-36, Poz.8. Cel złożenia formularza (zaznaczyć właściwy kwadrat)</b> "
    "<color=clNavy>(<link=PIT36a#P8>POKAŻ >>></link>)<br><br>"_s;
// The placeholder in the correction link takes the limit worked out by the check, so the amount
// offered is the largest that would pass.
const QString C3 =
    u"<color=clRed><b>PIT-36, Poz.133. Składki na ubezpieczenia społeczne</b><br><color=clNavy>"
    "Odliczenie podatnika nie może przekroczyć sumy kwot z poz.80 i 125 pomniejszonej o kwoty z "
    "poz.129 i 131. (<link=popraw#%s#PIT36c#P133>POPRAW</link>, "
    "<link=PIT36c#P133>POKAŻ >>></link>)<br><br>"_s;
const QString C4 =
    u"<color=clRed><b>PIT-36, Poz.134. Składki na ubezpieczenia społeczne</b><br><color=clNavy>"
    "Odliczenie małżonka nie może przekroczyć sumy kwot z poz.123 i 126 pomniejszonej o kwoty z "
    "poz.130 i 132. (<link=popraw#%s#PIT36c#P134>POPRAW</link>, "
    "<link=PIT36c#P134>POKAŻ >>></link>)<br><br>"_s;
const QString C5 =
    u"<color=clRed><b>PIT-36, Poz.135. Dochód po odliczeniu dochodu zwolnionego, strat i składek "
    "na ubezpieczenia społeczne </b><br><color=clNavy>Suma odliczeń podatnika nie może "
    "przekroczyć dochodu z poz.80 i 125, suma odliczeń małżonka nie może przekroczyć dochodu z "
    "poz.123 i 126. (<link=popraw#%s#PIT36c#P133>POPRAW</link>, "
    "<link=PIT36c#P133>POKAŻ >>></link>)<br><br>"_s;
const QString C6 =
    u"<color=clRed><b>PIT-36, Poz.136. Dochód po odliczeniu dochodu zwolnionego, strat i składek "
    "na ubezpieczenia społeczne </b><br><color=clNavy>Suma odliczeń podatnika nie może "
    "przekroczyć dochodu z poz.80 i 125, suma odliczeń małżonka nie może przekroczyć dochodu z "
    "poz.123 i 126. (<link=popraw#%s#PIT36c#P134>POPRAW</link>, "
    "<link=PIT36c#P134>POKAŻ >>></link>)<br><br>"_s;
const QString C7 =
    u"<color=clRed><b>PIT-36, Poz.137. Odliczenia od dochodu - wykazane w załączniku PIT/O</b><br>"
    "<color=clNavy>Odliczenie podatnika nie może przekroczyć kwoty z poz.135. "
    "(<link=popraw#%s#PIT36c#P137>POPRAW</link>, <link=PIT36c#P137>POKAŻ >>></link>)<br><br>"_s;
const QString C8 =
    u"<color=clRed><b>PIT-36, Poz.138. Odliczenia od dochodu - wykazane w załączniku PIT/O</b><br>"
    "<color=clNavy>Odliczenie małżonka nie może przekroczyć kwoty z poz.136. "
    "(<link=popraw#%s#PIT36c#P138>POPRAW</link>, <link=PIT36c#P138>POKAŻ >>></link>)<br><br>"_s;
const QString C9 =
    u"<color=clRed><b>PIT-36, Poz.139. Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w "
    "części B.1 załącznika PIT/D</b><br><color=clNavy>Kwota z poz.139 nie może przekroczyć kwoty "
    "z poz.135 pomniejszonej o kwotę z poz.137.(<link=popraw#%s#PIT36c#P139>POPRAW</link>, "
    "<link=PIT36c#P139>POKAŻ >>></link>)<br><br>"_s;
// C10 differs from C9 in naming the spouse's deduction in p138 as well; the check picks one by the
// taxation method.
const QString C10 =
    u"<color=clRed><b>PIT-36, Poz.139. Odsetki od kredytu (pożyczki) mieszkaniowego - wykazane w "
    "części B.1 załącznika PIT/D</b><br><color=clNavy>Kwota z poz.139 nie może przekroczyć kwoty "
    "z poz.135 pomniejszonej o kwoty z poz.137 i 138.(<link=popraw#%s#PIT36c#P139>POPRAW</link>, "
    "<link=PIT36c#P139>POKAŻ >>></link>)<br><br>"_s;
const QString C11 =
    u"<color=clRed><b>PIT-36, Poz.140. Dodatkowa obniżka - na podstawie rozporządzenia Rady "
    "Ministrów z dnia 24 stycznia 1995 r. (Dz.U. Nr 14, poz.63, z późn. zm.) - zgodnie z art.5 "
    "ust.2 ustawy z dnia 21 listopada 1996 r.</b><br><color=clNavy>Kwota z poz.140 nie może "
    "przekroczyć kwoty z poz.135 pomniejszonej o kwoty z poz.137 i 139"
    "(<link=popraw#%s#PIT36c#P140>POPRAW</link>, <link=PIT36c#P140>POKAŻ >>></link>)<br><br>"_s;
const QString C12 =
    u"<color=clRed><b>PIT-36, Poz.141. Dodatkowa obniżka - na podstawie rozporządzenia Rady "
    "Ministrów z dnia 24 stycznia 1995 r. (Dz.U. Nr 14, poz.63, z późn. zm.) - zgodnie z art.5 "
    "ust.2 ustawy z dnia 21 listopada 1996 r.</b><br><color=clNavy>Kwota z poz.141 nie może "
    "przekroczyć kwoty z poz.136 pomniejszonej o kwoty z poz.138 i 139"
    "(<link=popraw#%s#PIT36c#P141>POPRAW</link>, <link=PIT36c#P141>POKAŻ >>></link>)<br><br>"_s;
const QString C13 =
    u"<color=clRed><b>PIT-36, Poz.145. Premia inwestycyjna na podstawie art.26a ustawy w "
    "brzmieniu obowiązującym przed dniem 1 stycznia 2001 r.</b><br><color=clNavy>Kwota z poz.145 "
    "nie może przekroczyć kwoty z poz.135 pomniejszonej o kwoty z poz.137, 139 i 143"
    "(<link=popraw#%s#PIT36c#P145>POPRAW</link>, <link=PIT36c#P145>POKAŻ >>></link>)<br><br>"_s;
const QString C14 =
    u"<color=clRed><b>PIT-36, Poz.146. Premia inwestycyjna na podstawie art.26a ustawy w "
    "brzmieniu obowiązującym przed dniem 1 stycznia 2001 r.</b><br><color=clNavy>Kwota z poz.146 "
    "nie może przekroczyć kwoty z poz.136 pomniejszonej o kwoty z poz.138, 139 i 143"
    "(<link=popraw#%s#PIT36c#P146>POPRAW</link>, <link=PIT36c#P146>POKAŻ >>></link>)<br><br>"_s;
const QString C15 =
    u"<color=clRed><b>PIT-36, Poz.147. Dochód zwolniony od podatku - na podstawie przepisów "
    "wykonawczych do ustawy z dnia 20 października 1994 r. o specjalnych strefach "
    "ekonomicznych</b><br><color=clNavy>Kwota z poz.147 nie może przekroczyć kwoty z poz.135 "
    "pomniejszonej o kwoty z poz.137, 139 i 143(<link=popraw#%s#PIT36c#P147>POPRAW</link>, "
    "<link=PIT36c#P147>POKAŻ >>></link>)<br><br>"_s;
const QString C16 =
    u"<color=clRed><b>PIT-36, Poz.148. Dochód zwolniony od podatku - na podstawie przepisów "
    "wykonawczych do ustawy z dnia 20 października 1994 r. o specjalnych strefach "
    "ekonomicznych</b><br><color=clNavy>Kwota z poz.148 nie może przekroczyć kwoty z poz.136 "
    "pomniejszonej o kwoty z poz.138, 139 i 143(<link=popraw#%s#PIT36c#P148>POPRAW</link>, "
    "<link=PIT36c#P148>POKAŻ >>></link>)<br><br>"_s;
const QString C17 =
    u"<color=clRed><b>PIT-36, F. ODLICZENIA OD DOCHODU / ZWOLNIENIE</b><br><color=clNavy>Suma "
    "odliczeń podatnika nie może przekroczyć kwoty dochodu z poz.135. "
    "(<link=PIT36c#P137>POKAŻ >>></link>)<br><br>"_s;
const QString C18 =
    u"<color=clRed><b>PIT-36, F. ODLICZENIA OD DOCHODU / ZWOLNIENIE</b><br><color=clNavy>Suma "
    "odliczeń małżonka nie może przekroczyć kwoty dochodu z poz.136. "
    "(<link=PIT36c#P138>POKAŻ >>></link>)<br><br>"_s;
const QString C19 =
    u"<color=clRed><b>PIT-36, Poz.170. Składka na ubezpieczenie zdrowotne</b><br><color=clNavy>"
    "Suma kwot z poz.170 i 171 nie może przekroczyć kwoty z poz.169. "
    "(<link=popraw#%s#PIT36d#P170>POPRAW</link>, <link=PIT36d#P170>POKAŻ >>></link>)<br><br>"_s;
const QString C20 =
    u"<color=clRed><b>PIT-36, Poz.170 i 171. Składka na ubezpieczenie zdrowotne</b><br>"
    "<color=clNavy>Suma kwot z poz.170 i 171 nie może przekroczyć kwoty z poz.169. "
    "(<link=PIT36d#P170>POKAŻ >>></link>)<br><br>"_s;
const QString C21 =
    u"<color=clRed><b>PIT-36, Poz.172. Odliczenia od podatku - wykazane w załączniku PIT/O</b><br>"
    "<color=clNavy>Suma odliczanych kwot nie może przekroczyć podatku z poz.169 pomniejszonego o "
    "kwoty z poz.170 i 171. (<link=popraw#%s#PIT36d#P172>POPRAW</link>, "
    "<link=PIT36d#P172>POKAŻ >>></link>)<br><br>"_s;
const QString C22 =
    u"<color=clRed><b>PIT-36, Poz.172 i 173. Odliczenia od podatku - wykazane w załączniku "
    "PIT/O</b><br><color=clNavy>Suma odliczanych kwot nie może przekroczyć podatku z poz.169 "
    "pomniejszonego o kwoty z poz.170 i 171. (<link=popraw#%s#PIT36d#P172>POPRAW</link>)<br><br>"_s;
const QString C23 =
    u"<color=clRed><b>PIT-36, I. ODLICZENIA OD PODATKU</b><br><color=clNavy>Suma odliczeń nie może "
    "przekroczyć kwoty podatku wykazanej w poz.169. (<link=PIT36d#P170>POKAŻ >>></link>)<br><br>"_s;
const QString C24 =
    u"<color=clRed><b>PIT-36, Poz.181. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz "
    "organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.181 nie może przekroczyć "
    "kwoty z poz.180 (<link=popraw#%s#PIT36d#P181>POPRAW</link>, "
    "<link=PIT36d#P181>POKAŻ >>></link>)<br><br>"_s;
const QString C25 =
    u"<color=clRed><b>PIT-36, Poz.181. Kwota 1 procent zmniejszenia z tytułu wpłaty na rzecz "
    "organizacji pożytku publicznego</b><br><color=clNavy>Kwota z poz.181 nie może przekroczyć "
    "1 procent kwoty z poz.180 (<link=popraw#%s#PIT36d#P181>POPRAW</link>, "
    "<link=PIT36d#P181>POKAŻ >>></link>)<br><br>"_s;

// One income table (taxpayer or spouse): the income/loss rows, the pension row whose income is
// its revenue text as entered, and the four totals.
struct IncomeTable
{
    // Each row needs exactly four numbers in this order, as they are passed by position to
    // DochodLubStrata. There must be at least one row.
    QList<QList<int>> rows; // revenue, costs, income, loss
    int pensionRevenue;
    int pensionIncome;
    int totals[4]; // revenue, costs, income, advances
    // Parallel to totals: the list at an index names the boxes added into the total at the same
    // index.
    QList<int> totalSources[4];
};

void przeliczTabele(SetContext &ctx, const IncomeTable &table)
{
    // The first row is handled apart so that the pension row can follow it, as on the form, before
    // the remaining rows.
    const QList<int> &first = table.rows.first();
    DochodLubStrata(ctx, FieldName(first[0]), FieldName(first[1]), FieldName(first[2]),
                    FieldName(first[3]));
    // The pension row has no cost box, so its revenue is also its income and no loss is written.
    CopyField(ctx, FieldName(table.pensionRevenue), FieldName(table.pensionIncome));
    for (qsizetype i = 1; i < table.rows.size(); ++i) {
        const QList<int> &row = table.rows[i];
        DochodLubStrata(ctx, FieldName(row[0]), FieldName(row[1]), FieldName(row[2]),
                        FieldName(row[3]));
    }
    // Comes last because the income total reads boxes the rows above have just filled. Its lists
    // also name an income box that no row computes, p52 for the taxpayer and p95 for the spouse,
    // which is taken as entered.
    for (int i = 0; i < 4; ++i)
        SumaPol(ctx, FieldNames(table.totalSources[i]), FieldName(table.totals[i]));
}

// Hundredths of a per cent: the quotient tax ÷ base rounded to the amount unit (ties to even),
// which in per cent has exactly the two decimals the form's instructions ask for. A zero base
// has no rate; it is taken as 0.
Amount progressionRate(Amount tax, Amount base)
{
    if (base.isZero())
        return {};
    // For a base of 37 024 the tax is 6504.48 and the quotient 0.17568…, which is kept as 0.1757,
    // or 17.57 %.
    return DerivationRecorder::named(u"stopa: podatek ÷ podstawa", tax.dividedBy(base));
}

} // namespace

const QStringList &PolaMalzonka_PIT36()
{
    static const QStringList fields = [] {
        QStringList list{u"p2"_s};
        list += FieldRange(21, 32);
        // These four are marks, not amounts. They belong to the spouse's boxes but are cleared
        // with a different text, so the function below takes them out again.
        list += {u"p33a"_s, u"p34a"_s, u"p35a"_s, u"p36a"_s};
        list += FieldNames({38,  82,  83,  86,  87,  89,  90,  91,  94,  95,  96,  97,
                            100, 101, 102, 105, 106, 107, 110, 111, 112, 115, 116, 117,
                            120, 126, 128, 130, 132, 134, 138, 141, 146, 148, 150, 152,
                            154, 156, 158, 160, 163, 168, 171, 173, 179, 190});
        return list;
    }();
    return fields;
}

const QStringList &PolaCzyszczoneMalzonka_PIT36()
{
    static const QStringList fields = [] {
        QStringList list;
        for (const QString &field : PolaMalzonka_PIT36()) {
            if (!ZnacznikiMalzonka_PIT36().contains(field))
                list.append(field);
        }
        // Adds boxes that the calculation fills: the income and loss of the spouse's seven rows,
        // the totals p121 to p124 and p136. Without them, figures from an earlier joint
        // calculation would remain and enter the later sums.
        list += FieldNames({84, 85, 92, 93, 98, 99, 103, 104, 108, 109, 113, 114, 118, 119, 136,
                            121, 122, 123, 124});
        return list;
    }();
    return fields;
}

const QStringList &ZnacznikiMalzonka_PIT36()
{
    static const QStringList fields{u"p33a"_s, u"p34a"_s, u"p35a"_s, u"p36a"_s};
    return fields;
}

void Przelicz_PIT36(SetContext &ctx, const QString &instanceName)
{
    // The method decides whether the spouse's half is computed, which messages apply and whether
    // the base is halved, so it is settled before any amount is touched.
    const TaxationMethod method = BeginReturnWithMethod(ctx, instanceName, C1, C2);
    const bool joint = method == TaxationMethod::JointWithSpouse;

    // The arguments are the seven income and loss rows, the pension revenue and income boxes, the
    // four totals, and the boxes each total adds.
    przeliczTabele(ctx,
                   {{{39, 40, 41, 42},
                     {47, 48, 49, 50},
                     {53, 54, 55, 56},
                     {58, 59, 60, 61},
                     {63, 64, 65, 66},
                     {68, 69, 70, 71},
                     {73, 74, 75, 76}},
                    44,
                    45,
                    {78, 79, 80, 81},
                    {{39, 44, 47, 53, 58, 63, 68, 73},
                     {40, 48, 54, 59, 64, 69, 74},
                     {41, 45, 49, 52, 55, 60, 65, 70, 75},
                     {43, 46, 51, 57, 62, 67, 72, 77}}});

    if (joint) {
        przeliczTabele(ctx,
                       {{{82, 83, 84, 85},
                         {90, 91, 92, 93},
                         {96, 97, 98, 99},
                         {101, 102, 103, 104},
                         {106, 107, 108, 109},
                         {111, 112, 113, 114},
                         {116, 117, 118, 119}},
                        87,
                        88,
                        {121, 122, 123, 124},
                        {{82, 87, 90, 96, 101, 106, 111, 116},
                         {83, 91, 97, 102, 107, 112, 117},
                         {84, 88, 92, 95, 98, 103, 108, 113, 118},
                         {86, 89, 94, 100, 105, 110, 115, 120}}});
    } else {
        // The marks get the unchecked text instead of an empty one, hence two calls. This must
        // happen before the sums below, many of which add the spouse's boxes whatever the method.
        WypelnijPola(ctx, PolaCzyszczoneMalzonka_PIT36());
        WypelnijPola(ctx, ZnacznikiMalzonka_PIT36(), UncheckedText());
    }

    // Income after exempt income, losses and contributions.
    const Amount limitA = SumOfFields(ctx, {80, 125}) - SumOfFields(ctx, {129, 131});
    AddMessageIf(ctx, FieldAmount(ctx, 133) > limitA, C3, FormatPlain(ctx, limitA));
    WriteAmount(ctx, 135, SumOfFields(ctx, {80, 125}) - SumOfFields(ctx, {129, 131, 133}));
    AddMessageIf(ctx, SumOfFields(ctx, {129, 131, 133}) > SumOfFields(ctx, {80, 125}), C5);
    if (joint) {
        // The same test on the spouse's boxes. It is skipped for other methods, for which p136 has
        // been cleared above.
        const Amount limitB = SumOfFields(ctx, {123, 126}) - SumOfFields(ctx, {130, 132});
        AddMessageIf(ctx, FieldAmount(ctx, 134) > limitB, C4, FormatPlain(ctx, limitB));
        WriteAmount(ctx, 136, SumOfFields(ctx, {123, 126}) - SumOfFields(ctx, {130, 132, 134}));
        AddMessageIf(ctx, SumOfFields(ctx, {130, 132, 134}) > SumOfFields(ctx, {123, 126}), C6);
    }

    // Deductions from income.
    AddMessageIf(ctx, FieldAmount(ctx, 137) > FieldAmount(ctx, 135), C7,
                 FormatPlain(ctx, FieldAmount(ctx, 135)));
    // Each spouse's deduction is held against that spouse's own income; one cannot use what the
    // other has left.
    if (joint)
        AddMessageIf(ctx, FieldAmount(ctx, 138) > FieldAmount(ctx, 136), C8,
                     FormatPlain(ctx, FieldAmount(ctx, 136)));
    {
        // The loan interest in p139 is one box for both spouses, but its limit comes from the
        // taxpayer's income. With 30 000 in p135, 5000 in p137 and, when joint, 2000 in p138, it
        // is 23 000.
        const Amount limit = FieldAmount(ctx, 135) - FieldAmount(ctx, 137) -
            (joint ? FieldAmount(ctx, 138) : Amount());
        AddMessageIf(ctx, FieldAmount(ctx, 139) > limit, joint ? C10 : C9, FormatPlain(ctx, limit));
    }
    {
        // p139 is already taken off here, so the order of the checks follows the order in which
        // the deductions use up the income.
        const Amount limit = FieldAmount(ctx, 135) - SumOfFields(ctx, {137, 139});
        AddMessageIf(ctx, FieldAmount(ctx, 140) > limit, C11, FormatPlain(ctx, limit));
    }
    if (joint) {
        const Amount limit = FieldAmount(ctx, 136) - SumOfFields(ctx, {138, 139});
        AddMessageIf(ctx, FieldAmount(ctx, 141) > limit, C12, FormatPlain(ctx, limit));
    }
    // These limits take p143 as the previous recalculation left it; it is recomputed below.
    {
        const Amount limit = FieldAmount(ctx, 135) - SumOfFields(ctx, {137, 139, 143});
        // The test for zero matters when the limit is negative: with a limit of -100 an empty
        // claim of 0 would exceed it and bring up a message about a box the taxpayer did not use.
        AddMessageIf(ctx, FieldAmount(ctx, 145) > limit && !FieldAmount(ctx, 145).isZero(), C13,
                     FormatPlain(ctx, limit));
    }
    if (joint) {
        const Amount limit = FieldAmount(ctx, 136) - SumOfFields(ctx, {138, 139, 143});
        AddMessageIf(ctx, FieldAmount(ctx, 146) > limit && !FieldAmount(ctx, 146).isZero(), C14,
                     FormatPlain(ctx, limit));
    }
    {
        // p147 is tested against the same limit as p145, each on its own; C17 below looks at
        // several deductions together.
        const Amount limit = FieldAmount(ctx, 135) - SumOfFields(ctx, {137, 139, 143});
        AddMessageIf(ctx, FieldAmount(ctx, 147) > limit && !FieldAmount(ctx, 147).isZero(), C15,
                     FormatPlain(ctx, limit));
    }
    if (joint) {
        const Amount limit = FieldAmount(ctx, 136) - SumOfFields(ctx, {138, 139, 143});
        AddMessageIf(ctx, FieldAmount(ctx, 148) > limit && !FieldAmount(ctx, 148).isZero(), C16,
                     FormatPlain(ctx, limit));
    }
    AddMessageIf(ctx, SumOfFields(ctx, {137, 140, 145, 147}) > FieldAmount(ctx, 135), C17);
    if (joint)
        AddMessageIf(ctx, SumOfFields(ctx, {138, 141, 146, 148}) > FieldAmount(ctx, 136), C18);

    // The relief in p142 is shared: it may use what remains of both incomes after the five listed
    // deductions, and never less than 0. With 60 000 and 20 000 of income and 10 000 deducted, a
    // relief of 75 000 is cut to 70 000.
    WriteAmount(ctx, 143,
                UlgaWykorzystana(FieldAmount(ctx, 142),
                                 SumOfFields(ctx, {135, 136}) -
                                     SumOfFields(ctx, {137, 138, 139, 140, 141})));
    // The part of the relief that found no income to reduce, 5000 in that example.
    WriteAmount(ctx, 144, FieldAmount(ctx, 142) - FieldAmount(ctx, 143));
    // Needs the p143 written just above. p151 and p152 are added back after the deductions, so
    // they raise the base and do not widen any limit.
    WriteAmount(ctx, 161,
                SumOfFields(ctx, {135, 136}) -
                    SumOfFields(ctx, {137, 138, 139, 140, 141, 143, 145, 146, 147, 148}) +
                    SumOfFields(ctx, {151, 152}));
    // Every method except Individual, including None, taxes half the income here and doubles the
    // tax at p165. A joint 100 000 gives 50 000, tax of 10 397.28 and 20 794.56 in all, against 27
    // 992.48 for one person.
    ZapiszPole(ctx, FieldName(164),
               FormatWholeZloty(ctx,
                                method == TaxationMethod::Individual
                                    ? FieldAmount(ctx, 161)
                                    : FieldAmount(ctx, 161).scaled(1, 2)));

    // Tax; with foreign income the rate is the one of the income including it.
    Amount tax;
    // p164 is read back in whole złoty, so the scale is applied to the base the form shows. Either
    // spouse's foreign income is enough to leave this branch.
    if (FieldAmount(ctx, 162).isZero() && FieldAmount(ctx, 163).isZero()) {
        tax = PodatekWgSkali(FieldAmount(ctx, 164));
    } else {
        // Foreign income raises the rate but is not taxed itself. With 40 000 in p161 and 10 000
        // in p162 for one person, the base is 50 000, its tax 10 397.28 and the rate 0.2079, so
        // the tax is 8316.00 instead of 7397.28.
        const Amount base =
            (method == TaxationMethod::Individual ? SumOfFields(ctx, {161, 162})
                                                  : SumOfFields(ctx, {161, 162, 163}).scaled(1, 2))
                .roundedToZloty();
        // The halving has to match the one used for p164, because the rate is applied to that box.
        const Amount rate = progressionRate(PodatekWgSkali(base), base);
        tax = FieldAmount(ctx, 164).times(rate);
    }
    // Undoes the halving of the base. The test must stay the same as the one for p164, or the tax
    // would come out at half or double.
    WriteAmount(ctx, 165, method == TaxationMethod::Individual ? tax : tax + tax);

    // Amounts taken off in p167 and p168 can bring the tax down to 0 but not below, so the limits
    // that follow start from a tax that is never negative.
    WriteAmount(ctx, 169,
                Amount::max(Amount(), SumOfFields(ctx, {165, 166}) - SumOfFields(ctx, {167, 168})));

    const Amount health = joint ? SumOfFields(ctx, {170, 171}) : FieldAmount(ctx, 170);
    // C20 covers two boxes, so no single correction can be offered; C19 concerns p170 alone and
    // carries the whole tax as its limit.
    if (joint)
        AddMessageIf(ctx, health > FieldAmount(ctx, 169), C20);
    else
        AddMessageIf(ctx, health > FieldAmount(ctx, 169), C19,
                     FormatPlain(ctx, FieldAmount(ctx, 169)));
    {
        // p171 is subtracted for every method; outside a joint return it was emptied at the start.
        const Amount limit = FieldAmount(ctx, 169) - SumOfFields(ctx, {170, 171});
        const Amount deductions = joint ? SumOfFields(ctx, {172, 173}) : FieldAmount(ctx, 172);
        if (joint)
            AddMessageIf(ctx, deductions > limit, C22);
        else
            AddMessageIf(ctx, deductions > limit, C21, FormatPlain(ctx, limit));
    }

    {
        // The relief in p174 comes after contributions and other deductions and takes only what
        // they leave. With 300 left and 500 claimed, p175 gets 300, p176 keeps 200 and p177
        // becomes 0.
        const Amount available = FieldAmount(ctx, 169) - SumOfFields(ctx, {170, 171, 172, 173});
        WriteAmount(ctx, 175,
                    FieldAmount(ctx, 174) <= available ? FieldAmount(ctx, 174) : available);
    }
    WriteAmount(ctx, 176, FieldAmount(ctx, 174) - FieldAmount(ctx, 175));
    AddMessageIf(ctx, SumOfFields(ctx, {170, 171, 172, 173}) > FieldAmount(ctx, 169), C23);
    // Must follow p175, which is one of the amounts subtracted.
    WriteAmount(ctx, 177, FieldAmount(ctx, 169) - SumOfFields(ctx, {170, 171, 172, 173, 175}));
    // The tax due is stored in tens of grosze, and the 1 % check and both settlements below start
    // from that stored amount.
    ZapiszPole(ctx, FieldName(180), FormatTensOfGrosze(ctx, SumOfFields(ctx, {177, 178, 179})));
    // Two limits with a message each: C24 for more than the whole of p180 and C25 for more than 1
    // % of it.
    CheckOnePercent(ctx, 181, 180, C24, C25);
    WriteAmount(ctx, 182, FieldAmount(ctx, 180) - FieldAmount(ctx, 181));
    // Brings together the advances: the table totals p81 and p124, and p127 and p128. It has to
    // run after the tables have filled the first two.
    WriteAmount(ctx, 183, SumOfFields(ctx, {81, 124, 127, 128}));

    // Compares the tax with the advances due. The sign picks the box and the other gets zero, so a
    // result from an earlier run cannot linger.
    const Amount difference = FieldAmount(ctx, 182) - FieldAmount(ctx, 183);
    if (difference >= Amount()) {
        WriteAmount(ctx, 184, difference);
        ZapiszPole(ctx, FieldName(185), ZeroAmountText());
    } else {
        ZapiszPole(ctx, FieldName(184), ZeroAmountText());
        WriteAmount(ctx, 185, -difference);
    }
    // The same comparison with p186, which is read as entered and not computed here. With 1000 in
    // p182, 900 in p183 and 1100 in p186, p184 is 100 while p188 is also 100, so the two pairs can
    // point in opposite directions.
    const Amount settlement = FieldAmount(ctx, 182) - FieldAmount(ctx, 186);
    if (settlement >= Amount()) {
        WriteAmount(ctx, 187, settlement);
        ZapiszPole(ctx, FieldName(188), ZeroAmountText());
    } else {
        ZapiszPole(ctx, FieldName(187), ZeroAmountText());
        WriteAmount(ctx, 188, -settlement);
    }
}

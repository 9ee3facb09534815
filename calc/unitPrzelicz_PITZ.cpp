/*
 * Recalculates a form in two blocks. The first, p6 to p22, is computed from three rows or emptied
 * altogether, depending on the main return; the second, p23 to p35, is always computed and takes
 * nothing from the first. Each step reads fields stored by earlier ones in the current section, so
 * both the order of the lines and the prior section choice matter.
 */
#include "unitPrzelicz_PITZ.h"

#include "calc/helpers.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

using namespace Qt::StringLiterals;

namespace {

// Has to agree with the number ZeznanieZbioru() returns for this return.
constexpr int Pit36L = 2;

Amount kwota(const char *field)
{
    return CzytajKwote(QLatin1String(field));
}

void zapisz(const char *field, Amount value)
{
    ZapiszPole(QLatin1String(field), FormatAmount(value));
}

void dochodLubStrata(const char *revenue, const char *cost, const char *income, const char *loss)
{
    DochodLubStrata(QLatin1String(revenue), QLatin1String(cost), QLatin1String(income),
                    QLatin1String(loss));
}

QStringList fieldList(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list.append(u'p' + QString::number(n));
    return list;
}

void recalculate()
{
    if (ZeznanieZbioru() == Pit36L) {
        WypelnijPola(PolaPITZ_B());
        WypelnijPola(PolaWynikowePITZ_B());
    } else {
        dochodLubStrata("p6", "p7", "p8", "p9");
        dochodLubStrata("p10", "p11", "p12", "p13");
        dochodLubStrata("p14", "p15", "p16", "p17");
        zapisz("p18", kwota("p6"));
        zapisz("p19", kwota("p7"));
        zapisz("p20", kwota("p12"));
        // The second and third rows are carried over by their results, not by revenue and cost;
        // their two losses are added together in p21.
        zapisz("p21", kwota("p13") + kwota("p17"));
        zapisz("p22", kwota("p16"));
    }

    dochodLubStrata("p23", "p24", "p25", "p26");
    // Exactly one side keeps the difference. With p26 = 1000 and p28 = 300, p29 is 700 and p30
    // zero; with p26 = 100 and p28 = 300, p29 is zero and p30 is 200, negated to be positive.
    // Equal amounts leave both at zero.
    const Amount remainingLoss = kwota("p26") - kwota("p28");
    if (remainingLoss > Amount()) {
        zapisz("p29", remainingLoss);
        ZapiszPole(u"p30"_s, ZeroAmountText());
    } else {
        ZapiszPole(u"p29"_s, ZeroAmountText());
        zapisz("p30", -remainingLoss);
    }
    // Needs p30 from the step above, and p34 then copies this sum.
    zapisz("p31", kwota("p25") + kwota("p30"));
    zapisz("p32", kwota("p23"));
    zapisz("p33", kwota("p24"));
    zapisz("p34", kwota("p31"));
    zapisz("p35", kwota("p29"));
}

} // namespace

// Entered fields of the first block. Together with the computed ones in PolaWynikowePITZ_B() they
// cover p6 to p22 without a gap, so emptying both clears the whole block.
const QStringList &PolaPITZ_B()
{
    static const QStringList fields = fieldList({6, 7, 10, 11, 14, 15});
    return fields;
}

const QStringList &PolaWynikowePITZ_B()
{
    static const QStringList fields = fieldList({8, 9, 12, 13, 16, 17, 18, 19, 20, 21, 22});
    return fields;
}

void Przelicz_PITZ(const QString &instanceName)
{
    SetBiezacaSekcja(instanceName);
    ResetMessageList();
    recalculate();
}

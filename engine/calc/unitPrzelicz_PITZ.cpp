/*
 * Computes the PIT/Z boxes in two parts. The first, p6 to p22, is emptied when the set's main
 * return is a PIT-36L and computed otherwise; the second, from p23 on, is computed in both cases.
 * Each part ends by copying its results into summary boxes, so the rows must be worked out before
 * them.
 */
#include "unitPrzelicz_PITZ.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/fieldvalues.h"

using namespace Qt::StringLiterals;

namespace {

Amount kwota(SetContext &ctx, const char *field)
{
    return CzytajKwote(ctx, QLatin1String(field));
}

void zapisz(SetContext &ctx, const char *field, Amount value)
{
    ZapiszPole(ctx, QLatin1String(field), FormatAmount(ctx, value));
}

void dochodLubStrata(SetContext &ctx, const char *revenue, const char *cost, const char *income,
                     const char *loss)
{
    DochodLubStrata(ctx, QLatin1String(revenue), QLatin1String(cost), QLatin1String(income),
                    QLatin1String(loss));
}

QStringList fieldList(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list.append(u'p' + QString::number(n));
    return list;
}

void recalculate(SetContext &ctx)
{
    if (ZeznanieZbioru(ctx) == MainReturn::PIT36L) {
        WypelnijPola(ctx, PolaPITZ_B());
        WypelnijPola(ctx, PolaWynikowePITZ_B());
    } else {
        dochodLubStrata(ctx, "p6", "p7", "p8", "p9");
        dochodLubStrata(ctx, "p10", "p11", "p12", "p13");
        dochodLubStrata(ctx, "p14", "p15", "p16", "p17");
        // The first row passes on its revenue and costs, while the other two pass on only their
        // result. Both losses share one box: 300 in p13 and 50 in p17 give 350 in p21.
        zapisz(ctx, "p18", kwota(ctx, "p6"));
        zapisz(ctx, "p19", kwota(ctx, "p7"));
        zapisz(ctx, "p20", kwota(ctx, "p12"));
        zapisz(ctx, "p21", kwota(ctx, "p13") + kwota(ctx, "p17"));
        zapisz(ctx, "p22", kwota(ctx, "p16"));
    }

    dochodLubStrata(ctx, "p23", "p24", "p25", "p26");
    // p28 is set against the loss. A loss of 1000 with p28 at 400 leaves 600 in p29; with p28 at
    // 1500 the loss is used up and the excess of 500 goes to p30.
    const Amount remainingLoss = kwota(ctx, "p26") - kwota(ctx, "p28");
    if (remainingLoss > Amount()) {
        zapisz(ctx, "p29", remainingLoss);
        ZapiszPole(ctx, u"p30"_s, ZeroAmountText());
    } else {
        ZapiszPole(ctx, u"p29"_s, ZeroAmountText());
        zapisz(ctx, "p30", -remainingLoss);
    }
    // The excess raises the income, so p30 must be settled first.
    zapisz(ctx, "p31", kwota(ctx, "p25") + kwota(ctx, "p30"));
    zapisz(ctx, "p32", kwota(ctx, "p23"));
    zapisz(ctx, "p33", kwota(ctx, "p24"));
    zapisz(ctx, "p34", kwota(ctx, "p31"));
    zapisz(ctx, "p35", kwota(ctx, "p29"));
}

} // namespace

const QStringList &PolaPITZ_B()
{
    static const QStringList fields = fieldList({6, 7, 10, 11, 14, 15});
    return fields;
}

const QStringList &PolaWynikowePITZ_B()
{
    // These boxes are emptied together with the entries they come from, so no old result remains
    // under a PIT-36L.
    static const QStringList fields = fieldList({8, 9, 12, 13, 16, 17, 18, 19, 20, 21, 22});
    return fields;
}

void Przelicz_PITZ(SetContext &ctx, const QString &instanceName)
{
    BeginEntry(ctx, instanceName);
    recalculate(ctx);
}

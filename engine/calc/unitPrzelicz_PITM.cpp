/*
 * Computes one parent's PIT/M section: the children's income by source, the column totals, and the
 * part of them this parent reports. Rows are computed first, because the totals in p24 to p27 read
 * them, and p29 and p30 are derived from those totals last.
 */
#include "unitPrzelicz_PITM.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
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

QStringList fields(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QLatin1String(name));
    return list;
}

const QString M1a =
    u"<color=clRed><b>PIT/M, Poz.28. Prawo pobierania pożytków z dochodu dzieci przysługuje "
    "(zaznaczyć właściwy kwadrat)</b> (<link=PITMa#P28>POKAŻ >>></link>)<br><br>"_s;
// A show link would open the taxpayer's copy, so the spouse's message has none.
const QString M1b =
    u"<color=clRed><b>PIT/M, Poz.28. Prawo pobierania pożytków z dochodu dzieci przysługuje "
    "(zaznaczyć właściwy kwadrat)</b> <br>"_s;

void recalculate(SetContext &ctx, const QString &instanceName)
{
    // This source has no cost box: p6 goes into the total p24 and p7 into p26, so both must hold
    // the amount before the sums run.
    CopyField(ctx, u"p6"_s, u"p7"_s);

    DochodLubStrata(ctx, u"p9"_s, u"p10"_s, u"p11"_s, u"p12"_s);
    DochodLubStrata(ctx, u"p14"_s, u"p15"_s, u"p16"_s, u"p17"_s);
    DochodLubStrata(ctx, u"p19"_s, u"p20"_s, u"p21"_s, u"p22"_s);

    // The last box of each row above (p12, p17 and p22) enters none of the four totals, so a loss
    // in one source does not lower the income of another.
    SumaPol(ctx, fields({"p6", "p9", "p14", "p19"}), u"p24"_s);
    SumaPol(ctx, fields({"p10", "p15", "p20"}), u"p25"_s);
    SumaPol(ctx, fields({"p7", "p11", "p16", "p21"}), u"p26"_s);
    SumaPol(ctx, fields({"p8", "p13", "p18", "p23"}), u"p27"_s);

    const bool oneParent = IsChecked(CzytajPole(ctx, u"p28b"_s, {}));
    const bool bothParents = IsChecked(CzytajPole(ctx, u"p28a"_s, {}));
    // Halves apply only when p28a alone is ticked: 8000 in p26 then gives 4000 in p29. If both
    // boxes are ticked, p28b wins and the full amount is kept.
    if (!oneParent && bothParents) {
        zapisz(ctx, "p29", kwota(ctx, "p26").scaled(1, 2));
        zapisz(ctx, "p30", kwota(ctx, "p27").scaled(1, 2));
        return;
    }
    zapisz(ctx, "p29", kwota(ctx, "p26"));
    zapisz(ctx, "p30", kwota(ctx, "p27"));
    // With neither box ticked the full amounts are still written, and the message asks for the
    // choice. An underscore in the name marks the spouse's copy.
    if (!oneParent && !bothParents)
        ctx.MessageList().add(instanceName.contains(u'_') ? M1b : M1a);
}

} // namespace

void Przelicz_PITM(SetContext &ctx, const QString &instanceName)
{
    BeginEntry(ctx, instanceName);
    recalculate(ctx, instanceName);
}

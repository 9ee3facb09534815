/*
 * Recalculates one form instance from the amounts entered in it. Three rows are first resolved
 * into their result fields, then four column totals are summed, and finally p26 and p27 pass to
 * p29 and p30, whole or halved according to the two boxes of item 28. The field helpers get no
 * instance name, so the section has to be selected before recalculate() runs.
 */
#include "unitPrzelicz_PITM.h"

#include "calc/helpers.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

using namespace Qt::StringLiterals;

namespace {

Amount kwota(const char *field)
{
    return CzytajKwote(QLatin1String(field));
}

void zapisz(const char *field, Amount value)
{
    ZapiszPole(QLatin1String(field), FormatAmount(value));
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

void recalculate(const QString &instanceName)
{
    // The text is copied as it stands; p7 must be filled before the p26 total, which includes it.
    ZapiszPole(u"p7"_s, CzytajPole(u"p6"_s, {}));

    DochodLubStrata(u"p9"_s, u"p10"_s, u"p11"_s, u"p12"_s);
    DochodLubStrata(u"p14"_s, u"p15"_s, u"p16"_s, u"p17"_s);
    DochodLubStrata(u"p19"_s, u"p20"_s, u"p21"_s, u"p22"_s);

    // The last fields of the three rows, p12, p17 and p22, enter no total.
    SumaPol(fields({"p6", "p9", "p14", "p19"}), u"p24"_s);
    SumaPol(fields({"p10", "p15", "p20"}), u"p25"_s);
    SumaPol(fields({"p7", "p11", "p16", "p21"}), u"p26"_s);
    SumaPol(fields({"p8", "p13", "p18", "p23"}), u"p27"_s);

    const bool oneParent = IsChecked(CzytajPole(u"p28b"_s, {}));
    const bool bothParents = IsChecked(CzytajPole(u"p28a"_s, {}));
    // Only p28a alone halves: p26 of 1000.00 gives p29 of 500.00. With both boxes ticked p28b wins
    // and the whole amounts pass.
    if (!oneParent && bothParents) {
        zapisz("p29", kwota("p26").scaled(1, 2));
        zapisz("p30", kwota("p27").scaled(1, 2));
        return;
    }
    zapisz("p29", kwota("p26"));
    zapisz("p30", kwota("p27"));
    // With neither box ticked the whole amounts are already written and a message is added too.
    if (!oneParent && !bothParents)
        AddMessage(instanceName.contains(u'_') ? M1b : M1a);
}

} // namespace

void Przelicz_PITM(const QString &instanceName)
{
    SetBiezacaSekcja(instanceName);
    ResetMessageList();
    recalculate(instanceName);
}

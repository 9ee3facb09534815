#include "unitPrzelicz_PITM.h"

#include "calc/helpers.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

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

const QString M1a = QStringLiteral(
    "<color=clRed><b>PIT/M, Poz.28. Prawo pobierania pożytków z dochodu dzieci przysługuje "
    "(zaznaczyć właściwy kwadrat)</b> (<link=PITMa#P28>POKAŻ >>></link>)<br><br>");
// A show link would open the taxpayer's copy, so the spouse's message has none.
const QString M1b = QStringLiteral(
    "<color=clRed><b>PIT/M, Poz.28. Prawo pobierania pożytków z dochodu dzieci przysługuje "
    "(zaznaczyć właściwy kwadrat)</b> <br>");

void recalculate(const QString &instanceName)
{
    ZapiszPole(QStringLiteral("p7"), CzytajPole(QStringLiteral("p6"), {}));

    DochodLubStrata(QStringLiteral("p9"), QStringLiteral("p10"), QStringLiteral("p11"),
                    QStringLiteral("p12"));
    DochodLubStrata(QStringLiteral("p14"), QStringLiteral("p15"), QStringLiteral("p16"),
                    QStringLiteral("p17"));
    DochodLubStrata(QStringLiteral("p19"), QStringLiteral("p20"), QStringLiteral("p21"),
                    QStringLiteral("p22"));

    SumaPol(fields({"p6", "p9", "p14", "p19"}), QStringLiteral("p24"));
    SumaPol(fields({"p10", "p15", "p20"}), QStringLiteral("p25"));
    SumaPol(fields({"p7", "p11", "p16", "p21"}), QStringLiteral("p26"));
    SumaPol(fields({"p8", "p13", "p18", "p23"}), QStringLiteral("p27"));

    const bool oneParent = IsChecked(CzytajPole(QStringLiteral("p28b"), {}));
    const bool bothParents = IsChecked(CzytajPole(QStringLiteral("p28a"), {}));
    if (!oneParent && bothParents) {
        zapisz("p29", kwota("p26").scaled(1, 2));
        zapisz("p30", kwota("p27").scaled(1, 2));
        return;
    }
    zapisz("p29", kwota("p26"));
    zapisz("p30", kwota("p27"));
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

/*
 * Checks the PIT-2K form: its one comparison tests field 33 against field 32 and leaves both as
 * they are. The entry selects the instance and clears the messages before the check runs.
 */
#include "unitPrzelicz_PIT2K.h"

#include "calc/helpers.h"
#include "forms/fieldvalues.h"
#include "rules/messagelist.h"

using namespace Qt::StringLiterals;

namespace {

const QString K1 =
    u"<color=clRed><b>PIT-2K, Poz.33.</b><br><color=clNavy>Kwota z poz.33 nie może przekroczyć "
    "kwoty z poz.32 (<link=popraw#%s#PIT2Ka#P33>POPRAW</link>, <link=PIT2Ka#P33>POKAŻ >>></link>)"
    "<br><br>"_s;

void recalculate()
{
    // Method 2 keeps the spouse's data; with another method the listed spouse fields go to
    // WypelnijPola().
    if (SposobOpodatkowania() != 2)
        WypelnijPola(PolaMalzonka_PIT2K());
    const Amount total = CzytajKwote(u"p32"_s);
    if (CzytajKwote(u"p33"_s) > total)
        AddMessage(K1, FormatPlain(total));
}

} // namespace

const QStringList &PolaMalzonka_PIT2K()
{
    static const QStringList fields = QStringList{u"p2"_s} + FieldRange(15, 26);
    return fields;
}

void Przelicz_PIT2K(const QString &instanceName)
{
    SetBiezacaSekcja(instanceName);
    ResetMessageList();
    recalculate();
}

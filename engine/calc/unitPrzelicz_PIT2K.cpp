/*
 * Empties the spouse's boxes when the set's main return is not joint, then checks p33 against p32.
 * The taxation method comes from the main return, while both amounts come from the PIT-2K section.
 */
#include "unitPrzelicz_PIT2K.h"

#include "engine/calc/entrystart.h"
#include "engine/calc/helpers.h"
#include "engine/forms/fieldvalues.h"

using namespace Qt::StringLiterals;

namespace {

const QString K1 =
    u"<color=clRed><b>PIT-2K, Poz.33.</b><br><color=clNavy>Kwota z poz.33 nie może przekroczyć "
    "kwoty z poz.32 (<link=popraw#%s#PIT2Ka#P33>POPRAW</link>, <link=PIT2Ka#P33>POKAŻ >>></link>)"
    "<br><br>"_s;

void recalculate(SetContext &ctx)
{
    if (SposobOpodatkowania(ctx) != TaxationMethod::JointWithSpouse)
        WypelnijPola(ctx, PolaMalzonka_PIT2K());
    // p32 is taken as entered, and the same value serves as the limit and as the correction
    // offered in the message. An equal p33 passes.
    const Amount total = CzytajKwote(ctx, u"p32"_s);
    if (CzytajKwote(ctx, u"p33"_s) > total)
        ctx.MessageList().add(K1, FormatPlain(ctx, total));
}

} // namespace

const QStringList &PolaMalzonka_PIT2K()
{
    static const QStringList fields = QStringList{u"p2"_s} + FieldRange(15, 26);
    return fields;
}

void Przelicz_PIT2K(SetContext &ctx, const QString &instanceName)
{
    BeginEntry(ctx, instanceName);
    recalculate(ctx);
}

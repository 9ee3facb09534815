/*
 * Starts a recalculation and makes checks whose results gather as messages in the context.
 * BeginEntry must run before any check, since its reset would drop messages already added. A
 * failed check does not stop the run.
 */
#include "entrystart.h"

#include "engine/calc/helpers.h"
#include "engine/forms/fieldvalues.h"

using namespace Qt::StringLiterals;

void BeginEntry(SetContext &ctx, const QString &instanceName)
{
    ctx.SetBiezacaSekcja(instanceName);
    ctx.MessageList().reset();
}

TaxationMethod BeginReturnWithMethod(SetContext &ctx, const QString &instanceName,
                                     const QString &noMethod, const QString &noPurpose)
{
    BeginEntry(ctx, instanceName);

    const TaxationMethod method = SposobOpodatkowania(ctx);
    AddMessageIf(ctx, method == TaxationMethod::None, noMethod);
    AddMessageIf(
        ctx, !IsChecked(CzytajPole(ctx, u"p8a"_s, {})) && !IsChecked(CzytajPole(ctx, u"p8b"_s, {})),
        noPurpose);

    if (method == TaxationMethod::JointWithSpouse) {
        // First name and date of birth are the spouse's own and are never taken over.
        for (int number : {21, 24, 25, 26, 27, 28, 29, 30, 31, 32}) {
            // The taxpayer's box lies 12 below the spouse's: p21 takes p9, p32 takes p20. A box
            // already filled is kept.
            if (CzytajPole(ctx, FieldName(number), {}).isEmpty())
                CopyField(ctx, FieldName(number - 12), FieldName(number));
        }
    }
    return method;
}

void AddMessageIf(SetContext &ctx, bool failed, const QString &message, const QString &value)
{
    if (failed)
        ctx.MessageList().add(message, value);
}

void CheckOnePercent(SetContext &ctx, int reduction, int taxDue, const QString &overTax,
                     const QString &overOnePercent)
{
    const Amount given = FieldAmount(ctx, reduction);
    const Amount tax = FieldAmount(ctx, taxDue);
    // At most one message is raised: 1200 given against a tax of 1000 reports only overTax, with
    // 1000. Equal amounts, or an empty overTax, go on to the 1 % check.
    if (!overTax.isEmpty() && given > tax) {
        ctx.MessageList().add(overTax, FormatPlain(ctx, tax));
        return;
    }
    const Amount onePercent = JedenProcentPodatku(tax);
    AddMessageIf(ctx, given > onePercent, overOnePercent, FormatPlain(ctx, onePercent));
}

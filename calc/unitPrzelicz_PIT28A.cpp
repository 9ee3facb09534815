/*
 * Selects the form instance and clears its message list, without computing any field.
 */
#include "unitPrzelicz_PIT28A.h"

#include "forms/setcontext.h"

#include "forms/fieldvalues.h"

void Przelicz_PIT28A(SetContext &ctx, const QString &instanceName)
{
    ctx.SetBiezacaSekcja(instanceName);
    ctx.MessageList().reset();
}

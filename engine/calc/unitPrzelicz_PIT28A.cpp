/*
 * Selects the form's section through BeginEntry and calculates nothing further.
 */
#include "unitPrzelicz_PIT28A.h"

#include "engine/calc/entrystart.h"

void Przelicz_PIT28A(SetContext &ctx, const QString &instanceName)
{
    BeginEntry(ctx, instanceName);
}

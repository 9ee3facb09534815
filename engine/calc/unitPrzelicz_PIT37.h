#pragma once

#include <QString>

class SetContext;

// Recomputes every derived box of a PIT-37 return stored in section instanceName ("PIT37a") and
// fills the message list with the return's checks.
void Przelicz_PIT37(SetContext &ctx, const QString &instanceName);

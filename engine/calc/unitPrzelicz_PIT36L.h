#pragma once

#include <QString>

class SetContext;

// Recomputes every derived box of a PIT-36L return stored in section instanceName ("PIT36La")
// and fills the message list with the return's checks.
void Przelicz_PIT36L(SetContext &ctx, const QString &instanceName);

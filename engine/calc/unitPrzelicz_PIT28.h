#pragma once

#include <QString>

class SetContext;
#include <QStringList>

// Recomputes every derived box of a PIT-28 return stored in section instanceName ("PIT28a") and
// fills the message list with the return's checks.
void Przelicz_PIT28(SetContext &ctx, const QString &instanceName);

// The payment boxes emptied (and locked by the main window) while p107a is marked.
const QStringList &PolaWplatPIT28();
// The computed payment boxes emptied with them.
const QStringList &PolaWynikoweWplatPIT28();

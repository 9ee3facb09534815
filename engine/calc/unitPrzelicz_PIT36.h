#pragma once

#include <QString>

class SetContext;
#include <QStringList>

// Recomputes every derived box of a PIT-36 return stored in section instanceName ("PIT36a") and
// fills the message list with the return's checks.
void Przelicz_PIT36(SetContext &ctx, const QString &instanceName);

// The spouse boxes the main window locks when the return is not joint.
const QStringList &PolaMalzonka_PIT36();
// The spouse boxes this entry empties when the return is not joint.
const QStringList &PolaCzyszczoneMalzonka_PIT36();
// The spouse's statement check boxes, unmarked when the return is not joint.
const QStringList &ZnacznikiMalzonka_PIT36();

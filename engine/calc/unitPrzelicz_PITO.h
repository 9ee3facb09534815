#pragma once

#include <QString>

class SetContext;
#include <QStringList>

// PIT/O, deductions from income and from tax: recomputes section "PITOa" and checks its totals
// against the set's main return.
void Przelicz_PITO(SetContext &ctx, const QString &instanceName);

// The spouse's input boxes (read-only when the return is not joint) and computed boxes.
const QStringList &PolaMalzonka_PITO();
const QStringList &PolaWynikoweMalzonka_PITO();

#pragma once

#include <QString>

class SetContext;
#include <QStringList>

// PIT/Z, business income under the art. 44 exemption: recomputes section "PITZa".
void Przelicz_PITZ(SetContext &ctx, const QString &instanceName);

// Part B (the PIT/B totals), emptied under a PIT-36L return: its inputs (read-only then) and its
// computed boxes.
const QStringList &PolaPITZ_B();
const QStringList &PolaWynikowePITZ_B();

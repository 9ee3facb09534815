#pragma once

#include <QString>

class SetContext;
#include <QStringList>

// PIT/D, the housing reliefs: recomputes section "PITDa" and runs its checks.
void Przelicz_PITD(SetContext &ctx, const QString &instanceName);

// The spouse boxes of PIT/D, emptied when the return is not joint.
const QStringList &PolaMalzonka_PITD();

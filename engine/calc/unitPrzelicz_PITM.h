#pragma once

#include <QString>

class SetContext;

// PIT/M, income of minor children: recomputes "PITMa" (the taxpayer's) or "PITMa_M" (the
// spouse's) and checks that the right to the children's income is stated.
void Przelicz_PITM(SetContext &ctx, const QString &instanceName);

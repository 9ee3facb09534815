#pragma once

#include <QString>

class SetContext;

// PIT/B, business and partnership income: recomputes the copy instanceName ("PITBa", "PITBa_2")
// and writes each person's totals over all copies into one copy of that person.
void Przelicz_PITB(SetContext &ctx, const QString &instanceName);

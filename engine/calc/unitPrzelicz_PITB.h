#pragma once

#include <QString>

class SetContext;

// PIT/B, business and partnership income: recomputes the copy instanceName ("PITBa", "PITBa_2")
// and writes each person's totals over all copies into one copy of that person.
void Przelicz_PITB(SetContext &ctx, const QString &instanceName);

// The two halves of Przelicz_PITB, so that a run over every copy gathers the totals once instead
// of once per copy. The copy's own boxes and its checks; the message list holds its messages.
void RecalculatePitBCopy(SetContext &ctx, const QString &instanceName);
// Part D of every copy from the totals of all copies, the persons named as when instanceName was
// recalculated. Adds no message.
void GatherPitBTotals(SetContext &ctx, const QString &instanceName);
// Empties part D of every copy, as the first gathering of a run does before the later copies'
// own boxes are written.
void ClearPitBTotals(SetContext &ctx);

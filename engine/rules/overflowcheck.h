#pragma once

#include <QSet>
#include <QString>

class SetContext;

// Adds a message, with a link to its box, for every box of the form instance ("PIT36a",
// "PITBa_2", "PITMa_M") whose stored value cannot be shown whole in the box even in the narrow
// face at the readable floor: the page draws such an amount across the box's edge and such a text
// cut with "…", both with a red corner, and the message says why. An amount box whose text the
// check has already named as no amount ("PIT28A#P19" in namedAsNoAmount) is left out.
void AddOverflowMessages(SetContext &ctx, const QString &instanceName,
                         const QSet<QString> &namedAsNoAmount = {});

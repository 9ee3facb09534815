#pragma once

#include <QString>
#include <QStringView>

// The four kinds of set, by the main return a set is made for. The values are the codes the
// kinds have always had, so that a kind still reads the same where it is shown as a number.
enum class SetKind { None = 0, PIT28 = 28, PIT36 = 36, PIT36L = 136, PIT37 = 37 };

// The name a set file stores in [MAIN] "PIT" ("PIT28", ...); empty for None.
QString SetKindName(SetKind kind);
// The kind of a stored name, exact and case-sensitive; None for anything else.
SetKind SetKindFromName(QStringView name);

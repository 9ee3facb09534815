#pragma once

#include <QString>
#include <QStringView>

// The four kinds of set, by the main return a set is made for. The values keep the numeric codes
// the kinds are known by; a set file stores the name, never the number.
enum class SetKind { None = 0, PIT28 = 28, PIT36 = 36, PIT36L = 136, PIT37 = 37 };

// The taxation method of a PIT-36 or PIT-37: which of the boxes p6a, p6b, p6c is marked. The
// values are the box numbers a user picks, as the command line takes them.
enum class TaxationMethod { None = 0, Individual = 1, JointWithSpouse = 2, SingleParent = 3 };

// The name a set file stores in [MAIN] "PIT" ("PIT28", ...); empty for None.
QString SetKindName(SetKind kind);
// The kind of a stored name, exact and case-sensitive; None for anything else.
SetKind SetKindFromName(QStringView name);

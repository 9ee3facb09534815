#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the thirty pages do differently while they are filled in: each page's click handler, its
// check-box groups, its Tab range and order, whether Tab stores the edit before it moves on,
// which identification its store spreads, and whether it lets go of its editor when another
// window becomes active. The last three are the form's: they are read from its row of the
// catalogue's form kinds.

struct PageBehaviour
{
    const char16_t *page; // "PIT37a"
    const char16_t *clickHandler; // bound to every field of the page; empty for PIT2Kb
    // Check boxes of which at most one is ticked: "prefix:letters" joined by ';' ("p6:abc;p8:ab").
    const char16_t *groups;
    // Check boxes that look like a group on the sheet but toggle alone, joined by ','.
    const char16_t *independentBoxes;
    int tabLow; // lowest and highest box number Tab tries; 0, 0 on a page without fields
    int tabHigh;
    bool commitFirst; // Tab ends the edit before it looks for the next box
    int spreadIndex; // the identification a store spreads (a position of NazwyGlowne), or -1
    bool deactivates; // the page hides its editor and its highlighting when it is left
};

// The row of a page, or nullptr for a name that is not one of the thirty pages.
const PageBehaviour *FindPageBehaviour(QStringView pageName);

// The other boxes of the group a check box belongs to on its page; empty when it toggles alone.
QStringList CheckBoxGroupMates(QStringView pageName, const QString &fieldName);
QStringList IndependentBoxes(QStringView pageName);

// The number Tab starts from: the box name without its leading letter, 0 when the rest is not a
// whole number ("p6a" gives 0, so such boxes are never reached by Tab either).
int TabNumberOf(const QString &fieldName);

// The box numbers Tab tries from n, forward or backward (Shift+Tab), in order, within the page's
// range and with its special orders and skipped boxes; the page takes the first one that exists
// and is open for entry.
QList<int> TabCandidates(QStringView pageName, int n, bool backward);

// The order in which the keyboard goes through the boxes of a page, check boxes included: the
// box numbers as Tab tries them forward from the page's lowest (with its special orders), each
// number's plain box before its lettered ones ("p6a", "p6b"). fieldNames are the page's boxes;
// the result holds those of them that the order reaches.
QStringList PageTabOrder(QStringView pageName, const QStringList &fieldNames);

// The box of a page that holds the tax year ("Rok"), empty when the page has none. A year is
// typed as four digits.
QString YearBoxOf(QStringView pageName);

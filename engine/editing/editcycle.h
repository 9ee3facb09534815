#pragma once

// One edit of a form on a context's set, the same for the window program and zeznik-cli: the
// boxes of a page are stored into the form's section, the form is recalculated and checked, the
// identification the page carries goes to the set's other stored forms, and what a page shows
// afterwards (the check's messages, the boxes their show links name, the "i" markers of its
// rules) is given back as data for the caller to render. Nothing here knows of windows.

#include "engine/messages/messagelist.h"
#include "engine/rules/checks.h"
#include "engine/rules/pagemarkers.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SetContext;

// The steps of one edit, in the order they run.
enum class EditStep : unsigned {
    Store = 0x1, // the page's boxes into the form's section
    Recalculate = 0x2, // the form kind's entry: computed boxes and the check's messages
    SpreadIdentification = 0x4, // the identification of the page's form to the other forms
};
Q_DECLARE_FLAGS(EditSteps, EditStep)
Q_DECLARE_OPERATORS_FOR_FLAGS(EditSteps)

// What a page's store does after every change: all three steps.
inline constexpr EditSteps WholeEdit =
    EditSteps(EditStep::Store) | EditStep::Recalculate | EditStep::SpreadIdentification;

// One box's text as the page holds it, under its stored (upper-case) key.
struct FieldText
{
    QString key;
    QString text;
};

struct PageEdit
{
    QString windowName; // the form instance and its section: "PIT37a", "PITBa_2", "PITMa_M"
    QString pageName; // the page the boxes come from ("PIT37b"); its row says what it spreads
    QList<FieldText> fields; // stored in this order
};

struct EditOutcome
{
    bool recalculated = false; // the form kind has a recalculation entry and it ran
    // The form kind (position in NazwyGlowne) whose identification went through the set, or -1.
    // Pages showing other forms of the set show stale boxes until they load again.
    int spreadSource = -1;
    MessageList messages; // what the check left; the context's list holds the same
};

// A page as it is on screen, for what it shows of the set.
struct ShownPage
{
    QString windowName;
    QString pageName;
    // Boxes the page itself keeps closed besides those the set locks (a window's own locked
    // boxes): transfers into them get no marker.
    QStringList lockedByPage;
};

// One transfer carried into its box.
struct CarriedTransfer
{
    QString window;
    QString field;
    QString carried; // the marker's value after the editor's amount tidying
    QString stored; // the box's text after the form was recalculated
};

struct PageView
{
    MessageList messages; // the context's list as the last check left it: the panel's text
    // The boxes the messages' show links name ("P87"), in message order: the "!" markers.
    QStringList messageFields;
    // The "i" markers of the page's rules, in rule-table order.
    QList<PageMarker> markers;
    // The boxes the set locks on the page's window (the spouse boxes when not joint, ...).
    QStringList lockedFields;
};

class EditCycle
{
public:
    // access: how the recalculation reaches the file (the per-access baseline is for the
    // benchmarks); in batched mode one edit is one batch, written once.
    explicit EditCycle(SetContext &ctx, SetFileAccess access = SetFileAccess::Batched);

    // Runs the given steps of one edit. Store with no fields stores nothing; the spread runs
    // only on pages whose row names an identification. Throws SetFileWriteError when the set
    // cannot be written; the file is then unchanged.
    EditOutcome commit(const PageEdit &edit, EditSteps steps = WholeEdit);
    // Recalculates and checks a form without storing anything: a page coming to the front.
    EditOutcome check(const QString &windowName);

    // What a page shows of the set now: the last check's messages and the markers of its rules.
    PageView view(const ShownPage &page);

    // Carries the transfer marker of field on pageName into its box as a click on its balloon
    // does: the value goes through the amount editor's tidying and is stored, and the rest of
    // the steps run as after typing. Nothing happens when the page shows no such marker.
    std::optional<CarriedTransfer> transfer(const QString &windowName, const QString &pageName,
                                            const QString &field, EditSteps steps = WholeEdit);

    // The identification a store of pageName in windowName spreads, or -1.
    static int spreadSourceOf(const QString &windowName, const QString &pageName);

private:
    void runSteps(const PageEdit &edit, EditSteps steps, EditOutcome &outcome);

    SetContext &m_ctx;
    SetFileAccess m_access;
};

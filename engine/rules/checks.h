#pragma once

#include "engine/messages/messagelist.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class SetContext;

// Checking forms of a context's set: each check runs the form kind's recalculation entry, which
// stores the computed boxes and leaves its messages in the context's message list.

// The window program opens or locks the spouse boxes after every form check (SetSpouseFieldAccess);
// it passes that step to CheckForm, which calls it with the instance name after the recalculation
// has been stored.
using SpouseFieldAccessHook = std::function<void(const QString &instanceName)>;

// How the checks reach the set file: one batch for the whole check (parsed once, written once),
// or every field access opening the file on its own (the baseline the benchmarks compare).
enum class SetFileAccess { Batched, PerAccess };

// Recalculates and checks one form instance ("PIT37a", "PITBa_2", "PITMa_M"). Returns whether
// the instance's form kind has an entry. Throws SetFileWriteError when the set cannot be written.
bool CheckForm(SetContext &ctx, const QString &instanceName,
               SetFileAccess access = SetFileAccess::Batched,
               const SpouseFieldAccessHook &afterCheck = {});

// The main names in the order the whole-return check visits them.
const QStringList &CheckReturnOrder();

// What one form's check left in the message list.
struct FormMessages
{
    QString instanceName;
    MessageList list;
};

// Checks every form of the set and returns the marked-up summary; the message list is left as
// it was before.
QString CheckReturn(SetContext &ctx, SetFileAccess access = SetFileAccess::Batched);
// What that summary is made of: each main form's messages, in CheckReturnOrder.
QList<FormMessages> CheckReturnForms(SetContext &ctx,
                                     SetFileAccess access = SetFileAccess::Batched);

// The summary of the whole-return check built from the main forms' messages.
QString ReturnSummary(const QList<FormMessages> &forms);

// Every stored form instance of the set that has an entry, in CheckReturnOrder with each further
// PIT/B copy right after "PITBa".
QStringList StoredFormInstances(SetContext &ctx);

// Recalculates and checks the given instances in one pass (one batch in batched mode) and
// returns each one's messages; instances without an entry are left out. The message list is
// left as it was before.
QList<FormMessages> CheckFormInstances(SetContext &ctx, const QStringList &instances,
                                       SetFileAccess access = SetFileAccess::Batched);

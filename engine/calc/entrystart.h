#pragma once

#include "engine/storage/setkind.h"

#include <QString>

class SetContext;

// How every recalculation entry begins: the instance ("PITBa_2") becomes the current section for
// the whole run, and the messages of the form checked before are dropped.
void BeginEntry(SetContext &ctx, const QString &instanceName);

// How the two returns with a taxation method and a spouse column (PIT-36, PIT-37) begin:
// BeginEntry; noMethod when no method is marked and noPurpose when neither purpose box (p8a, p8b)
// is; for a joint return every empty spouse's surname or address box (p21, p24-p32) takes the
// taxpayer's (p9, p12-p20). Returns the taxation method (SposobOpodatkowania).
TaxationMethod BeginReturnWithMethod(SetContext &ctx, const QString &instanceName,
                                     const QString &noMethod, const QString &noPurpose);

// Adds the message, its "%s" filled with value, when a check failed.
void AddMessageIf(SetContext &ctx, bool failed, const QString &message, const QString &value = {});

// The 1 % for a public-benefit organisation (box reduction) against the tax due (box taxDue):
// more than the tax raises overTax with the tax as its correction (where the return has that
// message); otherwise more than 1 % of it raises overOnePercent with that 1 %.
void CheckOnePercent(SetContext &ctx, int reduction, int taxDue, const QString &overTax,
                     const QString &overOnePercent);

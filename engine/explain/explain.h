#pragma once

#include "engine/forms/amount.h"
#include "engine/forms/derivation.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class SetContext;

// "Skąd ta kwota?": the derivation of every box a recalculation writes, recorded by the
// arithmetic that computes it (engine/forms/derivation.h) and written out for the user.

// Recalculates the context's set as `zeznik-cli recalc` does, recording, inside a batch that is
// then dropped: the set file stays as it was. The recorder holds every written box's record.
std::unique_ptr<DerivationRecorder> RecordSetDerivations(SetContext &ctx);

// The records of one form instance, in the order of the boxes' numbers.
QList<const DerivationRecord *> RecordsOfSection(const DerivationRecorder &recorder,
                                                 const QString &section);

// The value a derivation gives when its operations are run again on the recorded operand values.
Amount EvaluateDerivation(const DerivationNode *node);
// The boxes a derivation reads (in the order it reads them) and the constants it uses.
QList<const DerivationNode *> DerivationOperands(const DerivationNode *node);
QList<const DerivationNode *> DerivationConstants(const DerivationNode *node);

// One line of text: "poz. 97 = poz. 89 − poz. 91 = 48 566,06 − 1 060,00 = 47 506,06".
QString DerivationText(const DerivationRecord &record, QChar separator = DefaultDecimalSeparator);
// The same as rich text, every box named a link "PAGE#KEY" as the message panel's links are.
QString DerivationMarkup(const DerivationRecord &record, QChar separator = DefaultDecimalSeparator);
// The box, its stored text, the expression, the operands {form, section, box, value} and the
// constants; amounts read as amounts are decimal strings with a point ("1234.56").
QJsonObject DerivationJson(const DerivationRecord &record,
                           QChar separator = DefaultDecimalSeparator);

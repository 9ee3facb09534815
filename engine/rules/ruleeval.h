#pragma once

#include "engine/forms/amount.h"

#include <QString>
#include <QStringList>

class SetContext;

// A rule string cut into its parts. For an information rule the part after the target field is
// the bracketed condition, held in sourcePage.
struct RuleParts
{
    QString kind; // "Przeniesienie" or "Informacja"
    QString title; // "Przenieś" for a transfer, the kind otherwise
    QString message; // everything after the first "##"
    QString targetPage;
    QString targetField;
    QString sourcePage;
    QString sourceField;
    QString op; // "0<", "+" or empty
    QString secondPage;
    QString secondField;
    bool information = false;

    const QString &condition() const { return sourcePage; }
};

RuleParts SplitRule(const QString &rule);

// Page name with its last letter replaced by "a": the window and section of a page's form.
QString FormWindowOfPage(const QString &pageName);
// "P64" -> "64", as messages name a box.
QString PositionNumber(const QString &field);

// Fills the "%s" places of format in order; places left over become empty.
QString FillPlaces(const QString &format, const QStringList &values);

// Whether the condition ("[P71*P50/100>P36]") holds; a text without "<", "=" or ">" has no
// comparison and leaves value alone. Otherwise value receives the side the comparison produces: the right one for "<" and "<=", the left
// one for ">", ">=" and "=". Fields are read from the current form section.
enum class ConditionResult { Fails, Holds, NoComparison };
ConditionResult EvaluateCondition(SetContext &ctx, const QString &condition, Amount &value);
// Strictly left to right, no precedence; the text must end with a mark that is no operand
// character (the conditions append ".").
Amount EvaluateExpression(SetContext &ctx, const QString &expression);
// "*", "+" or "/" on the accumulated amount, rounded to grosze; any other operator leaves it.
Amount ApplyOperation(QChar op, Amount accumulated, Amount operand);

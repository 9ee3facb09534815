/*
 * Takes rule strings apart and evaluates the arithmetic conditions inside them. SplitRule cuts a
 * rule at "|", "##" and "#" into RuleParts; for an information rule the bracketed part then goes
 * to EvaluateCondition, which has EvaluateExpression compute each side and compares the two.
 * EvaluateExpression reads operands one after another and folds them with ApplyOperation, which
 * rounds after each step. Fields are read without a section name, so the caller must have made the
 * right form current beforehand.
 */
#include "ruleeval.h"

#include "engine/forms/fieldvalues.h"
#include "engine/forms/setcontext.h"

using namespace Qt::StringLiterals;

namespace {

using Wide = WideInteger;

// numerator / denominator in units, rounded half away from zero to whole grosze; a result beyond
// the largest amount is held there.
Amount quotientToGrosze(Wide numerator, Wide denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    const Wide divisor = denominator * 100;
    // Adding half the divisor before an integer division rounds halves up, and working on the
    // magnitude makes that symmetric. With denominator 1, 12350 units give (24700 + 100) / 200 =
    // 124 grosze, and -12350 give -124.
    Wide grosze = (magnitude * 2 + divisor) / (divisor * 2);
    if (negative)
        grosze = -grosze;
    return Amount::saturated(grosze * 100);
}

// Cuts the text before the first '#' off rest, trimmed; the whole rest when there is none.
QString cutPart(QString &rest)
{
    const qsizetype at = rest.indexOf(u'#');
    QString part;
    if (at < 0) {
        part = rest;
        rest.clear();
    } else {
        part = rest.left(at);
        rest = rest.mid(at + 1);
    }
    return part.trimmed();
}

} // namespace

RuleParts SplitRule(const QString &rule)
{
    RuleParts parts;
    const qsizetype bar = rule.indexOf(u'|');
    parts.kind = bar < 0 ? QString() : rule.left(bar);
    const QString rest = rule.mid(bar + 1);
    parts.title = parts.kind == u"Przeniesienie"_s ? u"Przenieś"_s : parts.kind;
    const qsizetype marks = rest.indexOf(u"##"_s);
    QString addresses;
    if (marks < 0) {
        addresses = rest;
    } else {
        parts.message = rest.mid(marks + 2);
        // One "#" of the "##" is kept so that the last address ends like the others.
        // "PIT28b#P64#PITOa#P16#" is used up after four cuts, which is how a rule without an
        // operator is recognised below.
        addresses = rest.left(marks + 1);
    }
    parts.targetPage = cutPart(addresses);
    parts.targetField = cutPart(addresses);
    parts.sourcePage = cutPart(addresses);
    parts.sourceField = cutPart(addresses);
    if (!addresses.isEmpty()) {
        parts.op = cutPart(addresses);
        parts.secondPage = cutPart(addresses);
        parts.secondField = cutPart(addresses);
    }
    // The brackets are looked for in the whole rule, message included, so a transfer message must
    // not contain both "[" and "]".
    parts.information = rule.contains(u'[') && rule.contains(u']');
    return parts;
}

QString FormWindowOfPage(const QString &pageName)
{
    if (pageName.isEmpty())
        return pageName;
    return pageName.chopped(1) + u'a';
}

QString PositionNumber(const QString &field)
{
    return field.startsWith(u'P', Qt::CaseInsensitive) ? field.mid(1) : field;
}

QString FillPlaces(const QString &format, const QStringList &values)
{
    QString result;
    qsizetype next = 0;
    qsizetype from = 0;
    for (;;) {
        // The search runs over format alone, so a "%s" inside an inserted value is not filled
        // again. Surplus values are ignored.
        const qsizetype at = format.indexOf(u"%s"_s, from);
        if (at < 0)
            break;
        result += QStringView(format).mid(from, at - from);
        if (next < values.size())
            result += values.at(next);
        ++next;
        from = at + 2;
    }
    result += QStringView(format).mid(from);
    return result;
}

Amount ApplyOperation(QChar op, Amount accumulated, Amount operand)
{
    switch (op.unicode()) {
    case u'*':
        // Both factors are scaled by UnitsPerZloty, so one scale is divided out again; division
        // below multiplies by it first for the same reason. The wide type holds the product before
        // it is cut back to an amount.
        return quotientToGrosze(Wide(accumulated.units()) * operand.units(), Amount::UnitsPerZloty);
    case u'+':
        return quotientToGrosze(Wide(accumulated.units()) + operand.units(), 1);
    case u'/':
        // The stored rules divide only by the constant 100; a zero divisor gives 0.
        if (operand.isZero())
            return Amount();
        return quotientToGrosze(Wide(accumulated.units()) * Amount::UnitsPerZloty, operand.units());
    default:
        return accumulated;
    }
}

Amount EvaluateExpression(SetContext &ctx, const QString &expression)
{
    // For "P71*P50/100." the "*" closes P71, the "/" closes P50 and multiplies, and the final "."
    // closes 100 and divides. Without that last mark the 100 would be dropped. A decimal point
    // would also end a token, so constants must be whole numbers.
    QString token;
    QChar pending;
    bool havePending = false;
    Amount amount;
    for (const QChar ch : expression) {
        if (ch.isDigit() || ch == u'P') {
            token.append(ch);
            continue;
        }
        const Amount value = token.startsWith(u'P') ? CzytajKwote(ctx, token) : ctx.amountOf(token);
        amount = havePending ? ApplyOperation(pending, amount, value) : value;
        pending = ch;
        havePending = true;
        token.clear();
    }
    return amount;
}

ConditionResult EvaluateCondition(SetContext &ctx, const QString &condition, Amount &value)
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar ch = condition.at(i);
        if (ch == u'<' || ch == u'=' || ch == u'>') {
            at = i;
            break;
        }
    }
    if (at < 0)
        return ConditionResult::NoComparison;
    const QChar first = condition.at(at);
    // Only "<" and ">" can take a following "=", and the right side must then start one character
    // later.
    const bool orEqual = first != u'=' && at + 1 < condition.size() && condition.at(at + 1) == u'=';
    const qsizetype afterComparison = at + (orEqual ? 2 : 1);

    const qsizetype open = condition.indexOf(u'[');
    const qsizetype leftStart = open < 0 ? 0 : open + 1;
    const QString left = condition.mid(leftStart, at - leftStart);
    qsizetype close = condition.indexOf(u']', afterComparison);
    if (close < 0)
        close = condition.size();
    const QString right = condition.mid(afterComparison, close - afterComparison);

    // Take [P71*P50/100>P36] with P71 = 1000, P50 = 25 and P36 = 200: the left side is 250, the
    // condition holds and value becomes 250. Value is set even when the condition fails.
    const Amount l = EvaluateExpression(ctx, left + u'.');
    const Amount r = EvaluateExpression(ctx, right + u'.');
    bool holds = false;
    if (first == u'<') {
        holds = orEqual ? l <= r : l < r;
        value = r;
    } else if (first == u'>') {
        holds = orEqual ? l >= r : l > r;
        value = l;
    } else {
        holds = l == r;
        value = l;
    }
    return holds ? ConditionResult::Holds : ConditionResult::Fails;
}

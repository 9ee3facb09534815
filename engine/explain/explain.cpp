/*
 * Records how each box written by a recalculation was computed and renders those derivations as
 * plain text, rich text or JSON. Recording lends a recorder to the context during a full check
 * whose file changes are discarded. Each resulting record holds a tree of operations, or no tree
 * when the text was written directly. One printer walks the tree for all three outputs, once with
 * box names and once with recorded values. Separate tree walks recompute the result or gather the
 * boxes and constants it used.
 */
#include "explain.h"

#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/storage/setfile.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The recorder is given to the context for one scope and taken back however it ends.
class RecordingScope
{
public:
    // Remembers the recorder already set on the context, so a nested recording gives it back
    // instead of leaving none.
    RecordingScope(SetContext &ctx, DerivationRecorder *recorder)
        : m_ctx(ctx), m_saved(ctx.derivationRecorder())
    {
        m_ctx.setDerivationRecorder(recorder);
    }
    ~RecordingScope() { m_ctx.setDerivationRecorder(m_saved); }
    // A copy would restore the saved recorder a second time, possibly while another recording is
    // under way.
    RecordingScope(const RecordingScope &) = delete;
    RecordingScope &operator=(const RecordingScope &) = delete;

private:
    SetContext &m_ctx;
    DerivationRecorder *m_saved;
};

// The number part of a key ("p107a" gives "107a").
QString boxNumber(const QString &key)
{
    // The prefix is dropped only when something follows it: "P97" gives "97", while a lone "p" or
    // a key with another first letter is returned whole.
    return key.size() > 1 && (key[0] == u'p' || key[0] == u'P') ? key.mid(1) : key;
}

// Leading digits of a key for ordering ("p107a" gives 107); keys without one go last.
int leadingNumber(const QString &key)
{
    const QString number = boxNumber(key);
    qsizetype digits = 0;
    while (digits < number.size() && number[digits].isDigit())
        ++digits;
    return digits ? number.left(digits).toInt() : std::numeric_limits<int>::max();
}

// "48 566,06", "−1 060,00": two decimals, thousands apart, the minus as a sign.
QString shownAmount(Amount amount, QChar separator)
{
    QString text = FormatAmount(amount, separator);
    // The minus is taken off before grouping, or it would count as a digit: "-123,45" would come
    // out as "- 123,45".
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    qsizetype end = text.indexOf(separator);
    if (end < 0)
        end = text.size();
    // Spaces go in from the right, so the positions still to be visited don't shift. For
    // "1234567,89" the separator is at 7 and the insertions at 4 and 1 give "1 234 567,89".
    // Stopping above zero keeps "123,45" free of a leading space.
    for (qsizetype at = end - 3; at > 0; at -= 3)
        text.insert(at, u' ');
    return negative ? u"−"_s + text : text;
}

// The step is counted in Amount units, of which 100 make a grosz and 1000 ten grosze. A step
// without a case of its own gets the general word for rounding.
QString roundingName(DerivationOp op, std::int64_t step)
{
    if (op == DerivationOp::Truncation)
        return step == 100 ? u"obcięcie do pełnych groszy"_s : u"obcięcie"_s;
    switch (step) {
    case Amount::UnitsPerZloty:
        return u"zaokrąglenie do pełnych złotych"_s;
    case 1000:
        return u"zaokrąglenie do dziesiątek groszy"_s;
    case 100:
        return u"zaokrąglenie do groszy"_s;
    default:
        return u"zaokrąglenie"_s;
    }
}

// Whether a written text's rounding changed nothing worth saying: an amount already in grosze
// written with two decimals.
bool silentWrite(const DerivationNode *node)
{
    // With a step of 100, an amount of 12,3500 is 123500 units before and after writing and counts
    // as silent. 12,3456 becomes 12,35, so 123456 units turn into 123500 and the rounding is
    // shown.
    return node->op == DerivationOp::Written && node->first == 100 &&
        node->left->units == node->units;
}

// How an expression is printed: with box names or with their values, as text or as links.
struct Printer
{
    QString section; // the form the derivation belongs to: its boxes go by number alone
    QChar separator;
    bool values = false;
    bool links = false;

    // A higher value binds tighter. Operands ranking below the level their parent asks for are put
    // in brackets.
    enum Precedence { Additive = 1, Multiplicative = 2, Unary = 3, Atom = 4 };

    static int precedence(const DerivationNode *node)
    {
        switch (node->op) {
        case DerivationOp::Sum:
        case DerivationOp::Difference:
            return Additive;
        case DerivationOp::Scaled:
        case DerivationOp::Product:
        case DerivationOp::Quotient:
            return Multiplicative;
        case DerivationOp::Negation:
            return Unary;
        case DerivationOp::Written:
            // A silent write prints as its operand alone, so it must take the operand's rank or
            // needed brackets would go missing. Otherwise it prints as a rounding name with its
            // own brackets and needs no more.
            return silentWrite(node) ? precedence(node->left) : Atom;
        default:
            return Atom;
        }
    }

    QString amount(std::int64_t units) const
    {
        return shownAmount(Amount::fromUnits(units), separator);
    }

    QString boxName(const DerivationNode *node) const
    {
        QString name = u"poz. "_s + boxNumber(node->key);
        // A box of another form gets that form's title in front, because its number alone would be
        // read as a box of the current form.
        if (node->section.compare(section, Qt::CaseInsensitive) != 0)
            name = InstanceTitle(node->section) + u' ' + name;
        if (!links)
            return name;
        return u"<a href=\"%1#%2\">%3</a>"_s.arg(LinkPageOfBox(node->section, node->key),
                                                 node->key.toUpper(), name.toHtmlEscaped());
    }

    // The least argument is the lowest precedence that may stand here without brackets. The sign
    // test looks at what is printed: a negative box is bracketed only when its value is shown, not
    // its name.
    QString operand(const DerivationNode *node, int least) const
    {
        const QString text = print(node);
        // A negative value inside an expression is bracketed: "27,97 − (−768 453,68)".
        const bool negativeValue = node->units < 0 &&
            (node->op == DerivationOp::Constant || (values && node->op == DerivationOp::Box));
        return precedence(node) < least || negativeValue ? u'(' + text + u')' : text;
    }

    QString print(const DerivationNode *node) const
    {
        switch (node->op) {
        case DerivationOp::Box:
            return values ? amount(node->units) : boxName(node);
        case DerivationOp::Constant:
            return amount(node->units);
        case DerivationOp::Sum:
            return operand(node->left, Additive) + u" + "_s + operand(node->right, Additive);
        case DerivationOp::Difference:
            // The right side asks for a higher rank than the left, so a − (b + c) keeps its
            // brackets while (a − b) − c prints as a − b − c.
            return operand(node->left, Additive) + u" − "_s + operand(node->right, Multiplicative);
        case DerivationOp::Negation:
            // Asking for an atom brackets anything compound, including another negation, so two
            // minus signs never stand side by side.
            return u"−"_s + operand(node->left, Atom);
        case DerivationOp::Scaled:
            // The order of these tests decides the wording. 19/100 prints as "19 % ×" before the
            // operand, 1/2 as "÷ 2", 3/1 as "× 3" and 2/3 as "× 2/3"; 1/100 meets the first test
            // and prints as a percentage, not as a division.
            if (node->second == 100)
                return QString::number(node->first) + u" % × "_s +
                    operand(node->left, Multiplicative + 1);
            if (node->first == 1)
                return operand(node->left, Multiplicative) + u" ÷ "_s +
                    QString::number(node->second);
            if (node->second == 1)
                return operand(node->left, Multiplicative) + u" × "_s +
                    QString::number(node->first);
            return operand(node->left, Multiplicative) +
                u" × %1/%2"_s.arg(node->first).arg(node->second);
        case DerivationOp::Product:
            return operand(node->left, Multiplicative) + u" × "_s +
                operand(node->right, Multiplicative + 1);
        case DerivationOp::Quotient:
            // One level above Multiplicative brackets a product or quotient on the right: a ÷ (b ×
            // c) would change its value if printed as a ÷ b × c.
            return operand(node->left, Multiplicative) + u" ÷ "_s +
                operand(node->right, Multiplicative + 1);
        case DerivationOp::Minimum:
            // The semicolon and the outer brackets already delimit both operands, so they are
            // printed without a precedence check.
            return u"min("_s + print(node->left) + u"; "_s + print(node->right) + u')';
        case DerivationOp::Maximum:
            return u"max("_s + print(node->left) + u"; "_s + print(node->right) + u')';
        case DerivationOp::Rounding:
        case DerivationOp::Truncation:
            return roundingName(node->op, node->first) + u" ("_s + print(node->left) + u')';
        case DerivationOp::Named:
            return node->label + u" ["_s + print(node->left) + u']';
        case DerivationOp::Written:
            if (silentWrite(node))
                return print(node->left);
            return roundingName(DerivationOp::Rounding, node->first) + u" ("_s + print(node->left) +
                u')';
        }
        return {};
    }

    // The top of a derivation: a named step says its name before a colon.
    QString top(const DerivationNode *node) const
    {
        // Looks through a silent write so that a named step beneath it still gets the "label:
        // expression" form; deeper in the tree the same step prints as "label [expression]".
        const DerivationNode *inner = silentWrite(node) ? node->left : node;
        if (inner->op == DerivationOp::Named)
            return inner->label + u": "_s + print(inner->left);
        return print(node);
    }
};

bool readsBox(const DerivationNode *node)
{
    if (!node)
        return false;
    return node->op == DerivationOp::Box || readsBox(node->left) || readsBox(node->right);
}

void collect(const DerivationNode *node, DerivationOp op, QList<const DerivationNode *> &found)
{
    if (!node)
        return;
    // The search stops at a match and doesn't look beneath it. Left goes before right, which gives
    // reading order, and a node met twice is listed twice.
    if (node->op == op) {
        found.append(node);
        return;
    }
    collect(node->left, op, found);
    collect(node->right, op, found);
}

bool isAmountText(const QString &text, QChar separator)
{
    // The text is parsed with two different fallbacks, one unit and zero. The results agree only
    // if the text itself supplied the amount; a name or a date would return each fallback in turn
    // and compare unequal.
    return !text.trimmed().isEmpty() &&
        KwotaZTekstu(text, Amount::fromUnits(1), separator) == KwotaZTekstu(text, {}, separator);
}

QString textLine(const DerivationRecord &record, QChar separator, bool links)
{
    // Only the rich form needs escaping. The pieces passed through here are plain text, unlike the
    // names expression, which already contains link markup in that mode and would be spoiled by
    // it.
    const auto escaped = [links](const QString &text) {
        return links ? text.toHtmlEscaped() : text;
    };
    const auto quoted = [](const QString &text) {
        return text.isEmpty() ? u"(puste)"_s : u"„"_s + text + u"”"_s;
    };
    QString line = u"poz. "_s + boxNumber(record.key);
    if (links)
        line = u"<b>"_s + line + u"</b>"_s;
    const DerivationNode *root = record.root;
    // Without a tree there is no expression to print, so the line shows the text itself, regrouped
    // if it parses as an amount and quoted otherwise.
    if (!root) {
        // Written as it stands: an amount the code sets outright (0,00 beside a loss), a mark.
        if (isAmountText(record.text, separator))
            return line + u" = "_s +
                shownAmount(KwotaZTekstu(record.text, {}, separator), separator) +
                escaped(u" (wpisane wprost przez obliczenie)"_s);
        return line + u" = "_s + escaped(quoted(record.text) + u" (wpisane przez obliczenie)"_s);
    }
    const Printer names{record.section, separator, false, links};
    const QString expression = names.top(root);
    line += u" = "_s + expression;
    if (root->op == DerivationOp::Box) {
        // A box taken over as it stands: a name or a date has no amount to show.
        return line + u" = "_s +
            escaped(isAmountText(record.text, separator)
                        ? shownAmount(Amount::fromUnits(root->units), separator)
                        : quoted(record.text));
    }
    QString last = expression;
    // Without a box, the version with values would repeat the expression just printed, so it is
    // left out.
    if (readsBox(root)) {
        const Printer values{record.section, separator, true, false};
        last = values.top(root);
        line += u" = "_s + escaped(last);
    }
    const QString result = shownAmount(Amount::fromUnits(root->units), separator);
    // The result is added only when the last part doesn't already read the same. A derivation that
    // is just the constant 0,00 ends after one "= 0,00", while 1,50 + 2,00 still gets "= 3,50".
    if (last != result)
        line += u" = "_s + result;
    return line;
}

} // namespace

std::unique_ptr<DerivationRecorder> RecordSetDerivations(SetContext &ctx)
{
    // Declared before the scope that lends it out, so if the check throws, the context gets its
    // old recorder back before this one is destroyed.
    auto recorder = std::make_unique<DerivationRecorder>();
    RecordingScope recording(ctx, recorder.get());
    SetFileBatch batch(ctx.file());
    CheckFormInstances(ctx, StoredFormInstances(ctx));
    // Discarding comes after the whole check, because later forms may read boxes that earlier ones
    // wrote into the batch.
    batch.discard();
    return recorder;
}

QList<const DerivationRecord *> RecordsOfSection(const DerivationRecorder &recorder,
                                                 const QString &section)
{
    QList<const DerivationRecord *> found;
    for (const DerivationRecord &record : recorder.records()) {
        // The list points at the recorder's own records, so the recorder must outlive it.
        if (record.section.compare(section, Qt::CaseInsensitive) == 0)
            found.append(&record);
    }
    // Sorting by number puts p9 before p10, which plain text order would not, and the key text
    // then puts p107 before p107a. Records with the same key keep their recording order because
    // the sort is stable.
    std::stable_sort(found.begin(), found.end(), [](const auto *a, const auto *b) {
        const int left = leadingNumber(a->key);
        const int right = leadingNumber(b->key);
        if (left != right)
            return left < right;
        return a->key.compare(b->key, Qt::CaseInsensitive) < 0;
    });
    return found;
}

// Walks the tree bottom-up and takes recorded units only from boxes and constants; the units
// stored on other nodes are ignored, so the result can be compared with them. The node must not be
// null.
Amount EvaluateDerivation(const DerivationNode *node)
{
    // The operands are evaluated on demand, so a leaf never follows its child pointers and a
    // one-operand step never touches the right one.
    const auto left = [node] {
        return EvaluateDerivation(node->left);
    };
    const auto right = [node] {
        return EvaluateDerivation(node->right);
    };
    switch (node->op) {
    case DerivationOp::Box:
    case DerivationOp::Constant:
        return Amount::fromUnits(node->units);
    case DerivationOp::Sum:
        return left() + right();
    case DerivationOp::Difference:
        return left() - right();
    case DerivationOp::Negation:
        return -left();
    case DerivationOp::Scaled:
        return left().scaled(node->first, node->second);
    case DerivationOp::Product:
        return left().times(right());
    case DerivationOp::Quotient:
        return left().dividedBy(right());
    case DerivationOp::Minimum:
        return Amount::min(left(), right());
    case DerivationOp::Maximum:
        return Amount::max(left(), right());
    case DerivationOp::Rounding:
    case DerivationOp::Written:
        // The step picks the rounding: whole złoty, tens of grosze, or grosze for any other value.
        // Truncation below doesn't consult the step and always cuts to grosze.
        switch (node->first) {
        case Amount::UnitsPerZloty:
            return left().roundedToZloty();
        case 1000:
            return left().roundedToTensOfGrosze();
        default:
            return left().roundedToGrosze();
        }
    case DerivationOp::Truncation:
        return left().truncatedToGrosze();
    case DerivationOp::Named:
        return left();
    }
    return {};
}

QList<const DerivationNode *> DerivationOperands(const DerivationNode *node)
{
    QList<const DerivationNode *> found;
    collect(node, DerivationOp::Box, found);
    return found;
}

QList<const DerivationNode *> DerivationConstants(const DerivationNode *node)
{
    QList<const DerivationNode *> found;
    collect(node, DerivationOp::Constant, found);
    return found;
}

QString DerivationText(const DerivationRecord &record, QChar separator)
{
    return textLine(record, separator, false);
}

QString DerivationMarkup(const DerivationRecord &record, QChar separator)
{
    // An amount is never broken across lines: its thousands are held together.
    static const QRegularExpression thousands(u"(\\d) (\\d{3})"_s);
    QString markup = textLine(record, separator, true);
    // One pass can't join every group, because matches don't overlap: in "1 234 567" the first
    // match uses up the 4 that the second would need. Passes repeat until the length stays the
    // same, which must happen since each replacement lengthens the text.
    for (qsizetype before = -1; before != markup.size();) {
        before = markup.size();
        markup.replace(thousands, u"\\1&nbsp;\\2"_s);
    }
    return markup;
}

QJsonObject DerivationJson(const DerivationRecord &record, QChar separator)
{
    QJsonObject object{{u"form"_s, InstanceTitle(record.section)},
                       {u"section"_s, record.section},
                       {u"box"_s, boxNumber(record.key)},
                       {u"value"_s, record.text},
                       {u"text"_s, DerivationText(record, separator)}};
    // A box written directly still gets empty operand and constant arrays, so readers can loop
    // over them without a check. It has no withValues entry.
    if (!record.root) {
        object.insert(u"expression"_s, QJsonValue::Null);
        object.insert(u"operands"_s, QJsonArray());
        object.insert(u"constants"_s, QJsonArray());
        return object;
    }
    const Printer names{record.section, separator, false, false};
    const Printer values{record.section, separator, true, false};
    object.insert(u"expression"_s, names.top(record.root));
    object.insert(u"withValues"_s, values.top(record.root));
    // The rounding entry appears only when the outermost step is a write that isn't silent; a
    // rounding deeper in the tree shows up only within the expression.
    if (record.root->op == DerivationOp::Written && !silentWrite(record.root))
        object.insert(u"rounding"_s, roundingName(DerivationOp::Rounding, record.root->first));
    QJsonArray operands;
    QSet<QString> listed;
    for (const DerivationNode *box : DerivationOperands(record.root)) {
        // Section and key are upper-cased together to recognise a box read more than once,
        // whatever the case of its spelling. It is listed at its first reading, while the
        // constants below keep their repeats.
        const QString id = box->section.toUpper() + u'#' + box->key.toUpper();
        if (listed.contains(id))
            continue;
        listed.insert(id);
        operands.append(QJsonObject{{u"form"_s, InstanceTitle(box->section)},
                                    {u"section"_s, box->section},
                                    {u"box"_s, boxNumber(box->key)},
                                    {u"value"_s, FormatAmount(box->value(), u'.')}});
    }
    object.insert(u"operands"_s, operands);
    QJsonArray constants;
    for (const DerivationNode *constant : DerivationConstants(record.root))
        constants.append(FormatAmount(constant->value(), u'.'));
    object.insert(u"constants"_s, constants);
    return object;
}

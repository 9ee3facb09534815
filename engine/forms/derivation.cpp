/*
 * Builds, while a recalculation runs, a graph of what the written box texts were computed from.
 * Amounts carry a pointer to their node, and an operation on them links the operands' nodes under
 * a new one. Formatting and writing are two calls: noteFormatted remembers one amount, and the
 * next noteWrite ties it to its box if the text is the same. A later write of a box replaces its
 * record.
 */
#include "derivation.h"

using namespace Qt::StringLiterals;

namespace {

// Upper-casing both parts lets "p97" and "P97" share one record.
QString recordId(const QString &section, const QString &key)
{
    return section.toUpper() + u'#' + key.toUpper();
}

} // namespace

const DerivationNode *DerivationRecorder::make(DerivationNode node)
{
    node.recorder = this;
    // Appending to a deque leaves the addresses of its elements unchanged, so pointers already
    // held by amounts and parent nodes stay valid; a vector could move them.
    m_nodes.push_back(std::move(node));
    return &m_nodes.back();
}

// An amount that already has a node shares it; a bare one gets a new Constant leaf, so operands
// are not null in the graph.
const DerivationNode *DerivationRecorder::leafOf(Amount amount)
{
    if (amount.derivation())
        return amount.derivation();
    DerivationNode node;
    node.op = DerivationOp::Constant;
    node.units = amount.units();
    return make(std::move(node));
}

Amount DerivationRecorder::box(const QString &section, const QString &key, Amount value)
{
    DerivationNode node;
    node.op = DerivationOp::Box;
    node.units = value.units();
    node.section = section;
    node.key = key;
    return value.withDerivation(make(std::move(node)));
}

Amount DerivationRecorder::namedStep(QStringView label, Amount value)
{
    // The method is static and finds its recorder through the inner node, so value must have one;
    // named() checks that first.
    const DerivationNode *inner = value.derivation();
    DerivationNode node;
    node.op = DerivationOp::Named;
    node.units = value.units();
    node.left = inner;
    node.label = label.toString();
    return value.withDerivation(inner->recorder->make(std::move(node)));
}

const DerivationNode *DerivationRecorder::operation(DerivationOp op, Amount a, Amount b,
                                                    Amount result, std::int64_t first,
                                                    std::int64_t second)
{
    // Adding a bare zero (the start of a running total) or taking one away changes nothing: the
    // other side is the whole derivation.
    if (op == DerivationOp::Sum && !a.derivation() && a.isZero())
        return b.derivation();
    // Only the right side of a difference may be dropped, as 0 - b is not b. A zero read from a
    // box has a node and therefore stays visible as an operand.
    if ((op == DerivationOp::Sum || op == DerivationOp::Difference) && !b.derivation() &&
        b.isZero())
        return a.derivation();
    DerivationNode node;
    node.op = op;
    node.units = result.units();
    node.first = first;
    node.second = second;
    node.left = leafOf(a);
    const bool binary = op == DerivationOp::Sum || op == DerivationOp::Difference ||
        op == DerivationOp::Product || op == DerivationOp::Quotient ||
        op == DerivationOp::Minimum || op == DerivationOp::Maximum;
    if (binary)
        node.right = leafOf(b);
    return make(std::move(node));
}

void DerivationRecorder::noteFormatted(const QString &text, Amount amount, std::int64_t step)
{
    m_formattedText = text;
    m_formattedAmount = amount;
    m_formattedStep = step;
    m_formatted = true;
}

void DerivationRecorder::noteWrite(const QString &section, const QString &key, const QString &text)
{
    const DerivationNode *root = nullptr;
    if (m_formatted && m_formattedText == text) {
        DerivationNode node;
        node.op = DerivationOp::Written;
        node.first = m_formattedStep;
        // With units 123456 and step 100 the division rounds to 1235, and the node's value becomes
        // 123500, while left keeps the exact amount.
        node.left = leafOf(m_formattedAmount);
        // The value the written text stands for.
        node.units = Amount::saturated(DivideHalfAwayFromZero(node.left->units, m_formattedStep) *
                                       m_formattedStep)
                         .units();
        root = make(std::move(node));
    }
    // Cleared even when the texts differ, so that a later write of an equal text cannot pick up a
    // stale amount.
    m_formatted = false;
    record(section, key, text, root);
}

void DerivationRecorder::noteCopy(const QString &section, const QString &key,
                                  const QString &sourceSection, const QString &sourceKey,
                                  const QString &text, Amount sourceValue)
{
    DerivationNode node;
    node.op = DerivationOp::Box;
    node.units = sourceValue.units();
    node.section = sourceSection;
    node.key = sourceKey;
    m_formatted = false;
    record(section, key, text, make(std::move(node)));
}

void DerivationRecorder::record(const QString &section, const QString &key, const QString &text,
                                const DerivationNode *root)
{
    const QString id = recordId(section, key);
    const DerivationRecord entry{section, key, text, root};
    const auto found = m_recordIndex.constFind(id);
    if (found != m_recordIndex.constEnd()) {
        // Replaced in place, so the records stay in the order of first writing and the indexes
        // stay right.
        m_records[*found] = entry;
        return;
    }
    // The size before the append is the position the new entry gets, so the insert has to come
    // first.
    m_recordIndex.insert(id, m_records.size());
    m_records.append(entry);
}

const DerivationRecord *DerivationRecorder::find(const QString &section, const QString &key) const
{
    const auto found = m_recordIndex.constFind(recordId(section, key));
    // The pointer leads into m_records, whose storage may move when another box is recorded; don't
    // hold it across writes.
    return found == m_recordIndex.constEnd() ? nullptr : &m_records[*found];
}

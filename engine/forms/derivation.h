#pragma once

#include "amount.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <deque>

class DerivationRecorder;

// What an amount was made of. The nodes are made by the arithmetic of Amount itself and by the
// box reads and writes of a context, and only while that context records: they are the
// calculation as it ran, not a description beside it.
enum class DerivationOp : std::uint8_t {
    Box = 0, // a stored box, as read (section, key)
    Constant = 1, // an amount the code wrote in itself or computed without a box
    Sum = Amount::OpSum,
    Difference = Amount::OpDifference,
    Negation = Amount::OpNegation,
    Scaled = Amount::OpScaled, // × first / second
    Product = Amount::OpProduct, // × a rate that is itself an amount
    Quotient = Amount::OpQuotient,
    Minimum = Amount::OpMinimum,
    Maximum = Amount::OpMaximum,
    Rounding = Amount::OpRounding, // half away from zero to a step of first units
    Truncation = Amount::OpTruncation, // towards zero to a step of first units
    Named = 12, // a step that names itself (a scale, a limit): label over left
    Written = 13, // the text a box was written with: rounding to a step of first units
};

struct DerivationNode
{
    DerivationOp op = DerivationOp::Constant;
    std::int64_t units = 0; // the value this node gave
    const DerivationNode *left = nullptr;
    const DerivationNode *right = nullptr;
    std::int64_t first = 0; // Scaled: numerator; Rounding, Truncation, Written: step
    std::int64_t second = 0; // Scaled: denominator
    QString section; // Box
    QString key; // Box
    QString label; // Named
    DerivationRecorder *recorder = nullptr;

    Amount value() const { return Amount::fromUnits(units); }
};

// How a recorded box got its text in one recalculation (the last write of it counts).
struct DerivationRecord
{
    QString section;
    QString key; // as written ("p97")
    QString text; // the text written
    // The amount written and where it came from; nullptr for a text the code wrote as it stands
    // (a check mark, an emptied box).
    const DerivationNode *root = nullptr;
};

// The nodes and records of one recorded recalculation. Given to a context with
// SetContext::setDerivationRecorder, it is filled by every box read and write and every
// operation on the amounts read; it owns the nodes, so the amounts and records that point at
// them are valid as long as it lives. Belongs to the thread of its context.
class DerivationRecorder
{
public:
    DerivationRecorder() = default;
    DerivationRecorder(const DerivationRecorder &) = delete;
    DerivationRecorder &operator=(const DerivationRecorder &) = delete;

    // The value read from a box, carrying its leaf.
    Amount box(const QString &section, const QString &key, Amount value);
    // value under a name of its own ("skala 2004"); a value without a node is left as it is.
    static Amount named(QStringView label, Amount value)
    {
        if (!value.derivation()) [[likely]]
            return value;
        return namedStep(label, value);
    }

    // The node of an Amount operation (called by Amount).
    const DerivationNode *operation(DerivationOp op, Amount a, Amount b, Amount result,
                                    std::int64_t first, std::int64_t second);

    // A computed amount was given its written form (text) with a rounding to step units; the
    // next write of that very text records the amount as the box's derivation.
    void noteFormatted(const QString &text, Amount amount, std::int64_t step);
    // A box is written; the derivation is the amount just formatted into this text, else the text
    // stands as it is.
    void noteWrite(const QString &section, const QString &key, const QString &text);
    // A box is written with the text of another box, as it stands.
    void noteCopy(const QString &section, const QString &key, const QString &sourceSection,
                  const QString &sourceKey, const QString &text, Amount sourceValue);

    const QList<DerivationRecord> &records() const { return m_records; }
    // The record of a box (section and key without regard to case); nullptr when not written.
    const DerivationRecord *find(const QString &section, const QString &key) const;

private:
    static Amount namedStep(QStringView label, Amount value);
    const DerivationNode *make(DerivationNode node);
    const DerivationNode *leafOf(Amount amount);
    void record(const QString &section, const QString &key, const QString &text,
                const DerivationNode *root);

    std::deque<DerivationNode> m_nodes;
    QList<DerivationRecord> m_records;
    QHash<QString, qsizetype> m_recordIndex;
    QString m_formattedText;
    Amount m_formattedAmount;
    std::int64_t m_formattedStep = 0;
    bool m_formatted = false;
};

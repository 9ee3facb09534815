#pragma once

#include "engine/forms/amount.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/derivation.h"
#include "engine/messages/messagelist.h"
#include "engine/storage/setfile.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Everything a recalculation, a check and a field access work on: one open set file (with its
// batch), the section that field access uses when given none, the set's form mask, the decimal
// separator in force and the message list the checks fill.
//
// The window program keeps one context for the set the user has open: opening another set points
// it at the new file (setSetFilePath and ApplySetKind), and every user action runs inside one
// batch on its file. A batch over many sets gives every set a context of its own, so two sets can
// be worked on at the same time on different threads; a context belongs to one thread at a time.
class SetContext
{
public:
    explicit SetContext(const QString &setFilePath = {});

    SetFile &file() { return m_file; }
    const QString &SetFilePath() const { return m_file.path(); }
    // Another set: any batch still open on the old file is dropped, the mask is left alone.
    void setSetFilePath(const QString &path);

    const QString &BiezacaSekcja() const { return m_currentSection; }
    void SetBiezacaSekcja(const QString &section) { m_currentSection = section; }

    FormMask &SetFormMask() { return m_formMask; }
    const FormMask &SetFormMask() const { return m_formMask; }
    // Fills SetFormMask from the kind of the set file, as opening a set does; SetKind::None
    // leaves the mask unchanged. Returns the kind.
    SetKind ApplySetKind();

    QChar decimalSeparator() const { return m_decimalSeparator; }
    void setDecimalSeparator(QChar separator) { m_decimalSeparator = separator; }

    ::MessageList &MessageList() { return m_messages; }
    const ::MessageList &MessageList() const { return m_messages; }

    // Amount texts with the context's separator.
    Amount amountOf(const QString &text, Amount defaultValue = {}) const
    {
        return KwotaZTekstu(text, defaultValue, m_decimalSeparator);
    }

    // The recorder of the derivations while a recalculation is recorded (box reads and writes and
    // the written forms of amounts report to it); nullptr, the usual case, records nothing.
    DerivationRecorder *derivationRecorder() const { return m_derivationRecorder; }
    void setDerivationRecorder(DerivationRecorder *recorder) { m_derivationRecorder = recorder; }

    // Stored boxes that were read as amounts but whose text is none (and so counted as 0), keyed
    // by section and key, as the checks name them. Each box is held once, so the table stays as
    // small as the set however often it is read.
    struct UnreadableAmount
    {
        QString section;
        QString key;
        QString text;
    };
    void noteUnreadableAmount(const QString &section, const QString &key, const QString &text)
    {
        const QString id = section + u'#' + key;
        if (const auto known = m_unreadable.find(id); known != m_unreadable.end()) {
            *known = {section, key, text};
            return;
        }
        m_unreadableOrder.append(id);
        m_unreadable.insert(id, {section, key, text});
    }
    QList<UnreadableAmount> unreadableAmounts() const
    {
        QList<UnreadableAmount> found;
        for (const QString &id : m_unreadableOrder)
            found.append(m_unreadable.value(id));
        return found;
    }
    void clearUnreadableAmounts()
    {
        m_unreadable.clear();
        m_unreadableOrder.clear();
    }

private:
    SetFile m_file;
    QString m_currentSection;
    FormMask m_formMask{};
    QChar m_decimalSeparator = DefaultDecimalSeparator;
    ::MessageList m_messages;
    QHash<QString, UnreadableAmount> m_unreadable;
    QStringList m_unreadableOrder;
    DerivationRecorder *m_derivationRecorder = nullptr;
};

// Sets the current section for a scope and puts the previous one back however the scope ends.
class CurrentSectionScope
{
public:
    CurrentSectionScope(SetContext &context, const QString &section)
        : m_context(context), m_saved(context.BiezacaSekcja())
    {
        m_context.SetBiezacaSekcja(section);
    }
    ~CurrentSectionScope() { m_context.SetBiezacaSekcja(m_saved); }
    CurrentSectionScope(const CurrentSectionScope &) = delete;
    CurrentSectionScope &operator=(const CurrentSectionScope &) = delete;

private:
    SetContext &m_context;
    QString m_saved;
};

// The written forms of a computed amount with the context's separator. A recording context
// learns which amount, rounded to which step, each text stands for.
inline QString NotedFormat(const SetContext &context, Amount amount, QString text,
                           std::int64_t step)
{
    if (DerivationRecorder *recorder = context.derivationRecorder()) [[unlikely]]
        recorder->noteFormatted(text, amount, step);
    return text;
}
inline QString FormatAmount(const SetContext &context, Amount amount)
{
    return NotedFormat(context, amount, FormatAmount(amount, context.decimalSeparator()), 100);
}
inline QString FormatWholeZloty(const SetContext &context, Amount amount)
{
    return NotedFormat(context, amount, FormatWholeZloty(amount, context.decimalSeparator()),
                       Amount::UnitsPerZloty);
}
inline QString FormatTensOfGrosze(const SetContext &context, Amount amount)
{
    return NotedFormat(context, amount, FormatTensOfGrosze(amount, context.decimalSeparator()),
                       1000);
}
inline QString FormatSum(const SetContext &context, Amount amount)
{
    return NotedFormat(context, amount, FormatSum(amount, context.decimalSeparator()), 100);
}
inline QString FormatPlain(const SetContext &context, Amount amount)
{
    return FormatPlain(amount, context.decimalSeparator());
}

/*
 * Reads and writes single boxes in the context's file and, when the context has a recorder, tells
 * it of amounts read and texts written. An empty section name stands for the current section.
 * Amount reads go through the text read, and KopiujPola is built on the same read and write,
 * adding a note of where the text came from.
 */
#include "fieldvalues.h"

#include "engine/forms/setcontext.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {
// Returns a reference, so a temporary passed as section must outlive the use of the result.
const QString &sectionOrCurrent(const SetContext &context, const QString &section)
{
    return section.isEmpty() ? context.BiezacaSekcja() : section;
}
} // namespace

QString CzytajPole(SetContext &context, const QString &key, const QString &defaultText,
                   const QString &section)
{
    return context.file().readKey(sectionOrCurrent(context, section), key, defaultText);
}

Amount CzytajKwote(SetContext &context, const QString &key, const QString &section)
{
    const QString text = CzytajPole(context, key, u"0"_s, section);
    // The text is converted again with a fallback of one unit only if the first result is 0: a
    // real "0" gives 0 both times, an unreadable text gives 0 and then 1. A blank text is not
    // reported.
    const Amount value = context.amountOf(text);
    // Still 0, as before; but the checks name the box, so that the user learns of it.
    if (value == Amount() && context.amountOf(text, Amount::fromUnits(1)) != Amount() &&
        !text.trimmed().isEmpty())
        context.noteUnreadableAmount(sectionOrCurrent(context, section), key.toUpper(), text);
    // The returned amount carries a Box leaf, through which later arithmetic is traced back to
    // this box.
    if (DerivationRecorder *recorder = context.derivationRecorder()) [[unlikely]]
        return recorder->box(sectionOrCurrent(context, section), key, value);
    return value;
}

void ZapiszPole(SetContext &context, const QString &key, const QString &text,
                const QString &section)
{
    context.file().writeKey(sectionOrCurrent(context, section), key, text);
    // The recorder compares this text with the last formatted one, so it has to be passed on
    // exactly as written.
    if (DerivationRecorder *recorder = context.derivationRecorder()) [[unlikely]]
        recorder->noteWrite(sectionOrCurrent(context, section), key, text);
}

bool SekcjaIstnieje(SetContext &context, const QString &section)
{
    return context.file().hasSection(section);
}

QString NumberedBoxName(char16_t letter, int number)
{
    // Past the highest box of any form (PIT-36 has 190) a name is made as it is asked for.
    static constexpr int tableSize = 400;
    using Names = std::array<QString, tableSize>;
    static const auto tableOf = [](char16_t prefix) {
        Names names;
        for (int n = 0; n < tableSize; ++n)
            names[size_t(n)] = QChar(prefix) + QString::number(n);
        return names;
    };
    // Each table is built once, on the first call; later calls return a copy that shares the
    // string's data.
    static const Names upper = tableOf(u'P');
    static const Names lower = tableOf(u'p');
    if (number >= 0 && number < tableSize && (letter == u'P' || letter == u'p'))
        return (letter == u'P' ? upper : lower)[size_t(number)];
    // Also serves negative numbers and other letters, which must not index the tables.
    return QChar(letter) + QString::number(number);
}

void KopiujPola(SetContext &context, bool always, const QString &sourceSection, int firstSource,
                int sourceCount, int firstTarget, const QString &targetSection, int targetCount)
{
    // Without always, a missing target section is left missing rather than created by the writes.
    if (!always && !SekcjaIstnieje(context, targetSection))
        return;
    // A count of -1 on either side makes the loop run zero times, so a form lacking the block
    // copies nothing.
    const int count = std::min(sourceCount, targetCount);
    // The PIT-28 page has one extra field inside every copied run, which is skipped.
    const bool sourceIsPit28 = sourceSection == u"PIT28a"_s;
    const bool targetIsPit28 = targetSection == u"PIT28a"_s;
    for (int k = 0; k < count; ++k) {
        // From a first box of 4, k = 0 to 2 reads P4 to P6 and k = 3 reads P8, passing over P7.
        // The counts leave the skipped box out.
        const int s = (sourceIsPit28 && k >= 3) ? k + 1 : k;
        const int t = (targetIsPit28 && k >= 3) ? k + 1 : k;
        const QString sourceKey = NumberedBoxName(u'P', firstSource + s);
        const QString targetKey = NumberedBoxName(u'P', firstTarget + t);
        // A source box that is absent reads as empty, and that empties the target.
        const QString value = CzytajPole(context, sourceKey, {}, sourceSection);
        ZapiszPole(context, targetKey, value, targetSection);
        // Must follow ZapiszPole, whose own note records the text without a source; this one
        // replaces that record.
        if (DerivationRecorder *recorder = context.derivationRecorder()) [[unlikely]]
            recorder->noteCopy(targetSection, targetKey, sourceSection, sourceKey, value,
                               context.amountOf(value));
    }
}

QString ToggledCheckText(const QString &text)
{
    // A text that is neither of the two becomes unchecked.
    return text == UncheckedText() ? CheckedText() : UncheckedText();
}

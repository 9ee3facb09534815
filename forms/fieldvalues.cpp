/*
 * Gives access to single fields of the open set, asking SetFilePath() for the file at each call.
 * Reads and writes that name no section use one section shared by the whole program, so
 * SetBiezacaSekcja has to come before them. Amounts are read as text first and then parsed.
 */
#include "fieldvalues.h"

#include "storage/programstate.h"
#include "storage/setfile.h"

using namespace Qt::StringLiterals;

namespace {
QString g_currentSection;

const QString &sectionOrCurrent(const QString &section)
{
    return section.isEmpty() ? g_currentSection : section;
}
} // namespace

const QString &BiezacaSekcja()
{
    return g_currentSection;
}

void SetBiezacaSekcja(const QString &section)
{
    g_currentSection = section;
}

QString CzytajPole(const QString &key, const QString &defaultText, const QString &section)
{
    return ReadSetKey(sectionOrCurrent(section), key, defaultText, SetFilePath());
}

Amount CzytajKwote(const QString &key, const QString &section)
{
    return KwotaZTekstu(CzytajPole(key, u"0"_s, section));
}

void ZapiszPole(const QString &key, const QString &text, const QString &section)
{
    WriteSetKey(sectionOrCurrent(section), key, text, SetFilePath());
}

bool SekcjaIstnieje(const QString &section)
{
    // Takes the section as given: an empty name does not fall back to the current section here.
    return SetFileHasSection(section, SetFilePath());
}

void KopiujPola(bool always, const QString &sourceSection, int firstSource, int sourceCount,
                int firstTarget, const QString &targetSection, int targetCount)
{
    if (!always && !SekcjaIstnieje(targetSection))
        return;
    const int count = std::min(sourceCount, targetCount);
    // The PIT-28 page has one extra field inside every copied run, which is skipped.
    const bool sourceIsPit28 = sourceSection == u"PIT28a"_s;
    const bool targetIsPit28 = targetSection == u"PIT28a"_s;
    for (int k = 0; k < count; ++k) {
        // With firstSource 10 on PIT28a, k = 2 reads P12 and k = 3 reads P14, so P13 is passed
        // over; the target side shifts independently.
        const int s = (sourceIsPit28 && k >= 3) ? k + 1 : k;
        const int t = (targetIsPit28 && k >= 3) ? k + 1 : k;
        const QString value =
            CzytajPole(u'P' + QString::number(firstSource + s), {}, sourceSection);
        ZapiszPole(u'P' + QString::number(firstTarget + t), value, targetSection);
    }
}

// Anything but the exact unchecked text, an empty one included, becomes unchecked.
QString ToggledCheckText(const QString &text)
{
    return text == UncheckedText() ? CheckedText() : UncheckedText();
}

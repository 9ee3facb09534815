#pragma once

#include "amount.h"

#include <QString>

// Single field values of the open set (SetFilePath). Keys are field names; the store matches
// them without regard to case, so "p33" finds what a page stored as "P33".

// The section that field access uses when given none: every recalculation entry sets it to the
// form instance it works on.
const QString &BiezacaSekcja();
void SetBiezacaSekcja(const QString &section);

// conversion 'S': the text (default text when the key is missing); 'I': that text as an amount
// (default 0). Returned as text for 'S'; use CzytajKwote for 'I'.
QString CzytajPole(const QString &key, const QString &defaultText, const QString &section = {});
Amount CzytajKwote(const QString &key, const QString &section = {});

void ZapiszPole(const QString &key, const QString &text, const QString &section = {});
bool SekcjaIstnieje(const QString &section);

void KopiujPola(bool always, const QString &sourceSection, int firstSource, int sourceCount,
                int firstTarget, const QString &targetSection, int targetCount);

// Check-box texts.
inline QString CheckedText()
{
    using namespace Qt::StringLiterals;
    return u"[X]"_s;
}
inline QString UncheckedText()
{
    using namespace Qt::StringLiterals;
    return u"[  ]"_s;
}
inline bool IsChecked(const QString &text)
{
    return text == u"[X]";
}
QString ToggledCheckText(const QString &text);

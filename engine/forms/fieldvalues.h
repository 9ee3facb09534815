#pragma once

#include "amount.h"

#include <QString>

class SetContext;

// Single field values of a context's set file. Keys are field names; the store matches them
// without regard to case, so "p33" finds what a page stored as "P33". A section left empty is
// the context's current section (BiezacaSekcja), which every recalculation entry sets to the
// form instance it works on.

// conversion 'S': the text (default text when the key is missing); 'I': that text as an amount
// (default 0). Returned as text for 'S'; use CzytajKwote for 'I'.
QString CzytajPole(SetContext &context, const QString &key, const QString &defaultText,
                   const QString &section = {});
Amount CzytajKwote(SetContext &context, const QString &key, const QString &section = {});

void ZapiszPole(SetContext &context, const QString &key, const QString &text,
                const QString &section = {});
bool SekcjaIstnieje(SetContext &context, const QString &section);

// "P12" for ('P', 12), "p12" for ('p', 12): the names of numbered boxes, which the calculation and
// the copies ask for thousands of times per edit, are made once.
QString NumberedBoxName(char16_t letter, int number);

void KopiujPola(SetContext &context, bool always, const QString &sourceSection, int firstSource,
                int sourceCount, int firstTarget, const QString &targetSection, int targetCount);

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

#pragma once

#include "engine/forms/amount.h"

#include <QChar>
#include <QString>

// Input modes of the in-place editor, in their fixed order.
enum TEditTypes {
    klvString,
    klvInteger,
    klvFloat,
    klvFloatMinus,
    klvFloatORString,
    klvFloatANDNull,
    klvDate,
};

// Text alignment applied on entry or on leaving; klvAlignNone keeps the current one.
enum TEditAlign {
    klvAlignRight,
    klvAlignLeft,
    klvAlignCenter,
    klvAlignNone,
};

// The date separator the date mode admits unless its editor is told another.
inline constexpr QChar DefaultDateSeparator{u'-'};

// Whether the text reads as a decimal number with the decimal separator of amount texts
// (surrounding blanks allowed, an exponent written with E accepted).
bool TextConvertsAsNumber(const QString &text, QChar separator = DefaultDecimalSeparator);

// The text rounded half away from zero to exactly `decimals` decimals with the decimal separator
// of amount texts; a text that does not convert counts as 0.
QString RoundedNumberText(const QString &text, int decimals,
                          QChar separator = DefaultDecimalSeparator);

// What the editor makes of its text when it is left in the given mode: trimmed, an inner minus
// moved to the front, and in the amount modes (precision above 0) written with that many decimals.
// Pure: the same tidying serves text that reaches a field without the editor.
QString TidyEditText(const QString &text, TEditTypes editType, int editPrecision,
                     QChar separator = DefaultDecimalSeparator);

// The tidying of an amount box: klvFloat with two decimals ("1234,5" -> "1234,50").
inline QString TidyAmountText(const QString &text, QChar separator = DefaultDecimalSeparator)
{
    return TidyEditText(text, klvFloat, 2, separator);
}

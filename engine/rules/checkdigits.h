#pragma once

#include <QString>
#include <QStringView>

class SetContext;

// Check digits of the identification numbers people type into the forms. A number is read as its
// digits once hyphens and spaces are dropped ("123-456-32-18"); anything else makes it invalid.

// NIP: ten digits; the weighted sum of the first nine (weights 6 5 7 2 3 4 5 6 7) modulo 11 is the
// tenth digit, and a remainder of 10 is never valid.
bool IsValidNip(QStringView text);

// PESEL: eleven digits with the check digit of the weights 1 3 7 9 1 3 7 9 1 3, and a real birth
// date in the century that the month encodes (+80 for 1800-1899, +0, +20, +40, +60).
bool IsValidPesel(QStringView text);

// Adds a message, with a link to its box, for every identification number of the form instance
// ("PIT37a", "PITBa_2", "PITMa_M") whose stored text is not empty and fails its check. An empty
// box is left to the form's own checks.
void AddCheckDigitMessages(SetContext &ctx, const QString &instanceName);

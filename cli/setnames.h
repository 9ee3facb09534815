#pragma once

#include "engine/forms/catalogue.h"

#include <QString>

// Section and key names given on the command line, checked before anything touches a set:
// a name that would write a comment, a section header or an extra line is bad input.

// Throws CliError for a key holding "=", "]" or a line break, or starting with ";" or "[".
void CheckKeyName(const QString &key);

// The section that a section or page name stands for in a set of the given kind: "MAIN", or the
// section of a form the kind has, a page name taken for its form's section ("PIT37b" is
// "PIT37a", "PITBb_2" is "PITBa_2"). Throws CliError for a malformed name and for a section no
// form of the kind has, saying which to use.
QString FormSectionFor(const QString &name, const QString &kindName);

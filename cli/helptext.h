#pragma once

#include <QTextStream>

// The usage text of zeznik-cli in the user's language: Polish when the locale (LC_ALL,
// LC_MESSAGES, LANG) is Polish, English otherwise.
void PrintUsage(QTextStream &stream);
// "zeznik-cli (Fiskalo 2004) VERSION".
void PrintVersion(QTextStream &stream);

#pragma once

#include <QString>
#include <QStringList>

// zeznik's own command line, beside "--dir DIR" (ProgramPaths) and Qt's options.

// When argv asks for help (--help, -h), prints it on stdout, in Polish when the locale (LC_ALL,
// LC_MESSAGES, LANG) is Polish and in English otherwise, and returns true: the program then ends
// without opening a window, so no display is needed.
bool PrintHelpIfAsked(int argc, char *argv[]);

// The set file named on the command line (a file manager passes the file that was double
// clicked), or empty. arguments holds the program name first and "--dir" already removed.
QString StartFileArgument(const QStringList &arguments);

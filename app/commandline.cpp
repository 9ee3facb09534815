/*
 * Looks for two things on the command line: a request for help, in the raw argv, and the name of a
 * set file, in a list of arguments. Neither function changes what it is given or keeps anything
 * between calls.
 */
#include "commandline.h"

#include <QLocale>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

bool PrintHelpIfAsked(int argc, char *argv[])
{
    bool asked = false;
    // Starts past the program name and compares whole arguments, case included: "--Help" does not
    // count, while "-h" counts even after a file name.
    for (int i = 1; i < argc; ++i)
        asked = asked || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
    if (!asked)
        return false;
    const QString text = QLocale::system().language() == QLocale::Polish
        ? u"użycie: zeznik [--dir DIR] [ZESTAW.qz5]\n\n"
          "Fiskalo 2004: wypełnianie, sprawdzanie i drukowanie zeznań PIT za rok 2004.\n\n"
          "  --dir DIR    folder zestawów (DIR/SAVE/N.qz5); domyślnie FISKALO_DIR, a dla\n"
          "               zainstalowanego programu ~/.local/share/fiskalo\n"
          "  ZESTAW.qz5   otwiera ten zestaw od razu, bez okna zestawów; plik spoza folderu\n"
          "               SAVE zostaje do niego skopiowany pod następnym wolnym numerem\n"
          "  -h, --help   ten opis\n\n"
          "Wiersz poleceń: zeznik-cli --help. Opis: man zeznik.\n"_s
        : u"usage: zeznik [--dir DIR] [SET.qz5]\n\n"
          "Fiskalo 2004: fill in, check and print the 2004 Polish income tax returns.\n\n"
          "  --dir DIR    the folder of the sets (DIR/SAVE/N.qz5); by default FISKALO_DIR,\n"
          "               and for an installed copy ~/.local/share/fiskalo\n"
          "  SET.qz5      opens that set at once, without the set dialog; a file from outside\n"
          "               the SAVE folder is copied into it under the next free number\n"
          "  -h, --help   this text\n\n"
          "The command line: zeznik-cli --help. The manual: man zeznik.\n"_s;
    // The text goes out as UTF-8 bytes whatever encoding the locale names.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return true;
}

QString StartFileArgument(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // The first argument without a leading dash wins: {"zeznik", "-x", "3.qz5", "4.qz5"} gives
        // "3.qz5".
        if (!arguments.at(i).startsWith(u'-'))
            return arguments.at(i);
    }
    return {};
}

/*
 * Writes the help and version texts to whichever stream the caller passes, so main() can send the
 * same help to standard output when asked for and to the error stream after bad input. The help is
 * a fixed introduction in Polish or English followed by one entry per row of the command table.
 * Names and argument synopses come from that table in both languages; only the summaries are
 * swapped, through a lookup by command name.
 */
#include "helptext.h"

#include "commands.h"

#include <QHash>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

bool polish()
{
    // Only the language counts, not the territory; each language other than Polish gets the
    // English text.
    return QLocale::system().language() == QLocale::Polish;
}

// The commands' summaries in Polish, by command name; the English ones are the command table's.
const QHash<QString, QString> &polishSummaries()
{
    // Built on the first call and kept until exit, which is why a reference can be returned. In
    // the summaries split over several literals only the first piece carries the u prefix: joined
    // literals share it, so the whole text is UTF-16.
    static const QHash<QString, QString> summaries{
        {u"new"_s, u"zakłada następny zestaw tak jak okno zestawów; wypisuje nazwę jego pliku"_s},
        {u"list"_s,
         u"jeden wiersz na zapisany zestaw: numer, nazwisko i imię, NIP, rodzaj, sposób "
         "opodatkowania, kwota do zapłaty, nadpłata (rozdzielone tabulatorem)"_s},
        {u"show"_s, u"zapisane sekcje i klucze w takiej postaci, w jakiej są"_s},
        {u"get"_s, u"odczytuje jeden klucz jako tekst"_s},
        {u"set"_s, u"zapisuje jeden klucz jako tekst"_s},
        {u"recalc"_s,
         u"przelicza wszystkie formularze zestawu, zapisuje wyniki i wypisuje wynik "
         "sprawdzenia całego zeznania; kod wyjścia 1, gdy któryś formularz ma "
         "komunikaty. Z --all każdy zestaw folderu DIR na N wątkach (domyślnie: "
         "liczba rdzeni), wiersz na zestaw i podsumowanie; kod 2, gdy zestawu nie "
         "można odczytać"_s},
        {u"check"_s,
         u"przelicza jeden formularz (PITBa_1) albo każdy i wypisuje jego "
         "komunikaty, po jednym w wierszu; kod wyjścia 1, gdy jakieś są"_s},
        {u"compare"_s,
         u"rozliczenie wspólne małżonków a osobne: każda wartość porównania, potem "
         "sumy \"osobno\" i \"razem\""_s},
        {u"transfers"_s,
         u"znaczniki reguł strony PAGE (PIT28b): pole, rodzaj, nagłówek, tekst, "
         "przenoszona wartość, rozdzielone tabulatorem (podziały wierszy jako "
         "\\n)"_s},
        {u"transfer"_s,
         u"przenosi kwotę znacznika do pola FIELD tak jak kliknięcie dymka, "
         "przelicza i zapisuje formularz; wypisuje FIELD=nowa wartość"_s},
        {u"explain"_s,
         u"„Skąd ta kwota?”: jak przeliczenie oblicza pozycję BOX formularza FORM "
         "(PIT37a albo PIT-37), z pozycjami i stałymi, których używa, i ich wartościami; "
         "bez BOX każda obliczana pozycja formularza. Plik zestawu pozostaje bez zmian"_s},
        {u"pdf"_s,
         u"drukuje zapisane formularze (domyślnie te, które zaznacza okno wydruku) do "
         "jednego pliku PDF, strona A4 na stronę formularza; z --all każdy zestaw "
         "folderu DIR do OUTDIR/N.pdf"_s},
    };
    return summaries;
}

} // namespace

void PrintUsage(QTextStream &stream)
{
    // Asked once, so the introduction and the summaries below are in the same language.
    const bool pl = polish();
    if (pl) {
        // These are plain char literals, which QTextStream decodes as UTF-8; the Polish letters
        // depend on this source file being saved in that encoding.
        stream
            << "użycie: zeznik-cli [--dir DIR] POLECENIE ARGUMENTY\n"
               "        zeznik-cli --help | --version\n\n"
               "Zestawy to DIR/SAVE/N.qz5 (DIR: folder programu albo FISKALO_DIR).\n"
               "FILE to ścieżka albo sama nazwa zestawu (3 lub 3.qz5) w folderze SAVE.\n"
               "--json przy list, show, get, recalc, check i explain wypisuje jeden obiekt JSON.\n"
               "Kody wyjścia: 0 powodzenie, 1 komunikaty (recalc, check) lub nic do "
               "wydruku (pdf), 2 błędne dane.\n\n"
               "Polecenia:\n";
    } else {
        stream << "usage: zeznik-cli [--dir DIR] COMMAND ARGUMENTS\n"
                  "       zeznik-cli --help | --version\n\n"
                  "The sets are DIR/SAVE/N.qz5 (DIR: the program folder, or FISKALO_DIR).\n"
                  "FILE is a path, or a bare set name (3 or 3.qz5) in the SAVE folder.\n"
                  "--json with list, show, get, recalc, check, explain and forms prints one JSON "
                  "object.\n"
                  "Exit status: 0 success, 1 messages (recalc, check) or nothing to print "
                  "(pdf), 2 bad input.\n\n"
                  "Commands:\n";
    }
    // Each row gives two lines, for example "  get FILE SECTION KEY [--json]" and, indented by six
    // spaces, "read one key as text". Long summaries are not wrapped here.
    for (const CliCommand &command : CliCommands()) {
        const QString name = QLatin1String(command.name);
        // The second argument of value() is the fallback: a command with no Polish entry shows its
        // English summary instead of an empty line.
        const QString summary = pl
            ? polishSummaries().value(name, QString::fromUtf8(command.summary))
            : QString::fromUtf8(command.summary);
        stream << "  " << name << ' ' << command.usage << "\n      " << summary << '\n';
    }
    // QTextStream buffers its output; flushing here means the text is out before the caller goes
    // on or returns its exit status.
    stream.flush();
}

void PrintVersion(QTextStream &stream)
{
    stream << "zeznik-cli (Fiskalo 2004) " << FISKALO_VERSION << '\n';
    stream.flush();
}

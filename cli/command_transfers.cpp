/*
 * Compares separate with joint taxation for six amounts, and lists or carries out the transfers
 * offered on a page of a set. The comparison works on its arguments alone and opens no set. The
 * two transfer commands open the set, find the page's window with windowOfPage and leave the work
 * to EditCycle, one viewing the page and the other changing the set. The tables are printed with
 * tabs between the columns.
 */
#include "cliutil.h"
#include "commands.h"

#include "engine/calc/unitRazemosobno.h"
#include "engine/editing/editcycle.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/pagemarkers.h"
#include "engine/storage/setfile.h"

#include <cstdint>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

void expectCount(const QStringList &arguments, qsizetype count)
{
    if (arguments.size() != count)
        throw CliError(u"wrong number of arguments"_s);
}

Amount amountArgument(const QString &text)
{
    // Only an unreadable text gives back whichever default it is offered.
    const Amount amount = KwotaZTekstu(text, Amount());
    // A zero is parsed again with a default of one unit. "0,00" gives zero both times and is
    // accepted; "abc" gives zero and then one unit, and is refused. An amount other than zero
    // needs no second parse.
    const bool unreadable = amount.isZero() && KwotaZTekstu(text, Amount::fromUnits(1)) != amount;
    if (unreadable || text.trimmed().isEmpty())
        throw CliError(u"\"%1\" is not an amount (write it with a comma: 1234,50)"_s.arg(text));
    return amount;
}

// One line per marker: breaks inside a balloon text are written as "\n", backslashes doubled.
QString escaped(const QString &text)
{
    QString result = text;
    // Backslashes go first; later, this step would also double the ones that the replacements
    // below put in.
    result.replace(u'\\', u"\\\\"_s);
    // The pair goes before the single "\n", which would otherwise leave a stray "\r" in the line.
    result.replace(u"\r\n"_s, u"\\n"_s);
    result.replace(u'\n', u"\\n"_s);
    // RunTransfers separates its columns with tabs, so one inside a text would shift the columns
    // after it.
    result.replace(u'\t', u"\\t"_s);
    return result;
}

// The form window a page belongs to, for the pages of the returns that have rules.
QString windowOfPage(const QString &page)
{
    const QString window = MainPageOf(page);
    if (window.isEmpty())
        throw CliError(u"unknown page \"%1\""_s.arg(page));
    return window;
}

} // namespace

int RunCompare(const ProgramState &, QStringList arguments)
{
    expectCount(arguments, 6);
    // The arguments are three amounts for the taxpayer, then the same three for the spouse:
    // income, deductions from income, deductions from tax.
    RazemOsobnoWejscie in;
    in.przychod1 = amountArgument(arguments.at(0));
    in.odliczenia1 = amountArgument(arguments.at(1));
    in.odliczenia11 = amountArgument(arguments.at(2));
    in.przychod2 = amountArgument(arguments.at(3));
    in.odliczenia2 = amountArgument(arguments.at(4));
    in.odliczenia22 = amountArgument(arguments.at(5));
    const RazemOsobnoWynik r = PrzeliczRazemOsobno(in);

    const auto row = [](const char *caption, const QString &taxpayer, const QString &spouse,
                        const QString &joint) {
        out() << QString::fromUtf8(caption) << '\t' << taxpayer << '\t' << spouse << '\t' << joint
              << '\n';
    };
    out() << "\tPodatnik\tMałżonek\tWspólnie\n";
    // Income and the deductions from it are entered per person, so the joint column stays empty
    // here; its tab is still written.
    row("Przychód", FormatAmount(in.przychod1), FormatAmount(in.przychod2), QString());
    row("Odliczenia od przychodu", FormatAmount(in.odliczenia1), FormatAmount(in.odliczenia2),
        QString());
    row("Dochód", r.dochod1, r.dochod2, r.dochod3);
    row("Podatek wg skali", r.podatek1, r.podatek2, r.podatek3);
    row("Odliczenia od podatku", FormatAmount(in.odliczenia11), FormatAmount(in.odliczenia22),
        r.odliczenia33);
    row("Podatek do zapłaty", r.doZaplaty1, r.doZaplaty2, r.dozaplaty3);
    out() << "osobno\t" << r.osobno << '\n' << "razem\t" << r.razem << '\n';
    out().flush();
    return 0;
}

int RunTransfers(const ProgramState &program, QStringList arguments)
{
    expectCount(arguments, 2);
    SetContext ctx;
    OpenSetFile(program, arguments.at(0), ctx);
    const QString page = arguments.at(1);
    const QString window = windowOfPage(page);
    const QList<PageMarker> markers = EditCycle(ctx).view({window, page, {}}).markers;
    for (const PageMarker &marker : markers) {
        const bool transfer = marker.kind == MarkerKind::Transfer;
        // Only a transfer has a value to show. Other markers end in an empty column, so the number
        // of columns stays the same.
        out() << marker.targetField << '\t' << (transfer ? "transfer" : "information") << '\t'
              << escaped(marker.header) << '\t' << escaped(marker.text) << '\t'
              << (transfer ? marker.value : QString()) << '\n';
    }
    out().flush();
    return 0;
}

int RunTransfer(const ProgramState &program, QStringList arguments)
{
    expectCount(arguments, 3);
    SetContext ctx;
    OpenSetFile(program, arguments.at(0), ctx);
    const QString page = arguments.at(1);
    const QString window = windowOfPage(page);
    // The whole edit a click on the balloon makes: stored, recalculated, and the identification
    // spread when the page is one that spreads it.
    const std::optional<CarriedTransfer> done =
        EditCycle(ctx).transfer(window, page, arguments.at(2));
    // An empty result means that nothing was carried over for this field, and the command fails
    // instead of printing a line.
    if (!done)
        throw CliError(u"page %1 shows no transfer for %2"_s.arg(page, arguments.at(2)));
    // Shows the field and the stored text as the transfer reports them, not the argument as typed.
    out() << done->field << '=' << done->stored << '\n';
    out().flush();
    return 0;
}

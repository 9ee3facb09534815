/*
 * Ties each zeznik-cli command word to its argument synopsis, English summary and handler. main()
 * searches the rows for the typed word and calls that row's handler with the arguments left over,
 * while PrintUsage walks the same rows to print the help. Dispatch and the help's command list
 * therefore cannot disagree about which commands exist.
 */
#include "commands.h"

namespace {

// Row order is the order of the help text. main() takes the first match, so a repeated name would
// be listed twice but its second handler never reached. A new row needs its handler declared in
// commands.h; its Polish summary is looked up by this exact name in helptext.cpp, and the English
// one stands in when there is none.
const CliCommand table[] = {
    {"new", "PIT28|PIT36|PIT36L|PIT37 [--method 1|2|3]",
     "create the next set as the set dialog does; prints its file name", RunNew},
    {"list", "[--json]",
     "one line per stored set: number, surname and first name, tax number, kind, taxation "
     "method, amount to pay, overpayment (tab-separated)",
     RunList},
    {"show", "FILE [SECTION] [--json]", "the stored sections and keys as they are", RunShow},
    {"get", "FILE SECTION KEY [--json]", "read one key as text", RunGet},
    {"set", "FILE SECTION KEY VALUE", "write one key as text", RunSet},
    {"recalc", "FILE [--json] | --all DIR [--jobs N]",
     "recalculate every form of the set, store the results and print the whole-return check; "
     "exit 1 when a form has messages. With --all every set of DIR on N worker threads (default: "
     "the number of cores), one line per set (number, name, message count) and a total; exit 2 "
     "when a set cannot be read",
     RunRecalc},
    {"check", "FILE [FORM] [--json]",
     "recalculate one form instance (PITBa_1) or every one and print its messages, one a line; "
     "exit 1 when there are some",
     RunCheck},
    {"compare", "INCOME1 DEDUCT1 TAXDEDUCT1 INCOME2 DEDUCT2 TAXDEDUCT2",
     "joint against separate taxation of spouses: every value of the comparison, then the totals "
     "\"osobno\" and \"razem\"",
     RunCompare},
    {"transfers", "FILE PAGE",
     "the rule markers PAGE (PIT28b) shows: field, kind, header, text, carried value, "
     "tab-separated "
     "(line breaks as \\n)",
     RunTransfers},
    {"transfer", "FILE PAGE FIELD",
     "carry the marker's amount into FIELD as a balloon click does, recalculate and store the "
     "form; "
     "prints FIELD=new value",
     RunTransfer},
    {"explain", "FILE FORM [BOX] [--json]",
     "\"Skąd ta kwota?\": how the recalculation computes box BOX of FORM (PIT37a or PIT-37), "
     "with the boxes and constants it uses and their values; without BOX every computed box of "
     "the form. The set file is left unchanged",
     RunExplain},
    {"pdf", "FILE -o OUT.pdf [--forms PIT37,PITO,...] | --all DIR -o OUTDIR [--jobs N]",
     "print the stored forms (by default those the print dialog checks) to one PDF, one A4 page "
     "per form page; with --all every set of DIR to OUTDIR/N.pdf",
     RunPdf},
    {"forms", "[--json]",
     "the form kinds in index order: index, main page name, title, the set kinds that admit "
     "it, its pages, and whether it is the spouse's copy or filed in several copies "
     "(tab-separated)",
     RunForms},
};

} // namespace

std::span<const CliCommand> CliCommands()
{
    // The span only points at the table, which has static storage, so callers may keep it for the
    // whole run.
    return table;
}

// pdf: the stored forms of a set printed to one PDF file, with the conversion and the report
// engine the preview uses; or every set of a folder, one file each.

#include "cliutil.h"
#include "commands.h"

#include "engine/print/klvprinter.h"
#include "engine/print/pdfexport.h"
#include "engine/print/printrun.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

ConversionMessages consoleMessages(const QString &setPath)
{
    ConversionMessages messages;
    messages.readerError = [setPath](const QString &message) {
        err() << "zeznik-cli: " << setPath << ": " << message << Qt::endl;
    };
    messages.information = [setPath](const QString &text, const QString &) {
        err() << "zeznik-cli: " << setPath << ": " << text << Qt::endl;
    };
    return messages;
}

std::array<bool, FormKindCount> chosenForms(const QString &list, const FormMask &mask,
                                            const QString &setPath)
{
    if (list.isEmpty())
        return StoredForms(mask, setPath);
    std::array<bool, FormKindCount> checked{};
    const std::array<bool, FormKindCount> enabled = PrintableForms(mask);
    for (const QString &name : list.split(u',', Qt::SkipEmptyParts)) {
        const PrintFormRow *row = PrintFormByBox(name.trimmed());
        if (!row)
            throw CliError(u"unknown form \"%1\" (PIT28, PIT36, PIT36L, PIT37, PITB, PITD, PITM, "
                           "PITM_M, PITO, PITZ, PIT2K, PIT28A, PIT28B)"_s.arg(name));
        const size_t index = size_t(IndeksNazwyGlownej(row->mainName));
        if (!enabled[index])
            throw CliError(u"%1: form %2 does not belong to this set"_s.arg(setPath, name));
        checked[index] = true;
    }
    return checked;
}

// Returns the number of pages written, 0 when the set had none to print.
int printSet(const ProgramState &program, const QString &setPath, const QString &output,
             const QString &forms)
{
    const FormMask mask = FormMaskForKind(SetKindOf(setPath));
    const std::array<bool, FormKindCount> checked = chosenForms(forms, mask, setPath);
    TLista_Stron &list = PageList();
    BuildPrintRun(checked, setPath, list, program.ProgramDir(), consoleMessages(setPath));
    QString error;
    const bool written =
        WriteReportsToPdf(ReportsOf(list), output, SetDisplayName(setPath), KLVPrinter(), &error);
    const int pages = list.count();
    list.clear();
    if (!written) {
        err() << "zeznik-cli: " << setPath << ": " << error << Qt::endl;
        return 0;
    }
    out() << output << ": " << pages << (pages == 1 ? " page" : " pages") << Qt::endl;
    return pages;
}

void checkSetFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw CliError(u"%1: no such set file"_s.arg(path));
    if (SetKindOf(path) == SetKind::None)
        throw CliError(u"%1: not a set file (no set kind in [MAIN] PIT)"_s.arg(path));
}

} // namespace

int RunPdf(const ProgramState &program, QStringList arguments)
{
    const QString output = TakeOption(arguments, u"-o"_s);
    const QString forms = TakeOption(arguments, u"--forms"_s);
    const bool all = TakeFlag(arguments, u"--all"_s);
    if (output.isEmpty())
        throw CliError(u"pdf needs -o OUTPUT"_s);
    if (arguments.size() != 1)
        throw CliError(u"wrong number of arguments"_s);

    if (!all) {
        const QString path = ResolveSetFile(program, arguments.at(0));
        checkSetFile(path);
        return printSet(program, path, output, forms) > 0 ? 0 : 1;
    }

    const QDir folder(arguments.at(0));
    if (!folder.exists())
        throw CliError(u"%1: no such folder"_s.arg(arguments.at(0)));
    if (!QDir().mkpath(output))
        throw CliError(u"%1: cannot make the folder"_s.arg(output));
    QStringList files = folder.entryList({u"*.qz5"_s}, QDir::Files);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(files.begin(), files.end(), collator);
    int failed = 0, printed = 0;
    for (const QString &file : files) {
        const QString path = folder.filePath(file);
        if (SetKindOf(path) == SetKind::None) {
            err() << "zeznik-cli: " << path << ": not a set file, left out" << Qt::endl;
            ++failed;
            continue;
        }
        const QString target =
            QDir(output).filePath(QFileInfo(file).completeBaseName() + u".pdf"_s);
        if (printSet(program, path, target, forms) > 0)
            ++printed;
        else
            ++failed;
    }
    out() << printed << " of " << files.size() << " sets printed" << Qt::endl;
    return failed == 0 ? 0 : 1;
}

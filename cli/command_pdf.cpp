// pdf: the stored forms of a set printed to one PDF file, with the conversion and the report
// engine the preview uses; or every set of a folder, one file each.

#include "cliutil.h"
#include "commands.h"

#include "engine/pages/definitioncache.h"
#include "engine/print/klvprinter.h"
#include "engine/print/klvrep.h"
#include "engine/print/pdfexport.h"
#include "engine/print/printrun.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What printing one set has to say, kept until it is its turn to be told: sets printed on
// several workers are reported in the folder's order, exactly as one worker would report them.
struct SetReport
{
    QString out;
    QString err;
    int pages = 0;

    void tell() const
    {
        ::err() << err;
        ::err().flush();
        ::out() << out;
        ::out().flush();
    }
};

ConversionMessages collectedMessages(const QString &setPath, SetReport &report)
{
    ConversionMessages messages;
    messages.readerError = [setPath, &report](const QString &message) {
        report.err += u"zeznik-cli: "_s + setPath + u": "_s + message + u'\n';
    };
    messages.information = [setPath, &report](const QString &text, const QString &) {
        report.err += u"zeznik-cli: "_s + setPath + u": "_s + text + u'\n';
    };
    return messages;
}

std::array<bool, FormKindCount> chosenForms(const QString &list, const FormMask &mask,
                                            const QString &setPath)
{
    // Without --forms the choice falls to the forms stored in the set. With it, each name must be
    // known and also printable under the set's mask; one bad name rejects the whole list.
    if (list.isEmpty())
        return StoredForms(mask, setPath);
    std::array<bool, FormKindCount> checked{};
    const std::array<bool, FormKindCount> enabled = PrintableForms(mask);
    // "PIT37, PITO" works because each part is trimmed, and "PIT37,,PITO" because empty parts are
    // skipped. A repeated name only sets the same flag again.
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

// One set in a print run of its own; report.pages is the number of pages written, 0 when the set
// had none to print. Touches nothing another worker uses, so sets can print side by side.
void printSet(const QString &setPath, const QString &output,
              const std::array<bool, FormKindCount> &checked, SetReport &report,
              int pageWorkers = DefaultPageWorkers(), PageDefinitionCache *definitions = nullptr)
{
    PrintRun run;
    run.setPageWorkers(pageWorkers);
    run.setDefinitions(definitions);
    // Each page is laid out into the file as soon as it is made, while the next ones are made.
    PdfReportWriter pdf(output, SetDisplayName(setPath), run.printer());
    BuildPrintRun(checked, setPath, run, collectedMessages(setPath, report), {},
                  [&pdf](TPageForm &page) { pdf.add(page); });
    QString error;
    const bool written = pdf.finish(&error);
    const int pages = run.pages().count();
    if (!written) {
        report.err += u"zeznik-cli: "_s + setPath + u": "_s + error + u'\n';
        return;
    }
    report.out +=
        output + u": "_s + QString::number(pages) + (pages == 1 ? u" page"_s : u" pages"_s) + u'\n';
    report.pages = pages;
}

int jobsFrom(const QString &text)
{
    if (text.isEmpty())
        return std::max(1, QThread::idealThreadCount()); // the cores this process may run on
    bool ok = false;
    const int jobs = text.toInt(&ok);
    if (!ok || jobs < 1 || jobs > 1024)
        throw CliError(u"--jobs takes a number from 1 to 1024"_s);
    return jobs;
}

// Throwing suits the single-set run, which has nothing else to do. The folder run makes its own
// kind test and carries on with the next file.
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
    const QString jobsText = TakeOption(arguments, u"--jobs"_s);
    const bool all = TakeFlag(arguments, u"--all"_s);
    if (output.isEmpty())
        throw CliError(u"pdf needs -o OUTPUT"_s);
    if (arguments.size() != 1)
        throw CliError(u"wrong number of arguments"_s);

    if (!all) {
        if (!jobsText.isEmpty())
            throw CliError(u"--jobs applies to --all"_s);
        const QString path = ResolveSetFile(program, arguments.at(0));
        checkSetFile(path);
        SetReport report;
        printSet(path, output, chosenForms(forms, FormMaskForKind(SetKindOf(path)), path), report);
        report.tell();
        return report.pages > 0 ? 0 : 1;
    }
    const int jobs = jobsFrom(jobsText);

    const QDir folder(arguments.at(0));
    if (!folder.exists())
        throw CliError(u"%1: no such folder"_s.arg(arguments.at(0)));
    if (!QDir().mkpath(output))
        throw CliError(u"%1: cannot make the folder"_s.arg(output));
    QStringList files = folder.entryList({u"*.qz5"_s}, QDir::Files);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(files.begin(), files.end(), collator);
    // Everything that can stop the command (a form in --forms that a set cannot have) is found
    // here, in the folder's order, before any worker starts; the sets before it still print.
    struct Job
    {
        QString path;
        QString target;
        bool setFile = false;
        std::array<bool, FormKindCount> checked{};
        SetReport report;
    };
    std::vector<Job> work(size_t(files.size()));
    std::optional<CliError> stop;
    for (qsizetype i = 0; i < files.size() && !stop; ++i) {
        Job &job = work[size_t(i)];
        job.path = folder.filePath(files.at(i));
        job.setFile = SetKindOf(job.path) != SetKind::None;
        if (!job.setFile) {
            job.report.err = u"zeznik-cli: "_s + job.path + u": not a set file, left out\n"_s;
            continue;
        }
        job.target = QDir(output).filePath(QFileInfo(files.at(i)).completeBaseName() + u".pdf"_s);
        try {
            job.checked = chosenForms(forms, FormMaskForKind(SetKindOf(job.path)), job.path);
        } catch (const CliError &error) {
            stop = error;
            work.resize(size_t(i));
        }
    }
    // The definition reader's class table is filled here, before any worker reads it: a run
    // made on a worker then finds it complete and only reads it.
    RegisterReportClasses();
    // Each set is taken by exactly one worker, each in a print run of its own.
    std::atomic<size_t> next{0};
    const auto print = [&] {
        // Each worker parses every page's definition once for all the sets it prints.
        PageDefinitionCache definitions;
        for (size_t at = next++; at < work.size(); at = next++) {
            if (!work[at].setFile)
                continue;
            // An exception leaving a worker would end the process with the other sets half-way.
            try {
                // The sets share the cores already: each makes its pages one after the other.
                printSet(work[at].path, work[at].target, work[at].checked, work[at].report, 1,
                         &definitions);
            } catch (const std::exception &error) {
                work[at].report.err += u"zeznik-cli: "_s + work[at].path + u": "_s +
                    QString::fromLocal8Bit(error.what()) + u'\n';
            } catch (...) {
                work[at].report.err +=
                    u"zeznik-cli: "_s + work[at].path + u": unexpected failure\n"_s;
            }
        }
    };
    const int workers = int(std::max<size_t>(1, std::min<size_t>(size_t(jobs), work.size())));
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(print);
    for (std::thread &thread : threads)
        thread.join();

    int failed = 0, printed = 0;
    for (const Job &job : work) {
        job.report.tell();
        if (job.report.pages > 0)
            ++printed;
        else
            ++failed;
    }
    if (stop)
        throw *stop;
    out() << printed << " of " << files.size() << " sets printed" << Qt::endl;
    return failed == 0 ? 0 : 1;
}

// A full print run of a PIT-36 set with every attachment: the pages made from the set and
// converted, then laid out into a PDF file, against recording them as preview pictures; the whole
// run as the program makes it (pages made on threads while laid out) and on one thread; and
// zeznik-cli pdf --all over a folder of sets. Prints medians and ratios of one run; asserts
// nothing.

#include "bench/common/measuring.h"
#include "engine/pages/pagedefinition.h"
#include "engine/print/klvrep.h"
#include "engine/print/pdfexport.h"
#include "engine/print/printrun.h"
#include "engine/storage/setfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <QThread>
#include <algorithm>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Processor time, user and system, of the finished child processes so far.
double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) {
        return t.tv_sec * 1e3 + t.tv_usec / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A PIT-36 set, joint taxation, with both PIT/M and every other attachment stored, two PIT/B.
QString makeSet(const QString &saveDir, int number)
{
    // CreateNewSet hands back a name to append to saveDir, so saveDir must already end in a slash;
    // both callers pass a folder ending in SAVE/.
    const QString path =
        saveDir + CreateNewSet(saveDir, SetKind::PIT36, TaxationMethod::JointWithSpouse);
    SetFile file(path);
    withSetFileBatch(file, [&] {
        // The number makes the sets differ: 7 gives the name NAZWISKO7 and 40007,00 in P43.
        file.writeKey(u"PIT36a"_s, u"P9"_s, u"NAZWISKO%1"_s.arg(number));
        file.writeKey(u"PIT36a"_s, u"P10"_s, u"IMIĘ"_s);
        file.writeKey(u"PIT36a"_s, u"P43"_s, u"%1,00"_s.arg(40000 + number));
        for (const QString &section : {u"PITBa"_s, u"PITBa_1"_s, u"PITDa"_s, u"PITMa"_s,
                                       u"PITMa_M"_s, u"PITOa"_s, u"PITZa"_s, u"PIT2Ka"_s})
            file.writeKey(section, u"P1"_s, u"1234567890"_s);
    });
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    const int runs = quick ? 3 : 15;
    const int sets = quick ? 5 : 100;
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString programDir = dir.path() + u'/';
    const QString saveDir = programDir + u"SAVE/"_s;
    QDir().mkpath(saveDir);
    const QString set = makeSet(saveDir, 0);
    const FormMask mask = FormMaskForKind(u"PIT36");
    const std::array<bool, FormKindCount> checked = StoredForms(mask, set);

    QStringList missing;
    for (const auto &[page, section] : PrintRunPages(checked, set)) {
        if (!QFileInfo::exists(DefinitionPath(page)) && !missing.contains(page))
            missing << page;
    }
    TLista_Stron list;
    const ConversionMessages silent;
    BuildPrintRun(checked, set, list, programDir, silent);
    out << "PIT-36 set with every attachment: " << PrintRunPages(checked, set).size()
        << " pages in the run, " << list.count() << " converted";
    if (!missing.isEmpty())
        out << " (no definition yet: " << missing.join(u", "_s) << ')';
    out << '\n';

    const std::vector<double> convert =
        bench::measure(runs, [&] { BuildPrintRun(checked, set, list, programDir, silent); });
    TKLVPrinter printer;
    const QString pdf = programDir + u"out.pdf"_s;
    const std::vector<double> layoutPdf = bench::measure(runs, [&] {
        QString error;
        WriteReportsToPdf(list, pdf, u"bench"_s, printer, &error);
    });
    const std::vector<double> preview = bench::measure(runs, [&] {
        TPages pages;
        const QList<TPageForm *> reports = ReportsOf(list);
        for (qsizetype i = 0; i < reports.size(); ++i)
            RenderReport(*reports.at(i), pages, ContinuationOf(int(i), int(reports.size())),
                         printer);
    });
    // The run as zeznik-cli pdf and the preview make it: pages made on the run's page workers,
    // each laid out into the file as soon as it is made.
    const int pageWorkers = DefaultPageWorkers();
    const std::vector<double> full = bench::measure(runs, [&] {
        PdfReportWriter writer(pdf, u"bench"_s, printer);
        BuildPrintRun(checked, set, list, programDir, silent, {}, DefaultConversionLockWait,
                      pageWorkers, [&writer](TPageForm &report) { writer.add(report); });
        QString error;
        writer.finish(&error);
    });
    // The same with every page made, then laid out, on the one thread.
    const std::vector<double> fullOneThread = bench::measure(runs, [&] {
        BuildPrintRun(checked, set, list, programDir, silent);
        QString error;
        WriteReportsToPdf(list, pdf, u"bench"_s, printer, &error);
    });
    out << "median of " << runs << " runs, ms:\n";
    out << "  pages made and converted  " << bench::median(convert) << '\n';
    out << "  laid out into a PDF       " << bench::median(layoutPdf) << " ("
        << QFileInfo(pdf).size() / 1024 << " KiB)\n";
    out << "  recorded as preview pages " << bench::median(preview) << '\n';
    out << "  full run to PDF           " << bench::median(full) << "  = "
        << bench::median(full) / std::max(1, list.count()) << " per page (pages made on "
        << pageWorkers << " threads while laid out)\n";
    out << "  full run on one thread    " << bench::median(fullOneThread) << '\n';
    out << "  PDF layout / preview recording: " << bench::median(layoutPdf) / bench::median(preview)
        << '\n';

    // zeznik-cli pdf --all over a folder of sets, one process as a preparer would run it.
    QTemporaryDir many;
    const QString manySave = many.path() + u"/SAVE/"_s;
    QDir().mkpath(manySave);
    for (int i = 1; i <= sets; ++i)
        makeSet(manySave, i);
    const QString cli = QCoreApplication::applicationDirPath() + u"/zeznik-cli"_s;
    // One process over the folder on the given number of workers: milliseconds, or -1. cpuMs gets
    // the processor time it took (user and system), so that the cores it had can be told.
    const auto pdfAll = [&](int jobs, const QString &target, qsizetype *written, double *cpuMs) {
        QDir(target).removeRecursively();
        const double cpuBefore = childrenCpuMs();
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(cli,
                      {u"--dir"_s, many.path(), u"pdf"_s, u"--all"_s, manySave, u"-o"_s, target,
                       u"--jobs"_s, QString::number(jobs)});
        const bool ended = process.waitForFinished(-1) &&
            process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        const double ms = timer.nsecsElapsed() / 1e6;
        *cpuMs = childrenCpuMs() - cpuBefore;
        *written = QDir(target).entryList(QDir::Files).size();
        if (!ended) {
            // What went wrong goes to the error stream, so that the table's reader can tell.
            const QByteArray said = process.readAllStandardError();
            QTextStream(stderr) << "zeznik-cli pdf --all --jobs " << jobs << " failed:\n"
                                << said.right(2000) << '\n';
        }
        return ended ? ms : -1.0;
    };
    qsizetype written = 0;
    double cpuOne = 0, cpuMany = 0;
    const double all = pdfAll(1, many.path() + u"/pdf"_s, &written, &cpuOne);
    out << "zeznik-cli pdf --all over " << sets << " sets: " << all << " ms, " << written
        << " PDF files, " << all / std::max(1, sets) << " ms per set (exit " << (all < 0 ? 1 : 0)
        << ")\n";
    // The batch makes each set's pages on one thread, as the cores are the sets'.
    out << "  per set in the batch / full run in process: "
        << (all / std::max(1, sets)) / bench::median(fullOneThread) << " (the run on one thread)\n";

    // The same folder on 8 workers, each set in a print run of its own.
    const int workers = 8;
    qsizetype writtenMany = 0;
    const double parallel = pdfAll(workers, many.path() + u"/pdf8"_s, &writtenMany, &cpuMany);
    out << "pdf --all on " << workers << " workers: " << parallel << " ms, " << writtenMany
        << " PDF files (exit " << (parallel < 0 ? 1 : 0) << ")\n";
    out << "  pdf --all, 1 worker / " << workers
        << " workers (speed-up): " << (parallel > 0 ? all / parallel : 0.0) << " on "
        << std::max(1, QThread::idealThreadCount()) << " cores\n";
    // On a shared machine the workers get what cores are free: the processor time over the wall
    // time says how many they had, and the time the batch took in all how much the threads cost.
    if (parallel > 0 && all > 0)
        out << "  cores the " << workers << " workers had: " << cpuMany / parallel
            << ", processor time " << workers << " workers / 1: " << cpuMany / cpuOne << '\n';
    return 0;
}

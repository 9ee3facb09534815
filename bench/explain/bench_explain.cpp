// What recording the derivations costs. The same generated sets are recalculated in this process
// with the recording compiled in and off (as every recalculation runs) and with it on (as
// `explain` runs), both in a batch that is dropped, so that only the recording differs; the runs
// alternate and each figure is the median. The off path is then set against `zeznik-cli recalc
// --all` on one worker over the same sets, which also writes every file.

#include "bench/common/corpus.h"
#include "bench/common/measuring.h"
#include "engine/explain/explain.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/storage/setfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString Cli = QStringLiteral(FISKALO_BINARY_DIR "/bin/zeznik-cli");

// Every set recalculated once; with recording, its derivations kept until the next set. Returns
// the number of records made (0 with recording off) so that nothing is optimised away.
qsizetype recalculateAll(const QStringList &paths, bool recording)
{
    qsizetype records = 0;
    for (const QString &path : paths) {
        SetContext ctx(path);
        ctx.ApplySetKind();
        if (recording) {
            records += RecordSetDerivations(ctx)->records().size();
        } else {
            SetFileBatch batch(ctx.file());
            CheckFormInstances(ctx, StoredFormInstances(ctx));
            batch.discard();
        }
    }
    return records;
}

double recalcAllOneWorker(const QString &folder)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(Cli, {u"recalc"_s, u"--all"_s, folder, u"--jobs"_s, u"1"_s});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() > 1)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    const int count = quick ? 40 : 1000;
    const int runs = quick ? 1 : 7;

    QTemporaryDir work;
    if (!work.isValid() || !bench::generateCorpus(work.path(), count))
        return 1;
    const QString folder = work.filePath(u"SAVE"_s);
    QStringList paths;
    for (int n = 1; n <= count; ++n)
        paths.append(folder + u"/%1.qz5"_s.arg(n));

    std::vector<double> off;
    std::vector<double> on;
    std::vector<double> cli;
    qsizetype records = 0;
    recalculateAll(paths, false); // the files in the page cache for every run alike
    for (int run = 0; run < runs; ++run) {
        off.push_back(bench::measure(1, [&] { recalculateAll(paths, false); }).front());
        on.push_back(bench::measure(1, [&] { records = recalculateAll(paths, true); }).front());
        cli.push_back(recalcAllOneWorker(folder));
        if (cli.back() < 0) {
            std::fprintf(stderr, "zeznik-cli recalc --all failed\n");
            return 1;
        }
    }
    const double offMs = bench::median(off);
    const double onMs = bench::median(on);
    const double cliMs = bench::median(cli);
    const auto rate = [count](double ms) {
        return count / (ms / 1000.0);
    };
    std::printf("%d generated sets, %lld derivations recorded per pass, %d runs each\n", count,
                static_cast<long long>(records), runs);
    std::printf("recalculation, recording off   %10.1f sets/s\n", rate(offMs));
    std::printf("recalculation, recording on    %10.1f sets/s\n", rate(onMs));
    std::printf("recalc --all, 1 worker         %10.1f sets/s\n", rate(cliMs));
    std::printf("recording on / recording off (time): %.3f\n", onMs / offMs);
    std::printf("recording off / recalc --all on 1 worker (time): %.3f\n", offMs / cliMs);
    return 0;
}

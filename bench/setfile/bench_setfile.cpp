// A recalculation-sized access pattern on a full set (13 form sections): about 300 reads and 150
// writes, once batched (one parse, one atomic write) and once per access (open, access, close for
// every key), as the program did before batches. Prints the medians and their ratio.

#include "storage/setfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const sections[] = {"PIT36a",  "PITBa",   "PITBa_1", "PITDa",  "PITMa",
                                "PITMa_M", "PITOa",   "PITZa",   "PIT2Ka", "PITBa_2",
                                "PITBa_3", "PITBa_4", "PITBa_5"};

void buildSet(const QString &path)
{
    withSetFileBatch(path, [&] {
        WriteSetKey(QStringLiteral("MAIN"), QStringLiteral("PIT"), QStringLiteral("PIT36"), path);
        WriteSetKey(QStringLiteral("MAIN"), QStringLiteral("VER"), QStringLiteral("05"), path);
        for (const char *section : sections) {
            const int keys = QLatin1String(section) == QLatin1String("PIT36a") ? 202 : 60;
            for (int k = 1; k <= keys; ++k) {
                WriteSetKey(
                    QLatin1String(section), QStringLiteral("P%1").arg(k),
                    QStringLiteral("%1,%2").arg(k * 137).arg(k % 100, 2, 10, QLatin1Char('0')),
                    path);
            }
        }
    });
}

// The pattern of one recalculation: the return reads its own boxes and its attachments' totals
// and writes its computed boxes back.
void recalculation(const QString &path)
{
    int reads = 0;
    int writes = 0;
    for (int round = 0; round < 150; ++round) {
        const QString section = QLatin1String(sections[round % 13]);
        const QString a = ReadSetKey(section, QStringLiteral("p%1").arg(1 + round % 50), {}, path);
        const QString b = ReadSetKey(QStringLiteral("PIT36a"),
                                     QStringLiteral("p%1").arg(40 + round % 90), {}, path);
        reads += 2;
        WriteSetKey(QStringLiteral("PIT36a"), QStringLiteral("p%1").arg(40 + round % 90),
                    a.size() > b.size() ? a : b + QStringLiteral("0"), path);
        ++writes;
    }
    Q_ASSERT(reads == 300 && writes == 150);
}

double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const int runs = quick ? 3 : 15;

    QTemporaryDir dir;
    const QString batched = dir.filePath(QStringLiteral("1.qz5"));
    const QString perAccess = dir.filePath(QStringLiteral("2.qz5"));
    buildSet(batched);
    QFile::copy(batched, perAccess);

    std::vector<double> batchTimes;
    std::vector<double> perAccessTimes;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        withSetFileBatch(batched, [&] { recalculation(batched); });
        batchTimes.push_back(timer.nsecsElapsed() / 1e6);

        timer.start();
        recalculation(perAccess);
        perAccessTimes.push_back(timer.nsecsElapsed() / 1e6);
    }

    QFile a(batched);
    QFile b(perAccess);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    const bool identical = a.readAll() == b.readAll();

    const double batch = medianMs(batchTimes);
    const double single = medianMs(perAccessTimes);
    std::printf("set file: %lld bytes, 13 form sections; 300 reads + 150 writes per run, %d runs\n",
                static_cast<long long>(a.size()), runs);
    std::printf("batch      median %9.3f ms\n", batch);
    std::printf("per access median %9.3f ms\n", single);
    std::printf("ratio (per access / batch): %.1f\n", single / batch);
    std::printf("files byte-identical: %s\n", identical ? "yes" : "NO");
    return identical ? 0 : 1;
}

// A recalculation-sized access pattern on a full set (13 form sections): about 300 reads and 150
// writes, once batched (one parse, one atomic write) and once per access (open, access, close for
// every key), as the program did before batches. Prints the medians and their ratio.

#include "engine/storage/setfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Thirteen names, a count that recalculation repeats as its modulus, so a section added or removed
// here needs that number changed too.
const char *const sections[] = {"PIT36a",  "PITBa",   "PITBa_1", "PITDa",  "PITMa",
                                "PITMa_M", "PITOa",   "PITZa",   "PIT2Ka", "PITBa_2",
                                "PITBa_3", "PITBa_4", "PITBa_5"};

// Fills the file inside one batch, so that its 924 keys (2 in MAIN, 202 in PIT36a, 60 in each of
// the other 12 sections) are not written one access at a time.
void buildSet(const QString &path)
{
    SetFile file(path);
    withSetFileBatch(file, [&] {
        file.writeKey(u"MAIN"_s, u"PIT"_s, u"PIT36"_s);
        file.writeKey(u"MAIN"_s, u"VER"_s, u"05"_s);
        for (const char *section : sections) {
            const int keys = QLatin1String(section) == u"PIT36a"_s ? 202 : 60;
            for (int k = 1; k <= keys; ++k) {
                // The value is k * 137 and a two-digit k % 100: k = 7 gives 959,07 and k = 101
                // gives 13837,01.
                file.writeKey(QLatin1String(section), u"P%1"_s.arg(k),
                              u"%1,%2"_s.arg(k * 137).arg(k % 100, 2, 10, QLatin1Char('0')));
            }
        }
    });
}

// The pattern of one recalculation: the return reads its own boxes and its attachments' totals
// and writes its computed boxes back.
void recalculation(SetFile &file)
{
    int reads = 0;
    int writes = 0;
    for (int round = 0; round < 150; ++round) {
        const QString section = QLatin1String(sections[round % 13]);
        // Boxes 1 to 50, which lie within the 60 that even the smaller sections have.
        const QString a = file.readKey(section, u"p%1"_s.arg(1 + round % 50), {});
        // Boxes 40 to 129 exist only in PIT36a; from round 90 on, boxes 40 to 99 come round again
        // and read what this run wrote.
        const QString b = file.readKey(u"PIT36a"_s, u"p%1"_s.arg(40 + round % 90), {});
        reads += 2;
        // Either branch gives a text longer than b, so no write repeats the value just read: with
        // a = 137,01 and b = 5480,40 it stores 5480,400.
        file.writeKey(u"PIT36a"_s, u"p%1"_s.arg(40 + round % 90),
                      a.size() > b.size() ? a : b + u"0"_s);
        ++writes;
    }
    Q_ASSERT(reads == 300 && writes == 150);
}

// Sorts its own copy and takes the middle element, exact for the odd run counts used here (index 1
// of 3, 7 of 15); samples must not be empty.
double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    const int runs = quick ? 3 : 15;

    QTemporaryDir dir;
    const QString batched = dir.filePath(u"1.qz5"_s);
    const QString perAccess = dir.filePath(u"2.qz5"_s);
    buildSet(batched);
    // Both ways must start from the same bytes, or the comparison at the end would say nothing
    // about them.
    QFile::copy(batched, perAccess);
    SetFile batchedFile(batched);
    SetFile perAccessFile(perAccess);

    std::vector<double> batchTimes;
    std::vector<double> perAccessTimes;
    // The files are not reset between runs, so each run builds on the values the last one left;
    // both files must go through the same number of runs to stay comparable.
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        withSetFileBatch(batchedFile, [&] { recalculation(batchedFile); });
        batchTimes.push_back(timer.nsecsElapsed() / 1e6);

        timer.start();
        recalculation(perAccessFile);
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
    // Only differing files fail the bench; the times are printed but never judged.
    return identical ? 0 : 1;
}

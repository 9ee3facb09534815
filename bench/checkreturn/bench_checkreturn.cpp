// The whole-return check ("Sprawdź zeznanie") of a full PIT-36 set with 13 form sections: every
// entry that exists recalculates and checks its form, once in one batch (one parse, one write)
// and once with every field access opening the file on its own. Prints the medians and their
// ratio, and which entries took part.

#include "bench/common/filebytes.h"
#include "engine/calc/recalculation.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/storage/setfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Twelve attachment sections, which with PIT36a make the 13 that main prints as fixed text; a
// change to this list needs that text changed too. Six of them are PITBa and its numbered copies.
const char *const attachmentSections[] = {"PITBa",   "PITBa_1", "PITBa_2", "PITBa_3",
                                          "PITBa_4", "PITBa_5", "PITDa",   "PITMa",
                                          "PITMa_M", "PITOa",   "PITZa",   "PIT2Ka"};

// A joint business return with employment, rental and foreign income, deductions and advances.
const char *const pit36Inputs[][2] = {
    {"P6a", "[  ]"},     {"P6b", "[X]"},         {"P8a", "[X]"},        {"P9", "Kowalski"},
    {"P10", "Jan"},      {"P12", "mazowieckie"}, {"P13", "warszawski"}, {"P19", "00-950"},
    {"P20", "Warszawa"}, {"P22", "Anna"},        {"P39", "52000,00"},   {"P40", "1227,00"},
    {"P43", "5480,00"},  {"P47", "184500,00"},   {"P48", "121340,55"},  {"P51", "11900,00"},
    {"P63", "14400,00"}, {"P64", "800,00"},      {"P67", "1700,00"},    {"P82", "38700,00"},
    {"P83", "1227,00"},  {"P86", "3050,00"},     {"P87", "9800,40"},    {"P89", "880,00"},
    {"P125", "2300,00"}, {"P127", "410,00"},     {"P131", "1500,00"},   {"P133", "9100,20"},
    {"P134", "5400,10"}, {"P137", "1200,00"},    {"P138", "700,00"},    {"P139", "2400,00"},
    {"P142", "1800,00"}, {"P162", "8000,00"},    {"P166", "45,00"},     {"P167", "300,00"},
    {"P170", "6900,00"}, {"P171", "3100,00"},    {"P172", "250,00"},    {"P174", "900,00"},
    {"P181", "120,00"},  {"P186", "24000,00"}};

// Writes the starting set in one batch: the return kind and version, the typed-in fields of the
// main form, then generated amounts for the attachments. Nothing in it is random, so every start
// of the benchmark measures the same input.
void buildSet(const QString &path)
{
    SetFile file(path);
    withSetFileBatch(file, [&] {
        file.writeKey(u"MAIN"_s, u"PIT"_s, u"PIT36"_s);
        file.writeKey(u"MAIN"_s, u"VER"_s, u"05"_s);
        for (const auto &input : pit36Inputs) {
            file.writeKey(u"PIT36a"_s, QLatin1String(input[0]), QLatin1String(input[1]));
        }
        // Every box of every attachment page holds an amount, as a filled-in set does.
        for (const char *section : attachmentSections) {
            const QString name = QLatin1String(section);
            const QString kind = PodzielNazwe(name, u'_', u'1');
            // The boxes are added up over all pages of the form, because a section numbers them
            // P1, P2 and so on without starting again on the next page.
            int fields = 0;
            for (const PageInfo *page : PagesOfForm(kind))
                fields += page->fieldCount;
            for (int k = 1; k <= fields; ++k) {
                // The amount depends on k alone: k = 5 gives 5 * 73 = 365 and so "365,05", while k
                // = 57 gives 4161 % 4000 = 161 and so "161,57". The padding keeps two digits after
                // the decimal comma.
                file.writeKey(name, u"P%1"_s.arg(k),
                              u"%1,%2"_s.arg(k * 73 % 4000).arg(k % 100, 2, 10, QLatin1Char('0')));
            }
        }
    });
}

// Sorts its own copy, so the caller's samples keep their run order. With an even count it takes
// the upper of the two middle samples: of 3 and 5 ms it returns 5. The list must not be empty,
// which holds here since there are at least two runs.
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
    // Nine runs have a true middle sample, the fifth. With the two quick runs the reported median
    // is simply the slower one.
    const int runs = quick ? 2 : 9;

    QTemporaryDir dir;
    const QString path = dir.filePath(u"1.qz5"_s);
    buildSet(path);
    SetContext ctx(path);
    ctx.ApplySetKind();
    // Taken after ApplySetKind, so whatever that call may store is already part of the state both
    // modes are put back to.
    const QByteArray pristine = bench::fileBytes(path);

    std::vector<double> batchTimes;
    std::vector<double> perAccessTimes;
    QString batchSummary;
    QString perAccessSummary;
    QByteArray batchResult;
    QByteArray perAccessResult;
    SetFileCounters batchCounts;
    SetFileCounters perAccessCounts;
    for (int run = 0; run < runs; ++run) {
        // Each run starts from the set as entered, so both modes do the same writes.
        bench::putFileBytes(path, pristine);
        // The counters keep running over the life of the context, so the cost of one check is the
        // difference between the values after and before it. With 10 parses before and 11 after,
        // the check took one.
        SetFileCounters before = ctx.file().counters();
        QElapsedTimer timer;
        timer.start();
        batchSummary = CheckReturn(ctx, SetFileAccess::Batched);
        batchTimes.push_back(timer.nsecsElapsed() / 1e6);
        batchCounts = {ctx.file().counters().parses - before.parses,
                       ctx.file().counters().writes - before.writes};
        // Read back only after the time was taken, so this access is not part of the sample. Only
        // the bytes of the last run survive the loop, as do the counts and the summary.
        batchResult = bench::fileBytes(path);

        // Without this the second mode would start from the results the batch has just stored and
        // might find less left to write.
        bench::putFileBytes(path, pristine);
        before = ctx.file().counters();
        timer.start();
        perAccessSummary = CheckReturn(ctx, SetFileAccess::PerAccess);
        perAccessTimes.push_back(timer.nsecsElapsed() / 1e6);
        perAccessCounts = {ctx.file().counters().parses - before.parses,
                           ctx.file().counters().writes - before.writes};
        perAccessResult = bench::fileBytes(path);
    }

    QStringList present;
    // Lists the entries in the order of the check, keeping those that have both a section in the
    // file and a recalculation. The file is by now the one the last run left behind.
    for (const QString &name : CheckReturnOrder()) {
        if (SetFileHasSection(name, path) && RecalculationEntryFor(name))
            present.append(name);
    }
    // The two modes may differ in speed but not in outcome, so the stored bytes and the returned
    // text must both agree. The last run of each mode stands for the others.
    const bool same = batchResult == perAccessResult && batchSummary == perAccessSummary;
    const double batch = medianMs(batchTimes);
    const double single = medianMs(perAccessTimes);
    std::printf("set file: %lld bytes, 13 form sections, %d runs\n",
                static_cast<long long>(pristine.size()), runs);
    std::printf("entries run: %s\n", qPrintable(present.join(u", "_s)));
    std::printf("batch      median %10.3f ms  (%d parses, %d writes)\n", batch, batchCounts.parses,
                batchCounts.writes);
    std::printf("per access median %10.3f ms  (%d parses, %d writes)\n", single,
                perAccessCounts.parses, perAccessCounts.writes);
    // Above 1 the batch is faster: medians of 50 ms per access and 10 ms batched print 5.0.
    std::printf("ratio (per access / batch): %.1f\n", single / batch);
    std::printf("same file and summary in both modes: %s\n", same ? "yes" : "NO");
    // A difference in results fails the program; the times themselves never do.
    return same ? 0 : 1;
}

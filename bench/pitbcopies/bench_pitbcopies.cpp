// Recalculating every PIT/B copy of a set, as `zeznik-cli recalc` does: one run over all copies in
// one batch, for a set of N and of 5 N copies, and the same N copies recalculated one by one with
// the whole PIT/B entry each (every copy gathering the totals of all copies again). Prints the
// medians, how the run grows from N to 5 N copies (5 is linear), the one-by-one ratio, and
// whether both ways store the same file.

#include "bench/common/filebytes.h"
#include "bench/common/measuring.h"
#include "engine/calc/recalculation.h"
#include "engine/calc/unitPrzelicz_PITB.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"
#include "engine/storage/setfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QString copyName(int i)
{
    return i == 0 ? u"PITBa"_s : u"PITBa_%1"_s.arg(i);
}

// A joint PIT-36 whose copies belong to the taxpayer, the spouse or neither, each with its own
// businesses and a partnership.
QStringList buildSet(const QString &path, int copies)
{
    QFile::remove(path);
    SetFile file(path);
    QStringList instances;
    withSetFileBatch(file, [&] {
        file.writeKey(u"MAIN"_s, u"PIT"_s, u"PIT36"_s);
        file.writeKey(u"MAIN"_s, u"VER"_s, u"05"_s);
        file.writeKey(u"PIT36a"_s, u"P1"_s, u"1234567890"_s);
        file.writeKey(u"PIT36a"_s, u"P2"_s, u"0987654321"_s);
        const QString owners[] = {u"1234567890"_s, u"0987654321"_s, u"5555555555"_s};
        for (int i = 0; i < copies; ++i) {
            const QString copy = copyName(i);
            file.writeKey(copy, u"P1"_s, owners[i % 3]);
            file.writeKey(copy, u"P10"_s, u"%1,25"_s.arg(1000 + i));
            file.writeKey(copy, u"P11"_s, u"%1,50"_s.arg(400 + i % 7));
            file.writeKey(copy, u"P16"_s, u"%1,00"_s.arg(i % 300));
            file.writeKey(copy, u"P20"_s, u"33,33"_s);
            file.writeKey(copy, u"P24"_s, u"%1,10"_s.arg(5000 + i));
            file.writeKey(copy, u"P26"_s, u"%1,90"_s.arg(2000 + i % 11));
            instances.append(copy);
        }
    });
    return instances;
}

// The median time of recalculate over the set as built, put back before every run; leaves the
// file as the last run stored it.
double medianOf(const QString &path, int runs, const std::function<void(SetContext &)> &work)
{
    const QByteArray pristine = bench::fileBytes(path);
    SetContext ctx(path);
    ctx.ApplySetKind();
    ctx.setDecimalSeparator(u',');
    return bench::median(bench::measure(runs, [&] {
        bench::putFileBytes(path, pristine);
        withSetFileBatch(ctx.file(), [&] { work(ctx); });
    }));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    const int copies = quick ? 100 : 1000;
    const int runs = quick ? 1 : 5;

    QTemporaryDir dir;
    const QString small = dir.filePath(u"1.qz5"_s);
    const QString large = dir.filePath(u"2.qz5"_s);
    const QString reference = dir.filePath(u"3.qz5"_s);
    const QStringList smallCopies = buildSet(small, copies);
    const QStringList largeCopies = buildSet(large, 5 * copies);
    buildSet(reference, copies);

    const double run =
        medianOf(small, runs, [&](SetContext &ctx) { RecalculateInstances(ctx, smallCopies, {}); });
    const double runLarge =
        medianOf(large, runs, [&](SetContext &ctx) { RecalculateInstances(ctx, largeCopies, {}); });
    const double oneByOne = medianOf(reference, quick ? 1 : 3, [&](SetContext &ctx) {
        for (const QString &copy : smallCopies)
            Przelicz_PITB(ctx, copy);
    });
    const bool same = bench::fileBytes(small) == bench::fileBytes(reference);

    std::printf("PIT-36 sets of %d and %d PIT/B copies, %d runs\n", copies, 5 * copies, runs);
    std::printf("one run, %d copies     median %10.3f ms\n", copies, run);
    std::printf("one run, %d copies     median %10.3f ms\n", 5 * copies, runLarge);
    std::printf("copy by copy, %d copies median %10.3f ms\n", copies, oneByOne);
    std::printf("growth from %d to %d copies: %.2f (5 is linear)\n", copies, 5 * copies,
                runLarge / run);
    std::printf("ratio (copy by copy / one run): %.1f\n", oneByOne / run);
    std::printf("same file both ways: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}

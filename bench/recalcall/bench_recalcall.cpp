// A whole folder of generated sets recalculated four ways, each from the same starting files:
// recalc --all on one worker and on every core, one zeznik-cli recalc process per set on every
// core, and two floors on one thread and on every core: the bare durable rewrite of each file on
// its own (write, sync, rename, sync the folder), and the least a durable batch must do (read,
// write a temporary copy, fdatasync, rename; one folder sync after the last rename). Prints sets
// per second and the ratios, each ratio taken within rounds of runs made back to back.

#include "bench/common/corpus.h"
#include "bench/common/measuring.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QThread>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// --cli PATH measures another build's zeznik-cli (an earlier commit's) against the same floors.
QString Cli = QStringLiteral(FISKALO_BINARY_DIR "/bin/zeznik-cli");

// Copies the files of one folder, not its subfolders. QFile::copy refuses to overwrite, so a name
// already present in the target ends the copy with false.
bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(from + u'/' + name, to + u'/' + name))
            return false;
    }
    return true;
}

// Replaces a file with its own bytes so that a crash leaves either the old or the new file under
// the name: the data is synced before the rename, so the name never points at unwritten content,
// and the folder is synced after it, so the rename itself lasts. folder must be the one that holds
// path.
bool durableRewrite(const QByteArray &folder, const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    const QByteArray target = QFile::encodeName(path);
    // The temporary file stays in the same folder because rename cannot cross file systems.
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.constData(), target.constData()) != 0)
        return false;
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return synced;
}

// The batch floor's share of one file: the folder is synced once by the caller.
bool batchRewrite(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
        ::fdatasync(fd) == 0;
    ::close(fd);
    return written && ::rename(temporary.constData(), target.constData()) == 0;
}

// Writes back whatever is still dirty on the file system that holds path.
void syncFileSystem(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

bool syncFolder(const QByteArray &folder)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return synced;
}

enum class Floor { PerFile, Batch };

double floorRun(const QString &folder, int threads, Floor floor = Floor::PerFile)
{
    const QStringList names = QDir(folder).entryList({u"*.qz5"_s}, QDir::Files);
    const QByteArray native = QFile::encodeName(folder);
    std::atomic<qsizetype> next{0};
    std::atomic<bool> ok{true};
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            for (qsizetype at = next++; at < names.size(); at = next++) {
                const QString path = folder + u'/' + names[at];
                if (!(floor == Floor::PerFile ? durableRewrite(native, path) : batchRewrite(path)))
                    ok = false;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    if (floor == Floor::Batch && !syncFolder(native))
        ok = false;
    return ok ? timer.nsecsElapsed() / 1e9 : -1;
}

// Takes the folder of sets itself, while processPerSetRun takes its parent. Exit code 1 is
// accepted as a finished run; a higher code, a crash or a failed start gives -1.
double batchRun(const QString &folder, int jobs)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(Cli, {u"recalc"_s, u"--all"_s, folder, u"--jobs"_s, QString::number(jobs)});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() > 1)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// Uses the counter scheme of floorRun, but from 1 to count, since a set is named to the program by
// its number. Each thread waits for its process before taking the next number, so at most parallel
// processes run at once.
double processPerSetRun(const QString &programDir, int count, int parallel)
{
    QElapsedTimer timer;
    timer.start();
    std::atomic<int> next{1};
    std::atomic<bool> ok{true};
    std::vector<std::thread> workers;
    for (int i = 0; i < parallel; ++i) {
        workers.emplace_back([&] {
            for (int n = next++; n <= count; n = next++) {
                QProcess process;
                process.setStandardOutputFile(QProcess::nullDevice());
                process.start(Cli, {u"--dir"_s, programDir, u"recalc"_s, QString::number(n)});
                if (!process.waitForFinished(-1) || process.exitCode() > 1)
                    ok = false;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    return ok ? timer.nsecsElapsed() / 1e9 : -1;
}

// Sorting by name gives equal folders equal bytes whatever order the file system lists them in;
// the names are included so that a missing or renamed file shows as a difference.
QByteArray folderBytes(const QString &folder)
{
    QByteArray all;
    for (const QString &name : QDir(folder).entryList({u"*.qz5"_s}, QDir::Files, QDir::Name)) {
        QFile file(folder + u'/' + name);
        if (file.open(QIODevice::ReadOnly))
            all += name.toUtf8() + '\0' + file.readAll() + '\0';
    }
    return all;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    if (const qsizetype at = app.arguments().indexOf(u"--cli"_s);
        at >= 0 && at + 1 < app.arguments().size())
        Cli = app.arguments().at(at + 1);
    const int count = quick ? 40 : 1000;
    // The cores it may run on, as recalc --all counts them by default.
    const int cores = std::max(1, QThread::idealThreadCount());

    QTemporaryDir work;
    const QString corpus = work.filePath(u"corpus"_s);
    if (!bench::generateCorpus(corpus, count))
        return 1;
    const QString sets = corpus + u"/SAVE"_s;
    const QByteArray workNative = QFile::encodeName(work.path());
    // Each run starts on its own copy, written back to the disk before the clock starts: the
    // copy's write-back would otherwise fall into whichever run comes next.
    const auto fresh = [&](const QString &name) {
        const QString dir = work.filePath(name);
        copyFolder(sets, dir + u"/SAVE"_s);
        syncFileSystem(workNative);
        return dir;
    };

    // The disk is shared and its speed swings twice over within minutes, so a figure set against
    // one measured a minute later mostly shows that swing. Each comparison is therefore made in
    // rounds: a batch and its floors run back to back, each on a fresh copy, the first of them
    // in turn, and a ratio is taken within each round; the ratio shown is the median of the
    // rounds', each rate the median of its runs.
    enum Way { BatchOne, BatchFloorOne, FloorOne, BatchAll, BatchFloorAll, FloorAll, Ways };
    const auto runWay = [&](Way way, const QString &dir) {
        const QString save = dir + u"/SAVE"_s;
        switch (way) {
        case BatchOne:
            return batchRun(save, 1);
        case BatchAll:
            return batchRun(save, cores);
        case FloorOne:
            return floorRun(save, 1);
        case FloorAll:
            return floorRun(save, cores);
        case BatchFloorOne:
            return floorRun(save, 1, Floor::Batch);
        case BatchFloorAll:
        case Ways:
            break;
        }
        return floorRun(save, cores, Floor::Batch);
    };
    const int rounds = quick ? 2 : 5;
    std::vector<double> seconds[Ways];
    bool failed = false;
    const auto measure = [&](Way way, int round) {
        const QString dir = fresh(u"way%1-%2"_s.arg(int(way)).arg(round));
        const double took = runWay(way, dir);
        failed = failed || took <= 0;
        seconds[way].push_back(took);
        // The first round's batch folders are kept for the comparison of the files.
        if (round > 0 || (way != BatchOne && way != BatchAll))
            QDir(dir).removeRecursively();
    };
    // One worker and all cores each in their own group, so that a batch and its floors are
    // measured within seconds of each other.
    const Way groups[][3] = {{BatchOne, BatchFloorOne, FloorOne},
                             {BatchAll, BatchFloorAll, FloorAll}};
    double perSet = -1;
    for (int round = 0; round < rounds; ++round) {
        for (const auto &group : groups) {
            for (int i = 0; i < 3; ++i)
                measure(group[round % 2 ? 2 - i : i], round);
        }
        if (round == 0) {
            const QString perSetDir = fresh(u"perSet"_s);
            perSet = processPerSetRun(perSetDir, count, cores);
        }
    }
    if (failed || perSet < 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    // A ratio of two rates within one round: the floor's time over the batch's.
    const auto ratioOf = [&](Way batch, Way floor) {
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round)
            ratios.push_back(seconds[floor][size_t(round)] / seconds[batch][size_t(round)]);
        return ratios;
    };
    const std::vector<double> oneToBatchFloor = ratioOf(BatchOne, BatchFloorOne);
    const std::vector<double> oneToFloor = ratioOf(BatchOne, FloorOne);
    const std::vector<double> allToBatchFloor = ratioOf(BatchAll, BatchFloorAll);
    const std::vector<double> allToFloor = ratioOf(BatchAll, FloorAll);
    std::vector<double> allToOne;
    for (int round = 0; round < rounds; ++round)
        allToOne.push_back(seconds[BatchOne][size_t(round)] / seconds[BatchAll][size_t(round)]);
    const double batchOne = bench::median(seconds[BatchOne]);
    const double batchAll = bench::median(seconds[BatchAll]);
    const double floorOne = bench::median(seconds[FloorOne]);
    const double floorAll = bench::median(seconds[FloorAll]);
    const double batchFloorOne = bench::median(seconds[BatchFloorOne]);
    const double batchFloorAll = bench::median(seconds[BatchFloorAll]);
    const QString perSetDir = work.filePath(u"perSet"_s);
    const QString oneDir = work.filePath(u"way%1-0"_s.arg(int(BatchOne)));
    const QString allDir = work.filePath(u"way%1-0"_s.arg(int(BatchAll)));
    const bool same = folderBytes(oneDir + u"/SAVE"_s) == folderBytes(allDir + u"/SAVE"_s) &&
        folderBytes(allDir + u"/SAVE"_s) == folderBytes(perSetDir + u"/SAVE"_s);

    const auto rate = [count](double seconds) {
        return count / seconds;
    };
    std::printf("%d generated sets, %d cores; %d rounds, each a batch and its floors back to back "
                "on fresh copies; rates the median of the rounds, ratios the median of the "
                "rounds' ratios (each round's in brackets)\n",
                count, cores, rounds);
    std::printf("recalc --all, 1 worker        %8.0f sets/s\n", rate(batchOne));
    std::printf("recalc --all, %2d workers      %8.0f sets/s\n", cores, rate(batchAll));
    std::printf("process per set, %2d at once   %8.0f sets/s\n", cores, rate(perSet));
    std::printf("floor, durable rewrite, 1 thread   %8.0f files/s\n", rate(floorOne));
    std::printf("floor, durable rewrite, %2d threads %8.0f files/s\n", cores, rate(floorAll));
    std::printf("floor, durable batch, 1 thread     %8.0f files/s\n", rate(batchFloorOne));
    std::printf("floor, durable batch, %2d threads   %8.0f files/s\n", cores, rate(batchFloorAll));
    const auto ratioLine = [](const char *what, const std::vector<double> &ratios) {
        QByteArray each;
        for (const double ratio : ratios)
            each += (each.isEmpty() ? "" : " ") + QByteArray::number(ratio, 'f', 2);
        std::printf("%s: %.2f (%s)\n", what, bench::median(ratios), each.constData());
    };
    ratioLine("batch on all cores / floor on all cores", allToFloor);
    ratioLine("batch on 1 worker / floor on 1 thread", oneToFloor);
    ratioLine("batch on 1 worker / batch floor on 1 thread", oneToBatchFloor);
    ratioLine("batch on all cores / batch floor on all cores", allToBatchFloor);
    std::printf("batch on all cores / process per set:    %.2f\n", rate(batchAll) / rate(perSet));
    ratioLine("batch on all cores / batch on 1 worker", allToOne);
    std::printf("same files from the batch and from one process per set: %s\n",
                same ? "yes" : "NO");
    return same ? 0 : 1;
}

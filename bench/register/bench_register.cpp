// The register of a folder of generated sets: every set read and checked in memory on every core,
// against the same on one worker, and the register window shown against the one second a user
// may wait for it in a large office (10 000 sets).

#include "bench/common/corpus.h"
#include "bench/common/measuring.h"
#include "desktop/register/setregisterwindow.h"
#include "engine/rules/setregister.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    const int count = quick ? 40 : 10000;
    // The cores the bench may run on, as the window counts them (fewer under taskset).
    const int cores = std::max(1, QThread::idealThreadCount());

    QTemporaryDir work;
    const QString corpus = work.filePath(u"corpus"_s);
    if (!bench::generateCorpus(corpus, count))
        return 1;
    const QString save = corpus + u"/SAVE/"_s;

    qsizetype listed = 0;
    qsizetype damaged = 0;
    const auto read = [&](int jobs) {
        const QList<RegisterRow> rows = ReadRegister(save, jobs);
        listed = rows.size();
        damaged = 0;
        for (const RegisterRow &row : rows)
            damaged += row.problem.isEmpty() ? 0 : 1;
    };
    // The first read brings the files into the page cache, as a second opening of the window
    // finds them; every figure below is of a warm folder.
    read(cores);
    const int runs = quick ? 1 : 5;
    const double all = bench::median(bench::measure(runs, [&] { read(cores); }));
    const double one = bench::median(bench::measure(quick ? 1 : 1, [&] { read(1); }));
    // What the user waits for: the window built, the rows sorted and measured, and shown.
    const double window = bench::median(bench::measure(quick ? 1 : 3, [&] {
        SetRegisterWindow shown(save);
        shown.show();
        QApplication::processEvents();
    }));
    if (listed != count) {
        std::fprintf(stderr, "listed %lld of %d sets\n", qlonglong(listed), count);
        return 1;
    }
    std::printf("register of %d generated sets (%lld damaged), %d cores\n", count,
                qlonglong(damaged), cores);
    std::printf("register on all cores  %.1f ms\n", all);
    std::printf("register on 1 worker   %.1f ms\n", one);
    std::printf("register, 1 worker / all cores (speed-up): %.2f\n", one / all);
    std::printf("register window shown  %.1f ms\n", window);
    std::printf("register window shown / 1 s target: %.2f\n", window / 1000.0);
    return 0;
}

// The start of the real program zeznik, from starting its process until the set dialog is shown
// and painted, on the offscreen platform with a folder of sets. The order form is an order-form
// library stand-in that returns at once (so its countdown is left out) and reports the moments
// from inside the program. Against the floor of the same measurement: a process of this benchmark
// that only creates a Qt widget application and shows one dialog, and, to tell what the first
// text costs any program, the same dialog with one line of text on it. The three are started in
// turns. Prints medians and 99th percentiles and their ratios; asserts no time.

#include "bench/common/measuring.h"
#include "shownwatch.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Moments
{
    double orderForm = 0; // ms from the start of the process; 0 for the floor
    double shown = 0;
    double painted = 0;
};

// The floor: what any Qt widget program pays to show its first dialog; with a line of text, what
// it pays when that dialog says something (the fonts' first reading, loading and shaping).
int runFloor(int argc, char **argv, bool withText)
{
    QApplication app(argc, argv);
    app.installEventFilter(new ShownWatch("QDialog", &app));
    QDialog dialog;
    dialog.setWindowTitle(u"Zestawy"_s);
    if (withText)
        new QLabel(u"Nowy zestaw"_s, &dialog);
    QTimer::singleShot(0, &dialog, [&] { dialog.exec(); });
    return app.exec();
}

std::optional<Moments> startOnce(const QString &program, const QStringList &arguments,
                                 const QProcessEnvironment &environment, QString *problem)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const long long start = ShownWatch::now();
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        *problem = program + u": no painted dialog within a minute"_s;
        return std::nullopt;
    }
    Moments moments;
    bool painted = false;
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        const double ms = double(parts.at(1).toLongLong() - start) / 1e6;
        if (parts.at(0) == "orderform")
            moments.orderForm = ms;
        else if (parts.at(0) == "shown")
            moments.shown = ms;
        else if (parts.at(0) == "painted") {
            moments.painted = ms;
            painted = true;
        } else if (parts.at(0) == "unwatched") {
            *problem = QString::fromLocal8Bit(line);
        }
    }
    if (!painted || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (problem->isEmpty())
            *problem = program +
                u": ended (exit %1) without painting the dialog: "_s.arg(process.exitCode()) +
                QString::fromLocal8Bit(process.readAllStandardError()).left(400);
        return std::nullopt;
    }
    return moments;
}

bool copyInto(const QString &from, const QString &folder)
{
    const QString to = folder + u'/' + QFileInfo(from).fileName();
    return QFile::copy(from, to);
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--floor") == 0)
            return runFloor(argc, argv, false);
        if (qstrcmp(argv[i], "--floor-text") == 0)
            return runFloor(argc, argv, true);
    }
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    const int runs = quick ? 2 : 40;
    const int sets = 20;
    const QString built = QCoreApplication::applicationDirPath();

    // The program in a folder of its own, beside the stand-in under the order form's name, as an
    // installed copy finds its library; its own help and version file come along.
    QTemporaryDir programDir;
    QTemporaryDir home;
    if (!copyInto(built + u"/zeznik"_s, programDir.path()) ||
        !QFile::copy(QStringLiteral(STANDIN_LIBRARY), programDir.filePath(u"libofertix.so"_s)) ||
        !copyInto(built + u"/wersja.ini"_s, programDir.path())) {
        std::fprintf(stderr, "zeznik, wersja.ini or the stand-in library not found beside %s\n",
                     qPrintable(built));
        return 1;
    }
    QDir().mkpath(programDir.filePath(u"help"_s));
    const QStringList topics = QDir(built + u"/help"_s).entryList(QDir::Files);
    for (const QString &topic : topics)
        copyInto(built + u"/help/"_s + topic, programDir.filePath(u"help"_s));

    // A folder of sets of every kind, made as a user's script would make them.
    const QString setsDir = home.filePath(u"zestawy"_s);
    const QStringList kinds{u"PIT37"_s, u"PIT36"_s, u"PIT28"_s, u"PIT36L"_s};
    for (int i = 0; i < sets; ++i) {
        QProcess cli;
        cli.start(built + u"/zeznik-cli"_s,
                  {u"--dir"_s, setsDir, u"new"_s, kinds.at(i % kinds.size())});
        if (!cli.waitForFinished(30000) || cli.exitCode() != 0) {
            std::fprintf(stderr, "zeznik-cli new failed: %s\n",
                         cli.readAllStandardError().constData());
            return 1;
        }
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.remove(u"FISKALO_DIR"_s);
    environment.remove(u"FISKALO_DEFINITIONS"_s);
    const QString zeznik = programDir.filePath(u"zeznik"_s);
    const QStringList zeznikArguments{u"--dir"_s, setsDir};
    const QString floor = QCoreApplication::applicationFilePath();
    const QStringList floorArguments{u"--floor"_s};
    const QStringList textArguments{u"--floor-text"_s};

    std::vector<double> orderForm;
    std::vector<double> shown;
    std::vector<double> painted;
    std::vector<double> floorShown;
    std::vector<double> floorPainted;
    std::vector<double> textShown;
    QString problem;
    // The first start of each fills the caches and is not counted.
    for (int round = -1; round < runs; ++round) {
        const std::optional<Moments> empty =
            startOnce(floor, floorArguments, environment, &problem);
        const std::optional<Moments> program =
            startOnce(zeznik, zeznikArguments, environment, &problem);
        const std::optional<Moments> text = startOnce(floor, textArguments, environment, &problem);
        if (!empty || !program || !text) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            return 1;
        }
        if (round < 0)
            continue;
        floorShown.push_back(empty->shown);
        floorPainted.push_back(empty->painted);
        textShown.push_back(text->shown);
        orderForm.push_back(program->orderForm);
        shown.push_back(program->shown);
        painted.push_back(program->painted);
    }

    const bench::Figures o = bench::figuresOf(orderForm);
    const bench::Figures s = bench::figuresOf(shown);
    const bench::Figures p = bench::figuresOf(painted);
    const bench::Figures fs = bench::figuresOf(floorShown);
    const bench::Figures fp = bench::figuresOf(floorPainted);
    const bench::Figures ts = bench::figuresOf(textShown);
    std::printf("zeznik's start to the set dialog: offscreen, order form stand-in returning at "
                "once, %d sets, %d runs\n",
                sets, runs);
    std::printf("  order form called         median %8.2f ms  p99 %8.2f ms\n", o.median, o.p99);
    std::printf("  set dialog shown          median %8.2f ms  p99 %8.2f ms\n", s.median, s.p99);
    std::printf("  set dialog painted        median %8.2f ms  p99 %8.2f ms\n", p.median, p.p99);
    std::printf("  empty Qt program, dialog shown    median %8.2f ms  p99 %8.2f ms\n", fs.median,
                fs.p99);
    std::printf("  empty Qt program, dialog painted  median %8.2f ms  p99 %8.2f ms\n", fp.median,
                fp.p99);
    std::printf(
        "  empty Qt program, dialog with a line of text shown  median %8.2f ms  p99 %8.2f ms\n",
        ts.median, ts.p99);
    std::printf("  zeznik / empty Qt program, dialog shown: median %.2fx, p99 %.2fx\n",
                s.median / fs.median, s.p99 / fs.p99);
    std::printf("  zeznik / empty Qt program, dialog painted: median %.2fx, p99 %.2fx\n",
                p.median / fp.median, p.p99 / fp.p99);
    std::printf("  zeznik / empty Qt program with a line of text, dialog shown: median %.2fx, "
                "p99 %.2fx\n",
                s.median / ts.median, s.p99 / ts.p99);
    return 0;
}

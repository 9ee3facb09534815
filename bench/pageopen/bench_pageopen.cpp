// Opening every one of the thirty form pages in the real main window, as the form buttons and the
// page buttons open them: from the call until the new page's sheet has been painted in the MDI
// area (the window made from its definition, laid out, loaded from the set, checked and painted).
// Each run is a process of its own (this program started again with --run), so that the first
// page of a run pays what a user's first page pays; each run goes round all the pages several
// times, through sets of the four kinds. Prints every page's median and 99th percentile, the
// first page of a run, and their ratios to one frame; asserts no time.

#include "app/UnitOkno_glowne.h"
#include "app/formopening.h"
#include "app/processlauncher.h"
#include "app/programpaths.h"
#include "app/settings.h"
#include "app/startup.h"
#include "bench/common/corpus.h"
#include "bench/common/measuring.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/sets/messageservice.h"
#include "desktop/sets/setsession.h"
#include "engine/forms/catalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The sets the runs open, made once (SAVE/1.qz5 ... SAVE/4.qz5), and the form kinds of each that
// together show all thirty pages (the spouse's PIT/M shows the pages of the taxpayer's).
struct SetForms
{
    QString kind;
    std::vector<int> formKinds;
};

const std::vector<SetForms> &setsOfARound()
{
    static const std::vector<SetForms> sets{
        {u"PIT36"_s, {1, 4, 5, 6, 7, 8, 9}},
        {u"PIT28"_s, {0, 10, 11}},
        {u"PIT36L"_s, {2}},
        {u"PIT37"_s, {3}},
    };
    return sets;
}

// Answers every question with its second button ("Wczytaj" for the stored PIT/B) and counts the
// boxes, which a page that opens as it should never shows.
class AnsweringService final : public MessageService
{
public:
    void ShowInfo(const QString &, const QString &text, char, int) override { note(text); }
    void ShowEditInfo(const QString &, const QString &text, char, int) override { note(text); }
    int ShowChoose(const QString &, const QString &, const QString &, const QString &,
                   const QString &) override
    {
        return 2;
    }
    QStringList boxes;

private:
    void note(const QString &text) { boxes << text; }
};

class NoPrograms final : public ProcessLauncher
{
public:
    bool startDetached(const QString &, const QStringList &, const QProcessEnvironment &) override
    {
        return false;
    }
    bool openUrl(const QUrl &) override { return false; }
};

// Which page sheets have had a paint event since it was last cleared.
class PaintWatch : public QObject
{
public:
    using QObject::QObject;
    QSet<const QObject *> painted;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<PageSheet *>(watched))
            painted.insert(watched);
        return false;
    }
};

// Milliseconds between the set dialog's end and the first click on a form button: far less than
// a user takes to read the toolbar and point at a form.
constexpr int UserReaction = 300;

// One run: the main window over a copy of the sets of templateSave, every page opened rounds times.
// Prints "open PAGE ROUND MS" per opening, in the order of opening; 1 on any failure.
int oneRun(const QString &templateSave, int rounds)
{
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(u"SAVE"_s));
    for (const QString &name : QDir(templateSave).entryList(QDir::Files)) {
        if (!QFile::copy(templateSave + u'/' + name, folder.filePath(u"SAVE/"_s + name)))
            return 1;
    }
    ProgramPaths paths;
    paths.programDir = folder.path() + u'/';
    paths.installDir = QCoreApplication::applicationDirPath() + u'/';
    AnsweringService service;
    NoPrograms launcher;
    // The program as main starts it, with an order form that returns at once.
    ZeznikProgram program(paths, service, launcher,
                          ZeznikSettings(folder.filePath(u"zeznik.ini"_s)));
    if (!program.start(QStringLiteral(STANDIN_LIBRARY))) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    TFormOkno_glowne &window = *program.mainWindow();
    SetSession &session = program.session();
    window.setStartFile(folder.filePath(u"SAVE/1.qz5"_s));
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    QSignalSpy shown(&window, &TFormOkno_glowne::shown);
    window.showMaximized();
    if (!shown.wait(10000)) {
        std::fprintf(stderr, "the main window did not come up with its set\n");
        return 1;
    }
    // The first click on a form button comes no sooner than a user can look and point.
    QTest::qWait(UserReaction);

    int round = 0;
    const auto timed = [&](const QString &page, const std::function<void()> &open) {
        watch.painted.clear();
        QElapsedTimer clock;
        clock.start();
        open();
        const PageWindow *shownPage = PageArea::pageOf(window.MdiArea()->activeSubWindow());
        if (!shownPage || shownPage->pageName() != page) {
            std::fprintf(stderr, "%s did not open\n", qPrintable(page));
            return false;
        }
        while (!watch.painted.contains(shownPage->sheet())) {
            if (clock.elapsed() > 10000) {
                std::fprintf(stderr, "%s was not painted\n", qPrintable(page));
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        std::printf("open %s %d %.4f\n", qPrintable(page), round,
                    double(clock.nsecsElapsed()) / 1e6);
        return true;
    };

    for (round = 0; round < rounds; ++round) {
        for (size_t set = 0; set < setsOfARound().size(); ++set) {
            const QString fileName = QString::number(set + 1) + u".qz5"_s;
            if (session.CurrentSetFile() != fileName)
                window.openSetOfFolder(fileName);
            if (session.CurrentSetFile() != fileName) {
                std::fprintf(stderr, "set %s did not open\n", qPrintable(fileName));
                return 1;
            }
            for (const int kind : setsOfARound()[set].formKinds) {
                const QList<const PageInfo *> pages = PagesOfForm(NazwyGlowne()[size_t(kind)]);
                for (int i = 0; i < pages.size(); ++i) {
                    const bool opened = timed(pages.at(i)->nameText(), [&] {
                        if (i == 0)
                            window.formOpening().OpenFormKind(kind);
                        else
                            window.formOpening().ShowPage(i);
                    });
                    if (!opened)
                        return 1;
                }
            }
        }
    }
    if (!service.boxes.isEmpty()) {
        std::fprintf(stderr, "boxes shown while opening pages: %s\n",
                     qPrintable(service.boxes.join(u" | "_s)));
        return 1;
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--run") == 0) {
        QApplication app(argc, argv);
        return oneRun(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    }
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    const int runs = quick ? 1 : 8;
    const int rounds = quick ? 1 : 4;
    const QString built = QCoreApplication::applicationDirPath();

    // Filled sets, so that the pages load and paint amounts: of each kind the largest generated
    // set (at most one PIT/B copy, which opens without the list of copies), as SAVE/1..4.qz5.
    QTemporaryDir sets;
    const QString corpus = sets.filePath(u"corpus"_s);
    if (!bench::generateCorpus(corpus, 60))
        return 1;
    QDir().mkpath(sets.filePath(u"SAVE"_s));
    for (size_t i = 0; i < setsOfARound().size(); ++i) {
        const QString kind = setsOfARound()[i].kind;
        QString chosen;
        qint64 largest = -1;
        const QString saved = corpus + u"/SAVE/"_s;
        for (const QString &name : QDir(saved).entryList({u"*.qz5"_s}, QDir::Files)) {
            QFile file(saved + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            const bool ofKind = bytes.contains("\nPIT=" + kind.toLatin1() + '\r') ||
                bytes.contains("\nPIT=" + kind.toLatin1() + '\n');
            if (ofKind && bytes.count("[PITBa") <= 1 && bytes.size() > largest) {
                largest = bytes.size();
                chosen = saved + name;
            }
        }
        if (chosen.isEmpty() || !QFile::copy(chosen, sets.filePath(u"SAVE/%1.qz5"_s.arg(i + 1)))) {
            std::fprintf(stderr, "no generated %s set\n", qPrintable(kind));
            return 1;
        }
    }

    // The offscreen screen as large as a usual desktop's (its own is 800 by 800), so that the main
    // window, maximized as the program shows it, shows as much of each page as a user sees.
    const QString screen = sets.filePath(u"screen.json"_s);
    QFile screenFile(screen);
    if (!screenFile.open(QIODevice::WriteOnly) ||
        screenFile.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,
            "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    screenFile.close();

    QMap<QString, std::vector<double>> perPage;
    std::vector<double> all;
    std::vector<double> firstOfRun;
    std::vector<double> firstRound; // each page's first opening in its run
    std::vector<double> laterRounds;
    QString firstPage;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + screen);
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(),
                      {u"--run"_s, sets.filePath(u"SAVE"_s), QString::number(rounds)});
        if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed: %s\n", run,
                         process.readAllStandardError().constData());
            return 1;
        }
        bool first = true;
        for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 4 || parts.at(0) != "open")
                continue;
            const double ms = parts.at(3).toDouble();
            perPage[QString::fromLatin1(parts.at(1))].push_back(ms);
            all.push_back(ms);
            (parts.at(2) == "0" ? firstRound : laterRounds).push_back(ms);
            if (first) {
                firstOfRun.push_back(ms);
                firstPage = QString::fromLatin1(parts.at(1));
                first = false;
            }
        }
    }
    // Every page of the catalogue was opened.
    for (const PageInfo &page : Pages()) {
        if (!perPage.contains(page.nameText())) {
            std::fprintf(stderr, "page %s was never opened\n", qPrintable(page.nameText()));
            return 1;
        }
    }

    std::printf("pages opened in the main window: %d pages, %d runs of %d rounds\n",
                int(perPage.size()), runs, rounds);
    QString slowestMedianPage;
    QString slowestP99Page;
    bench::Figures slowest{0, 0};
    for (auto it = perPage.cbegin(); it != perPage.cend(); ++it) {
        const bench::Figures f = bench::figuresOf(it.value());
        std::printf("  %-8s median %7.2f ms  p99 %7.2f ms\n", qPrintable(it.key()), f.median,
                    f.p99);
        if (f.median > slowest.median) {
            slowest.median = f.median;
            slowestMedianPage = it.key();
        }
        if (f.p99 > slowest.p99) {
            slowest.p99 = f.p99;
            slowestP99Page = it.key();
        }
    }
    const bench::Figures every = bench::figuresOf(all);
    const bench::Figures first = bench::figuresOf(firstOfRun);
    const bench::Figures cold = bench::figuresOf(firstRound);
    const bench::Figures warm = laterRounds.empty() ? cold : bench::figuresOf(laterRounds);
    std::printf("every opening              median %7.2f ms  p99 %7.2f ms\n", every.median,
                every.p99);
    std::printf("each page's first opening  median %7.2f ms  p99 %7.2f ms\n", cold.median,
                cold.p99);
    std::printf("later openings             median %7.2f ms  p99 %7.2f ms\n", warm.median,
                warm.p99);
    std::printf("slowest page               median %7.2f ms (%s)  p99 %7.2f ms (%s)\n",
                slowest.median, qPrintable(slowestMedianPage), slowest.p99,
                qPrintable(slowestP99Page));
    std::printf("first page of a run (%s)  median %7.2f ms  p99 %7.2f ms\n", qPrintable(firstPage),
                first.median, first.p99);
    std::printf("slowest median / 16 ms: %.2f, slowest p99 / 33 ms: %.2f, first page p99 / 33 ms: "
                "%.2f\n",
                slowest.median / 16.0, slowest.p99 / 33.0, first.p99 / 33.0);
    return 0;
}

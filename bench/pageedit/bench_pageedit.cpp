// The round trip of one edit on the first PIT-36 page of a set with 13 forms, as the user feels
// it: the page stores its boxes, the return is recalculated and checked, the identification is
// spread to the stored attachments and every open page reloads. Once as one user action (one
// batch: one parse, one durable atomic write) and once per access (every step opens the file on
// its own), with the cost of one durable rewrite of the same file measured in the same run.
// Prints medians and 99th percentiles and their ratios; asserts no time.

#include "desktop/pages/formpage.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/pages/setactionhistory.h"
#include "engine/forms/catalogue.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/storage/inifile.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include "bench/common/measuring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const char *const attachments[] = {"PITBa", "PITBa_1", "PITBa_2", "PITBa_3",
                                   "PITDa", "PITMa",   "PITMa_M", "PITOa",
                                   "PITZa", "PIT2Ka",  "PITBa_4", "PITBa_5"};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    const int rounds = quick ? 5 : 300;

    QTemporaryDir dir;
    const QString path = dir.path() + u'/' +
        CreateNewSet(dir.path(), SetKind::PIT36, TaxationMethod::JointWithSpouse);
    SetContext ctx(path);
    ctx.ApplySetKind();
    withSetFileBatch(ctx.file(), [&] {
        for (int box = 1; box <= 40; ++box)
            ctx.file().writeKey(u"PIT36a"_s, u"P%1"_s.arg(box), u"%1"_s.arg(box * 7));
        for (const char *section : attachments) {
            for (int box = 1; box <= 40; ++box)
                ctx.file().writeKey(QLatin1String(section), u"P%1"_s.arg(box), u"%1,00"_s.arg(box));
        }
    });
    // Every form of the set recalculated once, as a set that has been worked on is.
    CheckReturn(ctx);

    QMdiArea area;
    area.resize(1000, 800);
    PageAreaHooks hooks;
    hooks.context = [&]() -> SetContext & {
        return ctx;
    };
    PageArea pages(area, hooks);
    QString error;
    std::unique_ptr<PageWindow> owned =
        PageWindow::fromDefinition(u"PIT36a"_s, u"PIT36a"_s, &error);
    if (!owned) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    PageWindow *page = owned.release();
    pages.addPage(page)->show();
    for (const char *other : {"PITBa", "PITDa", "PITOa"}) {
        std::unique_ptr<PageWindow> extra =
            PageWindow::fromDefinition(QLatin1String(other), QLatin1String(other), &error);
        pages.addPage(extra.release())->show();
    }
    area.show();
    FormPage *behaviour = FormPage::of(*page);
    TKLVEditField *surname = page->field(u"p9"_s);

    std::vector<double> batched;
    std::vector<double> perAccess;
    std::vector<double> rewrite;
    int batchedWrites = 0;
    int perAccessWrites = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString text = u"NOWAK%1"_s.arg(round);
        QElapsedTimer clock;

        pages.setSetFileAccess(SetFileAccess::Batched);
        surname->setCaption(text);
        int writes = ctx.file().counters().writes;
        clock.start();
        pages.runUserAction([&] { behaviour->CommitPage(); }, true);
        batched.push_back(double(clock.nsecsElapsed()) / 1e6);
        batchedWrites += ctx.file().counters().writes - writes;

        // The baseline costs hundreds of times more: it is sampled on every tenth round.
        if (round % 10 == 0 || round == rounds - 1) {
            pages.setSetFileAccess(SetFileAccess::PerAccess);
            surname->setCaption(text + u"x"_s);
            writes = ctx.file().counters().writes;
            clock.start();
            behaviour->CommitPage();
            perAccess.push_back(double(clock.nsecsElapsed()) / 1e6);
            perAccessWrites += ctx.file().counters().writes - writes;
        }

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = file.readAll();
        clock.start();
        IniFileIo::saveBytes(path, bytes);
        rewrite.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    if (ReadSetKey(u"PITDa"_s, u"P3"_s, {}, path) != u"NOWAK%1x"_s.arg(rounds - 1))
        std::fprintf(stderr, "the identification did not reach PIT/D\n");

    const bench::Figures b = bench::figuresOf(batched);
    const bench::Figures p = bench::figuresOf(perAccess);
    const bench::Figures w = bench::figuresOf(rewrite);
    std::printf("one edit's round trip on PIT-36 page 1, 13 forms, 4 open pages, %d rounds\n",
                rounds);
    std::printf("  batched      median %7.3f ms  p99 %7.3f ms  writes per edit %.1f\n", b.median,
                b.p99, double(batchedWrites) / rounds);
    std::printf("  per access   median %7.3f ms  p99 %7.3f ms  writes per edit %.1f (%zu rounds)\n",
                p.median, p.p99, double(perAccessWrites) / double(perAccess.size()),
                perAccess.size());
    std::printf("  one durable rewrite of the set  median %7.3f ms  p99 %7.3f ms\n", w.median,
                w.p99);
    std::printf("  per access / batched: median %.1fx, p99 %.1fx\n", p.median / b.median,
                p.p99 / b.p99);
    std::printf("  batched / one rewrite: median %.2fx, p99 %.2fx\n", b.median / w.median,
                b.p99 / w.p99);
    return 0;
}

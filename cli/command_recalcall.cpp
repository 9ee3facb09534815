// recalc --all: every set of a folder recalculated in worker threads, one context per set.

#include "cliutil.h"
#include "commands.h"

#include "engine/forms/setcontext.h"
#include "engine/rules/checks.h"
#include "engine/storage/setfile.h"
#include "engine/storage/setfolderwrites.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct SetResult
{
    qint64 number = 0;
    QString path;
    bool readable = false;
    QString problem;
    QString displayName;
    qsizetype messages = 0;
};

// The sets of a folder in their numeric order: N.qz5 with N written without leading zeros, as the
// program names its sets.
QList<SetResult> setsOf(const QString &folder)
{
    QList<SetResult> sets;
    for (const QString &file : QDir(folder).entryList({u"*.qz5"_s}, QDir::Files)) {
        bool ok = false;
        const qint64 n = file.chopped(4).toLongLong(&ok);
        if (ok && n > 0 && QString::number(n) + u".qz5"_s == file) {
            SetResult set;
            set.number = n;
            set.path = QDir(folder).filePath(file);
            sets.append(set);
        }
    }
    std::sort(sets.begin(), sets.end(),
              [](const SetResult &a, const SetResult &b) { return a.number < b.number; });
    return sets;
}

// One set on one worker: its own context, its own batch, nothing shared with the other workers.
// The check, the recalculation and the display name all work inside that one batch, so the file
// is read once and written once, and the name shown is that of the file as written.
void recalculate(SetResult &set, SetFolderWrites &writes)
{
    try {
        SetContext ctx(set.path);
        writes.adopt(ctx.file());
        SetFileBatch batch(ctx.file());
        CheckSetFile(ctx.file());
        ctx.ApplySetKind();
        const QList<FormMessages> forms = CheckFormInstances(ctx, StoredFormInstances(ctx));
        for (const FormMessages &form : forms)
            set.messages += form.list.messages().size();
        set.displayName = SetDisplayName(ctx.file());
        batch.commit();
        set.readable = true;
    } catch (const CliError &error) {
        set.problem = error.message();
    } catch (const SetFileWriteError &error) {
        set.problem = QString::fromUtf8(error.what());
    } catch (const std::exception &error) {
        // An exception leaving a worker thread would end the whole process, and with it the
        // other workers' sets half-way: whatever one set throws is that set's problem alone.
        set.problem = u"%1: %2"_s.arg(set.path, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        set.problem = u"%1: unexpected failure"_s.arg(set.path);
    }
}

} // namespace

int RunRecalcAll(const QString &folder, int jobs)
{
    if (!QFileInfo(folder).isDir())
        throw CliError(u"%1: no such folder"_s.arg(folder));
    QList<SetResult> sets = setsOf(folder);
    const int workers = int(std::max<qsizetype>(1, std::min<qsizetype>(jobs, sets.size())));
    // The sets' new copies are made and synced on threads of their own, so that a worker goes
    // on with its next set meanwhile. A write is mostly a wait for the disk, and writes that wait
    // side by side are served together: one thread more than there are workers keeps a copy
    // being made while the others wait, so that even a single worker never waits for a write.
    SetFolderWrites writes(folder, {workers + 1, IniFileIo::TemporaryCopy::Unnamed});
    // Each set is taken by exactly one worker, so no set is ever written by two.
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype at = next++; at < sets.size(); at = next++)
            recalculate(sets[at], writes);
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);
    for (std::thread &thread : threads)
        thread.join();
    const SetFolderWrites::Result written = writes.finish();
    const bool folderSynced = written.folderSynced;
    for (SetResult &set : sets) {
        const auto failed = written.failedWrites.constFind(set.path);
        if (set.readable && failed != written.failedWrites.cend()) {
            set.readable = false;
            set.problem = *failed;
        }
    }

    qsizetype total = 0;
    bool anyMessages = false;
    bool anyUnreadable = false;
    for (const SetResult &set : sets) {
        if (!set.readable) {
            anyUnreadable = true;
            err() << "zeznik-cli: " << set.problem << '\n';
            out() << set.number << "\t\t-\n";
            continue;
        }
        total += set.messages;
        anyMessages = anyMessages || set.messages > 0;
        out() << set.number << '\t' << set.displayName << '\t' << set.messages << '\n';
    }
    out() << "razem\t"
          << PolishCount(sets.size(), QStringLiteral("zestaw"), QStringLiteral("zestawy"),
                         QStringLiteral("zestawów"))
          << '\t' << total << '\n';
    if (!folderSynced)
        err() << "zeznik-cli: Unable to write to " << QDir::toNativeSeparators(folder) << '\n';
    out().flush();
    err().flush();
    if (anyUnreadable || !folderSynced)
        return 2;
    return anyMessages ? 1 : 0;
}

/*
 * Runs the command-line program as a child process on folders of sets and judges it by exit
 * status, tab-separated output and the bytes left on disk. Most tests get their folder from
 * corpus() and compare it before and after a run, or with a second corpus generated the same way
 * and treated differently. The folders lie in one temporary directory shared by the whole class,
 * so a test or data row needs a folder name of its own.
 */
#include "tests/support/processrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <signal.h>

using namespace Qt::StringLiterals;

// `zeznik-cli recalc --all` on a generated corpus of every kind, against the second code path:
// one `recalc` process per set. Both must leave byte-identical files, and each line of the batch
// must name the set and count what the single run counts.
class CliRecalcAllTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Must be at least 7, since the tests name sets 3, 4 and 7, and needs a last digit that the
    // assertion on the total line accepts: 120 % 10 is 0, which passes.
    static constexpr int Count = 120;

    static ProcessRun cli(const QStringList &arguments)
    {
        return runProcess(zeznikCliProgram(), arguments, 120000);
    }

    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Returns an empty string when the generator fails, and the test slots check for that: QVERIFY
    // returns without a value, so it cannot be used in a function that gives one back.
    QString corpus(const QString &name)
    {
        const QString folder = m_dir.filePath(name);
        const ProcessRun generator = runProcess(
            u"python3"_s,
            {QStringLiteral(FISKALO_SOURCE_DIR "/tools/setcorpus/setcorpus.py"), u"generate"_s,
             folder, u"--count"_s, QString::number(Count), u"--cli"_s, zeznikCliProgram()},
            60000);
        if (generator.status != 0)
            return {};
        return folder;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void batchMatchesOneProcessPerSet()
    {
        const QString batch = corpus(u"batch"_s);
        const QString single = corpus(u"single"_s);
        QVERIFY(!batch.isEmpty() && !single.isEmpty());
        // One sample set compared before either recalculation shows that two generator calls give
        // the same bytes; otherwise a later difference could come from the input and not from
        // recalc.
        QCOMPARE(bytes(batch + u"/SAVE/7.qz5"_s), bytes(single + u"/SAVE/7.qz5"_s));

        const ProcessRun all =
            cli({u"recalc"_s, u"--all"_s, batch + u"/SAVE"_s, u"--jobs"_s, u"4"_s});
        QCOMPARE(all.status, 1); // generated sets carry messages
        const QList<QByteArray> lines = all.outBytes.trimmed().split('\n');
        QCOMPARE(lines.size(), Count + 1);

        qint64 total = 0;
        // Output order must follow the set numbers although four workers share the sets: set 1 is
        // at index 0 and set 120 at index 119, with the total after them.
        for (int n = 1; n <= Count; ++n) {
            const ProcessRun one =
                cli({u"--dir"_s, single, u"recalc"_s, u"--json"_s, QString::number(n)});
            QVERIFY(one.status == 0 || one.status == 1);
            const qint64 messages =
                QJsonDocument::fromJson(one.outBytes).object()[u"total"_s].toInteger();
            total += messages;
            const QString name = u"%1.qz5"_s.arg(n);
            QVERIFY2(bytes(batch + u"/SAVE/"_s + name) == bytes(single + u"/SAVE/"_s + name),
                     qPrintable(name));
            // split() keeps empty parts, so a line with an empty name still has three fields; the
            // name therefore has its own check.
            const QList<QByteArray> fields = lines.at(n - 1).split('\t');
            QCOMPARE(fields.size(), 3);
            QCOMPARE(fields.at(0).toInt(), n);
            QVERIFY(!fields.at(1).isEmpty());
            QCOMPARE(fields.at(2).toLongLong(), messages);
        }
        QCOMPARE(lines.last(), u"razem\t%1 zestawów\t%2"_s.arg(Count).arg(total).toUtf8());
        static_assert(Count % 10 < 2 || Count % 10 > 4, "the expected line says \"zestawów\"");
    }

    // The count of sets takes its Polish plural form.
    void setCountInPolish_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("counted");
        QTest::newRow("1") << 1 << u"1 zestaw"_s;
        QTest::newRow("2") << 2 << u"2 zestawy"_s;
        QTest::newRow("4") << 4 << u"4 zestawy"_s;
        QTest::newRow("5") << 5 << u"5 zestawów"_s;
        // 12 ends in 2 yet takes the form of 5, while 22 goes back to the form of 2, so the last
        // digit alone does not decide.
        QTest::newRow("12") << 12 << u"12 zestawów"_s;
        QTest::newRow("22") << 22 << u"22 zestawy"_s;
    }
    void setCountInPolish()
    {
        QFETCH(int, count);
        QFETCH(QString, counted);
        const QString folder = m_dir.filePath(u"count%1"_s.arg(count));
        QVERIFY(QDir().mkpath(folder + u"/SAVE"_s));
        for (int n = 1; n <= count; ++n) {
            QFile set(folder + u"/SAVE/%1.qz5"_s.arg(n));
            QVERIFY(set.open(QIODevice::WriteOnly));
            set.write("[MAIN]\r\nPIT=PIT37\r\nVER=05\r\n");
        }
        const ProcessRun all = cli({u"recalc"_s, u"--all"_s, folder + u"/SAVE"_s});
        const QList<QByteArray> lines = all.outBytes.trimmed().split('\n');
        QCOMPARE(lines.size(), count + 1);
        // The tab after the counted words matters: without it "1 zestaw" would also match a line
        // that says "1 zestawy" or "1 zestawów".
        QVERIFY2(lines.last().startsWith(u"razem\t%1\t"_s.arg(counted).toUtf8()),
                 lines.last().constData());
    }

    // A set that cannot be read gives status 2 and a dash; the sets after it are still done.
    void unreadableSetIsReportedAndTheOthersDone()
    {
        const QString folder = corpus(u"broken"_s);
        QVERIFY(!folder.isEmpty());
        const QString save = folder + u"/SAVE/"_s;
        QFile broken(save + u"3.qz5"_s);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("[MAIN]\r\n");
        broken.close();
        const QByteArray before = bytes(save + u"4.qz5"_s);
        const ProcessRun all = cli({u"recalc"_s, u"--all"_s, save, u"--jobs"_s, u"3"_s});
        QCOMPARE(all.status, 2);
        const QList<QByteArray> lines = all.outBytes.split('\n');
        QCOMPARE(lines.at(2), QByteArray("3\t\t-"));
        QVERIFY(lines.at(3).startsWith("4\t"));
        QVERIFY(bytes(save + u"4.qz5"_s) != before);
        QVERIFY(all.errBytes.contains("3.qz5"));
    }

    // A set that is read but cannot be written (its name is a link, which a write never goes
    // through) gives status 2, a dash and the write's error, and stays as it was; the sets
    // around it are written, on one worker as on several.
    void unwritableSetIsReportedAndLeft_data()
    {
        QTest::addColumn<int>("jobs");
        QTest::newRow("1 worker") << 1;
        QTest::newRow("3 workers") << 3;
    }

    void unwritableSetIsReportedAndLeft()
    {
        QFETCH(int, jobs);
        const QString folder = corpus(u"unwritable%1"_s.arg(jobs));
        QVERIFY(!folder.isEmpty());
        const QString save = folder + u"/SAVE/"_s;
        const QString target = folder + u"/3.qz5"_s;
        // The real file moves out of SAVE so that the folder holds just the link under that name;
        // the set can still be read through the link, which makes the failure one of writing.
        QVERIFY(QFile::rename(save + u"3.qz5"_s, target));
        QVERIFY(QFile::link(target, save + u"3.qz5"_s));
        const QByteArray before = bytes(target);
        const QByteArray fourBefore = bytes(save + u"4.qz5"_s);
        const ProcessRun all =
            cli({u"recalc"_s, u"--all"_s, save, u"--jobs"_s, QString::number(jobs)});
        QCOMPARE(all.status, 2);
        const QList<QByteArray> lines = all.outBytes.split('\n');
        QCOMPARE(lines.at(2), QByteArray("3\t\t-"));
        QVERIFY(lines.at(3).startsWith("4\t"));
        QCOMPARE(all.errBytes,
                 "zeznik-cli: Unable to write to " + QFile::encodeName(save) + "3.qz5\n");
        QCOMPARE(bytes(target), before);
        // A write that renamed a new file over the name would leave the target's bytes alone and
        // pass the check above, so the link itself is checked too.
        QCOMPARE(QFileInfo(save + u"3.qz5"_s).symLinkTarget(), target);
        QVERIFY(bytes(save + u"4.qz5"_s) != fourBefore);
        // Hidden entries are counted so that a temporary copy left by the refused write would
        // show: 119 files and the link make 120.
        QCOMPARE(
            QDir(save).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
            Count);
    }

    void setsWithoutMessagesGiveZero()
    {
        const QString folder = m_dir.filePath(u"clean"_s);
        QVERIFY(QDir().mkpath(folder + u"/SAVE"_s));
        const ProcessRun made =
            cli({u"--dir"_s, folder, u"new"_s, u"PIT37"_s, u"--method"_s, u"1"_s});
        QCOMPARE(made.status, 0);
        QVERIFY(
            cli({u"--dir"_s, folder, u"set"_s, u"1"_s, u"PIT37a"_s, u"P8a"_s, u"[X]"_s}).status ==
            0);
        const ProcessRun all = cli({u"recalc"_s, u"--all"_s, folder + u"/SAVE"_s});
        QCOMPARE(all.status, 0);
        QCOMPARE(all.outBytes, QByteArray("1\tbez nazwy (PIT-37)\t0\nrazem\t1 zestaw\t0\n"));
    }

    // The batch leaves the folder's sync to one call after its last rename; a kill at any moment
    // must still leave every set whole, as it was or as the batch writes it, and the copies that
    // killed writes leave behind are removed by the next run instead of piling up.
    void killedBatchLeavesEverySetOldOrNew()
    {
        const QString source = corpus(u"killsource"_s);
        const QString expected = corpus(u"killexpected"_s);
        QVERIFY(!source.isEmpty() && !expected.isEmpty());
        QVERIFY(cli({u"recalc"_s, u"--all"_s, expected + u"/SAVE"_s}).status == 1);

        const QStringList names = QDir(source + u"/SAVE"_s).entryList({u"*.qz5"_s}, QDir::Files);
        QCOMPARE(names.size(), Count);
        QHash<QString, QByteArray> before;
        QHash<QString, QByteArray> after;
        // The two accepted contents of each set: before comes from a folder that no batch touches,
        // after from an uninterrupted run on an equal corpus.
        for (const QString &name : names) {
            before.insert(name, bytes(source + u"/SAVE/"_s + name));
            after.insert(name, bytes(expected + u"/SAVE/"_s + name));
        }

        const QString save = m_dir.filePath(u"killed/SAVE"_s);
        QVERIFY(QDir().mkpath(save));
        // QFile::copy() does not overwrite, so the old set is removed first. Only the named sets
        // are replaced: copies left by killed writes stay in the folder over the rounds and are
        // still there for the last run to remove.
        const auto reset = [&] {
            for (const QString &name : names) {
                QFile::remove(save + u'/' + name);
                if (!QFile::copy(source + u"/SAVE/"_s + name, save + u'/' + name))
                    return false;
            }
            return true;
        };

        // Kill moments spread over a whole run's length, measured here rather than guessed.
        QVERIFY(reset());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(cli({u"recalc"_s, u"--all"_s, save, u"--jobs"_s, u"4"_s}).status, 1);
        const qint64 runMs = std::max<qint64>(clock.elapsed(), 20);

        constexpr int Kills = 60;
        int interrupted = 0;
        for (int round = 0; round < Kills; ++round) {
            QVERIFY(reset());
            QProcess batch;
            batch.start(zeznikCliProgram(), {u"recalc"_s, u"--all"_s, save, u"--jobs"_s, u"4"_s});
            QVERIFY(batch.waitForStarted());
            // Draws from 0 to runMs, both included; after a measured run of 300 ms the wait is 0
            // to 300 ms. qWait() also runs the event loop, which lets QProcess notice that the
            // child has ended and keeps state() current.
            QTest::qWait(int(QRandomGenerator::global()->bounded(runMs + 1)));
            if (batch.state() != QProcess::NotRunning) {
                ::kill(pid_t(batch.processId()), SIGKILL);
                ++interrupted;
            }
            // waitForFinished() returns false for a process that has already ended, hence the
            // state test first. The files are read after this point, when the child can no longer
            // write.
            QVERIFY(batch.state() == QProcess::NotRunning || batch.waitForFinished(60000));
            for (const QString &name : names) {
                const QByteArray now = bytes(save + u'/' + name);
                QVERIFY2(now == before.value(name) || now == after.value(name),
                         qPrintable(u"round %1: %2 is torn"_s.arg(round).arg(name)));
            }
        }
        // At least 15 of the 60 runs must be cut short, or the rounds would mostly have checked
        // finished batches.
        QVERIFY2(interrupted >= Kills / 4, qPrintable(u"only %1 runs killed"_s.arg(interrupted)));

        // Whatever killed writes left behind goes with the next run that writes those sets.
        QVERIFY(reset());
        QCOMPARE(cli({u"recalc"_s, u"--all"_s, save}).status, 1);
        const QStringList leftovers = QDir(save).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(leftovers.size(), Count);
        for (const QString &name : names)
            QCOMPARE(bytes(save + u'/' + name), after.value(name));
    }

    void badJobCountIsRefused()
    {
        // The folder exists here, so the job count is the reason for status 2; the next call
        // leaves out --jobs and names a missing folder instead.
        QCOMPARE(cli({u"recalc"_s, u"--all"_s, m_dir.path(), u"--jobs"_s, u"0"_s}).status, 2);
        QCOMPARE(cli({u"recalc"_s, u"--all"_s, m_dir.filePath(u"missing"_s)}).status, 2);
    }
};

QTEST_MAIN(CliRecalcAllTest)
#include "tst_cli_recalc_all.moc"

/*
 * Runs the updater as a separate process, kills it at fixed or random moments, and checks that the
 * folder ends up entirely old or entirely new. One local HTTP server, filled in initTestCase,
 * feeds the runs of the whole class. A test calls prepareFolder for a fresh folder, startRun to
 * launch, waitForEnd to let the process finish and verifyWhole to judge the result. After a kill,
 * the install has to be recovered before verifyWhole, because a half-moved folder is expected
 * until then.
 */
#include "archivemaker.h"
#include "testhttpserver.h"

#include "engine/storage/installjournal.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using ArchiveMaker::Entry;

namespace {

const QString User = u"klienci"_s;
const QString Password = u"tajne"_s;
// Even on purpose of the rows below: counting the moved files in twos then ends exactly on the
// last file.
constexpr int FileCount = 60;

QString fileName(int i)
{
    // Pads to two digits, so 7 gives "plik07.dat".
    return u"plik%1.dat"_s.arg(i, 2, 10, QChar(u'0'));
}

// Every third file comes in an archive, the others straight.
bool inArchive(int i)
{
    // True for 1, 4, ... 58, which makes twenty archives; the first file (0) and the last (59)
    // come straight.
    return i % 3 == 1;
}

QByteArray oldBytes(int i)
{
    return "stary " + QByteArray::number(i);
}

// Differs from oldBytes for the same number from the first byte on, so no file can count as both
// old and new in verifyWhole.
QByteArray newBytes(int i)
{
    return "nowy " + QByteArray::number(i) + ' ' + QByteArray(2000, 'n');
}

// Version 2 gives lines such as "plik00.dat;2". verifyWhole compares the list byte for byte, so
// the order of the lines and the CRLF ends matter.
QByteArray localList(int version)
{
    QByteArray list;
    for (int i = 0; i < FileCount; ++i)
        list += fileName(i).toLatin1() + ';' + QByteArray::number(version) + "\r\n";
    return list;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // The marker equals neither the old nor the new content, so a lost file makes verifyWhole
    // fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY leaves with a plain return, which is why the helper has to be void.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class UpdaterKillTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;

    void prepareFolder()
    {
        // Replacing the pointer deletes the previous folder, so rounds don't see each other's
        // files.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        for (int i = 0; i < FileCount; ++i)
            writeBytes(m_dir->filePath(fileName(i)), oldBytes(i));
        // The server's list says version 2, so with version 1 here the whole set is out of date.
        writeBytes(m_dir->filePath(u"data041.dat"_s), localList(1));
    }

    // Starts the update run; kills itself after `killAfterMove` files have moved (or never).
    std::unique_ptr<QProcess> startRun(int killAfterMove)
    {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral(UPDATE_RUNNER));
        // The runner takes these by position. The port is read here, so the server must be
        // listening already.
        process->setArguments({m_dir->path(), u"127.0.0.1:%1/login.php"_s.arg(m_server->port()),
                               User, Password, QString::number(killAfterMove)});
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start();
        return process;
    }

    // The server must keep answering while the run goes on, so the wait runs the event loop.
    static bool waitForEnd(QProcess &process)
    {
        // A process that has already ended won't emit finished again, and waiting for it would use
        // up the full two minutes.
        if (process.state() == QProcess::NotRunning)
            return true;
        QSignalSpy finished(&process, &QProcess::finished);
        // The state is checked again because a process that could not start ends without emitting
        // finished.
        return finished.wait(120000) || process.state() == QProcess::NotRunning;
    }

    // All old or all new, with the list to match, and nothing of the run left in the folder.
    void verifyWhole(const QString &when)
    {
        int olds = 0;
        int news = 0;
        for (int i = 0; i < FileCount; ++i) {
            const QByteArray bytes = readBytes(m_dir->filePath(fileName(i)));
            olds += bytes == oldBytes(i) ? 1 : 0;
            news += bytes == newBytes(i) ? 1 : 0;
        }
        // With 59 new files and one missing, the counts are 0 and 59, and the check fails.
        QVERIFY2(olds == FileCount || news == FileCount,
                 qPrintable(u"%1: %2 old, %3 new"_s.arg(when).arg(olds).arg(news)));
        QCOMPARE(readBytes(m_dir->filePath(u"data041.dat"_s)),
                 localList(olds == FileCount ? 1 : 2));
        QStringList left;
        // Looks at the top level only. Hidden is needed because the leftovers include names that
        // start with a dot.
        QDirIterator it(m_dir->path(),
                        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            // The downloaded list is data41.dat; data041.dat, with the extra zero, is the local
            // list and stays.
            if (name.startsWith(u'.') || name.startsWith(u'_') || name.endsWith(u".rar") ||
                name == u"data41.dat")
                left.append(name);
        }
        QVERIFY2(left.isEmpty(), qPrintable(when + u": "_s + left.join(u", ")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->listen());
        m_server->setCredentials(User, Password);
        // The "upd/" field has to agree with the "/upd/" paths served below.
        m_server->serve(
            "/login.php",
            (u"zalogowano KLV:"_s + m_server->baseUrl() + u"|upd/|koniec"_s).toLatin1());
        QByteArray list;
        for (int i = 0; i < FileCount; ++i) {
            const QByteArray name = fileName(i).toLatin1();
            if (inArchive(i)) {
                // For file 1 the line is "plik01.dat;2;;a1.rar", and the archive holds
                // "_plik01.dat". The local list is still expected to end up with just
                // "plik01.dat;2".
                list += name + ";2;;a" + QByteArray::number(i) + ".rar\r\n";
                m_server->serve("/upd/a" + QByteArray::number(i) + ".rar",
                                ArchiveMaker::rar4({{"_" + name, newBytes(i), Entry::Kind::File}}));
            } else {
                list += name + ";2\r\n";
                m_server->serve("/upd/" + name, newBytes(i));
            }
        }
        m_server->serve("/upd/data41.dat", list);
    }

    void uninterruptedRunInstallsEverything()
    {
        prepareFolder();
        auto run = startRun(-1);
        QVERIFY(waitForEnd(*run));
        QVERIFY2(run->exitStatus() == QProcess::NormalExit && run->exitCode() == 0,
                 run->readAll().constData());
        verifyWhole(u"whole run"_s);
        // verifyWhole would also accept an untouched folder; one new file beside it proves that
        // the whole set is new.
        QCOMPARE(readBytes(m_dir->filePath(fileName(0))), newBytes(0));
    }

    // Killed while the files move (right after the first one, and all along), then started
    // again: the next start finishes the install.
    void killedDuringTheMoves_data()
    {
        QTest::addColumn<int>("killAfterMove");
        // Twelve rows repeat the kill after one file; with the thirty below that makes 42.
        for (int round = 0; round < 12; ++round)
            QTest::addRow("after the first file, %d", round) << 1;
        for (int moved = 2; moved <= FileCount; moved += 2)
            QTest::addRow("after %d files", moved) << moved;
    }
    void killedDuringTheMoves()
    {
        QFETCH(int, killAfterMove);
        prepareFolder();
        auto run = startRun(killAfterMove);
        QVERIFY(waitForEnd(*run));
        // Proves that the run was really cut short, even in the row where all sixty files had
        // moved.
        QCOMPARE(run->exitStatus(), QProcess::CrashExit);
        // Half placed until the next start, which finishes the install forward.
        QVERIFY(InstallJournal::recover(m_dir->path()));
        verifyWhole(u"killed after %1 moves"_s.arg(killAfterMove));
        // Rules out a rollback to the old files, which verifyWhole alone would let pass.
        QCOMPARE(readBytes(m_dir->filePath(fileName(FileCount - 1))), newBytes(FileCount - 1));
    }

    // Killed from outside at any moment of the run: downloads, unpacking, moves.
    void killedAtAnyMoment()
    {
        QElapsedTimer clock;
        prepareFolder();
        clock.start();
        auto whole = startRun(-1);
        QVERIFY(waitForEnd(*whole));
        // The timed full run sets the range of the delays: 400 ms gives 0 to 399. The lower limit
        // of 20 keeps the range usable after a very quick run.
        const qint64 length = qMax<qint64>(clock.elapsed(), 20);
        QRandomGenerator random(20041231);
        int interrupted = 0;
        for (int round = 0; round < 20; ++round) {
            prepareFolder();
            auto run = startRun(-1);
            // qWait runs the event loop, so the server goes on serving until the kill.
            QTest::qWait(int(random.bounded(length)));
            if (run->state() != QProcess::NotRunning) {
                run->kill();
                ++interrupted;
            }
            QVERIFY(waitForEnd(*run));
            // The kill may come before the first move, so an all-old folder is a good result here
            // and the return value is not asserted.
            InstallJournal::recover(m_dir->path());
            verifyWhole(u"round %1"_s.arg(round));
        }
        // Runs that ended before their kill prove nothing about interruption, so at least half the
        // rounds must have hit a live process.
        QVERIFY2(interrupted >= 10, qPrintable(QString::number(interrupted)));
    }

    // The real updater finishes the install at its start, before its window does anything.
    void odnowikFinishesAKilledInstallAtItsStart()
    {
        prepareFolder();
        auto run = startRun(1);
        QVERIFY(waitForEnd(*run));
        // Without a journal at this point, the wait below would succeed at once and show nothing.
        QVERIFY(QFileInfo::exists(m_dir->filePath(u".odnowik-journal"_s)));
        QProcess odnowik;
        odnowik.setProgram(QStringLiteral(ODNOWIK));
        odnowik.setArguments({u"--dir"_s, m_dir->path()});
        odnowik.start();
        QVERIFY(odnowik.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(m_dir->filePath(u".odnowik-journal"_s)) &&
                                     !QFileInfo::exists(m_dir->filePath(u".odnowik-stage"_s)) &&
                                     !QFileInfo::exists(m_dir->filePath(u".odnowik-aside"_s)),
                                 30000);
        // The updater's own window would stay open, so the process is ended from here once the
        // three leftovers are gone.
        odnowik.kill();
        odnowik.waitForFinished();
        verifyWhole(u"odnowik's start"_s);
        QCOMPARE(readBytes(m_dir->filePath(fileName(0))), newBytes(0));
    }
};

QTEST_GUILESS_MAIN(UpdaterKillTest)
#include "tst_updater_kill.moc"

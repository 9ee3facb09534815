/*
 * Runs each hostile case against eleven zeznik-cli command lines, every run being a separate
 * process on a fresh temporary folder with the case placed at SAVE/1.qz5. A run must finish, must
 * not crash and must exit with 0, 1 or 2. What is checked next depends on what lies at the path: a
 * folder, dangling link, socket or FIFO must still be there, while for the rest the bytes are
 * compared with those before the run. A separate test does the same kind of run on a plain set
 * that has no permissions at all.
 */
#include "tests/support/hostilesets.h"
#include "tests/support/processrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Hostile set files through every zeznik-cli command: no crash, no hang, a clear message where
// the file is unusable; the commands that only read never rewrite it, and a command that does
// rewrite it keeps every key the user stored.
class CliHostileTest : public QObject
{
    Q_OBJECT

    ProcessRun cli(const QString &dir, const QStringList &arguments)
    {
        return runProcess(zeznikCliProgram(), QStringList{u"--dir"_s, dir} + arguments, 120000,
                          environmentWithoutProgramDir());
    }

private slots:
    // Passes only the index of a case, which hostileFiles() looks up in a new call of cases(), so
    // that list must come back in the same order each time.
    void hostileFiles_data()
    {
        QTest::addColumn<int>("row");
        const QList<HostileSets::Case> cases = HostileSets::cases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases.at(i).name) << i;
    }

    void hostileFiles()
    {
        QFETCH(int, row);
        using HostileSets::Place;
        // A copy, because the list is a temporary; the reference to its bytes below stays valid as
        // long as this local does.
        const HostileSets::Case hostile = HostileSets::cases().at(row);
        const QByteArray &bytes = hostile.bytes;
        const QList<QStringList> commands = {
            {u"list"_s},
            {u"show"_s, u"1"_s},
            {u"show"_s, u"1"_s, u"PIT37a"_s},
            {u"get"_s, u"1"_s, u"PIT37a"_s, u"P33"_s},
            {u"check"_s, u"1"_s},
            {u"transfers"_s, u"1"_s, u"PIT37b"_s},
            {u"set"_s, u"1"_s, u"PIT37a"_s, u"P9"_s, u"Nowak"_s},
            {u"recalc"_s, u"1"_s},
            {u"recalc"_s, u"1"_s, u"--json"_s},
            {u"transfer"_s, u"1"_s, u"PIT37b"_s, u"P64"_s},
            {u"pdf"_s, u"1"_s, u"-o"_s, u"out.pdf"_s},
        };
        // Matched against the first word of a command. The others, check and pdf among them, are
        // held only to the weaker rule that no stored key disappears.
        const QStringList readOnly = {u"list"_s, u"show"_s, u"get"_s, u"transfers"_s};
        for (const QStringList &command : commands) {
            // A new folder for each command, so that a rewrite by set or recalc is not the input
            // of the next one.
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            QVERIFY(QDir().mkpath(dir.filePath(u"SAVE"_s)));
            const QString path = dir.filePath(u"SAVE/1.qz5"_s);
            bool made = false;
            // The path returned is the one whose bytes are compared at the end; for a link that
            // comparison is separate from the check on the link itself.
            const QString data = HostileSets::make(hostile, path, &made);
            QVERIFY(made);
            QStringList arguments = command;
            // A path inside the temporary folder keeps the output out of the working directory.
            // Only the copy is changed, so failure messages still show the short command.
            if (arguments.contains(u"out.pdf"_s))
                arguments.replace(arguments.indexOf(u"out.pdf"_s), dir.filePath(u"out.pdf"_s));
            const ProcessRun run = cli(dir.path(), arguments);
            const QString what = command.join(u' ');
            QVERIFY2(run.finished, qPrintable(what + u": hangs"_s));
            QVERIFY2(!run.crashed, qPrintable(what + u": crashed: "_s + run.err));
            QVERIFY2(run.status >= 0 && run.status <= 2, qPrintable(what + u": "_s + run.err));
            // Refused input says why.
            if (run.status == 2)
                QVERIFY2(run.err.contains(u"zeznik-cli: "_s), qPrintable(what + u": "_s + run.err));
            // There are no file bytes to compare here, so it is enough that the folder survived.
            if (hostile.place == Place::Folder) {
                QVERIFY(QFileInfo(path).isDir());
                continue;
            }
            if (hostile.place == Place::DanglingLink) {
                // exists() follows the link, so it turns true as soon as a command creates the
                // target.
                QVERIFY2(QFileInfo(path).isSymLink() && !QFileInfo::exists(path),
                         qPrintable(what + u" wrote through the link"_s));
                continue;
            }
            // This must come before the read below: opening a FIFO that has no writer would block
            // the test itself.
            if (hostile.place == Place::Socket || hostile.place == Place::Fifo) {
                QVERIFY2(QFileInfo::exists(path) && !QFileInfo(path).isFile(),
                         qPrintable(what + u" replaced it"_s));
                continue;
            }
            const QByteArray after = HostileSets::readBytes(data);
            if (readOnly.contains(command.first())) {
                QVERIFY2(after == bytes, qPrintable(what + u" rewrote the file"_s));
            } else if (after != bytes) {
                // Only section and key pairs are compared, not values, since set and recalc may
                // change a value legitimately.
                const auto before = HostileSets::storedKeys(bytes);
                const auto now = HostileSets::storedKeys(after);
                for (const auto &key : before)
                    QVERIFY2(now.contains(key),
                             qPrintable(what + u" lost "_s + key.first + u'/' + key.second));
            }
            // Saving by renaming a new file over the path would keep the data but turn the link
            // into a plain file.
            if (hostile.place == Place::Link)
                QVERIFY2(QFileInfo(path).isSymLink(), qPrintable(what + u" replaced the link"_s));
        }
    }

    // Root reads any file, so an unreadable set can only be made for another user.
    void unreadableFile()
    {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(u"SAVE"_s)));
        const QString path = dir.filePath(u"SAVE/1.qz5"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[MAIN]\r\nPIT=PIT37\r\n");
        file.close();
        QVERIFY(file.setPermissions({}));
        for (const QStringList &command :
             QList<QStringList>{{u"show"_s, u"1"_s},
                                {u"recalc"_s, u"1"_s},
                                {u"set"_s, u"1"_s, u"PIT37a"_s, u"P9"_s, u"X"_s}}) {
            const ProcessRun run = cli(dir.path(), command);
            QVERIFY(run.finished && !run.crashed);
            // The command names the set as 1, yet the message must give the full path of the file
            // that could not be read.
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.contains(path), qPrintable(run.err));
        }
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
};

QTEST_GUILESS_MAIN(CliHostileTest)
#include "tst_cli_hostile.moc"

#include "storage/inifile.h"
#include "tests/support/processrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every (section, key) a reader sees in the bytes.
QList<std::pair<QString, QString>> storedKeys(const QByteArray &bytes)
{
    QList<std::pair<QString, QString>> keys;
    const IniDocument document = IniDocument::parse(bytes);
    for (const QString &section : document.sectionNames()) {
        for (const auto &[key, value] : document.entries(section))
            keys.append({section.toCaseFolded(), key.toCaseFolded()});
    }
    return keys;
}

enum class Place { File, Folder, Link };

} // namespace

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
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("place");
        const QByteArray head = "[MAIN]\r\nPIT=PIT37\r\nVER=05\r\n[PIT37a]\r\nP6a=[X]\r\n";
        QByteArray garbage;
        for (int i = 0; i < 4096; ++i)
            garbage.append(static_cast<char>((i * 7919 + 13) % 256));
        const auto file = int(Place::File);
        QTest::newRow("empty") << QByteArray() << file;
        QTest::newRow("binary garbage") << garbage << file;
        QTest::newRow("NUL bytes")
            << head + QByteArray("P9=Ko\0wal\0ski\r\nP\0\0=1\r\n", 22) << file;
        QTest::newRow("20 MB line") << head + "P9=" + QByteArray(20 * 1024 * 1024, 'x') + "\r\n"
                                    << file;
        QTest::newRow("invalid windows-1250 bytes") << head + "P9=\x98\x81\x83\x88\x90\r\n" << file;
        QTest::newRow("header without its bracket") << head + "[PIT37b\r\nP33=100\r\n" << file;
        QTest::newRow("duplicate sections and keys")
            << head + "P33=100,00\r\nP33=200,00\r\n[PIT37a]\r\nP34=5\r\n[MAIN]\r\nPIT=PIT28\r\n"
            << file;
        QTest::newRow("key without =") << head + "P33\r\nP34=10,00\r\n" << file;
        QTest::newRow("awkward numbers") << head +
                "P33=1e308\r\nP34=99999999999999999999,99\r\nP38=-0\r\nP41=1,2,3\r\n"
                "P42=922337203685477,5807\r\nP46=-922337203685477\r\n"
                                         << file;
        QTest::newRow("unknown kind")
            << QByteArray("[MAIN]\r\nPIT=PIT99\r\n[PIT37a]\r\nP9=A\r\n") << file;
        QTest::newRow("folder in its place") << QByteArray() << int(Place::Folder);
        QTest::newRow("symbolic link") << head + "P9=Kowalski\r\n" << int(Place::Link);
    }

    void hostileFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, place);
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
        const QStringList readOnly = {u"list"_s, u"show"_s, u"get"_s, u"transfers"_s};
        for (const QStringList &command : commands) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            QVERIFY(QDir().mkpath(dir.filePath(u"SAVE"_s)));
            const QString path = dir.filePath(u"SAVE/1.qz5"_s);
            QString data = path;
            if (place == int(Place::Folder)) {
                QVERIFY(QDir().mkpath(path));
            } else {
                if (place == int(Place::Link)) {
                    data = dir.filePath(u"elsewhere.qz5"_s);
                    QVERIFY(QFile::link(data, path));
                }
                QFile file(data);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(bytes);
            }
            QStringList arguments = command;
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
            if (place == int(Place::Folder)) {
                QVERIFY(QFileInfo(path).isDir());
                continue;
            }
            const QByteArray after = readBytes(data);
            if (readOnly.contains(command.first())) {
                QVERIFY2(after == bytes, qPrintable(what + u" rewrote the file"_s));
            } else if (after != bytes) {
                const auto before = storedKeys(bytes);
                const auto now = storedKeys(after);
                for (const auto &key : before)
                    QVERIFY2(now.contains(key),
                             qPrintable(what + u" lost "_s + key.first + u'/' + key.second));
            }
            if (place == int(Place::Link))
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
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.contains(path), qPrintable(run.err));
        }
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
};

QTEST_GUILESS_MAIN(CliHostileTest)
#include "tst_cli_hostile.moc"

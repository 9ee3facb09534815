/*
 * Sends short shell scripts through runProcess and checks the ProcessRun that comes back, then
 * checks the key and section splitters against rows of sample text. Where a slot has a twin ending
 * in _data, Qt Test calls the twin first and then runs the slot once for each row. The scripts
 * need sh on the search path.
 */
#include "tests/support/keyvalue.h"
#include "tests/support/processrun.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The helpers the other tests lean on: what a run reports when the program exits, crashes or
// hangs, and how the items of a test table split.
class SupportTest : public QObject
{
    Q_OBJECT

    static ProcessRun
    shell(const QString &script, int timeoutMs = 20000,
          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        return runProcess(u"sh"_s, {u"-c"_s, script}, timeoutMs, environment);
    }

private slots:
    void exitCodeAndBothChannels()
    {
        const ProcessRun run = shell(u"printf 'Łódź\\n'; printf 'uwaga' >&2; exit 3"_s);
        QVERIFY(run.finished);
        QVERIFY(!run.crashed);
        QCOMPARE(run.status, 3);
        QCOMPARE(run.out, u"Łódź\n"_s);
        // The d is written \x64 because a plain d after \xb3 would be read as one more hex digit
        // of that escape.
        QCOMPARE(run.outBytes, QByteArray("\xc5\x81\xc3\xb3\x64\xc5\xba\n"));
        QCOMPARE(run.err, u"uwaga"_s);
    }

    void aHangIsKilledAndGivesNoAnswer()
    {
        // Both lines are written well within the 500 ms, so the empty results below show they were
        // dropped. With exec, sleep takes over the shell's process, and the kill reaches it
        // directly instead of leaving it behind.
        const ProcessRun run =
            shell(u"echo 'Unable to write'; echo done >&2; exec sleep 30"_s, 500);
        QVERIFY(!run.finished);
        QCOMPARE(run.status, -1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.isEmpty());
    }

    void aCrashHasNoExitCode()
    {
        // $$ is the shell's own process, so runProcess sees the signal itself. Had a child of the
        // shell died, the shell would have turned that into an ordinary exit code.
        const ProcessRun run = shell(u"echo before; kill -SEGV $$"_s);
        QVERIFY(run.finished);
        QVERIFY(run.crashed);
        QCOMPARE(run.status, -1);
        QCOMPARE(run.out, u"before\n"_s);
    }

    void aMissingProgramIsNoRun()
    {
        const ProcessRun run = runProcess(u"/nonexistent/zeznik-cli"_s, {}, 5000);
        QVERIFY(!run.finished);
        QCOMPARE(run.status, -1);
    }

    void programFolderLeftOutOfTheEnvironment()
    {
        // Must come before the calls below: the default argument of shell reads the environment
        // anew at each call. The script's ${FISKALO_DIR-unset} falls back only when the variable
        // is missing, not when it is empty.
        qputenv("FISKALO_DIR", "/somewhere");
        const QString script = u"echo \"${FISKALO_DIR-unset}\""_s;
        QCOMPARE(shell(script).out, u"/somewhere\n"_s);
        QCOMPARE(shell(script, 20000, environmentWithoutProgramDir()).out, u"unset\n"_s);
        qunsetenv("FISKALO_DIR");
    }

    void splitKeyValue_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << u"P33=1000,00"_s << u"P33"_s << u"1000,00"_s;
        QTest::newRow("value holding '='") << u"a=b=c"_s << u"a"_s << u"b=c"_s;
        QTest::newRow("empty value") << u"P9="_s << u"P9"_s << QString();
        QTest::newRow("no '='") << u"C2"_s << u"C2"_s << QString();
        QTest::newRow("spaces kept") << u" P9 = Jan "_s << u" P9 "_s << u" Jan "_s;
    }
    void splitKeyValue()
    {
        QFETCH(QString, item);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // The :: is needed because the slot of the same name hides the free function.
        const KeyValue pair = ::splitKeyValue(item);
        QCOMPARE(pair.key, key);
        QCOMPARE(pair.value, value);
    }

    void listsSkipEmptyItems()
    {
        // Splits into four pieces, "a=1", "", "b=2" and "", of which two remain.
        const QList<KeyValue> items = keyValueItems(u"a=1;;b=2;"_s);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1).key, u"b"_s);
        QCOMPARE(items.at(1).value, u"2"_s);
        QCOMPARE(keyValueItems(QStringList{u"x=1"_s, u"y"_s}).size(), 2);
    }

    void splitQualifiedKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("named section") << u"PIT37a.P33"_s << u"PIT37a"_s << u"P33"_s;
        QTest::newRow("default section") << u"p10"_s << u"PITOa"_s << u"p10"_s;
        QTest::newRow("first separator") << u"PITBa.P1.x"_s << u"PITBa"_s << u"P1.x"_s;
    }
    void splitQualifiedKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, section);
        QFETCH(QString, key);
        const QualifiedKey field = ::splitQualifiedKey(name, u'.', u"PITOa"_s);
        QCOMPARE(field.section, section);
        QCOMPARE(field.key, key);
    }
};

QTEST_GUILESS_MAIN(SupportTest)
#include "tst_support.moc"

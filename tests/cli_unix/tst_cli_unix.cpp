// zeznik-cli as a Unix tool: list's columns, --json for list, show and get, --version, and the
// help of both programs in the user's language.
#include "tests/support/processrun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Each test starts in a new, empty program folder, so the first set that it creates is number 1
// and the numbers passed to later calls can be fixed.
class CliUnixTest : public QObject
{
    Q_OBJECT

    ProcessRun cli(const QStringList &arguments)
    {
        return runProcess(zeznikCliProgram(), QStringList{u"--dir"_s, m_dir->path()} + arguments,
                          20000, environmentWithoutProgramDir());
    }
    void set(const QString &set, const QString &section, const QString &key, const QString &value)
    {
        // QCOMPARE leaves this helper alone, not the test that called it: after a refused value
        // the test is marked as failed but runs on, and its later comparisons may fail as a
        // consequence.
        QCOMPARE(cli({u"set"_s, set, section, key, value}).status, 0);
    }
    // Output that is not JSON gives a warning and an empty object, whose values are undefined, so
    // the caller's checks are what fail the test.
    static QJsonObject json(const ProcessRun &run)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(run.outBytes, &error);
        if (error.error != QJsonParseError::NoError)
            qWarning() << "not JSON:" << error.errorString() << run.out;
        return document.object();
    }
    // LC_ALL and LC_MESSAGES outrank LANG, and LANGUAGE can override the choice of message
    // language, so all three go; what the tester's own session sets there then has no effect on
    // the result.
    static QProcessEnvironment localeEnvironment(const QString &lang)
    {
        QProcessEnvironment environment = environmentWithoutProgramDir();
        environment.remove(u"LC_ALL"_s);
        environment.remove(u"LC_MESSAGES"_s);
        environment.remove(u"LANGUAGE"_s);
        environment.insert(u"LANG"_s, lang);
        return environment;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // One set of every kind, each with the boxes list reads filled in: a wrong box shows as a
    // wrong column.
    void listShowsWhoWhatAndHowMuch()
    {
        QCOMPARE(cli({u"new"_s, u"PIT37"_s, u"--method"_s, u"2"_s}).out, u"1.qz5\n"_s);
        set(u"1"_s, u"PIT37a"_s, u"P9"_s, u"Świętosławska"_s);
        set(u"1"_s, u"PIT37a"_s, u"P10"_s, u"Łucja"_s);
        set(u"1"_s, u"PIT37a"_s, u"P1"_s, u"123-456-32-18"_s);
        set(u"1"_s, u"PIT37a"_s, u"P114"_s, u"0,00"_s);
        set(u"1"_s, u"PIT37a"_s, u"P115"_s, u"1234,5"_s);
        // No first name and no refund are entered here: the list must show the surname without a
        // trailing space, and 0,00 for the empty box.
        QCOMPARE(cli({u"new"_s, u"PIT36"_s, u"--method"_s, u"3"_s}).out, u"2.qz5\n"_s);
        set(u"2"_s, u"PIT36a"_s, u"P9"_s, u"Nowak"_s);
        set(u"2"_s, u"PIT36a"_s, u"P1"_s, u"5260250274"_s);
        set(u"2"_s, u"PIT36a"_s, u"P187"_s, u"98765,43"_s);
        // The box numbers differ by kind: the name is in P6 and P7 here, in P9 and P10 for PIT37,
        // in P7 and P8 for PIT36L. This set is created without a method and gets a dash in that
        // column.
        QCOMPARE(cli({u"new"_s, u"PIT28"_s}).out, u"3.qz5\n"_s);
        set(u"3"_s, u"PIT28a"_s, u"P6"_s, u"Zielińska"_s);
        set(u"3"_s, u"PIT28a"_s, u"P7"_s, u"Ewa"_s);
        set(u"3"_s, u"PIT28a"_s, u"P109"_s, u"12,00"_s);
        set(u"3"_s, u"PIT28a"_s, u"P110"_s, u"3,40"_s);
        // The amounts are entered in odd forms: -0,00 must be listed without its sign and 77 with
        // two decimals.
        QCOMPARE(cli({u"new"_s, u"PIT36L"_s}).out, u"4.qz5\n"_s);
        set(u"4"_s, u"PIT36La"_s, u"P7"_s, u"Wiśniewski"_s);
        set(u"4"_s, u"PIT36La"_s, u"P8"_s, u"Piotr"_s);
        set(u"4"_s, u"PIT36La"_s, u"P48"_s, u"-0,00"_s);
        set(u"4"_s, u"PIT36La"_s, u"P49"_s, u"77"_s);
        // A set that names no kind: listed, with nothing to read.
        QFile foreign(m_dir->path() + u"/SAVE/5.qz5"_s);
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("[MAIN]\r\nPIT=XYZ\r\n");
        foreign.close();

        const ProcessRun run = cli({u"list"_s});
        QCOMPARE(run.status, 0);
        // The columns are number, name, tax number, kind, method, amount to pay and amount to
        // refund. A dash means that there is nothing to read, as in set 5, whereas an unfilled
        // amount box of a known kind counts as 0,00, as the refund of set 2 does.
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{
                     u"1\tŚwiętosławska Łucja\t123-456-32-18\tPIT37\t2\t0,00\t1234,50"_s,
                     u"2\tNowak\t5260250274\tPIT36\t3\t98765,43\t0,00"_s,
                     u"3\tZielińska Ewa\t-\tPIT28\t-\t12,00\t3,40"_s,
                     u"4\tWiśniewski Piotr\t-\tPIT36L\t-\t0,00\t77,00"_s,
                     u"5\tbez nazwy\t-\t-\t-\t-\t-"_s,
                 }));

        const ProcessRun listed = cli({u"list"_s, u"--json"_s});
        QCOMPARE(listed.status, 0);
        const QJsonObject object = json(listed);
        QCOMPARE(object.value(u"folder"_s).toString(),
                 QDir(m_dir->path()).absolutePath() + u"/SAVE/"_s);
        const QJsonArray sets = object.value(u"sets"_s).toArray();
        QCOMPARE(sets.size(), 5);
        const QJsonObject first = sets.at(0).toObject();
        QCOMPARE(first.value(u"number"_s).toInt(), 1);
        QCOMPARE(first.value(u"file"_s).toString(),
                 QDir(m_dir->path()).absolutePath() + u"/SAVE/1.qz5"_s);
        QCOMPARE(first.value(u"name"_s).toString(), u"Świętosławska Łucja"_s);
        QCOMPARE(first.value(u"displayName"_s).toString(), u"Świętosławska Łucja (PIT-37)"_s);
        QCOMPARE(first.value(u"taxNumber"_s).toString(), u"123-456-32-18"_s);
        QCOMPARE(first.value(u"kind"_s).toString(), u"PIT37"_s);
        QCOMPARE(first.value(u"method"_s).toInt(), 2);
        // Amounts are decimal strings, never numbers.
        QVERIFY(first.value(u"toPay"_s).isString());
        // The boxes were entered as 0,00 and 1234,5; JSON gives them with a decimal point and two
        // decimals, where the text list has a comma.
        QCOMPARE(first.value(u"toPay"_s).toString(), u"0.00"_s);
        QCOMPARE(first.value(u"toRefund"_s).toString(), u"1234.50"_s);
        QCOMPARE(sets.at(1).toObject().value(u"toPay"_s).toString(), u"98765.43"_s);
        QVERIFY(sets.at(2).toObject().value(u"method"_s).isNull());
        // toString() turns null and an absent key into an empty string too, so this asks just that
        // no text is given.
        QCOMPARE(sets.at(2).toObject().value(u"taxNumber"_s).toString(), QString());
        const QJsonObject foreignSet = sets.at(4).toObject();
        QCOMPARE(foreignSet.value(u"name"_s).toString(), QString());
        // isNull() is false for an absent key, so these four must be present and hold null.
        for (const char *key : {"kind", "method", "toPay", "toRefund"})
            QVERIFY2(foreignSet.value(QLatin1String(key)).isNull(), key);
    }

    void emptyFolderListsNothing()
    {
        QCOMPARE(cli({u"list"_s}).out, QString());
        const QJsonObject object = json(cli({u"list"_s, u"--json"_s}));
        // isArray() comes first because toArray() gives an empty array for an absent key as well,
        // which would hide a missing list.
        QVERIFY(object.value(u"sets"_s).isArray());
        QVERIFY(object.value(u"sets"_s).toArray().isEmpty());
    }

    void showAndGetAsJson()
    {
        QCOMPARE(cli({u"new"_s, u"PIT37"_s}).status, 0);
        set(u"1"_s, u"PIT37a"_s, u"P9"_s, u"O'Brien \"Kowalska\""_s);
        set(u"1"_s, u"PITOa"_s, u"P12"_s, u"100,50"_s);
        const QString file = QDir(m_dir->path()).absolutePath() + u"/SAVE/1.qz5"_s;

        ProcessRun run = cli({u"show"_s, u"1"_s, u"--json"_s});
        QCOMPARE(run.status, 0);
        QJsonObject object = json(run);
        QCOMPARE(object.value(u"file"_s).toString(), file);
        const QJsonArray sections = object.value(u"sections"_s).toArray();
        // The file's own order, sections and keys alike.
        QStringList names;
        for (const QJsonValue &section : sections)
            names.append(section.toObject().value(u"section"_s).toString());
        QCOMPARE(names, (QStringList{u"MAIN"_s, u"PIT37a"_s, u"PITOa"_s}));
        const QJsonArray mainKeys = sections.at(0).toObject().value(u"keys"_s).toArray();
        // Creating the set without --method leaves two keys in MAIN. The value of VER is not
        // compared, so a new form version does not break the test.
        QCOMPARE(mainKeys.size(), 2);
        QCOMPARE(mainKeys.at(0).toObject().value(u"key"_s).toString(), u"PIT"_s);
        QCOMPARE(mainKeys.at(0).toObject().value(u"value"_s).toString(), u"PIT37"_s);
        QCOMPARE(mainKeys.at(1).toObject().value(u"key"_s).toString(), u"VER"_s);
        const QJsonArray pit37Keys = sections.at(1).toObject().value(u"keys"_s).toArray();
        QCOMPARE(pit37Keys.last().toObject().value(u"value"_s).toString(),
                 u"O'Brien \"Kowalska\""_s);

        run = cli({u"show"_s, u"1"_s, u"PITOa"_s, u"--json"_s});
        object = json(run);
        QCOMPARE(object.value(u"sections"_s).toArray().size(), 1);

        run = cli({u"get"_s, u"1"_s, u"PIT37b"_s, u"P9"_s, u"--json"_s});
        QCOMPARE(run.status, 0);
        object = json(run);
        QCOMPARE(object.value(u"file"_s).toString(), file);
        QCOMPARE(object.value(u"section"_s).toString(), u"PIT37a"_s); // the page's form section
        QCOMPARE(object.value(u"key"_s).toString(), u"P9"_s);
        QCOMPARE(object.value(u"value"_s).toString(), u"O'Brien \"Kowalska\""_s);
        QCOMPARE(object.value(u"stored"_s).toBool(), true);
        // P200 was not entered: the answer is still an object, with an empty value, and stored is
        // what tells an unset box from one that holds nothing.
        object = json(cli({u"get"_s, u"1"_s, u"PIT37a"_s, u"P200"_s, u"--json"_s}));
        QCOMPARE(object.value(u"value"_s).toString(), QString());
        QCOMPARE(object.value(u"stored"_s).toBool(), false);

        // Bad input stays bad input with --json: exit 2, nothing on stdout.
        run = cli({u"get"_s, u"1"_s, u"PIT36a"_s, u"P9"_s, u"--json"_s});
        QCOMPARE(run.status, 2);
        QVERIFY(run.outBytes.isEmpty());
    }

    void versionIsTheProjects()
    {
        const ProcessRun run = cli({u"--version"_s});
        QCOMPARE(run.status, 0);
        // The u prefix of the first literal carries over to the ones joined to it, so the version
        // macro, a plain string literal, becomes part of one UTF-16 QString.
        QCOMPARE(run.out, u"zeznik-cli (Fiskalo 2004) " FISKALO_VERSION "\n"_s);
    }

    void helpInTheLocalesLanguage_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        // A word of the other language that must appear nowhere in the help, which catches a text
        // that is translated only in part.
        QTest::addColumn<QString>("notExpected");
        const QString cliProgram = zeznikCliProgram();
        const QString zeznik = u"" FISKALO_BINARY_DIR "/bin/zeznik"_s;
        QTest::newRow("zeznik-cli pl")
            << cliProgram << u"pl_PL.UTF-8"_s << u"użycie: zeznik-cli"_s << u"usage:"_s;
        QTest::newRow("zeznik-cli en")
            << cliProgram << u"en_GB.UTF-8"_s << u"usage: zeznik-cli"_s << u"użycie"_s;
        QTest::newRow("zeznik-cli C")
            << cliProgram << u"C"_s << u"usage: zeznik-cli"_s << u"użycie"_s;
        QTest::newRow("zeznik pl")
            << zeznik << u"pl_PL.UTF-8"_s << u"użycie: zeznik [--dir DIR]"_s << u"usage:"_s;
        QTest::newRow("zeznik en")
            << zeznik << u"en_US.UTF-8"_s << u"usage: zeznik [--dir DIR]"_s << u"użycie"_s;
    }
    void helpInTheLocalesLanguage()
    {
        QFETCH(QString, program);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        QFETCH(QString, notExpected);
        QProcessEnvironment environment = localeEnvironment(lang);
        // zeznik's help needs no display: a window program that tried to open one would fail.
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        // xcb is named so that a platform inherited from the test run, such as offscreen, cannot
        // stand in for the missing display.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        const ProcessRun run = runProcess(program, {u"--help"_s}, 20000, environment);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith(expected), qPrintable(run.out));
        QVERIFY2(!run.out.contains(notExpected), qPrintable(run.out));
        // LC_ALL outranks LANG, as in every other program.
        environment.insert(u"LC_ALL"_s, lang == u"pl_PL.UTF-8"_s ? u"C"_s : u"pl_PL.UTF-8"_s);
        // The language is now the opposite one: LC_ALL is C for the Polish rows and pl_PL.UTF-8
        // for the English and C rows, with LANG unchanged, so the help must not begin as it did
        // before.
        const ProcessRun overridden = runProcess(program, {u"--help"_s}, 20000, environment);
        QVERIFY2(!overridden.out.startsWith(expected), qPrintable(overridden.out));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(CliUnixTest)
#include "tst_cli_unix.moc"

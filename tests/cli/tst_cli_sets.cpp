/*
 * Runs the zeznik-cli program in processes of its own against set files in a temporary folder,
 * then checks exit status, output and what is left on disk. init() gives every test function and
 * every data row a new folder, so the first "new" there makes 1.qz5. Ordinary commands go through
 * cli(), which can pass the folder as --dir. Results are read from the paths save() builds, as raw
 * bytes or through the engine's set file functions. Tests that need a special environment or two
 * processes at once start the program directly.
 */
#include "engine/storage/setfile.h"
#include "engine/storage/textcodec.h"
#include "tests/support/processrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives the same empty array for an empty file and for one that cannot be opened; a caller that
// must tell them apart has to check for the file itself.
QByteArray readBytes(const QString &path)
{
    // Opened without QIODevice::Text, so the \r\n line ends reach the comparisons as they are on
    // disk.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// zeznik-cli as a user runs it: a real process on real set files.
class CliSetsTest : public QObject
{
    Q_OBJECT

    ProcessRun cli(const QStringList &arguments, const QString &dir = {})
    {
        // --dir goes before the command. The default argument is a null string and leaves the
        // option out; an empty string that is not null would still be passed on.
        QStringList all;
        if (!dir.isNull())
            all << u"--dir"_s << dir;
        all += arguments;
        return runProcess(zeznikCliProgram(), all, 20000, environmentWithoutProgramDir());
    }

    // Only builds the path. SAVE need not exist yet, so a test that puts something there before
    // the first "new" must make the folder itself.
    QString save(const QString &name) const { return m_dir->path() + u"/SAVE/"_s + name; }

private slots:
    void init()
    {
        // The new folder is made before the assignment destroys the old QTemporaryDir, which
        // deletes its folder with all sets in it.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void installedCopyKeepsSetsInTheUserDataFolder_data()
    {
        QTest::addColumn<bool>("emptyFiskaloDir");
        QTest::newRow("no FISKALO_DIR") << false;
        QTest::newRow("FISKALO_DIR empty") << true;
    }
    void installedCopyKeepsSetsInTheUserDataFolder()
    {
        // An installed zeznik-cli (the file "installed" beside it) keeps the sets where zeznik
        // does, in the user's data folder; an empty FISKALO_DIR counts as unset, never as the
        // current folder.
        QFETCH(bool, emptyFiskaloDir);
        // The program is copied so that the marker can lie beside it without changing how the
        // built program behaves for the other tests.
        const QString install = m_dir->path() + u"/lib/fiskalo"_s;
        QVERIFY(QDir().mkpath(install));
        QVERIFY(QFile::copy(zeznikCliProgram(), install + u"/zeznik-cli"_s));
        // Opening for writing is enough to create the marker; it stays empty, since its presence
        // is what counts.
        QFile marker(install + u"/installed"_s);
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // A working folder apart from the install folder, so that a SAVE made in either place by
        // mistake shows up in the checks at the end.
        const QString current = m_dir->path() + u"/current"_s;
        QVERIFY(QDir().mkpath(current));
        QProcessEnvironment environment = environmentWithoutProgramDir();
        // Keeps the test out of the real data folder of whoever runs it, and makes the expected
        // path known.
        environment.insert(u"XDG_DATA_HOME"_s, m_dir->path() + u"/xdg"_s);
        // An inserted empty value leaves the variable present in the process, which differs from
        // not setting it at all; the other row covers that case.
        if (emptyFiskaloDir)
            environment.insert(u"FISKALO_DIR"_s, QString());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(current);
        process.start(install + u"/zeznik-cli"_s, {u"new"_s, u"PIT37"_s});
        // Also false when the program could not be started, so the exit code below belongs to a
        // run that took place.
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), u"1.qz5\n"_s);
        QVERIFY(QFileInfo(m_dir->path() + u"/xdg/fiskalo/SAVE/1.qz5"_s).isFile());
        QVERIFY(!QFileInfo::exists(install + u"/SAVE"_s));
        QVERIFY(!QFileInfo::exists(current + u"/SAVE"_s));
    }

    void newCreatesNumberedSets()
    {
        ProcessRun run = cli({u"new"_s, u"PIT36"_s, u"--method"_s, u"2"_s}, m_dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, u"1.qz5\n"_s);
        // The whole file is compared, so section order, key order and line ends all count. Method
        // 2 puts the cross in P6b, while P6a and P6c hold two spaces between the brackets.
        QCOMPARE(readBytes(save(u"1.qz5"_s)),
                 QByteArray("[MAIN]\r\nPIT=PIT36\r\nVER=05\r\n[PIT36a]\r\nP6a=[  "
                            "]\r\nP6b=[X]\r\nP6c=[  ]\r\n"));
        run = cli({u"new"_s, u"PIT28"_s}, m_dir->path());
        QCOMPARE(run.out, u"2.qz5\n"_s);
        // A PIT28 set has no method boxes, so a new one holds nothing but MAIN.
        QCOMPARE(readBytes(save(u"2.qz5"_s)), QByteArray("[MAIN]\r\nPIT=PIT28\r\nVER=05\r\n"));
    }

    void badInputWritesNothing_data()
    {
        // Each row is run against a folder that already holds a good PIT37 set as 1.qz5 and a file
        // without a MAIN section as notaset.qz5. That is why "set 7" misses, while "show 1 PITBa"
        // finds the set but not the section.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{u"frobnicate"_s};
        QTest::newRow("unknown kind") << QStringList{u"new"_s, u"PIT99"_s};
        QTest::newRow("kind in lower case") << QStringList{u"new"_s, u"pit37"_s};
        QTest::newRow("method out of range")
            << QStringList{u"new"_s, u"PIT37"_s, u"--method"_s, u"4"_s};
        QTest::newRow("method for PIT-28")
            << QStringList{u"new"_s, u"PIT28"_s, u"--method"_s, u"1"_s};
        QTest::newRow("method without value") << QStringList{u"new"_s, u"PIT37"_s, u"--method"_s};
        QTest::newRow("set on a missing set")
            << QStringList{u"set"_s, u"7"_s, u"PIT37a"_s, u"P9"_s, u"X"_s};
        QTest::newRow("set on a file that is no set")
            << QStringList{u"set"_s, u"notaset.qz5"_s, u"A"_s, u"k"_s, u"v"_s};
        QTest::newRow("set with too few arguments")
            << QStringList{u"set"_s, u"1"_s, u"PIT37a"_s, u"P9"_s};
        QTest::newRow("get on a missing file")
            << QStringList{u"get"_s, u"/nonexistent/1.qz5"_s, u"MAIN"_s, u"PIT"_s};
        QTest::newRow("show of a missing section") << QStringList{u"show"_s, u"1"_s, u"PITBa"_s};
    }

    void badInputWritesNothing()
    {
        QFETCH(QStringList, arguments);
        // The good set comes first, so that the failing command has something it could damage.
        QVERIFY(cli({u"new"_s, u"PIT37"_s}, m_dir->path()).status == 0);
        QFile other(save(u"notaset.qz5"_s));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("[OTHER]\r\nk=v\r\n");
        other.close();
        const QByteArray before = readBytes(save(u"1.qz5"_s));

        const ProcessRun run = cli(arguments, m_dir->path());
        QCOMPARE(run.status, 2);
        QVERIFY(!run.err.isEmpty());
        QCOMPARE(readBytes(save(u"1.qz5"_s)), before);
        QCOMPARE(readBytes(save(u"notaset.qz5"_s)), QByteArray("[OTHER]\r\nk=v\r\n"));
        // Two files, 1.qz5 and notaset.qz5. A third would mean the refused command left something
        // behind, such as a 7.qz5 from the row that sets a key in a missing set.
        QCOMPARE(QDir(m_dir->path() + u"/SAVE"_s).entryList(QDir::Files).size(), 2);
    }

    void helpAndUsage()
    {
        const ProcessRun help = cli({u"--help"_s});
        QCOMPARE(help.status, 0);
        // The blanks on both sides pin the name as a listed command: "  set " is not matched by "
        // sets ".
        for (const char *command : {"new", "list", "show", "get", "set"})
            QVERIFY2(help.out.contains(u"  "_s + QLatin1String(command) + u' '), command);
    }

    // The form kinds as the catalogue has them, in index order; the corpus tool reads the JSON.
    void formsListsTheKinds()
    {
        const ProcessRun run = cli({u"forms"_s}, m_dir->path());
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 13);
        // Six fields parted by tabs, with commas inside a field that holds several names; "-"
        // stands where there is no remark.
        QCOMPARE(lines.at(0), u"0\tPIT28a\tPIT-28\tPIT28\tPIT28a,PIT28b,PIT28c,PIT28d\t-"_s);
        QCOMPARE(lines.at(4), u"4\tPITBa\tPIT/B\tPIT36,PIT36L\tPITBa,PITBb\tseveral copies"_s);
        // The spouse's copy has no pages of its own: it lists PITMa, the form the JSON names in
        // pagesOf.
        QCOMPARE(lines.at(12), u"12\tPITMa_M\tPIT/M\tPIT36\tPITMa\tspouse's copy"_s);
        const ProcessRun json = cli({u"forms"_s, u"--json"_s}, m_dir->path());
        QCOMPARE(json.status, 0);
        const QJsonArray forms = QJsonDocument::fromJson(json.out.toUtf8())[u"forms"_s].toArray();
        QCOMPARE(forms.size(), 13);
        QCOMPARE(forms.at(12)[u"pagesOf"_s].toString(), u"PITMa"_s);
        QCOMPARE(forms.at(5)[u"setKinds"_s].toArray().toVariantList(),
                 QVariantList({u"PIT28"_s, u"PIT36"_s, u"PIT37"_s}));
        // A missing step in this chain of JSON lookups gives an undefined value and so an empty
        // string, which fails the comparison instead of crashing.
        QCOMPARE(forms.at(1)[u"pages"_s][2][u"fieldNumbers"_s].toString(), u"129-169, 1311"_s);
        QCOMPARE(cli({u"forms"_s, u"extra"_s}, m_dir->path()).status, 2);
    }

    void setGetShowAndList()
    {
        QVERIFY(cli({u"new"_s, u"PIT37"_s, u"--method"_s, u"1"_s}, m_dir->path()).status == 0);
        QCOMPARE(
            cli({u"set"_s, u"1"_s, u"PIT37a"_s, u"P9"_s, u"Świętosław"_s}, m_dir->path()).status,
            0);
        // The same set as above, now by file name, with section and key in lower case and blanks
        // around the value. The get below expects "Łucja" without the blanks.
        QCOMPARE(
            cli({u"set"_s, u"1.qz5"_s, u"pit37a"_s, u"p10"_s, u" Łucja "_s}, m_dir->path()).status,
            0);
        // A full path needs no --dir. PIT37b is a page, so the value should land in PIT37a.
        QCOMPARE(cli({u"set"_s, save(u"1.qz5"_s), u"PIT37b"_s, u"P33"_s, u"100,00"_s}).status, 0);

        // The file is windows-1250 on disk.
        QVERIFY(readBytes(save(u"1.qz5"_s)).contains(TextCodec::toWindows1250(u"P9=Świętosław"_s)));
        ProcessRun run = cli({u"get"_s, u"1"_s, u"PIT37A"_s, u"P10"_s}, m_dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, u"Łucja\n"_s);

        // A page name stands for its form's section: no section "PIT37b" comes into being.
        run = cli({u"get"_s, u"1"_s, u"PIT37a"_s, u"P33"_s}, m_dir->path());
        QCOMPARE(run.out, u"100,00\n"_s);
        QCOMPARE(cli({u"get"_s, u"1"_s, u"PIT37b"_s, u"P33"_s}, m_dir->path()).out, u"100,00\n"_s);
        // get and set accept the page name, but show does not: it looks for a section of that name
        // and exits with 2.
        QCOMPARE(cli({u"show"_s, u"1"_s, u"PIT37b"_s}, m_dir->path()).status, 2);
        run = cli({u"show"_s, u"1"_s}, m_dir->path());
        QVERIFY(run.out.startsWith(u"[MAIN]\nPIT=PIT37\nVER=05\n[PIT37a]\nP6a=[X]\n"_s));

        // Going up to 10 shows that the list is ordered by number: as text, 10 would come right
        // after 1.
        for (int n = 2; n <= 10; ++n)
            QVERIFY(cli({u"new"_s, u"PIT28"_s}, m_dir->path()).status == 0);
        QFile::copy(save(u"2.qz5"_s), save(u"010.qz5"_s)); // not a name the program gives a set
        run = cli({u"list"_s}, m_dir->path());
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // The folder now holds eleven files, and 010.qz5 is the one not listed.
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.first(), u"1\tŚwiętosław Łucja\t-\tPIT37\t1\t0,00\t0,00"_s);
        QCOMPARE(lines.at(1), u"2\tbez nazwy\t-\tPIT28\t-\t0,00\t0,00"_s);
        QCOMPARE(lines.last(), u"10\tbez nazwy\t-\tPIT28\t-\t0,00\t0,00"_s);
    }

    // Names that would write a comment, a section header or an extra line, and sections no
    // form of the set's kind has: exit 2, and the file stays byte for byte as it was.
    void badNamesWriteNothing_data()
    {
        // The message column is a piece of the error text, so a row also proves that the name was
        // refused for the expected reason.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("key with =") << u"PIT37a"_s << u"P9=X"_s << u"no key name"_s;
        QTest::newRow("comment key") << u"PIT37a"_s << u";P9"_s << u"no key name"_s;
        QTest::newRow("header key") << u"PIT37a"_s << u"[MAIN"_s << u"no key name"_s;
        QTest::newRow("key with ]") << u"PIT37a"_s << u"P9]"_s << u"no key name"_s;
        QTest::newRow("key with a line break") << u"PIT37a"_s << u"P9\nP10"_s << u"no key name"_s;
        QTest::newRow("section with ]") << u"PIT37a]"_s << u"P9"_s << u"no section name"_s;
        // Put between brackets as a header, this name would make two lines, "[PIT37a" and "[X]".
        QTest::newRow("section with a line break")
            << u"PIT37a\r\n[X"_s << u"P9"_s << u"no section name"_s;
        QTest::newRow("another kind's return")
            << u"PIT36a"_s << u"P9"_s << u"use one of MAIN, PIT37a"_s;
        QTest::newRow("attachment of another kind") << u"PITBa"_s << u"P9"_s << u"PIT2Ka"_s;
        // Attachments such as PITBa can have numbered copies, as the page name test shows; the
        // return itself cannot.
        QTest::newRow("copy of a return") << u"PIT37a_1"_s << u"P9"_s << u"no form of a PIT37"_s;
        QTest::newRow("no form at all") << u"Dane"_s << u"P9"_s << u"no form of a PIT37"_s;
    }
    void badNamesWriteNothing()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, message);
        QCOMPARE(cli({u"new"_s, u"PIT37"_s, u"--method"_s, u"1"_s}, m_dir->path()).status, 0);
        const QByteArray before = readBytes(save(u"1.qz5"_s));
        const ProcessRun set = cli({u"set"_s, u"1"_s, section, key, u"X"_s}, m_dir->path());
        QCOMPARE(set.status, 2);
        QVERIFY2(set.err.contains(message), qPrintable(set.err));
        QCOMPARE(readBytes(save(u"1.qz5"_s)), before);
        // get refuses the same names with the same status.
        const ProcessRun get = cli({u"get"_s, u"1"_s, section, key}, m_dir->path());
        QCOMPARE(get.status, 2);
        QCOMPARE(readBytes(save(u"1.qz5"_s)), before);
    }

    void pageNamesStandForTheirFormsSection_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("section");
        QTest::newRow("second page of the return") << u"PIT36c"_s << u"PIT36a"_s;
        QTest::newRow("lower case") << u"pitbb"_s << u"PITBa"_s;
        // The copy number is kept and only the page letter changes: PITBb_2 becomes PITBa_2.
        QTest::newRow("page of a copy") << u"PITBb_2"_s << u"PITBa_2"_s;
        QTest::newRow("spouse's PIT/M, lower case") << u"pitma_m"_s << u"PITMa_M"_s;
    }
    void pageNamesStandForTheirFormsSection()
    {
        QFETCH(QString, given);
        QFETCH(QString, section);
        QCOMPARE(cli({u"new"_s, u"PIT36"_s, u"--method"_s, u"2"_s}, m_dir->path()).status, 0);
        QCOMPARE(cli({u"set"_s, u"1"_s, given, u"P9"_s, u"45000"_s}, m_dir->path()).status, 0);
        // The fallback text makes a key stored elsewhere show up as "<missing>" in the failure
        // report.
        QCOMPARE(ReadSetKey(section, u"P9"_s, u"<missing>"_s, save(u"1.qz5"_s)), u"45000"_s);
        // "new" with a method has already made PIT36a, so the first row expects just two sections
        // and the others a third at the end. A section under the name as given would break the
        // match.
        QCOMPARE(SetFileSections(save(u"1.qz5"_s)),
                 (QStringList{u"MAIN"_s, u"PIT36a"_s} +
                  (section == u"PIT36a"_s ? QStringList{} : QStringList{section})));
        QCOMPARE(cli({u"get"_s, u"1"_s, given, u"P9"_s}, m_dir->path()).out, u"45000\n"_s);
    }

    // Two writers of one set at the same moment, many times: neither loses its value.
    void concurrentWritersLoseNothing()
    {
        const QString program = zeznikCliProgram();
        for (int round = 0; round < 40; ++round) {
            // Frees number 1 for the "new" that follows. In the first round there is nothing to
            // remove, so the result is not checked.
            QFile::remove(save(u"1.qz5"_s));
            QCOMPARE(cli({u"new"_s, u"PIT37"_s, u"--method"_s, u"1"_s}, m_dir->path()).status, 0);
            // Even rounds set two different keys at once; odd rounds set one key against a recalc,
            // which rewrites the same file.
            const bool withRecalc = round % 2 == 1;
            QProcess first;
            QProcess second;
            // start() does not wait, so the second process is launched while this one may still be
            // running.
            first.start(
                program,
                {u"--dir"_s, m_dir->path(), u"set"_s, u"1"_s, u"PIT37a"_s, u"P33"_s, u"1000,00"_s});
            if (withRecalc)
                second.start(program, {u"--dir"_s, m_dir->path(), u"recalc"_s, u"1"_s});
            else
                second.start(
                    program,
                    {u"--dir"_s, m_dir->path(), u"set"_s, u"1"_s, u"PIT37a"_s, u"P10"_s, u"Jan"_s});
            QVERIFY(first.waitForFinished(20000) && second.waitForFinished(20000));
            QCOMPARE(first.exitCode(), 0);
            // The exit code of recalc is left open here; what matters is that the value from the
            // other process survives it.
            QVERIFY(second.exitCode() == 0 || withRecalc);
            const QString path = save(u"1.qz5"_s);
            QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P33"_s, u"<lost>"_s, path), u"1000,00"_s);
            if (!withRecalc)
                QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P10"_s, u"<lost>"_s, path), u"Jan"_s);
        }
    }

    // A dangling link where the next set would go takes that number; nothing is made outside.
    void newNeverWritesThroughALink()
    {
        // No "new" has run yet, so SAVE has to be made by hand before the link can be placed in
        // it.
        QVERIFY(QDir().mkpath(m_dir->path() + u"/SAVE"_s));
        const QString outside = m_dir->path() + u"/outside.qz5"_s;
        // The target does not exist, and for such a link QFileInfo::exists() answers false: a
        // plain check for existence would take number 1 as free.
        QVERIFY(QFile::link(outside, save(u"1.qz5"_s)));
        const ProcessRun run = cli({u"new"_s, u"PIT37"_s}, m_dir->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, u"2.qz5\n"_s);
        QVERIFY(!QFileInfo::exists(outside));
        QVERIFY(QFileInfo(save(u"1.qz5"_s)).isSymLink());
        QCOMPARE(SetKindOf(save(u"2.qz5"_s)), SetKind::PIT37);
    }

    // A full folder (a small tmpfs filled up) and a read-only one: the message names the file,
    // the exit is non-zero and the old file is intact. Mounting needs root; skipped otherwise.
    void fullOrReadOnlyFolderKeepsTheOldFile()
    {
        if (::geteuid() != 0)
            QSKIP("mounting the small tmpfs needs root");
        const QString mountPoint = m_dir->path() + u"/mnt"_s;
        QVERIFY(QDir().mkpath(mountPoint));
        if (QProcess::execute(
                u"mount"_s,
                {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, mountPoint}) != 0)
            QSKIP("this machine does not let us mount a tmpfs");
        // A failed check returns from the function at once, so the unmount hangs on the scope. It
        // runs before a later init() or the end of the test object deletes the folder around the
        // mount point.
        const auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, {mountPoint}); });
        QCOMPARE(cli({u"new"_s, u"PIT37"_s}, mountPoint).status, 0);
        const QString path = mountPoint + u"/SAVE/1.qz5"_s;
        QCOMPARE(cli({u"set"_s, u"1"_s, u"PIT37a"_s, u"P9"_s, u"Kowalski"_s}, mountPoint).status,
                 0);
        const QByteArray before = readBytes(path);

        {
            // The block closes the filler at its end; a file still open for writing would make the
            // read-only remount below fail.
            QFile filler(mountPoint + u"/filler"_s);
            // Unbuffered, so that write() reports the full disk itself. With a buffer the loop
            // could go on counting blocks that never reached the file system.
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(1024, 'f');
            while (filler.write(block) == block.size()) { }
        }
        // A value of 8000 characters makes the new content much larger than the old, so it cannot
        // fit into a little space left over.
        ProcessRun run =
            cli({u"set"_s, u"1"_s, u"PIT37a"_s, u"P10"_s, QString(8000, u'x')}, mountPoint);
        QVERIFY(run.status != 0);
        QVERIFY2(run.err.contains(u"Unable to write to "_s + path), qPrintable(run.err));
        QCOMPARE(readBytes(path), before);
        // Hidden files are listed too, so a temporary file left by the failed write is noticed
        // even if its name starts with a dot.
        QCOMPARE(QDir(mountPoint + u"/SAVE"_s).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"1.qz5"_s});

        // Space is freed first, so that the next failure comes from the read-only mount and not
        // from the full one.
        QVERIFY(QFile::remove(mountPoint + u"/filler"_s));
        QCOMPARE(QProcess::execute(u"mount"_s, {u"-o"_s, u"remount,ro"_s, mountPoint}), 0);
        run = cli({u"set"_s, u"1"_s, u"PIT37a"_s, u"P10"_s, u"Jan"_s}, mountPoint);
        QVERIFY(run.status != 0);
        QVERIFY2(run.err.contains(u"Unable to write to "_s + path), qPrintable(run.err));
        QCOMPARE(readBytes(path), before);
        run = cli({u"recalc"_s, u"1"_s}, mountPoint);
        QVERIFY(run.status != 0);
        QVERIFY2(run.err.contains(path), qPrintable(run.err));
        QCOMPARE(readBytes(path), before);
    }

    void folderFromEnvironment()
    {
        // Neither --dir nor cli() is used here, so FISKALO_DIR alone tells the program where the
        // folder is.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"FISKALO_DIR"_s, m_dir->path());
        const ProcessRun run =
            runProcess(zeznikCliProgram(), {u"new"_s, u"PIT36L"_s}, 20000, environment);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 0);
        QCOMPARE(SetKindOf(save(u"1.qz5"_s)), SetKind::PIT36L);
    }

private:
    // Empty until the first init(), so save() and the tests may use it only after that.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The tests need no window system; this main sets up a QCoreApplication, which is enough for
// QProcess.
QTEST_GUILESS_MAIN(CliSetsTest)
#include "tst_cli_sets.moc"

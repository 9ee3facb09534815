#include "engine/storage/setfile.h"
#include "tests/support/processrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

ProcessRun run(const QString &program, const QStringList &arguments,
               QProcessEnvironment environment = environmentWithoutProgramDir())
{
    return runProcess(program, arguments, 120000, environment);
}

// A document's bytes with its creation time (to the second) taken out, the one thing two
// printings of the same set may differ in.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf("/CreationDate (D:");
    if (at >= 0)
        bytes.remove(at, bytes.indexOf(')', at) - at);
    return bytes;
}

// Gives an empty string when the program is not on the search path; initTestCase depends on that.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

} // namespace

// zeznik-cli pdf on real sets, the result read back by the poppler tools.
class CliPdfTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // The user's cache of the runs: a folder of the test's own.
    QString cache() const { return m_dir->path() + u"/cache"_s; }
    ProcessRun cli(const QStringList &arguments)
    {
        QProcessEnvironment environment = environmentWithoutProgramDir();
        environment.insert(u"XDG_CACHE_HOME"_s, cache());
        // The PDF writer lists its fonts in hash order; one seed makes that order the same in
        // every run, so two runs' documents can be compared byte for byte.
        environment.insert(u"QT_HASH_SEED"_s, u"0"_s);
        return run(zeznikCliProgram(), QStringList{u"--dir"_s, m_dir->path()} + arguments,
                   environment);
    }
    QString save(const QString &name) const { return m_dir->path() + u"/SAVE/"_s + name; }
    QString text(const QString &pdf) { return run(tool(u"pdftotext"_s), {pdf, u"-"_s}).out; }
    QString info(const QString &pdf) { return run(tool(u"pdfinfo"_s), {pdf}).out; }

    QString filledPit37()
    {
        // The new command prints the file name with a line end; untrimmed, it would become part of
        // the path and the keys would go to another file.
        const QString set = save(cli({u"new"_s, u"PIT37"_s, u"--method"_s, u"1"_s}).out.trimmed());
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"KOWALSKI"_s, set);
        WriteSetKey(u"PIT37a"_s, u"P10"_s, u"JAN"_s, set);
        WriteSetKey(u"PIT37a"_s, u"P33"_s, u"45678,90"_s, set);
        WriteSetKey(u"PIT37a"_s, u"P34"_s, u"3210,55"_s, set);
        // Stores computed boxes such as P35, which pit37SetPrintsItsThreePages later looks for on
        // paper.
        cli({u"recalc"_s, set});
        return set;
    }

private slots:
    void initTestCase()
    {
        // poppler-utils is in the set-up's package list.
        QVERIFY2(!tool(u"pdftotext"_s).isEmpty() && !tool(u"pdfinfo"_s).isEmpty(),
                 "poppler-utils (pdftotext, pdfinfo) are installed");
    }

    void init()
    {
        // The assignment destroys the previous folder with its files, so set numbers start again
        // at 1, as wholeFolder expects.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(m_dir->path() + u"/SAVE"_s));
    }

    void pit37SetPrintsItsThreePages()
    {
        const QString set = filledPit37();
        const QString pdf = m_dir->path() + u"/out.pdf"_s;
        const ProcessRun r = cli({u"pdf"_s, set, u"-o"_s, pdf});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, pdf + u": 3 pages\n"_s);
        const QString meta = info(pdf);
        QVERIFY2(meta.contains(QRegularExpression(u"Pages:\\s+3\\n"_s)), qPrintable(meta));
        QVERIFY2(meta.contains(u"595 x 842 pts (A4)"_s), qPrintable(meta));
        const QString content = text(pdf);
        for (const QString &wanted : {u"KOWALSKI"_s, u"45678,90"_s, u"3210,55"_s, u"PIT-37"_s,
                                      u"ZEZNANIE O WYSOKOŚCI OSIĄGNIĘTEGO DOCHODU"_s, u"[X]"_s})
            QVERIFY2(content.contains(wanted), qPrintable(wanted));
        // The recalculated amounts are printed as stored.
        const QString income = ReadSetKey(u"PIT37a"_s, u"P35"_s, {}, set);
        // A missing P35 would read as an empty string, which any text contains, and the next check
        // would pass without proving anything.
        QVERIFY(!income.isEmpty());
        QVERIFY2(content.contains(income), qPrintable(income));
        // No temporary file stays in the program folder.
        QVERIFY(!QFile::exists(m_dir->path() + u"/all.r76"_s));
    }

    void chosenFormsOnly()
    {
        const QString set = filledPit37();
        // Gives the set a second form with content; three pages, the length of PIT-37 alone, then
        // show that --forms left it out.
        WriteSetKey(u"PITOa"_s, u"P5"_s, u"1"_s, set);
        const QString pdf = m_dir->path() + u"/o.pdf"_s;
        const ProcessRun r = cli({u"pdf"_s, set, u"-o"_s, pdf, u"--forms"_s, u"PIT37"_s});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.endsWith(u": 3 pages\n"_s));
    }

    void badFormsAreRefused_data()
    {
        QTest::addColumn<QString>("forms");
        QTest::newRow("unknown") << u"PIT99"_s;
        // PIT37 is valid here, so the row shows that one bad name refuses the whole list.
        QTest::newRow("not in a PIT-37 set") << u"PIT37,PITB"_s;
    }

    void badFormsAreRefused()
    {
        QFETCH(QString, forms);
        const QString set = filledPit37();
        const QString pdf = m_dir->path() + u"/bad.pdf"_s;
        const ProcessRun r = cli({u"pdf"_s, set, u"-o"_s, pdf, u"--forms"_s, forms});
        // Status 2 stands for refused arguments, while a set with nothing to print gives 1.
        QCOMPARE(r.status, 2);
        QVERIFY(!QFile::exists(pdf));
    }

    void nothingToPrintWritesNoFile()
    {
        const QString set = save(cli({u"new"_s, u"PIT28"_s}).out.trimmed());
        const QString pdf = m_dir->path() + u"/empty.pdf"_s;
        const ProcessRun r = cli({u"pdf"_s, set, u"-o"_s, pdf});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains(u"Brak formularzy do wydruku."_s));
        QVERIFY(!QFile::exists(pdf));
    }

    void wholeFolder()
    {
        filledPit37();
        filledPit37();
        cli({u"new"_s, u"PIT28"_s}); // nothing stored: no PDF for it
        const QString outDir = m_dir->path() + u"/pdf"_s;
        const ProcessRun r =
            cli({u"pdf"_s, u"--all"_s, m_dir->path() + u"/SAVE"_s, u"-o"_s, outDir});
        // One skipped set is enough for status 1, even though the other two were printed.
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.contains(u"2 of 3 sets printed"_s));
        // The command has to create the output folder itself. PDFs take the number of their set,
        // and the empty third set leaves no 3.pdf.
        QCOMPARE(QDir(outDir).entryList(QDir::Files), QStringList({u"1.pdf"_s, u"2.pdf"_s}));
        QVERIFY(text(outDir + u"/2.pdf"_s).contains(u"KOWALSKI"_s));
    }

    void programFolderThatTakesNoFilesStillPrints()
    {
        // The folder given by --dir cannot take the conversion's file (a folder stands in its
        // place, as a read-only or full folder refuses it): the working files go to the user's
        // cache, so the PDF is written all the same and nothing is said.
        const QString set = filledPit37();
        QVERIFY(QDir().mkpath(m_dir->path() + u"/all.r76/x"_s));
        QVERIFY(QDir().mkpath(m_dir->path() + u"/all.r76.lock/x"_s));
        const QString pdf = m_dir->path() + u"/out.pdf"_s;
        const ProcessRun r = cli({u"pdf"_s, set, u"-o"_s, pdf});
        QVERIFY2(!r.err.contains(u"Błąd"_s), qPrintable(r.err));
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, pdf + u": 3 pages\n"_s);
        QVERIFY(text(pdf).contains(u"KOWALSKI"_s));
        // The run's private folder went with it.
        QCOMPARE(QDir(cache() + u"/zeznik-cli"_s)
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void readOnlyProgramFolderStillPrints()
    {
        // The folder given by --dir made read-only, as an installed copy's folder is: the PDF is
        // written to the writable output folder all the same. (The superuser writes anywhere, so
        // there the folder-in-the-way case above stands for it.)
        if (::geteuid() == 0)
            QSKIP("the superuser can write into a read-only folder");
        const QString set = filledPit37();
        const QString outDir = m_dir->path() + u"/out"_s;
        QVERIFY(QDir().mkpath(outDir));
        QVERIFY(QDir().mkpath(cache()));
        const QFile::Permissions before = QFile::permissions(m_dir->path());
        QVERIFY(QFile::setPermissions(
            m_dir->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));
        const ProcessRun r = cli({u"pdf"_s, set, u"-o"_s, outDir + u"/out.pdf"_s});
        QFile::setPermissions(m_dir->path(), before);
        QVERIFY2(!r.err.contains(u"Błąd"_s), qPrintable(r.err));
        QCOMPARE(r.status, 0);
        QVERIFY(QFileInfo(outDir + u"/out.pdf"_s).size() > 0);
    }

    void cacheThatTakesNoFilesIsToldAsSuch()
    {
        // Neither the cache nor the system's temporary folder takes a file: the message names
        // what failed instead of calling a file damaged.
        const QString set = filledPit37();
        QFile blocker(m_dir->path() + u"/blocker"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QProcessEnvironment environment = environmentWithoutProgramDir();
        environment.insert(u"XDG_CACHE_HOME"_s, blocker.fileName());
        environment.insert(u"TMPDIR"_s, blocker.fileName());
        const QString pdf = m_dir->path() + u"/none.pdf"_s;
        const ProcessRun r =
            run(zeznikCliProgram(), {u"--dir"_s, m_dir->path(), u"pdf"_s, set, u"-o"_s, pdf},
                environment);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(u"Nie można utworzyć folderu roboczego wydruku"_s),
                 qPrintable(r.err));
        QVERIFY2(!r.err.contains(u"uszkodzony"_s), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
    }

    void wholeFolderOnWorkersAsOnOne()
    {
        // Sets printed side by side come out exactly as one worker prints them: the same files,
        // byte for byte, and the same report in the folder's order.
        for (int i = 0; i < 3; ++i)
            filledPit37();
        cli({u"new"_s, u"PIT28"_s}); // nothing stored: no PDF for it
        const QString pit36 =
            save(cli({u"new"_s, u"PIT36"_s, u"--method"_s, u"2"_s}).out.trimmed());
        WriteSetKey(u"PIT36a"_s, u"P9"_s, u"WIŚNIEWSKA"_s, pit36);
        WriteSetKey(u"PITBa"_s, u"P1"_s, u"a"_s, pit36);
        WriteSetKey(u"PITBa_1"_s, u"P1"_s, u"b"_s, pit36);
        WriteSetKey(u"PITMa_M"_s, u"P9"_s, u"MAŁŻONEK"_s, pit36);
        cli({u"recalc"_s, pit36});
        for (int i = 0; i < 4; ++i)
            filledPit37();
        QFile stray(save(u"99.qz5"_s));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("[X]\nY=1\n");
        stray.close();

        const auto all = [this](int jobs, const QString &outDir) {
            return cli({u"pdf"_s, u"--all"_s, m_dir->path() + u"/SAVE"_s, u"-o"_s, outDir,
                        u"--jobs"_s, QString::number(jobs)});
        };
        const QString one = m_dir->path() + u"/one"_s, many = m_dir->path() + u"/many"_s;
        const ProcessRun sequential = all(1, one);
        const ProcessRun parallel = all(6, many);
        QCOMPARE(sequential.status, 1);
        QVERIFY2(sequential.out.contains(u"8 of 10 sets printed"_s), qPrintable(sequential.out));
        QCOMPARE(parallel.status, sequential.status);
        QCOMPARE(QString(parallel.out).replace(many, one), sequential.out);
        QCOMPARE(QString(parallel.err).replace(many, one), sequential.err);
        QVERIFY(sequential.err.contains(u"99.qz5: not a set file, left out"_s));
        const QStringList files = QDir(one).entryList(QDir::Files);
        QCOMPARE(files.size(), 8);
        QCOMPARE(QDir(many).entryList(QDir::Files), files);
        for (const QString &file : files)
            QVERIFY2(bytesOf(one + u'/' + file) == bytesOf(many + u'/' + file), qPrintable(file));
        QVERIFY(text(many + u"/5.pdf"_s).contains(u"MAŁŻONEK"_s));
    }

    void jobsOnlyWithAll()
    {
        const QString set = filledPit37();
        const ProcessRun r =
            cli({u"pdf"_s, set, u"-o"_s, m_dir->path() + u"/x.pdf"_s, u"--jobs"_s, u"2"_s});
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains(u"--jobs applies to --all"_s));
    }

    void filledPit36SetWithAttachments()
    {
        for (const char *page : {"PIT36a", "PIT36b", "PIT36c", "PIT36d"}) {
            QVERIFY(QFileInfo::exists(QStringLiteral(FISKALO_SOURCE_DIR "/data/definitions/") +
                                      QLatin1String(page) + u".txt"_s));
        }
        const QString set = save(cli({u"new"_s, u"PIT36"_s, u"--method"_s, u"1"_s}).out.trimmed());
        WriteSetKey(u"PIT36a"_s, u"P9"_s, u"WIŚNIEWSKA"_s, set);
        WriteSetKey(u"PIT36a"_s, u"P43"_s, u"98765,43"_s, set);
        cli({u"recalc"_s, set});
        const QString pdf = m_dir->path() + u"/36.pdf"_s;
        const ProcessRun r = cli({u"pdf"_s, set, u"-o"_s, pdf});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.endsWith(u": 4 pages\n"_s));
        const QString content = text(pdf);
        QVERIFY(content.contains(u"WIŚNIEWSKA"_s));
        QVERIFY(content.contains(u"98765,43"_s));
        QVERIFY(content.contains(u"PIT-36"_s));
    }
};

QTEST_MAIN(CliPdfTest)
#include "tst_cli_pdf.moc"

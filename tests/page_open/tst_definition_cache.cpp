/*
 * Compares pages built through PageDefinitionCache with those LoadPage builds straight from the
 * file, by bytes, caption or error. Each test makes its own cache, so nothing kept carries over
 * from one test to the next. The folder and the process-wide FISKALO_DEFINITIONS variable are
 * shared, though, so a test clears or sets the variable before its first load. Where a file
 * changes or the folder is switched, the same cache must serve the loads before and after, or
 * there would be no kept definition to go stale.
 */
#include "engine/forms/catalogue.h"
#include "engine/pages/definitioncache.h"
#include "engine/pages/pagedefinition.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The kept definitions of the window program against reading each file afresh.
class TestDefinitionCache : public QObject
{
    Q_OBJECT

    // A copy of one page's definition in a folder of the test's own, which FISKALO_DEFINITIONS
    // points the reader at.
    QTemporaryDir m_folder;
    QByteArray m_original;

    QString copyPath() const { return m_folder.filePath(u"PIT2Kb.txt"_s); }
    static void write(const QString &path, const QByteArray &bytes)
    {
        // The file closes when it goes out of scope, which flushes its buffer, so a load right
        // after this call finds all the bytes on disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    static QString captionOf(std::unique_ptr<TPageForm> page)
    {
        return page ? page->caption() : u"<none>"_s;
    }

private slots:
    void everyPageIsTheOneTheFileBuilds_data();
    void everyPageIsTheOneTheFileBuilds();
    void aChangedFileIsReadAgain_data();
    void aChangedFileIsReadAgain();
    void aMissingOrBrokenFileGivesLoadPagesError_data();
    void aMissingOrBrokenFileGivesLoadPagesError();
    void anotherFolderIsAnotherFile();
};

void TestDefinitionCache::everyPageIsTheOneTheFileBuilds_data()
{
    QTest::addColumn<QString>("page");
    for (const PageInfo &page : Pages())
        QTest::newRow(qPrintable(page.nameText())) << page.nameText();
}

void TestDefinitionCache::everyPageIsTheOneTheFileBuilds()
{
    QFETCH(QString, page);
    // A failed check returns from a test at once and skips the unset at its end, so the variable
    // is cleared here too.
    qunsetenv("FISKALO_DEFINITIONS");
    PageDefinitionCache cache;
    DefinitionError error;
    const std::unique_ptr<TPageForm> fromFile = LoadPage(page, &error);
    QVERIFY2(fromFile, qPrintable(error.message));
    const QByteArray expected = PageDefinitionBytes(*fromFile);
    // The first load reads the file, the next ones build from what it kept: each a page of its
    // own, written back to the same bytes.
    const std::unique_ptr<TPageForm> first = cache.load(page, &error);
    QVERIFY2(first, qPrintable(error.message));
    QVERIFY(cache.holds(page));
    const std::unique_ptr<TPageForm> second = cache.load(page, &error);
    QVERIFY2(second, qPrintable(error.message));
    // Both pages are still alive here, so different addresses prove that the cache did not hand
    // out one page twice.
    QVERIFY(first.get() != second.get());
    QCOMPARE(PageDefinitionBytes(*first), expected);
    QCOMPARE(PageDefinitionBytes(*second), expected);
}

void TestDefinitionCache::aChangedFileIsReadAgain_data()
{
    QTest::addColumn<bool>("sameSize");
    // The first row can be noticed by size; the second leaves only the modification time to tell
    // the files apart.
    QTest::newRow("other size") << false;
    QTest::newRow("same size, later time") << true;
}

void TestDefinitionCache::aChangedFileIsReadAgain()
{
    QFETCH(bool, sameSize);
    qunsetenv("FISKALO_DEFINITIONS");
    QFile original(DefinitionPath(u"PIT2Kb"_s));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    write(copyPath(), bytes);
    qputenv("FISKALO_DEFINITIONS", m_folder.path().toLocal8Bit());

    PageDefinitionCache cache;
    DefinitionError error;
    const QString before = captionOf(cache.load(u"PIT2Kb"_s, &error));
    QVERIFY2(before != u"<none>"_s, qPrintable(error.message));

    // The caption's first letters replaced, by as many letters or by one more.
    const qsizetype at = bytes.indexOf("Caption = '");
    QVERIFY(at >= 0);
    QByteArray changed = bytes;
    // "Caption = '" is 11 bytes long, so at + 11 is the caption's first letter. Three bytes become
    // "Zmi", which keeps the file's size, or "Zmia", which makes it one byte longer.
    changed.replace(at + 11, 3, sameSize ? "Zmi" : "Zmia");
    const QDateTime was = QFileInfo(copyPath()).lastModified();
    write(copyPath(), changed);
    // Two quick writes can get the same time stamp, so the time is moved two seconds past the old
    // one. This has to follow the write, which sets the time itself, and ReadWrite opens the file
    // without emptying it.
    if (sameSize) {
        QFile file(copyPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(was.addSecs(2), QFileDevice::FileModificationTime));
    }
    const QString after = captionOf(cache.load(u"PIT2Kb"_s, &error));
    QVERIFY2(after != u"<none>"_s, qPrintable(error.message));
    QVERIFY(after != before);
    QVERIFY(after.startsWith(sameSize ? u"Zmi"_s : u"Zmia"_s));
    QCOMPARE(after, captionOf(LoadPage(u"PIT2Kb"_s, &error)));
    qunsetenv("FISKALO_DEFINITIONS");
}

void TestDefinitionCache::aMissingOrBrokenFileGivesLoadPagesError_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file
    QTest::newRow("missing") << QByteArray();
    // The first broken text has a property without a value; the second is well formed but names a
    // class that does not exist.
    QTest::newRow("not a definition") << QByteArray("object PIT2Kb: TPIT2Kb\r\n  Left = \r\n");
    QTest::newRow("unknown class")
        << QByteArray("object PIT2Kb: TPIT2Kb\r\n  object X: TNoSuchClass\r\n  end\r\nend\r\n");
}

void TestDefinitionCache::aMissingOrBrokenFileGivesLoadPagesError()
{
    QFETCH(QByteArray, bytes);
    // The folder outlives each row and test, so a copy left by an earlier one would spoil the
    // "missing" row.
    QFile::remove(copyPath());
    if (!bytes.isEmpty())
        write(copyPath(), bytes);
    qputenv("FISKALO_DEFINITIONS", m_folder.path().toLocal8Bit());
    PageDefinitionCache cache;
    DefinitionError cached;
    DefinitionError direct;
    QVERIFY(!cache.load(u"PIT2Kb"_s, &cached));
    QVERIFY(!LoadPage(u"PIT2Kb"_s, &direct));
    // Only the "missing" row is bound by this check and the preload one below: with no file,
    // nothing may be held or preloaded. For broken files either answer passes.
    QVERIFY(!cache.holds(u"PIT2Kb"_s) || !bytes.isEmpty());
    QCOMPARE(cached.message, direct.message);
    QCOMPARE(cached.line, direct.line);
    QVERIFY(!cache.preload(u"PIT2Kb"_s) || !bytes.isEmpty());
    qunsetenv("FISKALO_DEFINITIONS");
}

void TestDefinitionCache::anotherFolderIsAnotherFile()
{
    // The same page name from another folder is that folder's file.
    qunsetenv("FISKALO_DEFINITIONS");
    PageDefinitionCache cache;
    DefinitionError error;
    const QString own = captionOf(cache.load(u"PIT2Kb"_s, &error));
    QFile original(DefinitionPath(u"PIT2Kb"_s));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    const qsizetype at = bytes.indexOf("Caption = '");
    QVERIFY(at >= 0);
    bytes.replace(at + 11, 3, "Inn");
    write(copyPath(), bytes);
    qputenv("FISKALO_DEFINITIONS", m_folder.path().toLocal8Bit());
    const QString other = captionOf(cache.load(u"PIT2Kb"_s, &error));
    // Cleared before the checks, so a failing one cannot leave it set, and so the last load goes
    // back to the first folder.
    qunsetenv("FISKALO_DEFINITIONS");
    QVERIFY(other.startsWith(u"Inn"_s));
    QVERIFY(own != other);
    // Going back must give the first caption again, not the "Inn" one loaded last under the same
    // page name.
    QCOMPARE(captionOf(cache.load(u"PIT2Kb"_s, &error)), own);
}

// Runs with a QCoreApplication only, so the pages built here must not create widgets.
QTEST_GUILESS_MAIN(TestDefinitionCache)
#include "tst_definition_cache.moc"

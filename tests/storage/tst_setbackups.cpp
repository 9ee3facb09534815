/*
 * Exercises the backup copies of a tax set: making them, telling intact from damaged ones,
 * restoring them, and keeping a deleted set's number back while copies of it remain. Each test
 * gets a fresh temporary folder holding one set, 1.qz5, which fillSet() rewrites under another
 * surname whenever a copy must differ from the last. Times are passed in explicitly, so the order
 * of the copies depends on the test and not on the clock. Results are checked twice where it
 * matters: through the list the storage gives and through the raw contents of the folder.
 */
#include "engine/storage/inifile.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setbackups.h"
#include "engine/storage/setfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/filesizelimit.h"

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, so a comparison with empty bytes does not prove
// that the file exists.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every name in the copies folder, hidden leftovers included.
QStringList folderEntries(const QString &saveDir)
{
    return QDir(SetBackups::folder(saveDir))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class SetBackupsTest : public QObject
{
    Q_OBJECT

private:
    // Replacing the pointer in init() deletes the previous test's folder with everything in it, so
    // no test needs to clean up.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_save;
    QString m_set;
    const QDateTime m_start{QDate(2005, 3, 1), QTime(9, 0)};

    // A set of a few kilobytes, so that a small file size limit cuts its copy short.
    void fillSet(const QString &surname)
    {
        // The X keys alone come to 10 * 35 + 50 * 36 = 2150 bytes, above the 2048 that
        // failedCopyLeavesNothing() asks for. On later calls they already hold these values, so
        // the surname is what changes.
        WriteSetKey(u"PIT37a"_s, u"P9"_s, surname, m_set);
        for (int i = 0; i < 60; ++i)
            WriteSetKey(u"PIT37a"_s, u"X%1"_s.arg(i), QString(30, u'x'), m_set);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_save = ProgramState(m_dir->path()).SaveDir();
        QCOMPARE(CreateNewSet(m_save, SetKind::PIT37, TaxationMethod::Individual), u"1.qz5"_s);
        m_set = m_save + u"1.qz5"_s;
        fillSet(u"Kowalski"_s);
    }

    void failedCopyLeavesNothing()
    {
        QVERIFY(readBytes(m_set).size() > 2048);
        {
            // The inner block confines the limit to the copy. The set is over 2048 bytes, so 1024
            // stops the copy part way.
            FileSizeLimit limit(1024);
            QVERIFY_THROWS_EXCEPTION(SetFileWriteError, SetBackups::make(m_save, u"1.qz5"_s));
        }
        // The raw folder is checked as well as list(), because a leftover under a hidden or
        // unexpected name might not be listed.
        QCOMPARE(folderEntries(m_save), QStringList());
        QCOMPARE(SetBackups::list(m_save, u"1.qz5"_s), QStringList());
    }

    void failedCopiesNeverPushGoodOnesOut()
    {
        QStringList good;
        for (int i = 0; i < SetBackups::KeptPerSet; ++i) {
            fillSet(u"Stan%1"_s.arg(i));
            // Prepending puts the newest copy first, the order in which list() is expected to
            // return them.
            good.prepend(SetBackups::make(m_save, u"1.qz5"_s, m_start.addSecs(i * 60)));
        }
        // Ten opens on a full disk.
        for (int i = 0; i < 10; ++i) {
            FileSizeLimit limit(1024);
            QVERIFY_THROWS_EXCEPTION(
                SetFileWriteError,
                SetBackups::make(m_save, u"1.qz5"_s, m_start.addSecs(3600 + i * 60)));
        }
        QCOMPARE(SetBackups::list(m_save, u"1.qz5"_s), good);
        QCOMPARE(folderEntries(m_save).size(), good.size());
    }

    void damagedCopiesNeverPushGoodOnesOut()
    {
        QStringList good;
        for (int i = 0; i < SetBackups::KeptPerSet; ++i) {
            fillSet(u"Stan%1"_s.arg(i));
            good.prepend(SetBackups::make(m_save, u"1.qz5"_s, m_start.addSecs(i * 60)));
        }
        // Empty copies, newer than the good ones, as a full disk left them before.
        for (int i = 0; i < 10; ++i)
            writeBytes(SetBackups::folder(m_save) +
                           u"1_%1.qz5"_s.arg(
                               m_start.addSecs(3600 + i * 60).toString(u"yyyyMMdd-HHmmss-zzz"_s)),
                       {});
        QCOMPARE(SetBackups::damaged(m_save, u"1.qz5"_s).size(), 10);
        const QString newest = SetBackups::make(m_save, u"1.qz5"_s, m_start.addDays(1));
        // The new copy takes one place and the oldest good copy drops out. The ten empty ones take
        // no place, or fewer good copies would remain.
        QStringList expected = good.mid(0, SetBackups::KeptPerSet - 1);
        expected.prepend(newest);
        QCOMPARE(SetBackups::list(m_save, u"1.qz5"_s), expected);
    }

    void damagedCopyIsNeitherListedNorRestored_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("empty") << QByteArray("empty");
        QTest::newRow("cut short") << QByteArray("cut");
        QTest::newRow("bytes changed") << QByteArray("changed");
        QTest::newRow("not a set") << QByteArray("text");
    }
    void damagedCopyIsNeitherListedNorRestored()
    {
        QFETCH(QByteArray, damage);
        const QString copy = SetBackups::make(m_save, u"1.qz5"_s, m_start);
        const QString copyPath = SetBackups::folder(m_save) + copy;
        // "Nowakows" is as long as "Kowalski", so the changed copy keeps its size and still reads
        // as a set; its contents have to be checked to find the damage. The cut copy loses its
        // last 200 bytes but keeps a readable beginning.
        QByteArray bytes = readBytes(copyPath);
        if (damage == "empty")
            bytes.clear();
        else if (damage == "cut")
            bytes.truncate(bytes.size() - 200);
        else if (damage == "changed")
            bytes.replace("Kowalski", "Nowakows");
        else
            bytes = "to nie jest zestaw";
        QFile::remove(copyPath);
        writeBytes(copyPath, bytes);
        // The set must differ from the copy by now, otherwise a restore that wrongly went ahead
        // could leave the same bytes and pass unnoticed.
        fillSet(u"Nowak"_s);
        const QByteArray current = readBytes(m_set);

        QCOMPARE(SetBackups::list(m_save, u"1.qz5"_s), QStringList());
        QCOMPARE(SetBackups::damaged(m_save, u"1.qz5"_s), QStringList{copy});
        QVERIFY(!SetBackups::isIntact(m_save, copy));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 SetBackups::restore(m_save, u"1.qz5"_s, copy, m_start.addDays(1)));
        QCOMPARE(readBytes(m_set), current);
    }

    void copyFromBeforeDigestsStillRestores()
    {
        // Copies made before their names carried a digest are judged by reading as a set.
        const QString old = u"1_20050301-090000-000.qz5"_s;
        // No copy has been made in this test, so the folder has to be created before a file is put
        // there by hand.
        QDir().mkpath(SetBackups::folder(m_save));
        const QByteArray before = readBytes(m_set);
        writeBytes(SetBackups::folder(m_save) + old, before);
        fillSet(u"Nowak"_s);
        QCOMPARE(SetBackups::list(m_save, u"1.qz5"_s), QStringList{old});
        SetBackups::restore(m_save, u"1.qz5"_s, old, m_start.addDays(1));
        QCOMPARE(readBytes(m_set), before);
    }

    void numberWithCopiesIsNotReused()
    {
        QCOMPARE(CreateNewSet(m_save, SetKind::PIT28, TaxationMethod::None), u"2.qz5"_s);
        QCOMPARE(CreateNewSet(m_save, SetKind::PIT36, TaxationMethod::None), u"3.qz5"_s);
        SetBackups::make(m_save, u"2.qz5"_s, m_start);
        QVERIFY(QFile::remove(m_save + u"2.qz5"_s));
        QVERIFY(QFile::remove(m_save + u"3.qz5"_s));
        // 2 had copies: another person's set must never be offered them; 3 had none.
        QCOMPARE(CreateNewSet(m_save, SetKind::PIT37, TaxationMethod::Individual), u"3.qz5"_s);
        // 3 has just been taken again and 2 is still held back by its copies, so the next number
        // is 4 although 2.qz5 does not exist.
        QCOMPARE(CreateNewSet(m_save, SetKind::PIT37, TaxationMethod::Individual), u"4.qz5"_s);
        QVERIFY(SetBackups::list(m_save, u"3.qz5"_s).isEmpty());
        QVERIFY(SetBackups::hasCopies(m_save, u"2"_s));
    }
};

QTEST_GUILESS_MAIN(SetBackupsTest)
#include "tst_setbackups.moc"

/*
 * Tests the storage of sets from the text format up: parsing and editing an INI document, the
 * Windows-1250 codec, single and batched writes, locks, set numbers, kinds and display names. Most
 * tests put bytes on disk, act through the storage functions and compare the file byte for byte,
 * since the layout itself is part of what is promised. Failures are provoked by a file size limit,
 * by an fdatasync() defined here, and by killing a separate writer process. All tests share one
 * temporary folder, and init() clears just 1.qz5, so a test that makes other files has to consider
 * those that run after it.
 */
#include "engine/storage/inicopies.h"
#include "engine/storage/inifile.h"
#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"
#include "engine/storage/setfilelock.h"
#include "engine/storage/setfolderwrites.h"
#include "engine/storage/setkind.h"
#include "engine/storage/textcodec.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>

#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "tests/support/filesizelimit.h"

using namespace Qt::StringLiterals;

namespace {

// Gives empty bytes for a file that cannot be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Replaces the whole file in place, without the storage's locks or temporary copies. A failed open
// marks the test as failed but returns from this helper alone.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// While this is set, each data sync in the process fails. Whoever sets it must reset it on every
// way out, or the writes of later tests fail too.
bool g_failDataSync = false;

} // namespace

// The storage library's own call lands here, so a test can make the data sync fail as a disk
// with an I/O error does.
extern "C" int fdatasync(int fd)
{
    if (g_failDataSync) {
        // The caller sees what a failed system call gives, -1 with the reason in errno.
        errno = EIO;
        return -1;
    }
    // The kernel is called directly, because calling fdatasync() by name would come back to this
    // function without end.
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

class StorageTest : public QObject
{
    Q_OBJECT
    ProgramState program;

private slots:
    // Runs before every test and every data row. It removes the file 1.qz5 but not a folder of
    // that name, nor sets with other numbers; those would change the number a later test gets for
    // a new set.
    void init()
    {
        QVERIFY(m_dir.isValid());
        program = ProgramState(m_dir.path());
        m_path = program.SaveDir() + u"1.qz5"_s;
        QFile::remove(m_path);
    }

    void readerSemantics_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // P9 stands here twice, so the row expecting "Kowalski" also shows that the first of two
        // equal keys wins. P12 opens with one kind of quote and ends with the other, which is no
        // pair to remove.
        const QByteArray file = "[Main]\r\nPIT=PIT37\r\n; comment=no\r\n[PIT37a]\r\n"
                                "P9 =  Kowalski  \r\nP10='Jan'\r\nP11=\"Nowak\"\r\nP12='x\"\r\n"
                                "P13=\r\nP14=a=b\r\nP9=second\r\n";
        QTest::newRow("section and key ignore case") << file << u"MAIN"_s << u"pit"_s << u"PIT37"_s;
        QTest::newRow("blanks trimmed") << file << u"PIT37a"_s << u"P9"_s << u"Kowalski"_s;
        QTest::newRow("single quotes removed") << file << u"pit37A"_s << u"p10"_s << u"Jan"_s;
        QTest::newRow("double quotes removed") << file << u"PIT37a"_s << u"P11"_s << u"Nowak"_s;
        QTest::newRow("unmatched quotes kept") << file << u"PIT37a"_s << u"P12"_s << u"'x\""_s;
        // The test's default is "<missing>", so an empty result means that the key was found with
        // nothing after its equals sign.
        QTest::newRow("empty value") << file << u"PIT37a"_s << u"P13"_s << QString();
        QTest::newRow("value keeps later equals") << file << u"PIT37a"_s << u"P14"_s << u"a=b"_s;
        QTest::newRow("comment is no key") << file << u"Main"_s << u"; comment"_s << u"<missing>"_s;
        QTest::newRow("missing section") << file << u"PITBa"_s << u"P1"_s << u"<missing>"_s;
        QTest::newRow("lf line ends")
            << QByteArray("[A]\nk=v\n[B]\nk=w") << u"b"_s << u"K"_s << u"w"_s;
        // The bytes are Windows-1250: AF is Ż, F3 is ó and B3 is ł. A hex escape takes in every
        // hex digit after it, so a letter from a to f directly behind one would need the literal
        // to be split.
        const QByteArray polish =
            "[\xAF\xF3\xB3w]\r\nk\xB3oda=1\r\nk\xB3od=2\r\n"; // [Żółw] kłoda kłod
        QTest::newRow("Polish names ignore case") << polish << u"żÓŁW"_s << u"KŁODA"_s << u"1"_s;
        // Case is ignored but accents are not: "kłodą" differs from "kłoda" in its last letter and
        // must not be found.
        QTest::newRow("Polish names differ") << polish << u"ŻÓŁW"_s << u"kłodą"_s << u"<missing>"_s;
        QTest::newRow("names trimmed") << polish << u" Żółw "_s << u" kłod"_s << u"2"_s;
    }

    void readerSemantics()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeBytes(m_path, file);
        QCOMPARE(ReadSetKey(section, key, u"<missing>"_s, m_path), expected);
    }

    void duplicateKeyReadsFirst()
    {
        writeBytes(m_path, "[S]\r\nk=first\r\nK=second\r\n");
        QCOMPARE(ReadSetKey(u"s"_s, u"k"_s, {}, m_path), u"first"_s);
    }

    // A parsed document's lines point into its text as read: a copy edited, a document moved or
    // the bytes it was read from gone leave every other document reading what it read.
    void documentCopiesStandApart()
    {
        // Declared outside the block so that it outlives the bytes it was parsed from. A document
        // that merely pointed into the caller's buffer would read back '#' or freed memory below.
        IniDocument original;
        {
            QByteArray bytes("[S]\r\nk=1\r\n; note\r\nOther = two\r\n[T]\r\nx=y\r\n");
            original = IniDocument::parse(bytes);
            bytes.fill('#');
        }
        const QByteArray before = original.serialize();
        IniDocument copy = original;
        // setValue() returns true when it changed something. The key is found by any case and
        // keeps its first spelling, which is why the text below has k=changed and not K=changed.
        QVERIFY(copy.setValue(u"s"_s, u"K"_s, u"changed"_s));
        QVERIFY(copy.setValue(u"S"_s, u"added"_s, u"new"_s));
        QVERIFY(copy.removeKey(u"T"_s, u"x"_s));
        QCOMPARE(original.serialize(), before);
        QCOMPARE(original.value(u"S"_s, u"k"_s), std::optional<QString>(u"1"_s));
        QCOMPARE(original.value(u"T"_s, u"X"_s), std::optional<QString>(u"y"_s));
        IniDocument moved = std::move(copy);
        // Untouched lines come out as they were read, the blanks in "Other = two" included. The
        // added key ends its section, and [T] keeps its header after losing its one key.
        QCOMPARE(moved.serialize(),
                 QByteArray("[S]\r\nk=changed\r\n; note\r\nOther = two\r\nadded=new\r\n[T]\r\n"));
        QCOMPARE(moved.value(u"s"_s, u"other"_s), std::optional<QString>(u"two"_s));
    }

    // A section that grows key by key to hundreds of keys finds each one, by any case, a
    // rewritten one in its place and a removed one no more.
    void sectionGrowsKeyByKey()
    {
        IniDocument document = IniDocument::parse("[Big]\r\nA=1\r\nb=2\r\nA=shadowed\r\n");
        for (int i = 0; i < 300; ++i)
            QVERIFY(document.setValue(u"BIG"_s, u"K%1"_s.arg(i), QString::number(i)));
        // K7 already holds 7, so nothing changes and the result is false; the next line gives it
        // another value and gets true.
        QVERIFY(!document.setValue(u"big"_s, u"k7"_s, u"7"_s));
        QVERIFY(document.setValue(u"big"_s, u"k7"_s, u"seven"_s));
        QVERIFY(document.removeKey(u"Big"_s, u"K100"_s));
        for (int i = 0; i < 300; ++i) {
            const std::optional<QString> value = document.value(u"big"_s, u"k%1"_s.arg(i));
            if (i == 100)
                QVERIFY(!value);
            else
                QCOMPARE(value, std::optional<QString>(i == 7 ? u"seven"_s : QString::number(i)));
        }
        QCOMPARE(document.value(u"Big"_s, u"a"_s), std::optional<QString>(u"1"_s));
        // The three keys read at the start count one by one, the shadowed second A included, and
        // of the 300 added ones K100 is gone: 3 + 299 = 302.
        QCOMPARE(document.entries(u"Big"_s).size(), 3 + 299);
        const QByteArray bytes = document.serialize();
        // The first added key comes after the last old one, so growing the section does not
        // reorder or merge what was there.
        QVERIFY(bytes.startsWith("[Big]\r\nA=1\r\nb=2\r\nA=shadowed\r\nK0=0\r\n"));
        QVERIFY(bytes.contains("\r\nK7=seven\r\n"));
        QVERIFY(!bytes.contains("K100="));

        // Keys added before the blank lines that end a section are found as well.
        IniDocument gapped = IniDocument::parse("[Gap]\r\nA=1\r\n\r\n  \r\n[Next]\r\nz=2\r\n");
        // The gap is two lines, one empty and one holding just blanks. Every new key goes in ahead
        // of both, so the gap moves down 300 times and must still end up whole before [Next].
        for (int i = 0; i < 300; ++i)
            QVERIFY(gapped.setValue(u"gap"_s, u"K%1"_s.arg(i), QString::number(i)));
        for (int i = 0; i < 300; ++i)
            QCOMPARE(gapped.value(u"GAP"_s, u"k%1"_s.arg(i)),
                     std::optional<QString>(QString::number(i)));
        QCOMPARE(gapped.value(u"Gap"_s, u"a"_s), std::optional<QString>(u"1"_s));
        QCOMPARE(gapped.value(u"next"_s, u"Z"_s), std::optional<QString>(u"2"_s));
        QVERIFY(gapped.serialize().endsWith("\r\nK299=299\r\n\r\n  \r\n[Next]\r\nz=2\r\n"));
    }

    // Reads one after another find what a first read finds, whatever was found last: the same
    // section under another spelling, a section added, one erased that had a namesake further on
    // or that the sections behind it moved up after.
    void readsAfterSectionsChange()
    {
        // The sections stand in the order B, A, C, a, D. Each read leaves behind a place that the
        // next removal may make stale: once B is gone, for example, D is the fourth section and no
        // longer the fifth.
        IniDocument document = IniDocument::parse(
            "[B]\r\nk=b\r\n[A]\r\nk=first\r\n[C]\r\nk=c\r\n[a]\r\nk=second\r\n[D]\r\nk=d\r\n");
        QCOMPARE(document.value(u"a"_s, u"k"_s), std::optional<QString>(u"first"_s));
        QCOMPARE(document.value(u" A "_s, u"K"_s), std::optional<QString>(u"first"_s));
        QCOMPARE(document.value(u"c"_s, u"k"_s), std::optional<QString>(u"c"_s));
        // C moves up to where the second A was found before.
        QVERIFY(document.eraseSection(u"b"_s));
        QCOMPARE(document.value(u"A"_s, u"k"_s), std::optional<QString>(u"first"_s));
        QCOMPARE(document.value(u"d"_s, u"k"_s), std::optional<QString>(u"d"_s));
        QVERIFY(document.eraseSection(u"A"_s));
        // One eraseSection() has to take both A and its namesake a. If the second stayed, this
        // read would find "second" instead of nothing.
        QCOMPARE(document.value(u"A"_s, u"k"_s), std::nullopt);
        QCOMPARE(document.value(u"D"_s, u"k"_s), std::optional<QString>(u"d"_s));
        QVERIFY(document.eraseSection(u"C"_s));
        QCOMPARE(document.value(u"d"_s, u"k"_s), std::optional<QString>(u"d"_s));
        QVERIFY(!document.hasSection(u"E"_s));
        // The section was looked for and not found just before. That miss must not be remembered
        // once setValue() has created it under the spelling given here.
        QVERIFY(document.setValue(u"e"_s, u"k"_s, u"e"_s));
        QCOMPARE(document.value(u"E"_s, u"K"_s), std::optional<QString>(u"e"_s));
        QVERIFY(document.setValue(u"D"_s, u"k"_s, u"changed"_s));
        QCOMPARE(document.value(u"d"_s, u"k"_s), std::optional<QString>(u"changed"_s));
        QCOMPARE(document.serialize(), QByteArray("[D]\r\nk=changed\r\n[e]\r\nk=e\r\n"));
        // A copy reads its own sections after the original loses one.
        IniDocument copy = document;
        // With D gone, e moves from second to first place in the original while it stays second in
        // the copy, so the two must not share a remembered position.
        QVERIFY(document.eraseSection(u"D"_s));
        QCOMPARE(copy.value(u"e"_s, u"k"_s), std::optional<QString>(u"e"_s));
        QCOMPARE(copy.value(u"D"_s, u"k"_s), std::optional<QString>(u"changed"_s));
        QCOMPARE(document.value(u"D"_s, u"k"_s), std::nullopt);
        QCOMPARE(document.value(u"E"_s, u"k"_s), std::optional<QString>(u"e"_s));
    }

    // The entries walked in place are those entries() lists.
    void entriesWalkedInPlace()
    {
        const IniDocument document =
            IniDocument::parse("[S]\r\n k = ' v ' \r\n; note\r\nx=\"\"\r\n\r\ny\r\nK=2\r\n[T]\r\n");
        QList<std::pair<QString, QString>> walked;
        // The callback receives views, which do not own their text, so they are turned into
        // strings to be kept beyond the call.
        document.forEachEntry(u"s"_s, [&](QStringView key, QStringView value) {
            walked.append({key.toString(), value.toString()});
        });
        QCOMPARE(walked, document.entries(u"S"_s));
        // These are k, x and K. The comment, the blank line and the y without an equals sign are
        // no entries, while a repeated key is listed again.
        QCOMPARE(walked.size(), 3);
        // Blanks around the value are trimmed before the quotes come off, so the blanks inside the
        // quotes survive.
        QCOMPARE(walked[0], (std::pair<QString, QString>(u"k"_s, u" v "_s)));
        int none = 0;
        // T exists but has no keys and U does not exist; the callback must run for neither.
        document.forEachEntry(u"T"_s, [&](QStringView, QStringView) { ++none; });
        document.forEachEntry(u"U"_s, [&](QStringView, QStringView) { ++none; });
        QCOMPARE(none, 0);
    }

    void writerPlacesKeysAndSections()
    {
        writeBytes(m_path, "; kept\r\n[MAIN]\r\nPIT=PIT36\r\n\r\n[PIT36a]\r\nP1=a\r\nP2 = b\r\n");
        WriteSetKey(u"pit36A"_s, u"p2"_s, u"B"_s, m_path); // in place, first spelling kept
        WriteSetKey(u"main"_s, u"VER"_s, u"05"_s, m_path); // end of its section, before the gap
        WriteSetKey(u"PITBa"_s, u"P1"_s, u" x "_s, m_path); // new section at the end
        WriteSetKey(u"PIT36a"_s, u"P3"_s, QString(), m_path); // empty value stays a key
        // After the replacement the expected line is P2=B: the key keeps the file's spelling, but
        // the blanks around the equals sign of "P2 = b" are lost on rewriting. The blank line
        // between the sections stays.
        QCOMPARE(readBytes(m_path),
                 QByteArray("; kept\r\n[MAIN]\r\nPIT=PIT36\r\nVER=05\r\n\r\n[PIT36a]\r\nP1=a\r\n"
                            "p2=B\r\nP3=\r\n[PITBa]\r\nP1= x \r\n")
                     .replace("p2=B", "P2=B"));
        // The file keeps the blanks of " x " as written; it is the reading that trims them.
        QCOMPARE(ReadSetKey(u"PITBa"_s, u"P1"_s, {}, m_path), u"x"_s);
        QCOMPARE(ReadSetKey(u"PIT36a"_s, u"P3"_s, u"default"_s, m_path), QString());
        QCOMPARE(SetFileSections(m_path), (QStringList{u"MAIN"_s, u"PIT36a"_s, u"PITBa"_s}));
    }

    void lineBreakInValueStaysOneKey()
    {
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"Kowalski\r\nP10=Injected\nx"_s, m_path);
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P10"_s, u"<missing>"_s, m_path), u"<missing>"_s);
        // Each carriage return and each line feed becomes one blank, so "\r\n" leaves two and the
        // lone "\n" one. Without this the rest of the value would be read as a key P10 of its own.
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P9"_s, {}, m_path), u"Kowalski  P10=Injected x"_s);
        QCOMPARE(SetFileEntries(u"PIT37a"_s, m_path).size(), 1);
    }

    void polishLettersRoundTrip()
    {
        const QString letters = u"ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"_s;
        WriteSetKey(u"PIT37a"_s, u"P9"_s, letters, m_path);
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P9"_s, {}, m_path), letters);
        QStringEncoder encoder("windows-1250");
        QVERIFY(encoder.isValid());
        const QByteArray expected = "[PIT37a]\r\nP9=" + QByteArray(encoder(letters)) + "\r\n";
        QCOMPARE(readBytes(m_path), expected);
        // With 9 small letters, a blank and 9 capitals that makes 10 + 3 + 19 + 2 = 34 bytes. In
        // UTF-8 each of the accented letters would take two.
        QCOMPARE(expected.size(), 10 + 3 + letters.size() + 2); // one byte per letter
    }

    void codecMatchesSystemTable()
    {
        // Our table against the platform's converter, for every byte.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QStringDecoder decoder("windows-1250");
        QVERIFY(decoder.isValid());
        const QString ours = TextCodec::fromWindows1250(all);
        const QString theirs = decoder(all);
        for (int b = 0; b < 256; ++b) {
            // Bytes for which the platform's converter knows no character are left out here. The
            // comparison by index works because every byte decodes to one UTF-16 unit.
            if (theirs.at(b) != QChar::ReplacementCharacter)
                QCOMPARE(ours.at(b), theirs.at(b));
        }
        // The way back covers all 256 bytes, those skipped above too, so the table must give each
        // byte a character of its own.
        QCOMPARE(TextCodec::toWindows1250(ours), all);
        // The arrow has no place in Windows-1250 and becomes a question mark, while the euro sign
        // and ł keep their single bytes.
        QCOMPARE(TextCodec::toWindows1250(u"€ → ł"_s), QByteArray("\x80 ? \xb3"));
    }

    void failedWriteKeepsOldFile()
    {
        WriteSetKey(u"MAIN"_s, u"PIT"_s, u"PIT37"_s, m_path);
        const QByteArray before = readBytes(m_path);
        {
            // The file holds 19 bytes and would grow to 19 + 10 + 205 = 234 with the new section,
            // so a limit of 64 stops the write after it has begun. The block ends the limit before
            // the file is examined.
            FileSizeLimit limit(64);
            try {
                WriteSetKey(u"PIT37a"_s, u"P9"_s, QString(200, u'x'), m_path);
                QFAIL("the write should have failed");
            } catch (const SetFileWriteError &error) {
                QCOMPARE(QString::fromUtf8(error.what()), u"Unable to write to "_s + m_path);
                QCOMPARE(error.path(), m_path);
            }
        }
        QCOMPARE(readBytes(m_path), before);
        // The whole folder is compared, so a set left behind by an earlier test would fail this
        // check as surely as an abandoned copy.
        const QStringList leftovers = QDir(program.SaveDir()).entryList(QDir::Files);
        QCOMPARE(leftovers, QStringList{u"1.qz5"_s});
    }

    void failedDataSyncKeepsOldFile()
    {
        WriteSetKey(u"MAIN"_s, u"PIT"_s, u"PIT37"_s, m_path);
        const QByteArray before = readBytes(m_path);
        g_failDataSync = true;
        // QFAIL and QCOMPARE leave the test by returning, so a plain assignment at the end could
        // be skipped; the guard resets the flag on those ways out too.
        const auto restore = qScopeGuard([] { g_failDataSync = false; });
        try {
            // Here the new bytes can all be written and just the sync fails. The error must still
            // come before the new copy takes the old file's place.
            WriteSetKey(u"PIT37a"_s, u"P9"_s, u"Kowalski"_s, m_path);
            QFAIL("the write should have failed");
        } catch (const SetFileWriteError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), u"Unable to write to "_s + m_path);
        }
        QCOMPARE(readBytes(m_path), before);
        QCOMPARE(QDir(program.SaveDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"1.qz5"_s});
    }

    // A writer killed before its rename leaves its copy; the next write of that set removes it,
    // and leaves the files of other sets and other names alone: "1.QZ5" is another file here,
    // whose writer may be using its copy right now, and a folder is nobody's copy.
    void leftoverCopyRemovedByNextWrite()
    {
        WriteSetKey(u"MAIN"_s, u"PIT"_s, u"PIT37"_s, m_path);
        // A leftover is the set's exact name, a dot and six letters or digits. Ab3dE9 and zzzzzz
        // fit and go; notmine has seven letters and ab-dE9 holds a dash, so both stay.
        for (const char *name : {"1.qz5.Ab3dE9", "1.qz5.zzzzzz", "1.qz5.notmine", "2.qz5.Ab3dE9",
                                 "1.qz5.ab-dE9", "1.QZ5.Ab3dE9"})
            writeBytes(program.SaveDir() + QLatin1String(name), "[MAIN]\r\nPIT=PIT3");
        // "Folder" has six letters and fits the pattern by name, so it is the check for a regular
        // file that has to spare it.
        QVERIFY(QDir().mkpath(program.SaveDir() + u"1.qz5.Folder"_s));
        // Set up before the write so that a failed comparison also clears these two. The other
        // files left here match the pattern that leftoverCopiesFoundOnceForAFolder() clears.
        const auto removeOthers = qScopeGuard([this] {
            QDir().rmdir(program.SaveDir() + u"1.qz5.Folder"_s);
            QFile::remove(program.SaveDir() + u"1.QZ5.Ab3dE9"_s);
        });
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"Kowalski"_s, m_path);
        QStringList left = QDir(program.SaveDir())
                               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Sorting by code units gives one fixed order, with "1.QZ5" ahead of "1.qz5", whatever
        // order the folder was listed in.
        left.sort();
        QCOMPARE(left,
                 (QStringList{u"1.QZ5.Ab3dE9"_s, u"1.qz5"_s, u"1.qz5.Folder"_s, u"1.qz5.ab-dE9"_s,
                              u"1.qz5.notmine"_s, u"2.qz5.Ab3dE9"_s}));
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P9"_s, {}, m_path), u"Kowalski"_s);
    }

    // A batch over a folder reads it for interrupted copies once, and each set's write removes
    // the copies of its own set that were found; one left after the folder was read stays for
    // the next write, and a list made from another folder is not used.
    void leftoverCopiesFoundOnceForAFolder()
    {
        const QString second = program.SaveDir() + u"2.qz5"_s;
        WriteSetKey(u"MAIN"_s, u"PIT"_s, u"PIT37"_s, m_path);
        WriteSetKey(u"MAIN"_s, u"PIT"_s, u"PIT37"_s, second);
        const QString save = program.SaveDir();
        for (const char *name : {"1.qz5.Ab3dE9", "2.qz5.Xy7zW1", "2.qz5.notmine"})
            writeBytes(save + QLatin1String(name), "[MAIN]\r\nPIT=PIT3");
        // The folder is read for leftovers at this point, which is why 1.qz5.Later1 is written
        // after it and the other three before.
        SetFolderWrites writes(save, {0, IniFileIo::TemporaryCopy::Unnamed});
        writeBytes(save + u"1.qz5.Later1"_s, "[MAIN]\r\nPIT=PIT3");
        const auto removeAll = qScopeGuard([&] {
            for (const QString &name : QDir(save).entryList({u"?.qz5.*"_s}, QDir::Files))
                QFile::remove(save + name);
            QFile::remove(second);
        });

        SetFile first(m_path);
        writes.adopt(first);
        // Outside a batch a single writeKey() goes to disk at once. It clears the copy of its own
        // set that was listed, and neither the later one nor that of set 2.
        first.writeKey(u"PIT37a"_s, u"P9"_s, u"Kowalski"_s);
        QVERIFY(!QFile::exists(save + u"1.qz5.Ab3dE9"_s));
        QVERIFY(QFile::exists(save + u"1.qz5.Later1"_s));
        QVERIFY(QFile::exists(save + u"2.qz5.Xy7zW1"_s));

        SetFile other(second);
        writes.adopt(other);
        withSetFileBatch(other, [&] { other.writeKey(u"PIT37a"_s, u"P9"_s, u"Nowak"_s); });
        // Looked at before finish(): with 0 in the options the write is expected to be complete
        // when the batch returns.
        QVERIFY(!QFile::exists(save + u"2.qz5.Xy7zW1"_s));
        QVERIFY(QFile::exists(save + u"2.qz5.notmine"_s));
        QVERIFY(writes.finish().folderSynced);

        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        SetFolderWrites elsewhereWrites(elsewhere.path(), {0, IniFileIo::TemporaryCopy::Unnamed});
        // The set now belongs to writes made for another folder, whose list says nothing about
        // this one. The write has to look beside the set itself, and so finds Later1.
        elsewhereWrites.adopt(first);
        first.writeKey(u"PIT37a"_s, u"P9"_s, u"Nowak"_s);
        QVERIFY(!QFile::exists(save + u"1.qz5.Later1"_s));
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P9"_s, {}, m_path), u"Nowak"_s);
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P9"_s, {}, second), u"Nowak"_s);
    }

    // Many threads taking and giving up locks on the sets of one folder at once, nested and on
    // sets not created yet: afterwards every lock is given up and no descriptor is left open.
    void locksOfManyThreadsAreAllGivenUp()
    {
        const QString save = program.SaveDir();
        for (int n = 1; n <= 10; ++n)
            writeBytes(save + u"%1.qz5"_s.arg(n), "[MAIN]\r\nPIT=PIT37\r\n");
        // Taken before the threads start, to be compared once they have all been joined. A lock
        // that kept its file open would raise the second count.
        const qsizetype descriptorsBefore = QDir(u"/proc/self/fd"_s).entryList(QDir::Files).size();
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([save, t] {
                for (int i = 0; i < 300; ++i) {
                    // Since i * 7 is a multiple of 7, each thread alternates between two sets:
                    // thread 3 between 4 and 11, thread 0 between 1 and 8. Thread 7 uses 8 and 1,
                    // so it competes with thread 0 for the same files, and threads 3 to 6 meet the
                    // missing ones.
                    const int n = 1 + (i * 7 + t) % 14; // 11..14 do not exist
                    const SetFileLock lock(save + u"%1.qz5"_s.arg(n));
                    // The same thread takes the same set a second time and must not wait for
                    // itself. The two are given up in reverse order, the nested one first.
                    const SetFileLock nested(save + u"%1.qz5"_s.arg(n));
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(QDir(u"/proc/self/fd"_s).entryList(QDir::Files).size(), descriptorsBefore);
        // The folder is tried too, because a set that does not exist yet has no file of its own on
        // which a lock could be held.
        const QStringList paths = {save + u"1.qz5"_s, save + u"10.qz5"_s, save};
        for (const QString &path : paths) {
            // A lock still held through another descriptor of this process would refuse this one.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            QVERIFY(fd >= 0);
            // The answer is kept and the descriptor closed before the check, since QVERIFY2
            // returns on failure. Closing it also gives up the lock just taken.
            const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
            QVERIFY2(free, qPrintable(path));
        }
        // Sets 2 to 10 would otherwise shift the numbers that later tests expect; init() takes
        // care of 1.
        for (int n = 2; n <= 10; ++n)
            QFile::remove(save + u"%1.qz5"_s.arg(n));
    }

    // A set path that is a link or a folder is not written: the link's target stays as it was.
    void writeNeverGoesThroughALink()
    {
        const QString outside = m_dir.path() + u"/outside.qz5"_s;
        writeBytes(outside, "[MAIN]\r\nPIT=PIT37\r\n");
        QVERIFY(QFile::link(outside, m_path));
        QVERIFY_THROWS_EXCEPTION(SetFileWriteError,
                                 WriteSetKey(u"PIT37a"_s, u"P9"_s, u"X"_s, m_path));
        QCOMPARE(readBytes(outside), QByteArray("[MAIN]\r\nPIT=PIT37\r\n"));
        // The link must still be a link. A write that replaced it with a regular file would spare
        // the target but lose the link.
        QVERIFY(QFileInfo(m_path).isSymLink());
        QFile::remove(m_path);
        QFile::remove(outside);

        // Now the link points to nothing. Opening such a link for creation would make the target,
        // so its absence afterwards is the thing to check.
        const QString dangling = m_dir.path() + u"/created-through-link.qz5"_s;
        QVERIFY(QFile::link(dangling, m_path));
        QVERIFY_THROWS_EXCEPTION(SetFileWriteError,
                                 WriteSetKey(u"PIT37a"_s, u"P9"_s, u"X"_s, m_path));
        QVERIFY(!QFileInfo::exists(dangling));
        QFile::remove(m_path);

        QVERIFY(QDir().mkpath(m_path));
        QVERIFY_THROWS_EXCEPTION(SetFileWriteError,
                                 WriteSetKey(u"PIT37a"_s, u"P9"_s, u"X"_s, m_path));
        // rmdir() succeeds on an empty folder alone, so this also shows that nothing was left
        // inside. It is needed because the removal in init() does not delete folders.
        QVERIFY(QDir().rmdir(m_path));
    }

    // A writer killed at random moments, a thousand times over: the set always parses and holds
    // the state before or after the interrupted write, and interrupted copies do not pile up.
    void killedWriterLeavesAWholeFile()
    {
        const QString writerProgram = QStringLiteral(FISKALO_BINARY_DIR "/bin/setfilewriter");
        // Copies are counted after each kill, so those left by earlier tests have to go first.
        for (const QString &name :
             QDir(program.SaveDir()).entryList({u"1.qz5.*"_s}, QDir::Files | QDir::Hidden))
            QFile::remove(program.SaveDir() + name);
        // A fixed seed gives the same series of delays in every run, although the point each kill
        // hits still depends on the machine.
        QRandomGenerator random(20041231);
        qint64 next = 1;
        int kills = 0;
        int interruptedCopies = 0;
        qint64 writesSeen = 0;
        while (kills < 1000) {
            QProcess writer;
            writer.start(writerProgram, {m_path, QString::number(next)});
            QVERIFY(writer.waitForStarted());
            // Wait for its first finished write, so that every kill lands inside the run of
            // writes however slowly a loaded machine starts the process, then kill it at a
            // random moment.
            QVERIFY(writer.waitForReadyRead(30000));
            // Waits from 0 to 19999 microseconds, so the kill can land in the write that follows
            // the first report or many writes later.
            QThread::usleep(random.bounded(0u, 20000u));
            ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
            // Once the process has ended, its output is complete and nothing changes the file
            // while it is being examined.
            QVERIFY(writer.waitForFinished());
            ++kills;
            // Starts at the count before this run and is overwritten by each reported line, so the
            // last report stands.
            qint64 lastDone = next - 1;
            const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
            for (const QByteArray &line : lines) {
                if (!line.isEmpty())
                    lastDone = line.toLongLong();
            }
            // A run started at 5 whose last report is 9 adds 9 - 4 = 5 completed writes.
            writesSeen += lastDone - (next - 1);

            const IniDocument document = IniDocument::parse(readBytes(m_path));
            const QString p9 = document.value(u"PIT37a"_s, u"P9"_s).value_or(u"0"_s);
            // The count may be one ahead of the last report: the new file can be in place when the
            // kill comes before the line is printed.
            const qint64 stored = p9.toLongLong();
            // Before or after the write that was interrupted, and whole.
            QVERIFY2(stored == lastDone || stored == lastDone + 1,
                     qPrintable(u"stored %1 after %2"_s.arg(stored).arg(lastDone)));
            if (stored > 0) {
                // The three keys are written in one batch, so they must carry the same count. A
                // mixture would mean that part of a write had reached the file.
                QCOMPARE(document.value(u"PIT37a"_s, u"P11"_s).value_or(QString()), p9);
                QCOMPARE(document.value(u"PIT37a"_s, u"P10"_s).value_or(QString()),
                         p9 + QString(3000, u'x'));
            }
            const QStringList copies =
                QDir(program.SaveDir()).entryList({u"1.qz5.*"_s}, QDir::Files | QDir::Hidden);
            interruptedCopies += int(copies.size());
            // The next write removes what an earlier kill left, so at most this kill's copy.
            QVERIFY2(copies.size() <= 1, qPrintable(copies.join(u", ")));
            // Goes on from what the disk holds, not from the last report. With 8 stored after a
            // report of 7 the next run starts at 9; starting at 8 would begin with a batch that
            // changes nothing and so writes nothing.
            next = stored + 1;
        }
        // One more write, not interrupted, clears the copy that the last kill may have left, so
        // just the set remains.
        WriteSetKey(u"PIT37a"_s, u"P9"_s, QString::number(next), m_path);
        QCOMPARE(QDir(program.SaveDir()).entryList({u"1.qz5*"_s}, QDir::Files | QDir::Hidden),
                 QStringList{u"1.qz5"_s});
        qInfo("%d kills, %lld completed writes, %d interrupted copies found", kills, writesSeen,
              interruptedCopies);
        // Each kill waited for a first report, so there is at least one completed write for each.
        QVERIFY(writesSeen >= kills);
    }

    // The storage does not create a missing folder for a write, while reading from such a path
    // quietly gives the default.
    void writeIntoMissingFolderFails()
    {
        const QString path = m_dir.path() + u"/no-such-folder/1.qz5"_s;
        QVERIFY_THROWS_EXCEPTION(SetFileWriteError, WriteSetKey(u"A"_s, u"k"_s, u"v"_s, path));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(ReadSetKey(u"A"_s, u"k"_s, u"default"_s, path), u"default"_s);
    }

    void batchMatchesPerAccessByteForByte()
    {
        const QString batched = program.SaveDir() + u"2.qz5"_s;
        // Both files must start from nothing, or the comparison of their bytes would mean little.
        QFile::remove(batched);
        const auto edit = [](SetFile &file) {
            file.writeKey(u"MAIN"_s, u"PIT"_s, u"PIT36"_s);
            file.writeKey(u"PIT36a"_s, u"P9"_s, u"Żak"_s);
            file.writeKey(u"pit36a"_s, u"p9"_s, u"Zając"_s);
            file.writeKey(u"PITBa"_s, u"P1"_s, u"1"_s);
            file.eraseSection(u"DELETE"_s, u"pitba"_s);
            file.eraseSection(u"KEEP"_s, u"PIT36a"_s);
            // Reads back a value changed a moment ago. Inside the batch that value is not on disk
            // yet, so the read must see the pending edits to give "Zając".
            file.writeKey(u"PITBa_1"_s, u"P1"_s, file.readKey(u"PIT36a"_s, u"P9"_s, {}));
            file.writeKey(u"MAIN"_s, u"VER"_s, u"05"_s);
        };
        SetFile perAccess(m_path);
        edit(perAccess);
        // There are eight edits but seven writes: the erase called with KEEP leaves the section
        // alone, and the read of its P9 afterwards depends on that.
        QCOMPARE(perAccess.counters().writes, 7);

        SetFile file(batched);
        withSetFileBatch(file, [&] {
            edit(file);
            QVERIFY(!QFile::exists(batched)); // nothing on disk until the batch ends
            SetFileBatch nested(file); // joins the outer batch
            file.writeKey(u"MAIN"_s, u"VER"_s, u"05"_s);
            // Committing the inner batch must not write; the outer one does so when the function
            // returns.
            nested.commit();
            QVERIFY(!QFile::exists(batched));
        });
        // One parse serves all the edits and the read between them, although the file does not
        // exist when the batch starts.
        QCOMPARE(file.counters().parses, 1);
        QCOMPARE(file.counters().writes, 1);
        QCOMPARE(readBytes(batched), readBytes(m_path));
        QCOMPARE(ReadSetKey(u"PITBa_1"_s, u"P1"_s, {}, batched), u"Zając"_s);
    }

    // Two objects on one file share no batch: each works on what the disk holds.
    void batchesOfTwoObjectsAreSeparate()
    {
        WriteSetKey(u"MAIN"_s, u"PIT"_s, u"PIT37"_s, m_path);
        SetFile first(m_path);
        SetFile second(m_path);
        SetFileBatch batch(first);
        first.writeKey(u"PIT37a"_s, u"P1"_s, u"first"_s);
        QCOMPARE(second.readKey(u"PIT37a"_s, u"P1"_s, u"<missing>"_s), u"<missing>"_s);
        batch.commit();
        // The second object has read this file before, and must go to the disk again instead of
        // answering from that first read.
        QCOMPARE(second.readKey(u"PIT37a"_s, u"P1"_s, u"<missing>"_s), u"first"_s);
    }

    void batchWithoutChangesWritesNothing()
    {
        WriteSetKey(u"MAIN"_s, u"PIT"_s, u"PIT37"_s, m_path);
        SetFile file(m_path);
        // Section and key are spelled differently but the value is equal, so there is no change to
        // save. The file is still parsed once to find that out.
        withSetFileBatch(file, [&] { file.writeKey(u"main"_s, u"pit"_s, u"PIT37"_s); });
        QCOMPARE(file.counters().parses, 1);
        QCOMPARE(file.counters().writes, 0);
    }

    void batchLeftByExceptionWritesNothing()
    {
        WriteSetKey(u"MAIN"_s, u"PIT"_s, u"PIT37"_s, m_path);
        const QByteArray before = readBytes(m_path);
        SetFile file(m_path);
        try {
            SetFileBatch batch(file);
            file.writeKey(u"PIT37a"_s, u"P1"_s, u"half done"_s);
            // Leaves the block without a commit. The batch's destructor runs during unwinding and
            // has to drop the edit and release the file object, as the checks below require.
            throw std::runtime_error("interrupted");
        } catch (const std::runtime_error &) { }
        QCOMPARE(readBytes(m_path), before);
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P1"_s, u"<missing>"_s, m_path), u"<missing>"_s);
        QVERIFY(!file.inBatch());
    }

    void listFormCopies()
    {
        writeBytes(m_path,
                   "[MAIN]\r\n[PIT36a]\r\n[PITBa]\r\n[pitba_2]\r\n[PITBa_1]\r\n[PITMa]\r\n"
                   "[PITMa_M]\r\n[PITBax]\r\n");
        // Copies are the name itself or the name followed by the separator, in any case. PITBax
        // has no separator and is left out. The result keeps the file's order and spelling, so
        // pitba_2 comes before PITBa_1.
        QCOMPARE(ListFormCopies(u"PITBa"_s, u'_', m_path),
                 (QStringList{u"PITBa"_s, u"pitba_2"_s, u"PITBa_1"_s}));
        QCOMPARE(ListFormCopies(u"PITMa"_s, u'_', m_path), (QStringList{u"PITMa"_s, u"PITMa_M"_s}));
        QVERIFY(ListFormCopies(u"PITBa"_s, u'_', m_path + u"-missing"_s).isEmpty());
        QCOMPARE(IndexOfText(u"PITBa_1"_s, ListFormCopies(u"PITBa"_s, u'_', m_path)), 2);
        // Unlike the search for sections, this lookup distinguishes case, and it gives -1 for what
        // it does not find.
        QCOMPARE(IndexOfText(u"pitba_1"_s, ListFormCopies(u"PITBa"_s, u'_', m_path)), -1);
        QCOMPARE(IndexOfText(u"x"_s, {}), -1);
    }

    void readSetKeysDefaults()
    {
        writeBytes(m_path, "[PITBa]\r\nP4=Nowak\r\nP5=Anna\r\n");
        // The answers come in the order of the keys asked for, and the default fills the place of
        // the one that is absent.
        QCOMPARE(ReadSetKeys(u"PITBa"_s, {u"P4"_s, u"P5"_s, u"P1"_s}, u"----"_s, m_path),
                 (QStringList{u"Nowak"_s, u"Anna"_s, u"----"_s}));
    }

    void nextFreeSetNumber()
    {
        for (const char *name : {"1.qz5", "2.qz5", "4.qz5"})
            writeBytes(program.SaveDir() + QLatin1String(name), "[MAIN]\r\n");
        // The lowest gap is taken, not the number after the highest. Asking does not reserve it: 3
        // is never created, and once 2 is gone the answer is 2.
        QCOMPARE(NextFreeSetNumber(program.SaveDir()), u"3.qz5"_s);
        QFile::remove(program.SaveDir() + u"2.qz5"_s);
        QCOMPARE(NextFreeSetNumber(program.SaveDir()), u"2.qz5"_s);
        QFile::remove(program.SaveDir() + u"4.qz5"_s);
    }

    void setKindAndDisplayName_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<SetKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("PIT-37 unnamed")
            << QByteArray("[MAIN]\r\nPIT=PIT37\r\n") << SetKind::PIT37 << u"bez nazwy (PIT-37)"_s;
        // The surname is there, but the kind decides which section and keys hold the name. Without
        // a kind it is not looked up, and the result ends in a blank.
        QTest::newRow("no kind") << QByteArray("[MAIN]\r\nVER=05\r\n[PIT37a]\r\nP9=X\r\n")
                                 << SetKind::None << u"bez nazwy "_s;
        QTest::newRow("unknown kind")
            << QByteArray("[MAIN]\r\nPIT=pit37\r\n") << SetKind::None << u"bez nazwy "_s;
        QTest::newRow("PIT-37 named")
            << QByteArray("[MAIN]\r\nPIT=PIT37\r\n[PIT37a]\r\nP9= Kowalski \r\nP10=Jan\r\n")
            << SetKind::PIT37 << u"Kowalski Jan (PIT-37)"_s;
        // Surname, first name and kind are joined by blanks, so a missing first name leaves two in
        // a row. The keys differ by kind: P6 here, P9 and P10 for PIT-36 and PIT-37, P7 and P8 for
        // PIT-36L.
        QTest::newRow("PIT-28 surname only")
            << QByteArray("[MAIN]\r\nPIT=PIT28\r\n[PIT28a]\r\nP6=Nowak\r\n") << SetKind::PIT28
            << u"Nowak  (PIT-28)"_s;
        QTest::newRow("PIT-36") << QByteArray(
                                       "[MAIN]\r\nPIT=PIT36\r\n[PIT36a]\r\nP9=Ząb\r\nP10=Ewa\r\n")
                                << SetKind::PIT36 << u"Ząb Ewa (PIT-36)"_s;
        QTest::newRow("PIT-36L") << QByteArray(
                                        "[MAIN]\r\nPIT=PIT36L\r\n[PIT36La]\r\nP7=Lis\r\nP8=Jan\r\n")
                                 << SetKind::PIT36L << u"Lis Jan (PIT-36L)"_s;
    }

    void setKindAndDisplayName()
    {
        QFETCH(QByteArray, file);
        QFETCH(SetKind, kind);
        QFETCH(QString, name);
        // The rows are written in UTF-8 but sets are stored in Windows-1250. Without the
        // conversion the ą in "Ząb" would be read as two wrong characters.
        writeBytes(m_path, TextCodec::toWindows1250(QString::fromUtf8(file)));
        QCOMPARE(SetKindOf(m_path), kind);
        QCOMPARE(SetDisplayName(m_path), name);
    }

    void setKindNames_data()
    {
        QTest::addColumn<SetKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("PIT28") << SetKind::PIT28 << u"PIT28"_s;
        QTest::newRow("PIT36") << SetKind::PIT36 << u"PIT36"_s;
        QTest::newRow("PIT36L") << SetKind::PIT36L << u"PIT36L"_s;
        QTest::newRow("PIT37") << SetKind::PIT37 << u"PIT37"_s;
    }

    // The name is what a set file stores, so it must read back as the same kind.
    void setKindNames()
    {
        QFETCH(SetKind, kind);
        QFETCH(QString, name);
        QCOMPARE(SetKindName(kind), name);
        QCOMPARE(SetKindFromName(name), kind);
        // Kind names are matched exactly, so neither lower case nor a trailing blank is forgiven,
        // although section and key names ignore both.
        QCOMPARE(SetKindFromName(name.toLower()), SetKind::None);
        QCOMPARE(SetKindFromName(name + u' '), SetKind::None);
    }

    void noSetKindHasNoName()
    {
        QVERIFY(SetKindName(SetKind::None).isEmpty());
        QCOMPARE(SetKindFromName(QString()), SetKind::None);
    }

    void versionText()
    {
        // The line break expected here is a line feed followed by a carriage return, the reverse
        // of the one in the files.
        QCOMPARE(VersionText(m_dir.path(), u"wersja.ini"_s),
                 u"brak nazwy programu\n\rz dnia brak danych"_s);
        writeBytes(m_dir.path() + u"/wersja.ini"_s,
                   "[WERSJA]\r\nWersja=Fiskalo 2004 QZ\r\nData=15.01.2005\r\n");
        QCOMPARE(VersionText(m_dir.path(), u"wersja.ini"_s),
                 u"Fiskalo 2004 QZ\n\rz dnia 15.01.2005"_s);
        QFile::remove(m_dir.path() + u"/wersja.ini"_s);
    }

    void createNewSet_data()
    {
        QTest::addColumn<SetKind>("kind");
        QTest::addColumn<TaxationMethod>("method");
        QTest::addColumn<QByteArray>("expected");
        // The method puts an X into one of three boxes, the second for a joint return; an empty
        // box holds two blanks. Without a method all three are written empty, and kinds without
        // boxes get no second section.
        QTest::newRow("PIT-36 joint") << SetKind::PIT36 << TaxationMethod::JointWithSpouse
                                      << QByteArray("[MAIN]\r\nPIT=PIT36\r\nVER=05\r\n[PIT36a]"
                                                    "\r\nP6a=[  ]\r\nP6b=[X]\r\nP6c=[  ]\r\n");
        QTest::newRow("PIT-37 no method") << SetKind::PIT37 << TaxationMethod::None
                                          << QByteArray("[MAIN]\r\nPIT=PIT37\r\nVER=05\r\n[PIT37a]"
                                                        "\r\nP6a=[  ]\r\nP6b=[  ]\r\nP6c=[  ]\r\n");
        QTest::newRow("PIT-28 has no method boxes")
            << SetKind::PIT28 << TaxationMethod::Individual
            << QByteArray("[MAIN]\r\nPIT=PIT28\r\nVER=05\r\n");
        QTest::newRow("PIT-36L has no method boxes")
            << SetKind::PIT36L << TaxationMethod::None
            << QByteArray("[MAIN]\r\nPIT=PIT36L\r\nVER=05\r\n");
    }

    void createNewSet()
    {
        QFETCH(SetKind, kind);
        QFETCH(TaxationMethod, method);
        QFETCH(QByteArray, expected);
        const QString name = CreateNewSet(program.SaveDir(), kind, method);
        // init() has removed 1.qz5, and the lowest free number is taken, so sets with higher
        // numbers would not matter here.
        QCOMPARE(name, u"1.qz5"_s);
        QCOMPARE(readBytes(program.SaveDir() + name), expected);
    }

    void deletedNumberIsReused()
    {
        QCOMPARE(CreateNewSet(program.SaveDir(), SetKind::PIT37, TaxationMethod::Individual),
                 u"1.qz5"_s);
        QCOMPARE(CreateNewSet(program.SaveDir(), SetKind::PIT37, TaxationMethod::Individual),
                 u"2.qz5"_s);
        QCOMPARE(CreateNewSet(program.SaveDir(), SetKind::PIT37, TaxationMethod::Individual),
                 u"3.qz5"_s);
        QFile::remove(program.SaveDir() + u"2.qz5"_s);
        QFile::remove(program.SaveDir() + u"1.qz5"_s);
        // Both 1 and 2 are free and the lower one is taken. The kind need not be that of the
        // deleted set. No copies were made of these sets, which would have held their numbers
        // back.
        QCOMPARE(CreateNewSet(program.SaveDir(), SetKind::PIT28, TaxationMethod::None), u"1.qz5"_s);
        QFile::remove(program.SaveDir() + u"3.qz5"_s);
    }

private:
    // Made once for the whole run and deleted with everything in it when the test object goes.
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(StorageTest)
#include "tst_storage.moc"

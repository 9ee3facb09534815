/*
 * Tests the updater from its small parts, the list file, path check, settings and archive
 * extraction, up to whole update runs against a local HTTP server. The init slot gives a test its
 * own program folder, a folder outside it, a server and a view that records what the user would
 * see. A run test writes the local list data041.dat, has serveUpdate offer the login reply, the
 * server's list and the files, and calls SendLogin. It then compares the result, the recorded
 * lines, the requests and what lies in the folder. The session is made on first use, so settings
 * are changed before that.
 */
#include "archivemaker.h"
#include "recordingview.h"
#include "testhttpserver.h"

#include "engine/storage/danelist.h"
#include "engine/storage/textcodec.h"
#include "updater/archiveextractor.h"
#include "updater/listfile.h"
#include "updater/safepath.h"
#include "updater/settings.h"
#include "updater/updatesession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/filesizelimit.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

using namespace Qt::StringLiterals;
using ArchiveMaker::Entry;
using Files = QMap<QString, QByteArray>;
using Response = TestHttpServer::Response;
// Lets lists of entries travel through the QVariant columns of the data tables.
Q_DECLARE_METATYPE(ArchiveMaker::Entry)

namespace {

// The init slot gives these to both the server and the settings; a test that changes one side gets
// status 401.
const QString User = u"klienci"_s;
const QString Password = u"tajne"_s;

// Lower-case hex, the form the list reader turns digests into; damagedArchive writes them in
// capitals to cover that step.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// One stored file, so its size is easy to work out: 7 signature, 13 main header, 32 plus the name,
// the data, and 7 for the end block.
QByteArray rarWith(const QByteArray &name, const QByteArray &data)
{
    return ArchiveMaker::rar4({{name, data, Entry::Kind::File}});
}

// A RAR whose first entry header no longer matches its CRC ("Header CRC error").
QByteArray damagedHeader(QByteArray archive)
{
    const qsizetype at =
        ArchiveMaker::rar4HeaderOffset(archive, 0) + 12; // inside the file CRC field
    // A XOR with a value other than 0 is sure to change the byte, and the 16-bit CRC in front of
    // the header is left as it was.
    archive[at] = static_cast<char>(archive.at(at) ^ 0x5A);
    return archive;
}

// While it lives, the calling thread cannot pass over file permissions, as the updater's user
// cannot: run as root, a test would never meet a folder it may not write into.
class WithoutPermissionOverride
{
public:
    WithoutPermissionOverride()
    {
        // Fills m_saved with the present capabilities, which both the lowering and the destructor
        // start from. If the call fails, nothing is lowered and there is nothing to give back.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // This version of the interface passes two 32-bit words; both capabilities dropped here
        // lie in the first.
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        // The bits leave the effective set but stay in the permitted one, and that is what lets
        // the destructor raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride &) = delete;
    WithoutPermissionOverride &operator=(const WithoutPermissionOverride &) = delete;

    // False when the privilege could not be given up (and the process held it).
    bool active() const
    {
        // Also true for an ordinary user, who did not hold the capability to begin with, so the
        // tests run the same with and without root.
        return m_lowered || (m_saved[0].effective & (1u << CAP_DAC_OVERRIDE)) == 0;
    }

private:
    // The 0 is the thread id and means the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_lowered = false;
};

// The first data byte of a zip archive's first entry.
qsizetype zipDataOffset(const QByteArray &archive)
{
    const auto word = [&](qsizetype at) {
        return static_cast<quint8>(archive.at(at)) | (static_cast<quint8>(archive.at(at + 1)) << 8);
    };
    // A zip starts with the first entry's local header: 30 fixed bytes, then the name and an extra
    // field, whose lengths stand at 26 and 28. For "_a.exe" without an extra field the data would
    // begin at 36.
    return 30 + word(26) + word(28);
}

// Tells whether the expected lines occur in this order, with other lines allowed between them. An
// empty expectation is met at once.
bool containsInOrder(const QStringList &lines, const QStringList &expected)
{
    qsizetype from = 0;
    for (const QString &line : expected) {
        from = lines.indexOf(line, from);
        if (from < 0)
            return false;
        // Moves past the line just found, so that a line expected twice must really be there
        // twice.
        ++from;
    }
    return true;
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and again for each row of its
// data table, so rows share no files, server or session.
class UpdaterTest : public QObject
{
    Q_OBJECT

private:
    // Holds the program folder, so that a name with one step up still lands inside the test's own
    // ground.
    std::unique_ptr<QTemporaryDir> m_parent;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The place nothing may be written to; several tests put a link to it in the program folder
    // and check that it stays empty.
    std::unique_ptr<QTemporaryDir> m_outside;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<RecordingView> m_view;
    // Empty until session() is first called.
    std::unique_ptr<UpdateSession> m_session;
    UpdaterSettings m_settings;

    QString path(const QString &name) const { return m_dir->path() + u'/' + name; }
    // Makes missing folders on the way, so "SAVE/1.qz5" can be written straight away. A QVERIFY
    // that fails here marks the test as failed but returns from this helper alone; the test
    // function goes on.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        // The marker keeps a missing file apart from an empty one and shows up in the message of a
        // failed comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // A reply as ParseServerReply reads it: some text, the marker KLV, one separator character,
    // the base address up to a bar and the folder up to the next. The address holds the server's
    // port, so this needs a server that is already listening.
    QString loginText() const
    {
        return u"zalogowano KLV:"_s + m_server->baseUrl() + u"|upd/|koniec"_s;
    }
    // Offers a whole update: the login reply, the server's list under the name data41.dat, and the
    // files in the same folder. A listed file that is left out of files gets status 404 unless the
    // test serves it by itself.
    void serveUpdate(const QByteArray &serverList, const Files &files)
    {
        m_server->serve("/login.php", loginText().toLatin1());
        m_server->serve("/upd/data41.dat", serverList);
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            m_server->serve("/upd/" + it.key().toUtf8(), it.value());
    }
    // Makes the session on the first call, with the settings as they are then. Later calls return
    // the same object with whatever its earlier run left in it, which secondRunInOneSession
    // depends on.
    UpdateSession &session()
    {
        if (!m_session)
            m_session = std::make_unique<UpdateSession>(m_dir->path(), m_settings, *m_view);
        return *m_session;
    }
    // Counts file downloads, repeated ones included. They are told apart by their user agent:
    // requestsOnTheWire shows KLV for the login, KLV2 for the list and KLV1 for the files.
    int fileRequests() const
    {
        int count = 0;
        for (const auto &request : m_server->requests())
            count += request.headers.value("user-agent") == "KLV1" ? 1 : 0;
        return count;
    }
    // Names what a finished run should have cleared away: staging folders, the fetched server list
    // data41.dat and archives. It looks at the top level of the program folder only. The local
    // list data041.dat is a different name and does not count.
    QStringList leftovers() const
    {
        QStringList names;
        // Hidden is needed for the staging names, which begin with a dot, and System for links
        // that lead nowhere and other special files.
        QDirIterator it(m_dir->path(),
                        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.startsWith(u".odnowik") || name == u"data41.dat" || name.endsWith(u".rar") ||
                name.endsWith(u".zip"))
                names.append(name);
        }
        return names;
    }

private Q_SLOTS:
    void init()
    {
        // The program folder sits in a folder of the test's own, so that the "../x" a hostile
        // name aims at is never a file someone else left in the shared temporary folder.
        m_parent = std::make_unique<QTemporaryDir>();
        QVERIFY(m_parent->isValid());
        m_dir = std::make_unique<QTemporaryDir>(m_parent->path() + u"/program-XXXXXX"_s);
        m_outside = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid() && m_outside->isValid());
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->listen());
        m_server->setCredentials(User, Password);
        m_view = std::make_unique<RecordingView>();
        m_settings = UpdaterSettings();
        // Given without a scheme on purpose of the setting's format: settingsFile shows that http
        // is put in front. The port is known once the server listens, hence the order here.
        m_settings.scriptUrl = u"127.0.0.1:%1/login.php"_s.arg(m_server->port());
        m_settings.userName = User;
        m_settings.password = Password;
    }

    void cleanup()
    {
        // The session goes first because it was given a reference to the view and talks to the
        // server. The program folder goes before the parent folder that contains it.
        m_session.reset();
        m_server.reset();
        m_view.reset();
        m_outside.reset();
        m_dir.reset();
        m_parent.reset();
    }

    // Fields are counted from 1. A number past the last field gives an empty string, just as an
    // empty field does, and the last field needs no separator behind it.
    void listField_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("field");
        QTest::newRow("first") << u"a.exe;6;X;a.rar"_s << 1 << u"a.exe"_s;
        QTest::newRow("last included") << u"a.exe;6;X;a.rar"_s << 4 << u"a.rar"_s;
        QTest::newRow("empty middle") << u"a.exe;6;;a.rar"_s << 3 << QString();
        QTest::newRow("beyond the end") << u"a.exe;6"_s << 3 << QString();
        QTest::newRow("no separator") << u"a.exe"_s << 1 << u"a.exe"_s;
    }
    void listField()
    {
        QFETCH(QString, line);
        QFETCH(int, k);
        QFETCH(QString, field);
        QCOMPARE(ListField(line, k), field);
    }

    // Text that is not a whole number gives -1, while a negative number keeps its value. Two
    // unreadable versions are therefore equal, which is why updateRun expects no download for
    // versions x and y.
    void listVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::newRow("number") << u"17"_s << 17;
        QTest::newRow("blanks") << u" 6 "_s << 6;
        QTest::newRow("negative") << u"-3"_s << -3;
        QTest::newRow("word") << u"x"_s << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("decimal") << u"1.5"_s << -1;
    }
    void listVersion()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        QCOMPARE(ListVersion(text), version);
    }

    // Fixes how the list grows: current() appends an entry when there is no current one and
    // otherwise returns the same entry again. After forgetCurrent() the next call appends a second
    // one and leaves the first in its place.
    void daneList()
    {
        TDaneList list;
        QCOMPARE(list.at(0), nullptr);
        TZbiorInfo *first = list.current();
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.current(), first);
        list.forgetCurrent();
        TZbiorInfo *second = list.current();
        QVERIFY(second != first);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.at(0), first);
        QCOMPARE(list.at(1), second);
        // An index outside the list gives a null pointer on either side.
        QCOMPARE(list.at(2), nullptr);
        QCOMPARE(list.at(-1), nullptr);
        list.clear();
        QCOMPARE(list.count(), 0);
        // After clear() there is no current entry either, so this call must append a fresh one and
        // not hand back the old pointer.
        QVERIFY(list.current() != nullptr);
        QCOMPARE(list.count(), 1);
    }

    // Reads a list with the irregularities the reader accepts: a blank line, a line ending in a
    // bare newline and a last line without an ending. The fields are name, version, mark, archive
    // and digest. Of the mark "Pxx" the first letter stays, and the digest is lowered.
    void readAndWriteList()
    {
        write(u"data41.dat"_s,
              TextCodec::toWindows1250(u"łódź.exe;6;Pxx;łódź.rar\r\n\r\nb.dll;x;;;ABCDEF\nc;1"_s));
        TIOFile list(path(u"data41.dat"_s));
        QVERIFY(list.ReadList());
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.at(0)->fileName, u"łódź.exe"_s);
        QCOMPARE(list.at(0)->version, u"6"_s);
        QCOMPARE(list.at(0)->mark, QChar(u'P'));
        QCOMPARE(list.at(0)->archiveName, u"łódź.rar"_s);
        QCOMPARE(list.at(1)->mark, QChar());
        QCOMPARE(list.at(1)->sha256, u"abcdef"_s);
        QCOMPARE(list.at(2)->fileName, u"c"_s);

        // Written under another name to compare the output: just name and version go out, with
        // CRLF endings, so mark, archive and digest are gone after a save.
        list.setPath(path(u"data041.dat"_s));
        QVERIFY(list.WriteList());
        QCOMPARE(read(u"data041.dat"_s),
                 TextCodec::toWindows1250(u"łódź.exe;6\r\nb.dll;x\r\nc;1\r\n"_s));

        // A missing list is not an error: reading succeeds, and the entry appended beforehand is
        // dropped, so the count is 0 and not 1.
        TIOFile missing(path(u"none.dat"_s));
        missing.append();
        QVERIFY(missing.ReadList());
        QCOMPARE(missing.count(), 0);
    }

    // Both kinds of slash separate folders, so "..\x" is refused like "../x" while
    // "help\pomoc.hlp" passes. A link is refused as the last part of a name as well as on the way,
    // since writing to it could end up elsewhere.
    void safePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << u"a.exe"_s << true;
        QTest::newRow("subfolder") << u"help\\pomoc.hlp"_s << true;
        QTest::newRow("parent") << u"../x"_s << false;
        QTest::newRow("parent inside") << u"sub/../../x"_s << false;
        QTest::newRow("windows parent") << u"..\\x"_s << false;
        QTest::newRow("absolute") << u"/tmp/x"_s << false;
        QTest::newRow("drive") << u"C:\\x"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("through a link") << u"link/x"_s << false;
        QTest::newRow("the link itself") << u"link"_s << false;
    }
    void safePath()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // The link the last two rows speak of, made for each row because the folder is new each
        // time. It leads to a folder that exists, so those names are not refused for want of a
        // target.
        QVERIFY(QFile::link(m_outside->path(), path(u"link"_s)));
        const std::optional<QString> inside = SafePath::inside(m_dir->path(), name);
        QCOMPARE(inside.has_value(), accepted);
        // The slash at the end of the prefix matters: without it a neighbouring folder whose name
        // merely begins like the program folder's would pass too.
        if (inside)
            QVERIFY(inside->startsWith(QDir(m_dir->path()).absolutePath() + u'/'));
    }

    // An address without a scheme gets http, one with https keeps it, and other schemes give an
    // empty address: neither ftp nor file passes.
    void settingsFile()
    {
        write(u"odnowik.ini"_s,
              "[Odnowik]\r\nScriptUrl=upd.example.com/"
              "skrypt.php\r\nUser=klienci\r\nPassword=tajne\r\n"
              "WebSite=https://www.example.com\r\nMaxRedownloads=5\r\n");
        const UpdaterSettings settings = UpdaterSettings::load(m_dir->path() + u'/');
        QCOMPARE(settings.scriptAddress(), QUrl(u"http://upd.example.com/skrypt.php"_s));
        QCOMPARE(settings.webSiteAddress(), QUrl(u"https://www.example.com"_s));
        QCOMPARE(settings.userName, u"klienci"_s);
        QCOMPARE(settings.password, u"tajne"_s);
        QCOMPARE(settings.maxRedownloads, 5);
        QCOMPARE(WebAddress(u"ftp://example.com/y"_s), QUrl());
        QCOMPARE(WebAddress(u"file:///etc/passwd"_s), QUrl());
    }

    // A row gives the error codes in their order, the number of extracted signals, and files with
    // their bytes. Empty bytes mean that the file must not exist afterwards, which is how rows
    // state that a failed archive places nothing.
    void rarExtraction_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QList<int>>("errors");
        QTest::addColumn<Files>("written");
        QTest::addColumn<int>("extractEvents");

        // Entry 0 is a file, entry 1 a folder and entry 2 a file inside it. The folder has its own
        // extracted signal, so a good run sends 3. Rows below that damage this archive address
        // entries by these numbers.
        const QByteArray good = ArchiveMaker::rar4({{"_a.exe", "nowy a", Entry::Kind::File},
                                                    {"pomoc", {}, Entry::Kind::Folder},
                                                    {"pomoc/_b.hlp", "nowy b", Entry::Kind::File}});
        QTest::newRow("rar 4") << good << true << QList<int>{}
                               << Files{{u"_a.exe"_s, "nowy a"}, {u"pomoc/_b.hlp"_s, "nowy b"}}
                               << 3;
        QTest::newRow("zip") << ArchiveMaker::zip({{"_a.exe", "z zipa", Entry::Kind::File}}) << true
                             << QList<int>{} << Files{{u"_a.exe"_s, "z zipa"}} << 1;
        // The reader gives up at the first header, so no entry is extracted and no signal sent.
        QTest::newRow("header crc") << damagedHeader(good) << false << QList<int>{TRAR::BadData}
                                    << Files{{u"_a.exe"_s, {}}} << 0;
        // The second file has 4000 bytes. Cutting 1000 off the end removes the 7 bytes of the end
        // block and 993 of that file's data.
        const QByteArray twoFiles =
            ArchiveMaker::rar4({{"_a.exe", "pierwszy", Entry::Kind::File},
                                {"_b.exe", QByteArray(4000, 'b'), Entry::Kind::File}});
        // The second entry's data ends early, and with it the archive.
        QTest::newRow("truncated") << twoFiles.left(twoFiles.size() - 1000) << false
                                   << QList<int>{TRAR::BadData, TRAR::BadData}
                                   << Files{{u"_a.exe"_s, {}}, {u"_b.exe"_s, {}}} << 2;
        // The second entry needs a folder where the first left a file; the third still goes on.
        QTest::newRow("cannot create")
            << ArchiveMaker::rar4({{"_a", "plik", Entry::Kind::File},
                                   {"_a/b", "pod plikiem", Entry::Kind::File},
                                   {"_c", "trzeci", Entry::Kind::File}})
            << false << QList<int>{TRAR::CreateFailed} << Files{{u"_a"_s, {}}, {u"_c"_s, {}}} << 3;
        QTest::newRow("empty file")
            << QByteArray() << false << QList<int>{TRAR::UnknownFormat} << Files{} << 0;
        QTest::newRow("not an archive") << QByteArray("to nie jest archiwum") << false
                                        << QList<int>{TRAR::UnknownFormat} << Files{} << 0;
        // One step up from the target folder: the name is refused before anything is extracted.
        QTest::newRow("parent entry")
            << rarWith("../_x", "zły") << false << QList<int>{TRAR::UnsafeEntry} << Files{} << 0;
        QTest::newRow("rar 5") << ArchiveMaker::rar5({{"_a.exe", "z rar 5", Entry::Kind::File}})
                               << true << QList<int>{} << Files{{u"_a.exe"_s, "z rar 5"}} << 1;
        // The first file is extracted and gives the one signal; the hard link after it is refused,
        // and with it the whole archive, so neither name appears in the folder.
        QTest::newRow("rar 5 hard link")
            << ArchiveMaker::rar5({{"_a.exe", "pierwszy", Entry::Kind::File},
                                   {"_b.exe", "_a.exe", Entry::Kind::Hardlink}})
            << false << QList<int>{TRAR::UnsafeEntry} << Files{{u"_a.exe"_s, {}}, {u"_b.exe"_s, {}}}
            << 1;
        // The data no longer matches the CRC in its header, whatever the format checks itself.
        QTest::newRow("rar 4 data byte")
            << ArchiveMaker::flipped(good, ArchiveMaker::rar4DataOffset(good, 0)) << false
            << QList<int>{TRAR::BadData} << Files{{u"_a.exe"_s, {}}, {u"pomoc/_b.hlp"_s, {}}} << 3;
        QTest::newRow("rar 4 wrong crc")
            << ArchiveMaker::rar4({{"_a.exe", "nowy a", Entry::Kind::File, false, true}}) << false
            << QList<int>{TRAR::BadData} << Files{{u"_a.exe"_s, {}}} << 1;
        // Index 2 because the folder is entry 1. The fourth byte of "nowy b" changes, while the
        // header and the entries before it stay valid.
        QTest::newRow("rar 4 bad second entry")
            << ArchiveMaker::flipped(good, ArchiveMaker::rar4DataOffset(good, 2) + 3) << false
            << QList<int>{TRAR::BadData} << Files{{u"_a.exe"_s, {}}, {u"pomoc/_b.hlp"_s, {}}} << 3;
        // Just the flag in the header is set; the data behind it is plain and matches its CRC, so
        // the flag alone must bring the error.
        QTest::newRow("rar 4 encrypted entry")
            << ArchiveMaker::rar4({{"_a.exe", "nowy a", Entry::Kind::File, true}}) << false
            << QList<int>{TRAR::BadData} << Files{{u"_a.exe"_s, {}}} << 1;
        const QByteArray good5 = ArchiveMaker::rar5(
            {{"_a.exe", "z rar 5", Entry::Kind::File}, {"_b.exe", "drugi", Entry::Kind::File}});
        QTest::newRow("rar 5 data byte")
            << ArchiveMaker::flipped(good5, ArchiveMaker::rar5DataOffset(good5, 1)) << false
            << QList<int>{TRAR::BadData} << Files{{u"_a.exe"_s, {}}, {u"_b.exe"_s, {}}} << 2;
        QTest::newRow("rar 5 wrong crc")
            << ArchiveMaker::rar5({{"_a.exe", "z rar 5", Entry::Kind::File, false, true}}) << false
            << QList<int>{TRAR::BadData} << Files{{u"_a.exe"_s, {}}} << 1;
        // The damaged byte below is the second one of the entry's data, behind its name and extra
        // field, so the local header stays as written.
        const QByteArray goodZip =
            ArchiveMaker::zip({{"_a.exe", QByteArray(3000, 'z'), Entry::Kind::File}});
        QTest::newRow("zip data byte")
            << ArchiveMaker::flipped(goodZip, zipDataOffset(goodZip) + 1) << false
            << QList<int>{TRAR::BadData} << Files{{u"_a.exe"_s, {}}} << 1;
        QTest::newRow("fifo entry")
            << ArchiveMaker::rar4({{"_a.exe", {}, Entry::Kind::Fifo}}) << false
            << QList<int>{TRAR::UnsafeEntry} << Files{{u"_a.exe"_s, {}}} << 0;
        // The link's target is a file that exists outside the folder. The check in rarExtraction
        // looks for the link itself, not for what it leads to.
        QTest::newRow("symlink entry")
            << ArchiveMaker::rar4({{"_a.exe", "/etc/passwd", Entry::Kind::Symlink}}) << false
            << QList<int>{TRAR::UnsafeEntry} << Files{{u"_a.exe"_s, {}}} << 0;
        // An entry given twice is placed once, with its last copy.
        QTest::newRow("repeated entry")
            << ArchiveMaker::zip({{"pomoc/_b.hlp", "nowy b", Entry::Kind::File},
                                  {"_a.exe", "pierwszy", Entry::Kind::File},
                                  {"_a.exe", "drugi", Entry::Kind::File}})
            << true << QList<int>{} << Files{{u"pomoc/_b.hlp"_s, "nowy b"}, {u"_a.exe"_s, "drugi"}}
            << 3;
        // One name both a file and a folder: nothing of the archive is placed.
        QTest::newRow("file and folder of one name")
            << ArchiveMaker::zip({{"pomoc/_b.hlp", "nowy b", Entry::Kind::File},
                                  {"_q", "plik", Entry::Kind::File},
                                  {"_q", {}, Entry::Kind::Folder}})
            << false << QList<int>{TRAR::UnsafeEntry}
            << Files{{u"pomoc/_b.hlp"_s, {}}, {u"pomoc"_s, {}}, {u"_q"_s, {}}} << 3;
    }
    void rarExtraction()
    {
        QFETCH(QByteArray, archive);
        QFETCH(bool, result);
        QFETCH(QList<int>, errors);
        QFETCH(Files, written);
        QFETCH(int, extractEvents);

        // The archive lies in the folder it is extracted to, as a downloaded one does, so its own
        // name is what leftovers() reports at the end.
        write(u"a.rar"_s, archive);
        TRAR rar;
        QVERIFY(rar.loaded());
        // The spies must be connected before the extraction, since the signals are sent while
        // ExtractArchive runs.
        QSignalSpy errorSpy(&rar, &TRAR::error);
        QSignalSpy extractedSpy(&rar, &TRAR::extracted);
        rar.archiveName = path(u"a.rar"_s);
        rar.targetFolder = m_dir->path();
        QCOMPARE(rar.ExtractArchive(), result);
        QList<int> codes;
        for (const QList<QVariant> &signal : std::as_const(errorSpy))
            codes.append(signal.at(0).toInt());
        QCOMPARE(codes, errors);
        QCOMPARE(extractedSpy.size(), extractEvents);
        // exists() follows links and says no for one that leads nowhere, so a link left behind has
        // to be asked for separately.
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            if (it.value().isEmpty())
                QVERIFY2(!QFileInfo::exists(path(it.key())) &&
                             !QFileInfo(path(it.key())).isSymLink(),
                         qPrintable(it.key()));
            else
                QCOMPARE(read(it.key()), it.value());
        }
        // Extraction leaves the archive itself alone, and no staging folder stays, whether it went
        // well or not.
        QCOMPARE(leftovers(), QStringList{u"a.rar"_s});
    }

    // Archives the fuzz target found trouble with: whatever the extraction ends in, no staging
    // folder stays behind, and a failed one places nothing.
    void fuzzRegressions_data()
    {
        QTest::addColumn<QString>("file");
        const QDir folder(QStringLiteral(FISKALO_SOURCE_DIR "/tests/updater/regressions"));
        const QStringList names = folder.entryList(QDir::Files);
        // An empty folder or a wrong path would otherwise leave the test without rows.
        QVERIFY(!names.isEmpty());
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << folder.filePath(name);
    }
    void fuzzRegressions()
    {
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        // A folder of its own for the output, with the archive kept outside it: after a failure
        // the folder can then be required to be completely empty.
        const QString target = path(u"target"_s);
        QVERIFY(QDir().mkpath(target));
        write(u"a.rar"_s, input.readAll());
        TRAR rar;
        rar.archiveName = path(u"a.rar"_s);
        rar.targetFolder = target;
        const bool extracted = rar.ExtractArchive();
        const QStringList left = QDir(target).entryList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : left)
            QVERIFY2(!name.startsWith(u".odnowik"), qPrintable(name));
        if (!extracted)
            QVERIFY2(left.isEmpty(), qPrintable(left.join(u", ")));
    }

    // Sizes are in steps of 1 << 20, one MiB. An entry of 3 passes a limit of 4 but not of 2.
    // Three such entries make 9, above a total of 8, and the third is the one that crosses it; two
    // make 6 and pass. The RAR row shows that the limit holds for stored data too, 3000 bytes
    // against 2000.
    void archiveSizeLimits_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<qint64>("maxEntry");
        QTest::addColumn<qint64>("maxTotal");
        QTest::addColumn<QString>("largeName");
        QTest::newRow("one entry above its limit")
            << ArchiveMaker::zipOfZeros({"_a.exe"}, 3 << 20) << qint64(2 << 20) << qint64(8 << 20)
            << u"_a.exe"_s;
        QTest::newRow("entries together above the total")
            << ArchiveMaker::zipOfZeros({"_a.exe", "_b.exe", "_c.exe"}, 3 << 20) << qint64(4 << 20)
            << qint64(8 << 20) << u"_c.exe"_s;
        QTest::newRow("rar entry above its limit") << rarWith("_a.exe", QByteArray(3000, 'r'))
                                                   << qint64(2000) << qint64(8000) << u"_a.exe"_s;
        QTest::newRow("within both limits")
            << ArchiveMaker::zipOfZeros({"_a.exe", "_b.exe"}, 3 << 20) << qint64(4 << 20)
            << qint64(8 << 20) << QString();
    }
    void archiveSizeLimits()
    {
        QFETCH(QByteArray, archive);
        QFETCH(qint64, maxEntry);
        QFETCH(qint64, maxTotal);
        QFETCH(QString, largeName);
        write(u"a.rar"_s, archive);
        TRAR rar;
        QSignalSpy largeSpy(&rar, &TRAR::tooLarge);
        rar.archiveName = path(u"a.rar"_s);
        rar.targetFolder = m_dir->path();
        rar.maxEntryBytes = maxEntry;
        rar.maxTotalBytes = maxTotal;
        // A row without a large name is the one expected to succeed.
        QCOMPARE(rar.ExtractArchive(), largeName.isEmpty());
        if (largeName.isEmpty()) {
            QCOMPARE(largeSpy.size(), 0);
            QCOMPARE(QFileInfo(path(u"_b.exe"_s)).size(), qint64(3 << 20));
        } else {
            // One signal, with the name of the entry that went over. In the row with three entries
            // _a.exe was within its limit, yet it is not placed either.
            QCOMPARE(largeSpy.size(), 1);
            QCOMPARE(largeSpy.at(0).at(0).toString(), largeName);
            QVERIFY(!QFileInfo::exists(path(u"_a.exe"_s)));
        }
        QCOMPARE(leftovers(), QStringList{u"a.rar"_s});
    }

    void zipBombIsRefused()
    {
        // 1 GiB of zeros in about a megabyte, under the program's own limits.
        const QByteArray bomb = ArchiveMaker::zipOfZeros({"_a.exe"}, qint64(1) << 30);
        // Secures what the test rests on: the download is small, so it is the unpacked size that
        // brings the refusal.
        QVERIFY(bomb.size() < (8 << 20));
        write(u"data041.dat"_s, "a.exe;5\r\n");
        write(u"a.exe"_s, "stary");
        // The field between version and archive is the mark, left empty here; the archive holds
        // the file under its name with an underscore in front.
        serveUpdate("a.exe;6;;a.zip\r\n", {{u"a.zip"_s, bomb}});
        QCOMPARE(session().SendLogin(false), UpdateSession::End::Failed);
        QVERIFY2(m_view->lines.contains(u"Plik _a.exe w archiwum a.zip jest za duży"_s),
                 qPrintable(m_view->lines.join(u" | ")));
        // The same bytes would come again: no second download.
        QCOMPARE(fileRequests(), 1);
        QCOMPARE(read(u"a.exe"_s), QByteArray("stary"));
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;5\r\n"));
        QCOMPARE(leftovers(), QStringList());
    }

    void tricklingServerMeetsTheTimeLimit()
    {
        // A byte every 300 ms never trips the inactivity wait; the limit on the whole transfer
        // ends it.
        write(u"data041.dat"_s, "a.exe;5\r\n");
        write(u"a.exe"_s, "stary");
        serveUpdate("a.exe;6\r\n", {});
        // 60 bytes in 60 parts, 300 ms apart, would take 18 seconds. The limit of 2 seconds below
        // falls after about six of them, with data still coming in.
        m_server->serve("/upd/a.exe",
                        Response{200, QByteArray(60, 't'), Response::Mode::Trickle, 60, 300});
        m_settings.fileTimeLimitSeconds = 2;
        QCOMPARE(session().SendLogin(false), UpdateSession::End::Failed);
        // The first line names the reason and the next check asks for the general one about the
        // connection, so the user gets both.
        QVERIFY2(m_view->lines.contains(u"Pobieranie pliku a.exe trwa zbyt długo"_s),
                 qPrintable(m_view->lines.join(u" | ")));
        QVERIFY(m_view->lines.contains(u"Brak połączenia z serwerem"_s));
        QCOMPARE(read(u"a.exe"_s), QByteArray("stary"));
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;5\r\n"));
        QCOMPARE(leftovers(), QStringList());
    }

    void repeatedRarEntryIsNamed()
    {
        write(u"data041.dat"_s, "a.exe;5\r\n");
        write(u"a.exe"_s, "stary");
        const QByteArray archive = ArchiveMaker::rar4(
            {{"_a.exe", "pierwszy", Entry::Kind::File}, {"_a.exe", "drugi", Entry::Kind::File}});
        serveUpdate("a.exe;6;;a.rar\r\n", {{u"a.rar"_s, archive}});
        // How the run ends is left open here. What is fixed is the wording of a refusal, if there
        // is one: it names the entry as the archive does, not a path in the staging folder.
        session().SendLogin(false);
        const QStringList refusals = m_view->lines.filter(u"Niedozwolona nazwa pliku"_s);
        for (const QString &line : refusals)
            QVERIFY2(line == u"Niedozwolona nazwa pliku w archiwum a.rar: _a.exe"_s,
                     qPrintable(line));
        QVERIFY(m_view->lines.contains(u"Koniec"_s));
        QCOMPARE(leftovers(), QStringList());
    }

    // A missing archive name and a missing archive file are different errors. The second call uses
    // the same object, so its error is at index 1, and a failed extraction must not keep the
    // object from being used again.
    void rarWithoutName()
    {
        TRAR rar;
        QSignalSpy errorSpy(&rar, &TRAR::error);
        QVERIFY(!rar.ExtractArchive());
        QCOMPARE(errorSpy.size(), 1);
        QCOMPARE(errorSpy.at(0).at(0).toInt(), int(TRAR::NoArchiveName));
        rar.archiveName = path(u"brak.rar"_s);
        QVERIFY(!rar.ExtractArchive());
        QCOMPARE(errorSpy.at(1).at(0).toInt(), int(TRAR::OpenFailed));
    }

    void rarRefusedEntryPlacesNothing()
    {
        // The second entry would pass through a link in the target folder: the whole archive is
        // refused and not even the first, harmless entry reaches the folder.
        QVERIFY(QFile::link(m_outside->path(), path(u"LINK"_s)));
        write(u"a.rar"_s,
              ArchiveMaker::rar4(
                  {{"_a.exe", "a", Entry::Kind::File}, {"LINK/_x", "zły", Entry::Kind::File}}));
        TRAR rar;
        QSignalSpy errorSpy(&rar, &TRAR::error);
        // The refused signal carries the entry's name and the error signal the code; a refusal
        // sends both, once each.
        QSignalSpy refusedSpy(&rar, &TRAR::refused);
        rar.archiveName = path(u"a.rar"_s);
        rar.targetFolder = m_dir->path();
        QVERIFY(!rar.ExtractArchive());
        QCOMPARE(refusedSpy.size(), 1);
        QCOMPARE(refusedSpy.at(0).at(0).toString(), u"LINK/_x"_s);
        QCOMPARE(errorSpy.size(), 1);
        QCOMPARE(errorSpy.at(0).at(0).toInt(), int(TRAR::UnsafeEntry));
        QVERIFY(!QFileInfo::exists(path(u"_a.exe"_s)));
        // The link leads here, so a file written through it would show up in this listing.
        QCOMPARE(QDir(m_outside->path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(leftovers(), QStringList{u"a.rar"_s});
    }

    void failedPlacementPutsEverythingBack()
    {
        // The last copy meets a file where its folder should be: the copies placed before it
        // leave again, with the folder made for them, and the stale copy they replaced returns.
        write(u"_b.exe"_s, "stary");
        write(u"rzecz"_s, "plik");
        // Within the archive the names agree with each other; the clash is with the file rzecz
        // already in the folder. The entry that meets it stands last, so there is something placed
        // to take back.
        write(u"a.rar"_s,
              ArchiveMaker::zip({{"pomoc", {}, Entry::Kind::Folder},
                                 {"pomoc/_b.hlp", "nowy b", Entry::Kind::File},
                                 {"_b.exe", "nowy", Entry::Kind::File},
                                 {"rzecz/_c.exe", "nowy c", Entry::Kind::File}}));
        TRAR rar;
        QSignalSpy errorSpy(&rar, &TRAR::error);
        rar.archiveName = path(u"a.rar"_s);
        rar.targetFolder = m_dir->path();
        QVERIFY(!rar.ExtractArchive());
        QCOMPARE(errorSpy.size(), 1);
        // The one error is about creating, not about bad data: the archive itself reads well.
        QCOMPARE(errorSpy.at(0).at(0).toInt(), int(TRAR::CreateFailed));
        QCOMPARE(read(u"_b.exe"_s), QByteArray("stary"));
        QCOMPARE(read(u"rzecz"_s), QByteArray("plik"));
        QStringList left =
            QDir(m_dir->path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Sorted so that the order does not depend on the listing. The three names are those the
        // test began with: the folder pomoc is gone as well.
        left.sort();
        QCOMPARE(left, QStringList({u"_b.exe"_s, u"a.rar"_s, u"rzecz"_s}));
    }

    void readOnlyFolderEntry_data()
    {
        QTest::addColumn<QByteArray>("archive");
        // 0555 and 0500 both lack the owner's write bit. The first folder gets a file after its
        // own entry; the second stays empty and tests the removal of the staging copy.
        const QList<Entry> entries = {{"pomoc", {}, Entry::Kind::Folder, false, false, 0555},
                                      {"pomoc/_b.hlp", "nowy b", Entry::Kind::File},
                                      {"zamknięty", {}, Entry::Kind::Folder, false, false, 0500}};
        QTest::newRow("zip") << ArchiveMaker::zip(entries);
        QTest::newRow("rar 4") << ArchiveMaker::rar4(entries);
    }
    void readOnlyFolderEntry()
    {
        // A folder entry the archive marks read-only still lets its files be placed, and the
        // staging folder goes afterwards, for a user who cannot override permissions.
        QFETCH(QByteArray, archive);
        write(u"a.rar"_s, archive);
        TRAR rar;
        QSignalSpy errorSpy(&rar, &TRAR::error);
        rar.archiveName = path(u"a.rar"_s);
        rar.targetFolder = m_dir->path();
        bool extracted = false;
        {
            // Lives just for the extraction: the checks below and the removal of the test folder
            // run with the full rights again. Without it root would write into the read-only
            // folder and the test would show nothing.
            WithoutPermissionOverride user;
            QVERIFY(user.active());
            extracted = rar.ExtractArchive();
        }
        QCOMPARE(errorSpy.size(), 0);
        QVERIFY(extracted);
        QCOMPARE(read(u"pomoc/_b.hlp"_s), QByteArray("nowy b"));
        QVERIFY(QFileInfo(path(u"zamknięty"_s)).isDir());
        QCOMPARE(leftovers(), QStringList{u"a.rar"_s});
    }

    void rarStopRequest()
    {
        // A stop asked for after the first file ends the extraction there, without an error:
        // what was extracted stays, the rest is not touched.
        write(u"a.rar"_s,
              ArchiveMaker::rar4(
                  {{"_a.exe", "a", Entry::Kind::File}, {"_b.exe", "b", Entry::Kind::File}}));
        TRAR rar;
        QSignalSpy errorSpy(&rar, &TRAR::error);
        QSignalSpy extractedSpy(&rar, &TRAR::extracted);
        // Runs inside ExtractArchive, right after the first file was reported, so the request is
        // in place before the second entry.
        connect(&rar, &TRAR::extracted, this, [&rar] { rar.stopRequest = true; });
        rar.archiveName = path(u"a.rar"_s);
        rar.targetFolder = m_dir->path();
        QVERIFY(rar.ExtractArchive());
        // The request is used up by the extraction it ended; the object can extract again without
        // the flag being cleared by the caller.
        QVERIFY(!rar.stopRequest);
        QCOMPARE(errorSpy.size(), 0);
        QCOMPARE(extractedSpy.size(), 1);
        QCOMPARE(read(u"_a.exe"_s), QByteArray("a"));
        QVERIFY(!QFileInfo::exists(path(u"_b.exe"_s)));
        QCOMPARE(leftovers(), QStringList{u"a.rar"_s});
    }

    void extractionLeavesTheWorkingFolderAlone()
    {
        // The process's working folder is the caller's before, during and after an extraction:
        // relative paths the rest of the program holds keep meaning the same place.
        write(u"a.rar"_s,
              ArchiveMaker::rar4(
                  {{"_a.exe", "a", Entry::Kind::File}, {"sub/_b.exe", "b", Entry::Kind::File}}));
        const QString before = QDir::currentPath();
        QStringList during;
        TRAR rar;
        // Takes the folder's path at each extracted signal, so a change that is undone before the
        // return would still be seen. Two files give two samples.
        connect(&rar, &TRAR::extracted, this, [&during] { during << QDir::currentPath(); });
        rar.archiveName = path(u"a.rar"_s);
        rar.targetFolder = m_dir->path();
        QVERIFY(rar.ExtractArchive());
        QCOMPARE(during, QStringList({before, before}));
        QCOMPARE(QDir::currentPath(), before);
        QCOMPARE(read(u"_a.exe"_s), QByteArray("a"));
        QCOMPARE(read(u"sub/_b.exe"_s), QByteArray("b"));
    }

    // With names in filesToExtract the other entries are passed over: no file, no signal and no
    // error. The one signal carries the entry's name and true.
    void rarSelectedFiles()
    {
        write(u"a.rar"_s,
              ArchiveMaker::rar4(
                  {{"_a.exe", "a", Entry::Kind::File}, {"_b.exe", "b", Entry::Kind::File}}));
        TRAR rar;
        QSignalSpy extractedSpy(&rar, &TRAR::extracted);
        rar.archiveName = path(u"a.rar"_s);
        rar.targetFolder = m_dir->path();
        rar.filesToExtract = {u"_b.exe"_s};
        QVERIFY(rar.ExtractArchive());
        QCOMPARE(extractedSpy.size(), 1);
        QCOMPARE(extractedSpy.at(0).at(0).toString(), u"_b.exe"_s);
        QVERIFY(extractedSpy.at(0).at(1).toBool());
        QVERIFY(!QFileInfo::exists(path(u"_a.exe"_s)));
        QCOMPARE(read(u"_b.exe"_s), QByteArray("b"));
    }

    // A row tells one run: the local list (empty for none), the server's list, the files on offer,
    // the number of downloads, lines expected in this order with others between, the final title,
    // the local list afterwards, and files with their bytes, where empty bytes mean that the file
    // must be gone. The file a.exe holds "stary" at the start of each row.
    void updateRun_data()
    {
        QTest::addColumn<QByteArray>("local");
        QTest::addColumn<QByteArray>("serverList");
        QTest::addColumn<Files>("served");
        QTest::addColumn<int>("downloads");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("localAfter");
        QTest::addColumn<Files>("filesAfter");

        QTest::newRow("same version")
            << QByteArray("a.exe;5\r\n") << QByteArray("a.exe;5\r\n") << Files{} << 0
            << QStringList{u"Autoryzacja..."_s, u"Pobieranie danych ..."_s,
                           u"Program nie wymaga aktualizacji"_s, u"Koniec"_s}
            << u"Aktualizacja zakończona."_s << QByteArray("a.exe;5\r\n")
            << Files{{u"a.exe"_s, "stary"}};
        // The archive holds _a.exe, which becomes a.exe once installed. Neither the copy with the
        // underscore nor the archive may remain, and the local list takes over version 6.
        QTest::newRow("newer archive")
            << QByteArray("a.exe;5\r\n") << QByteArray("a.exe;6;;a.rar\r\n")
            << Files{{u"a.rar"_s, rarWith("_a.exe", "nowy")}} << 1
            << QStringList{u"Liczba plików do pobrania: 1"_s,
                           u"Pobieram : 1/1 ..."_s,
                           u"Sprawdzanie plików ..."_s,
                           u"Aktualizacja ..."_s,
                           u"Aktualizacja przebiegła prawidłowo"_s,
                           u"Koniec"_s}
            << u"Aktualizacja zakończona."_s << QByteArray("a.exe;6\r\n")
            << Files{{u"a.exe"_s, "nowy"}, {u"_a.exe"_s, {}}, {u"a.rar"_s, {}}};
        QTest::newRow("zip archive")
            << QByteArray("a.exe;5\r\n") << QByteArray("a.exe;6;;a.zip\r\n")
            << Files{{u"a.zip"_s, ArchiveMaker::zip({{"_a.exe", "z zipa", Entry::Kind::File}})}}
            << 1 << QStringList{u"Aktualizacja przebiegła prawidłowo"_s}
            << u"Aktualizacja zakończona."_s << QByteArray("a.exe;6\r\n")
            << Files{{u"a.exe"_s, "z zipa"}};
        // The entry unknown to the local list is fetched and added at its end; a.exe has the same
        // version on both sides and is not touched.
        QTest::newRow("new entry appended")
            << QByteArray("a.exe;5\r\n") << QByteArray("a.exe;5\r\nb.dll;1;;b.rar\r\n")
            << Files{{u"b.rar"_s, rarWith("_b.dll", "nowa biblioteka")}} << 1
            << QStringList{u"Liczba plików do pobrania: 1"_s, u"Pobieram : 1/1 ..."_s}
            << u"Aktualizacja zakończona."_s << QByteArray("a.exe;5\r\nb.dll;1\r\n")
            << Files{{u"a.exe"_s, "stary"}, {u"b.dll"_s, "nowa biblioteka"}};
        // Both versions count as -1, so neither is newer, and the list keeps its text as it was.
        QTest::newRow("versions not numbers")
            << QByteArray("a.exe;x\r\n") << QByteArray("a.exe;y;;a.rar\r\n") << Files{} << 0
            << QStringList{u"Program nie wymaga aktualizacji"_s} << u"Aktualizacja zakończona."_s
            << QByteArray("a.exe;x\r\n") << Files{{u"a.exe"_s, "stary"}};
        // The first entry of a name is the one compared: 7 against 6 needs nothing. Going by the
        // second, 1 against 6, would start a download.
        QTest::newRow("first of two local entries")
            << QByteArray("a.exe;7\r\na.exe;1\r\n") << QByteArray("a.exe;6;;a.rar\r\n") << Files{}
            << 0 << QStringList{u"Program nie wymaga aktualizacji"_s}
            << u"Aktualizacja zakończona."_s << QByteArray("a.exe;7\r\na.exe;1\r\n")
            << Files{{u"a.exe"_s, "stary"}};
        // A.exe is not a.exe: it counts as a new file, is added to the list and stands beside the
        // old one.
        QTest::newRow("case-sensitive names")
            << QByteArray("a.exe;5\r\n") << QByteArray("A.exe;1\r\n")
            << Files{{u"A.exe"_s, "wielkie A"}} << 1
            << QStringList{u"Liczba plików do pobrania: 1"_s} << u"Aktualizacja zakończona."_s
            << QByteArray("a.exe;5\r\nA.exe;1\r\n")
            << Files{{u"a.exe"_s, "stary"}, {u"A.exe"_s, "wielkie A"}};
        // Without an archive field the file is fetched under its own name. The local entry is
        // updated in its place, so the order of the list stays.
        QTest::newRow("straight download")
            << QByteArray("a.exe;5\r\npomoc.hlp;1\r\n") << QByteArray("pomoc.hlp;2\r\n")
            << Files{{u"pomoc.hlp"_s, "nowa pomoc"}} << 1
            << QStringList{u"Aktualizacja przebiegła prawidłowo"_s} << u"Aktualizacja zakończona."_s
            << QByteArray("a.exe;5\r\npomoc.hlp;2\r\n")
            << Files{{u"pomoc.hlp"_s, "nowa pomoc"}, {u"_pomoc.hlp"_s, {}}};
        // Without a local list the server's entry counts as new, although a.exe is already in the
        // folder; the file is replaced and a list is started.
        QTest::newRow("no local list")
            << QByteArray() << QByteArray("a.exe;1;;a.rar\r\n")
            << Files{{u"a.rar"_s, rarWith("_a.exe", "nowy")}} << 1
            << QStringList{u"Aktualizacja przebiegła prawidłowo"_s} << u"Aktualizacja zakończona."_s
            << QByteArray("a.exe;1\r\n") << Files{{u"a.exe"_s, "nowy"}};
        QTest::newRow("digest matches")
            << QByteArray("a.exe;5\r\n") << QByteArray("a.exe;6;;;" + sha256("sprawdzony") + "\r\n")
            << Files{{u"a.exe"_s, "sprawdzony"}} << 1
            << QStringList{u"Aktualizacja przebiegła prawidłowo"_s} << u"Aktualizacja zakończona."_s
            << QByteArray("a.exe;6\r\n") << Files{{u"a.exe"_s, "sprawdzony"}};
        // Four downloads: the first and three repeats, the number allowed by default. After that
        // the run fails and the old file and list stay.
        QTest::newRow("digest never matches")
            << QByteArray("a.exe;5\r\n") << QByteArray("a.exe;6;;;" + sha256("inny") + "\r\n")
            << Files{{u"a.exe"_s, "podmieniony"}} << 4
            << QStringList{u"Uszkodzony plik - pobieram ponownie"_s,
                           u"Plik a.exe jest uszkodzony"_s,
                           u"Aktualizacja przebiegła nieprawidłowo"_s}
            << u"Aktualizacja przerwana."_s << QByteArray("a.exe;5\r\n")
            << Files{{u"a.exe"_s, "stary"}};
    }
    void updateRun()
    {
        QFETCH(QByteArray, local);
        QFETCH(QByteArray, serverList);
        QFETCH(Files, served);
        QFETCH(int, downloads);
        QFETCH(QStringList, lines);
        QFETCH(QString, title);
        QFETCH(QByteArray, localAfter);
        QFETCH(Files, filesAfter);

        // An empty column means that there is no local list at all, not an empty one.
        if (!local.isEmpty())
            write(u"data041.dat"_s, local);
        write(u"a.exe"_s, "stary");
        serveUpdate(serverList, served);
        const UpdateSession::End end = session().SendLogin(false);
        QVERIFY2(containsInOrder(m_view->lines, lines), qPrintable(m_view->lines.join(u" | ")));
        QCOMPARE(m_view->title, title);
        // The title and the returned value must agree, so the expected end is derived from the
        // title and needs no column.
        QCOMPARE(end,
                 title == u"Aktualizacja zakończona." ? UpdateSession::End::Completed
                                                      : UpdateSession::End::Failed);
        QCOMPARE(fileRequests(), downloads);
        QCOMPARE(read(u"data041.dat"_s), localAfter);
        for (auto it = filesAfter.cbegin(); it != filesAfter.cend(); ++it) {
            if (it.value().isEmpty())
                QVERIFY2(!QFileInfo::exists(path(it.key())), qPrintable(it.key()));
            else
                QCOMPARE(read(it.key()), it.value());
        }
        QCOMPARE(leftovers(), QStringList());
        // The buttons after a run are the same for success and failure: back is offered, next is
        // not, and the last one closes.
        QCOMPARE(m_view->back, u"< Wstecz"_s);
        QCOMPARE(m_view->next, QString());
        QCOMPARE(m_view->cancel, u"Zakończ"_s);
        QCOMPARE(m_view->lines.constLast(), u"Koniec"_s);
    }

    // Covers both ways a file is installed, out of an archive (zeznik) and as a straight download
    // (odnowik). In each the new bytes must take over the old file's execute bit, or the program
    // could not be started after an update.
    void installedFileKeepsItsMode()
    {
        write(u"data041.dat"_s, "zeznik;5\r\nodnowik;5\r\n");
        write(u"zeznik"_s, "stary program");
        write(u"odnowik"_s, "stary aktualizator");
        // The files written by the helper are not executable, so the bit is added to the
        // permissions they have.
        for (const QString &name : {u"zeznik"_s, u"odnowik"_s})
            QVERIFY(QFile::setPermissions(path(name),
                                          QFile::permissions(path(name)) | QFile::ExeOwner));
        serveUpdate("zeznik;6;;z.rar\r\nodnowik;6\r\nnowy.txt;1\r\n",
                    {{u"z.rar"_s, rarWith("_zeznik", "nowy program")},
                     {u"odnowik"_s, "nowy aktualizator"},
                     {u"nowy.txt"_s, "nowy plik"}});
        QCOMPARE(session().SendLogin(false), UpdateSession::End::Completed);
        QCOMPARE(read(u"zeznik"_s), QByteArray("nowy program"));
        QCOMPARE(read(u"odnowik"_s), QByteArray("nowy aktualizator"));
        QVERIFY(QFile::permissions(path(u"zeznik"_s)) & QFile::ExeOwner);
        QVERIFY(QFile::permissions(path(u"odnowik"_s)) & QFile::ExeOwner);
        // A file new to the folder is readable by others like any file the user makes.
        QVERIFY(QFile::permissions(path(u"nowy.txt"_s)) & QFile::ReadOwner);
        QVERIFY(QFile::permissions(path(u"nowy.txt"_s)) & QFile::ReadOther);
    }

    void failedRename()
    {
        // a.exe cannot be replaced (a folder holds its name): an update installs as a whole, so
        // b.dll stays as it was too, and the list stays.
        write(u"data041.dat"_s, "a.exe;5\r\nb.dll;1\r\n");
        // A file inside makes a.exe a folder that is not empty, which a rename cannot replace,
        // even for root.
        write(u"a.exe/zajete"_s, "x");
        write(u"b.dll"_s, "stara");
        serveUpdate(
            "a.exe;6;;a.rar\r\nb.dll;2;;b.rar\r\n",
            {{u"a.rar"_s, rarWith("_a.exe", "nowy")}, {u"b.rar"_s, rarWith("_b.dll", "nowa")}});
        QCOMPARE(session().SendLogin(false), UpdateSession::End::Failed);
        QVERIFY(m_view->lines.contains(u"Aktualizacja przebiegła nieprawidłowo"_s));
        QCOMPARE(m_view->title, u"Aktualizacja przerwana."_s);
        QCOMPARE(read(u"b.dll"_s), QByteArray("stara"));
        QCOMPARE(read(u"a.exe/zajete"_s), QByteArray("x"));
        // The unpacked copy that could not be installed is removed as well, so the next run starts
        // from a clean folder.
        QVERIFY(!QFileInfo::exists(path(u"_a.exe"_s)));
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;5\r\nb.dll;1\r\n"));
        QCOMPARE(leftovers(), QStringList());
    }

    void checkOnly()
    {
        write(u"data041.dat"_s, "a.exe;5\r\n");
        serveUpdate("a.exe;6;;a.rar\r\nb.dll;1\r\n", {{u"a.rar"_s, rarWith("_a.exe", "nowy")}});
        // With true the session just looks for updates. Two are found, the newer a.exe and the new
        // b.dll, and neither is fetched. The local list stays and the fetched server list is
        // removed.
        QCOMPARE(session().SendLogin(true), UpdateSession::End::Completed);
        // The session still knows after the run that it was a check.
        QVERIFY(session().checkOnly());
        // Without a name and password given to SendLogin both fields are sent empty, and the check
        // adds test=1 at the end.
        QCOMPARE(m_server->lastRequest("/login.php")->body, QByteArray("mail=&haslo=&test=1"));
        QCOMPARE(fileRequests(), 0);
        QCOMPARE(m_view->lines,
                 (QStringList{u"Autoryzacja..."_s, u"Pobieranie danych ..."_s,
                              u"Liczba plików do pobrania: 2"_s,
                              u"Twój program wymaga aktualizacji..."_s, u"Koniec"_s}));
        QCOMPARE(m_view->title, u"Sprawdzanie zakończone."_s);
        QVERIFY(!QFileInfo::exists(path(u"data41.dat"_s)));
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;5\r\n"));
    }

    void requestsOnTheWire()
    {
        write(u"data041.dat"_s, "a.exe;5\r\n");
        serveUpdate("a.exe;6\r\n", {{u"a.exe"_s, "nowy"}});
        // Characters that have a meaning in a form: the plus in the address must be sent as %2B,
        // since a bare plus stands for a blank, and the Polish letters go as their UTF-8 bytes, ż
        // as %C5%BC.
        QCOMPARE(session().SendLogin(false, u"jan+ola@poczta.pl"_s, u"zażółć &=?"_s),
                 UpdateSession::End::Completed);

        const auto &requests = m_server->requests();
        // Three and no more: the server records refused requests too, so this also shows that the
        // credentials come with the first try and not after a 401.
        QCOMPARE(requests.size(), 3);
        // In the order of the requests: the login, the list, the file.
        const QByteArray agents[] = {"KLV", "KLV2", "KLV1"};
        for (int i = 0; i < 3; ++i) {
            const TestHttpServer::Request &request = requests.at(i);
            QCOMPARE(request.headers.value("user-agent"), agents[i]);
            QCOMPARE(request.headers.value("accept"),
                     QByteArray("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
            QCOMPARE(request.headers.value("cache-control"), QByteArray("no-cache"));
            QCOMPARE(request.method, i == 0 ? QByteArray("POST") : QByteArray("GET"));
        }
        QCOMPARE(requests.at(0).path, QByteArray("/login.php"));
        QCOMPARE(requests.at(0).headers.value("content-type"),
                 QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(
            requests.at(0).body,
            QByteArray("mail=jan%2Bola%40poczta.pl&haslo=za%C5%BC%C3%B3%C5%82%C4%87+%26%3D%3F"));
        QCOMPARE(requests.at(1).path, QByteArray("/upd/data41.dat"));
        QCOMPARE(requests.at(2).path, QByteArray("/upd/a.exe"));
    }

    void https_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("trusted certificate") << true;
        QTest::newRow("unknown certificate") << false;
    }
    // The certificate is self-signed, so it counts as known only where the test adds it itself.
    // The other row must fail in the handshake, before any name or password is sent.
    void https()
    {
        QFETCH(bool, trusted);
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        const auto readFixture = [](const char *name) {
            QFile file(QStringLiteral(FISKALO_SOURCE_DIR "/tests/updater/") + QLatin1String(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray certificate = readFixture("localhost-test.crt");
        QVERIFY(!certificate.isEmpty());
        // Takes the place of the plain server from init. The session does not exist yet, and the
        // port is a new one, so the credentials and the script address are set again.
        m_server = std::make_unique<TestHttpServer>(certificate, readFixture("localhost-test.key"));
        QVERIFY(m_server->listen());
        m_server->setCredentials(User, Password);
        m_settings.scriptUrl = u"https://127.0.0.1:%1/login.php"_s.arg(m_server->port());

        // The default configuration belongs to the whole process; it is kept here to be put back.
        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        if (trusted) {
            QSslConfiguration configuration = original;
            configuration.addCaCertificates(QSslCertificate::fromData(certificate));
            QSslConfiguration::setDefaultConfiguration(configuration);
        }
        write(u"data041.dat"_s, "a.exe;5\r\n");
        serveUpdate("a.exe;6\r\n", {{u"a.exe"_s, "przez https"}});
        const UpdateSession::End end = session().SendLogin(false);
        // Put back before the checks: a comparison that fails leaves the function at once, and
        // later tests would then go on trusting the certificate.
        QSslConfiguration::setDefaultConfiguration(original);

        if (trusted) {
            QCOMPARE(end, UpdateSession::End::Completed);
            QCOMPARE(read(u"a.exe"_s), QByteArray("przez https"));
            QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;6\r\n"));
        } else {
            QCOMPARE(end, UpdateSession::End::TransferError);
            QVERIFY(m_view->lines.contains(u"Brak połączenia z serwerem"_s));
            // The handshake failed, so not even the login request arrived.
            QVERIFY(m_server->requests().isEmpty());
        }
    }

    void redirectToAnotherServer()
    {
        // Every request carries the credentials, so a redirect may not take them elsewhere.
        TestHttpServer other;
        QVERIFY(other.listen());
        other.serve("/a.exe", "z innego serwera");
        write(u"data041.dat"_s, "a.exe;5\r\n");
        write(u"a.exe"_s, "stary");
        serveUpdate("a.exe;6\r\n", {});
        m_server->redirect("/upd/a.exe", (other.baseUrl() + u"a.exe"_s).toLatin1());

        QCOMPARE(session().SendLogin(false), UpdateSession::End::Failed);
        // One request: the redirect is treated as a failed transfer and is not tried again.
        QCOMPARE(m_server->requestCount("/upd/a.exe"), 1);
        QCOMPARE(other.requests().size(), 0);
        QVERIFY(m_view->lines.contains(u"Brak połączenia z serwerem"_s));
        QCOMPARE(read(u"a.exe"_s), QByteArray("stary"));
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;5\r\n"));
    }

    void wrongCredentials()
    {
        // Differs from what the server expects, so the login gets a 401. That ends the run as a
        // transfer error, not as a refusal, which is kept for replies whose text says no.
        m_settings.password = u"zleee"_s;
        write(u"data041.dat"_s, "a.exe;5\r\n");
        serveUpdate("a.exe;6\r\n", {{u"a.exe"_s, "nowy"}});
        QCOMPARE(session().SendLogin(false), UpdateSession::End::TransferError);
        // The complete output: after a failed login no list is asked for, and the closing line of
        // other runs does not appear.
        QCOMPARE(m_view->lines,
                 (QStringList{u"Autoryzacja..."_s, u"Brak połączenia z serwerem"_s,
                              u"Proces aktualizacji przerwany"_s}));
        QCOMPARE(m_view->title, u"Aktualizacja przerwana."_s);
        QCOMPARE(m_view->cancel, u"Zakończ"_s);
    }

    void loginReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("end");
        QTest::addColumn<QByteArray>("listPath");
        QTest::addColumn<QStringList>("lines");
        // The three lines shared by the replies that count as a refusal.
        const QStringList refused{u"Autoryzacja..."_s, u"Brak autoryzacji"_s,
                                  u"Wprowadź poprawne dane"_s};
        QTest::newRow("ERROR") << QByteArray("ERROR") << int(UpdateSession::End::Refused)
                               << QByteArray() << refused;
        QTest::newRow("BLOK") << QByteArray("BLOK") << int(UpdateSession::End::Refused)
                              << QByteArray() << refused;
        // The page contains a marker that could be parsed, yet it is refused: a web page in place
        // of the script's answer is not taken for a login.
        QTest::newRow("html page") << QByteArray("<html><body>KLV|base/|upd/|</body></html>")
                                   << int(UpdateSession::End::Refused) << QByteArray() << refused;
        // "HOST" stands for the test server's address and port, given without a scheme like
        // the update script's own address.
        QTest::newRow("base without scheme")
            << QByteArray("witaj KLV|HOST/|upd/|") << int(UpdateSession::End::Completed)
            << QByteArray("/upd/data41.dat")
            << QStringList{u"Pobieranie danych ..."_s, u"Program nie wymaga aktualizacji"_s};
        QTest::newRow("base with scheme")
            << QByteArray("witaj KLV|http://HOST/|base/upd/|") << int(UpdateSession::End::Completed)
            << QByteArray("/base/upd/data41.dat")
            << QStringList{u"Pobieranie danych ..."_s, u"Program nie wymaga aktualizacji"_s};
        // A login text without a marker is no refusal, but it gives no address for the list. The
        // run goes on to fetching and fails there, without a request reaching the server.
        QTest::newRow("no marker")
            << QByteArray("witaj") << int(UpdateSession::End::TransferError) << QByteArray()
            << QStringList{u"Pobieranie danych ..."_s, u"Brak połączenia z serwerem"_s,
                           u"Proces aktualizacji przerwany"_s};
    }
    void loginReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, end);
        QFETCH(QByteArray, listPath);
        QFETCH(QStringList, lines);
        write(u"data041.dat"_s, "a.exe;5\r\n");
        // The port is chosen when the server starts, after the table could name it, so the address
        // is filled in here.
        reply.replace("HOST", "127.0.0.1:" + QByteArray::number(m_server->port()));
        m_server->serve("/login.php", reply);
        if (!listPath.isEmpty())
            m_server->serve(listPath, "a.exe;5\r\n");
        QCOMPARE(int(session().SendLogin(false)), end);
        QVERIFY2(containsInOrder(m_view->lines, lines), qPrintable(m_view->lines.join(u" | ")));
        QCOMPARE(m_view->title,
                 end == int(UpdateSession::End::Completed) ? u"Aktualizacja zakończona."_s
                                                           : u"Aktualizacja przerwana."_s);
        QCOMPARE(m_view->back, u"< Wstecz"_s);
        QCOMPARE(m_view->cancel, u"Zakończ"_s);
        if (!listPath.isEmpty())
            QCOMPARE(m_server->requestCount(listPath), 1);
        // The login alone, or the login and one request for the list; the versions are equal, so
        // no file follows.
        QCOMPARE(m_server->requests().size(), listPath.isEmpty() ? 1 : 2);
    }

    // Without a marker both values stay as they were, so the test starts from recognisable ones.
    void parseServerReply()
    {
        QString base = u"stara/"_s;
        QString path = u"sciezka/"_s;
        UpdateSession::ParseServerReply(u"bez znacznika"_s, base, path);
        QCOMPARE(base, u"stara/"_s);
        QCOMPARE(path, u"sciezka/"_s);
        // The first marker counts and the later one is ignored. The character after KLV is skipped
        // whatever it is, here a semicolon, and the two parts end at a bar each.
        UpdateSession::ParseServerReply(u"xKLV;http://h/|a/b/|reszta|KLV;zle|"_s, base, path);
        QCOMPARE(base, u"http://h/"_s);
        QCOMPARE(path, u"a/b/"_s);
        // The base ends at its bar. The folder has none behind it and counts as missing, so it
        // becomes empty and does not keep the earlier "a/b/".
        UpdateSession::ParseServerReply(u"KLV|base/|upd/"_s, base, path);
        QCOMPARE(base, u"base/"_s);
        QCOMPARE(path, QString());
        // With a marker but no closing bar, both are emptied.
        UpdateSession::ParseServerReply(u"KLV|bez kresek"_s, base, path);
        QCOMPARE(base, QString());
        QCOMPARE(path, QString());
    }

    // The transfer ends either because the server drops it or because the user aborts, for an
    // archive and for a plain file. A drop is reported as a lost connection; an abort is not, and
    // the lines differ accordingly.
    void transferBreaksOff_data()
    {
        QTest::addColumn<QByteArray>("serverList");
        QTest::addColumn<QString>("downloadName");
        QTest::addColumn<bool>("pressAbort");
        QTest::addColumn<QStringList>("lines");
        const QByteArray archive = rarWith("_a.exe", QByteArray(20000, 'n'));
        QTest::newRow("dropped archive") << QByteArray("a.exe;6;;a.rar\r\n") << u"a.rar"_s << false
                                         << QStringList{u"Pobieram : 1/1 ..."_s,
                                                        u"Brak połączenia z serwerem"_s,
                                                        u"Proces aktualizacji przerwany"_s,
                                                        u"Operacja przerwana"_s,
                                                        u"Aktualizacja przebiegła nieprawidłowo"_s,
                                                        u"Koniec"_s};
        QTest::newRow("dropped straight file")
            << QByteArray("a.exe;6\r\n") << u"a.exe"_s << false
            << QStringList{u"Brak połączenia z serwerem"_s,
                           u"Aktualizacja przebiegła nieprawidłowo"_s};
        QTest::newRow("Przerwij on archive")
            << QByteArray("a.exe;6;;a.rar\r\n") << u"a.rar"_s << true
            << QStringList{u"Pobieram : 1/1 ..."_s, u"Operacja przerwana"_s,
                           u"Aktualizacja przebiegła nieprawidłowo"_s, u"Koniec"_s};
        QTest::newRow("Przerwij on straight file")
            << QByteArray("a.exe;6\r\n") << u"a.exe"_s << true
            << QStringList{u"Operacja przerwana"_s, u"Koniec"_s};
    }
    void transferBreaksOff()
    {
        QFETCH(QByteArray, serverList);
        QFETCH(QString, downloadName);
        QFETCH(bool, pressAbort);
        QFETCH(QStringList, lines);
        write(u"data041.dat"_s, "a.exe;5\r\n");
        write(u"a.exe"_s, "stary");
        serveUpdate(serverList, {});
        Response response{200, QByteArray(30000, 'x'), Response::Mode::DropHalfway, 25};
        // A real archive, so that the broken transfer is what ends the run and not the content.
        if (downloadName.endsWith(u".rar"))
            response.body = rarWith("_a.exe", QByteArray(30000, 'n'));
        if (pressAbort) {
            // The signal comes while SendLogin is still waiting for the rest of the file, so
            // abortAll is called in the middle of a transfer, as a button press would do.
            response.mode = Response::Mode::StallHalfway;
            connect(m_server.get(), &TestHttpServer::stalled, this,
                    [this] { session().abortAll(); });
        }
        m_server->serve("/upd/" + downloadName.toUtf8(), response);

        QCOMPARE(session().SendLogin(false), UpdateSession::End::Failed);
        QVERIFY2(containsInOrder(m_view->lines, lines), qPrintable(m_view->lines.join(u" | ")));
        // The line about the lost connection appears exactly when nobody pressed abort.
        QCOMPARE(m_view->lines.contains(u"Brak połączenia z serwerem"_s), !pressAbort);
        QCOMPARE(m_view->title, u"Aktualizacja przerwana."_s);
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;5\r\n"));
        // Half of the new file had arrived by then; it must not have touched the installed one.
        QCOMPARE(read(u"a.exe"_s), QByteArray("stary"));
        QCOMPARE(leftovers(), QStringList());
        QCOMPARE(m_view->cancel, u"Zakończ"_s);
    }

    void secondRunInOneSession()
    {
        // The first run breaks off at its first file and stops there; going back and forward
        // again starts a fresh run: no abort mark left over, the count of files from one.
        write(u"data041.dat"_s, "a.exe;5\r\nb.dll;1\r\n");
        write(u"a.exe"_s, "stary");
        serveUpdate("a.exe;6;;a.rar\r\nb.dll;2;;b.rar\r\n",
                    {{u"b.rar"_s, rarWith("_b.dll", "nowa")}});
        const QByteArray archive = rarWith("_a.exe", QByteArray(30000, 'n'));
        // The first request breaks off half-way, the second gets the whole archive, so the same
        // session fails once and then succeeds.
        m_server->serveSequence("/upd/a.rar",
                                {Response{200, archive, Response::Mode::DropHalfway, 25},
                                 Response{200, archive, Response::Mode::Complete, 25}});

        QCOMPARE(session().SendLogin(false), UpdateSession::End::Failed);
        QCOMPARE(m_server->requestCount("/upd/a.rar"), 1);
        // After the first file failed, the second was not even asked for.
        QCOMPARE(m_server->requestCount("/upd/b.rar"), 0);
        QVERIFY(m_view->lines.contains(u"Pobieram : 1/2 ..."_s));

        // The same session object as before. If it kept its abort mark this run would end early,
        // and a counter that went on would show another number than 1/2.
        QCOMPARE(session().SendLogin(false), UpdateSession::End::Completed);
        QVERIFY2(containsInOrder(m_view->lines,
                                 {u"Pobieram : 1/2 ..."_s, u"Pobieram : 2/2 ..."_s,
                                  u"Aktualizacja przebiegła prawidłowo"_s}),
                 qPrintable(m_view->lines.join(u" | ")));
        QCOMPARE(read(u"a.exe"_s), QByteArray(30000, 'n'));
        QCOMPARE(read(u"b.dll"_s), QByteArray("nowa"));
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;6\r\nb.dll;2\r\n"));
        QCOMPARE(leftovers(), QStringList());
    }

    void abortDuringRedownload()
    {
        // a.rar is unpacked; b.rar is damaged and "Przerwij" stops its second download: the
        // unpacked copy goes, nothing is installed and no further download starts.
        write(u"data041.dat"_s, "a.exe;5\r\nb.dll;1\r\n");
        write(u"a.exe"_s, "stary");
        write(u"b.dll"_s, "stara");
        const QByteArray goodB = rarWith("_b.dll", QByteArray(30000, 'b'));
        serveUpdate("a.exe;6;;a.rar\r\nb.dll;2;;b.rar\r\n",
                    {{u"a.rar"_s, rarWith("_a.exe", "nowy")}});
        // The first reply has a header that does not match its CRC and brings the second request;
        // that one stalls, and the abort comes during the repeat.
        m_server->serveSequence("/upd/b.rar",
                                {Response{200, damagedHeader(goodB), Response::Mode::Complete, 25},
                                 Response{200, goodB, Response::Mode::StallHalfway, 25}});
        connect(m_server.get(), &TestHttpServer::stalled, this, [this] { session().abortAll(); });

        QCOMPARE(session().SendLogin(false), UpdateSession::End::Failed);
        QVERIFY2(containsInOrder(m_view->lines,
                                 {u"Sprawdzanie plików ..."_s,
                                  u"Uszkodzony plik - pobieram ponownie"_s, u"Operacja przerwana"_s,
                                  u"Aktualizacja przebiegła nieprawidłowo"_s, u"Koniec"_s}),
                 qPrintable(m_view->lines.join(u" | ")));
        // This line announces the installing, which must not begin once the user has aborted.
        QVERIFY(!m_view->lines.contains(u"Aktualizacja ..."_s));
        QCOMPARE(m_server->requestCount("/upd/b.rar"), 2);
        QCOMPARE(m_view->title, u"Aktualizacja przerwana."_s);
        // The first archive was good and already unpacked; its copy has to go too, because an
        // update is installed whole or not at all.
        QVERIFY(!QFileInfo::exists(path(u"_a.exe"_s)));
        QVERIFY(!QFileInfo::exists(path(u"_b.dll"_s)));
        QCOMPARE(read(u"a.exe"_s), QByteArray("stary"));
        QCOMPARE(read(u"b.dll"_s), QByteArray("stara"));
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;5\r\nb.dll;1\r\n"));
        QCOMPARE(leftovers(), QStringList());
    }

    void abortDuringLogin()
    {
        // The body has 21 bytes. Half of it, "witaj KLV|", goes out first and 5 more bytes after
        // the pause, so the reply stays incomplete when the abort comes.
        m_server->serve("/login.php",
                        Response{200, "witaj KLV|base/|upd/|", Response::Mode::StallHalfway, 25});
        connect(m_server.get(), &TestHttpServer::stalled, this, [this] { session().abortAll(); });
        // An abort during the login has a result of its own, unlike one during the files, which
        // ends as Failed.
        QCOMPARE(session().SendLogin(false), UpdateSession::End::Aborted);
        QCOMPARE(m_view->lines,
                 (QStringList{u"Autoryzacja..."_s, u"Proces aktualizacji przerwany"_s}));
        QCOMPARE(m_view->title, u"Aktualizacja przerwana."_s);
        QCOMPARE(m_view->cancel, u"Zakończ"_s);
    }

    // The column downloads lists the replies in order, the last one repeating. maxRedownloads
    // counts the repeats without the first try, so an archive that stays bad is requested 3 + 1 =
    // 4 times, or 2 + 1 = 3.
    void damagedArchive_data()
    {
        QTest::addColumn<QList<QByteArray>>("downloads");
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<int>("maxRedownloads");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("installed");

        const QByteArray good = rarWith("_a.exe", "nowy");
        // A valid archive with other content: its checksums agree, so nothing but the digest in
        // the list can tell it from the right one.
        const QByteArray flippedData = rarWith("_a.exe", "nowx");
        const QByteArray rar5Good = ArchiveMaker::rar5({{"_a.exe", "nowy", Entry::Kind::File}});
        QTest::newRow("good on the second download")
            << QList<QByteArray>{damagedHeader(good), good} << QByteArray() << 3 << 2 << true;
        // The last 12 bytes are the end block of 7, the 4 bytes of data and the last letter of the
        // name, so the cut falls inside the entry's header.
        QTest::newRow("truncated then good") << QList<QByteArray>{good.left(good.size() - 12), good}
                                             << QByteArray() << 3 << 2 << true;
        QTest::newRow("never good")
            << QList<QByteArray>{damagedHeader(good)} << QByteArray() << 3 << 4 << false;
        QTest::newRow("never good, two retries")
            << QList<QByteArray>{damagedHeader(good)} << QByteArray() << 2 << 3 << false;
        // Damage that only a check of the data against its header shows: one re-download, then
        // the run fails and leaves the installed file and the list alone.
        const QByteArray two = ArchiveMaker::rar4(
            {{"_a.exe", "nowy", Entry::Kind::File}, {"_b.exe", "drugi", Entry::Kind::File}});
        const QList<QPair<const char *, QByteArray>> damaged = {
            {"data byte", ArchiveMaker::flipped(good, ArchiveMaker::rar4DataOffset(good, 0))},
            {"wrong crc", ArchiveMaker::rar4({{"_a.exe", "nowy", Entry::Kind::File, false, true}})},
            {"bad second entry", ArchiveMaker::flipped(two, ArchiveMaker::rar4DataOffset(two, 1))},
            {"encrypted entry", ArchiveMaker::rar4({{"_a.exe", "nowy", Entry::Kind::File, true}})},
            {"folder entry", ArchiveMaker::rar4({{"_a.exe", {}, Entry::Kind::Folder}})},
            {"rar 5 data byte",
             ArchiveMaker::flipped(rar5Good, ArchiveMaker::rar5DataOffset(rar5Good, 0))},
        };
        // With one repeat allowed and the same bytes served again, each of these must give two
        // requests and nothing installed.
        for (const auto &[name, archive] : damaged)
            QTest::newRow(name) << QList<QByteArray>{archive} << QByteArray() << 1 << 2 << false;
        QTest::newRow("digest catches a data byte")
            << QList<QByteArray>{flippedData, good} << sha256(good) << 3 << 2 << true;
        QTest::newRow("digest never matches")
            << QList<QByteArray>{flippedData} << sha256(good) << 1 << 2 << false;
    }
    void damagedArchive()
    {
        QFETCH(QList<QByteArray>, downloads);
        QFETCH(QByteArray, digest);
        QFETCH(int, maxRedownloads);
        QFETCH(int, requests);
        QFETCH(bool, installed);

        m_settings.maxRedownloads = maxRedownloads;
        write(u"data041.dat"_s, "a.exe;5\r\n");
        write(u"a.exe"_s, "stary");
        QByteArray list = "a.exe;6;;a.rar";
        // The digest is the fifth field, right after the archive. It is written in capitals to
        // show that the case of the letters does not matter.
        if (!digest.isEmpty())
            list += ';' + digest.toUpper();
        serveUpdate(list + "\r\n", {});
        QList<Response> responses;
        for (const QByteArray &body : downloads)
            responses.append(Response{200, body, Response::Mode::Complete, 25});
        m_server->serveSequence("/upd/a.rar", responses);

        const UpdateSession::End end = session().SendLogin(false);
        QCOMPARE(m_server->requestCount("/upd/a.rar"), requests);
        // One such line for each repeat and none for the first try.
        QCOMPARE(m_view->lines.count(u"Uszkodzony plik - pobieram ponownie"_s), requests - 1);
        QCOMPARE(read(u"a.exe"_s), installed ? QByteArray("nowy") : QByteArray("stary"));
        QCOMPARE(read(u"data041.dat"_s),
                 installed ? QByteArray("a.exe;6\r\n") : QByteArray("a.exe;5\r\n"));
        QCOMPARE(end, installed ? UpdateSession::End::Completed : UpdateSession::End::Failed);
        QCOMPARE(m_view->lines.contains(u"Plik a.rar jest uszkodzony"_s), !installed);
        QCOMPARE(m_view->title,
                 installed ? u"Aktualizacja zakończona."_s : u"Aktualizacja przerwana."_s);
        // Whether installed or given up, the unpacked copy is gone.
        QVERIFY(!QFileInfo::exists(path(u"_a.exe"_s)));
        QCOMPARE(leftovers(), QStringList());
    }

    // Names that lead out of the program folder, in the list itself or inside an archive. A bad
    // list is refused before any file is fetched, 0 requests. A bad archive has to be fetched
    // first, 1 request, and is not fetched again, as the same names would come back.
    void hostileNames_data()
    {
        QTest::addColumn<QByteArray>("serverList");
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<bool>("zip");
        QTest::addColumn<int>("requests");
        // "OUT" stands for the folder outside the program folder, "LINK" for a link to it.
        QTest::newRow("list: parent") << QByteArray("../x;1\r\n") << QList<Entry>{} << false << 0;
        QTest::newRow("list: absolute")
            << QByteArray("OUT/x;1\r\n") << QList<Entry>{} << false << 0;
        QTest::newRow("list: through a link")
            << QByteArray("LINK/x;1\r\n") << QList<Entry>{} << false << 0;
        QTest::newRow("list: archive through a link")
            << QByteArray("x;1;;LINK/a.rar\r\n") << QList<Entry>{} << false << 0;
        QTest::newRow("list: archive parent")
            << QByteArray("x;1;;../a.rar\r\n") << QList<Entry>{} << false << 0;
        const QList<Entry> parent{{"../_x", "zły", Entry::Kind::File}};
        const QList<Entry> absolute{{"OUT/_x", "zły", Entry::Kind::File}};
        // Works in two steps: the first entry would make _x a link to the outside folder, and the
        // second would then write through it.
        const QList<Entry> link{{"_x", "OUT", Entry::Kind::Symlink},
                                {"_x/y", "zły", Entry::Kind::File}};
        QTest::newRow("rar: parent") << QByteArray("x;1;;a.rar\r\n") << parent << false << 1;
        QTest::newRow("rar: absolute") << QByteArray("x;1;;a.rar\r\n") << absolute << false << 1;
        QTest::newRow("rar: symlink") << QByteArray("x;1;;a.rar\r\n") << link << false << 1;
        QTest::newRow("zip: parent") << QByteArray("x;1;;a.zip\r\n") << parent << true << 1;
        QTest::newRow("zip: absolute") << QByteArray("x;1;;a.zip\r\n") << absolute << true << 1;
        QTest::newRow("zip: symlink") << QByteArray("x;1;;a.zip\r\n") << link << true << 1;
        // A link already in the program folder, not one the archive brings.
        const QList<Entry> folderLink{{"LINK/_x", "zły", Entry::Kind::File}};
        QTest::newRow("rar: through a link in the folder")
            << QByteArray("x;1;;a.rar\r\n") << folderLink << false << 1;
        QTest::newRow("zip: through a link in the folder")
            << QByteArray("x;1;;a.zip\r\n") << folderLink << true << 1;
    }
    void hostileNames()
    {
        QFETCH(QByteArray, serverList);
        QFETCH(QList<Entry>, entries);
        QFETCH(bool, zip);
        QFETCH(int, requests);

        // The folder's name is random, so the placeholders are filled in at run time, in the link
        // targets as well as in the names.
        const QByteArray outside = QFile::encodeName(m_outside->path());
        serverList.replace("OUT", outside);
        for (Entry &entry : entries) {
            entry.name.replace("OUT", outside);
            entry.data.replace("OUT", outside);
        }
        const QByteArray archive = zip ? ArchiveMaker::zip(entries) : ArchiveMaker::rar4(entries);
        QVERIFY(QFile::link(m_outside->path(), path(u"LINK"_s)));
        write(u"data041.dat"_s, "a.exe;5\r\n");
        // The same archive is offered under both names, and x as a plain file, so a name that
        // slipped through would find something to fetch and leave a trace.
        serveUpdate(serverList, {{u"a.rar"_s, archive}, {u"a.zip"_s, archive}, {u"x"_s, "zły"}});

        QCOMPARE(session().SendLogin(false), UpdateSession::End::Failed);
        // One line about the name, neither missing nor repeated.
        QVERIFY2(m_view->lines.filter(u"Niedozwolona nazwa pliku"_s).size() == 1,
                 qPrintable(m_view->lines.join(u" | ")));
        QVERIFY(m_view->lines.contains(u"Aktualizacja przebiegła nieprawidłowo"_s));
        QCOMPARE(m_view->title, u"Aktualizacja przerwana."_s);
        QCOMPARE(fileRequests(), requests);
        QCOMPARE(QDir(m_outside->path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QVERIFY(!QFileInfo::exists(m_dir->path() + u"/../x"_s));
        QVERIFY(!QFileInfo::exists(m_dir->path() + u"/../_x"_s));
        QVERIFY(!QFileInfo::exists(path(u"x"_s)));
        // Asks for the link too, since exists() follows it and would overlook one without a
        // target.
        QVERIFY(!QFileInfo(path(u"_x"_s)).exists() && !QFileInfo(path(u"_x"_s)).isSymLink());
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;5\r\n"));
        QCOMPARE(leftovers(), QStringList());
    }

    // Files an update may not replace, although their names stay inside the program folder: the
    // user's sets and backups, settings, print files and the updater's own list.
    void userFilesAreNotTheUpdates_data()
    {
        QTest::addColumn<QByteArray>("serverList");
        QTest::addColumn<QList<Entry>>("entries");
        // The user's (or the updater's) file that must keep its bytes.
        QTest::addColumn<QString>("kept");
        // The line the refusal names; empty when the archive is what is refused.
        QTest::addColumn<QString>("line");
        // A harmless archive, so that in the rows with a line it is the list that brings the
        // refusal.
        const QList<Entry> good{{"_b.dll", "nowa", Entry::Kind::File}};
        QTest::newRow("a set") << QByteArray("a.exe;6\r\nSAVE/1.qz5;6\r\n") << good
                               << u"SAVE/1.qz5"_s << u"SAVE/1.qz5;6"_s;
        // Small letters and a backslash name the same protected folder: the comparison may not
        // depend on the spelling.
        QTest::newRow("a set, Windows spelling")
            << QByteArray("a.exe;6\r\nsave\\1.qz5;6;;b.rar\r\n") << good << u"SAVE/1.qz5"_s
            << u"save\\1.qz5;6;;b.rar"_s;
        QTest::newRow("a backup") << QByteArray("SAVE/kopie/1_20050101-000000-000.qz5;2\r\n")
                                  << good << u"SAVE/kopie/1_20050101-000000-000.qz5"_s
                                  << u"SAVE/kopie/1_20050101-000000-000.qz5;2"_s;
        QTest::newRow("a set beside the program")
            << QByteArray("a.exe;6\r\nmoj.QZ5;1\r\n") << good << u"moj.QZ5"_s << u"moj.QZ5;1"_s;
        QTest::newRow("the updater's settings") << QByteArray("a.exe;6\r\nodnowik.ini;6\r\n")
                                                << good << u"odnowik.ini"_s << u"odnowik.ini;6"_s;
        QTest::newRow("the updater's list")
            << QByteArray("data041.dat;6\r\n") << good << u"data041.dat"_s << u"data041.dat;6"_s;
        QTest::newRow("the program's settings")
            << QByteArray("Zeznik.ini;6\r\n") << good << u"Zeznik.ini"_s << u"Zeznik.ini;6"_s;
        QTest::newRow("a print file")
            << QByteArray("all.r76;6\r\n") << good << u"all.r76"_s << u"all.r76;6"_s;
        // Here the file to install is harmless; it is the archive's own place, among the sets,
        // that is refused.
        QTest::newRow("archive kept with the sets") << QByteArray("b.dll;2;;SAVE/b.rar\r\n") << good
                                                    << u"SAVE/b.rar"_s << u"b.dll;2;;SAVE/b.rar"_s;
        // The list looks harmless, and the set comes along as a second entry in the archive. This
        // shows after the download, and the first entry must not be installed either.
        QTest::newRow("archive brings a set")
            << QByteArray("b.dll;2;;b.rar\r\n")
            << QList<Entry>{{"_b.dll", "nowa", Entry::Kind::File},
                            {"SAVE/1.qz5", "serwer", Entry::Kind::File}}
            << u"SAVE/1.qz5"_s << QString();
        QTest::newRow("archive brings the updater's settings")
            << QByteArray("b.dll;2;;b.rar\r\n")
            << QList<Entry>{{"_b.dll", "nowa", Entry::Kind::File},
                            {"odnowik.ini", "serwer", Entry::Kind::File}}
            << u"odnowik.ini"_s << QString();
    }
    void userFilesAreNotTheUpdates()
    {
        QFETCH(QByteArray, serverList);
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, kept);
        QFETCH(QString, line);
        write(u"data041.dat"_s, "a.exe;5\r\nb.dll;1\r\n");
        write(u"a.exe"_s, "stary");
        write(u"b.dll"_s, "stara");
        const QByteArray userBytes = "[MAIN]\r\nPIT=PIT37\r\n";
        // In one row the protected file is the local list itself. It already has its content,
        // which the comparison further down covers.
        if (kept != u"data041.dat")
            write(kept, userBytes);
        Files served{{u"a.exe"_s, "nowy"},
                     {u"b.rar"_s, ArchiveMaker::rar4(entries)},
                     {u"data041.dat"_s, "serwer"}};
        // The server offers a replacement under each protected name, so a line accepted by mistake
        // would succeed and change the bytes.
        for (const QString &name : {kept, u"SAVE/1.qz5"_s, u"odnowik.ini"_s})
            served.insert(name, "serwer");
        serveUpdate(serverList, served);
        // Replaces the reply set above for that path, so that the archive among the sets would be
        // a good one if it were fetched.
        m_server->serve("/upd/SAVE/b.rar", ArchiveMaker::rar4(entries));

        QCOMPARE(session().SendLogin(false), UpdateSession::End::Failed);
        const QStringList refusals = m_view->lines.filter(u"Niedozwolona nazwa pliku"_s);
        QVERIFY2(refusals.size() == 1, qPrintable(m_view->lines.join(u" | ")));
        if (!line.isEmpty()) {
            // The list is refused whole: not even its harmless lines are fetched.
            QVERIFY2(refusals.at(0).endsWith(line), qPrintable(refusals.at(0)));
            QCOMPARE(fileRequests(), 0);
            QCOMPARE(read(u"a.exe"_s), QByteArray("stary"));
        } else {
            QVERIFY2(refusals.at(0).startsWith(u"Niedozwolona nazwa pliku w archiwum b.rar: "_s),
                     qPrintable(refusals.at(0)));
            // The archive also held a new b.dll; refusing one entry refuses them together.
            QCOMPARE(read(u"b.dll"_s), QByteArray("stara"));
        }
        QCOMPARE(m_view->title, u"Aktualizacja przerwana."_s);
        QVERIFY(m_view->lines.contains(u"Aktualizacja przebiegła nieprawidłowo"_s));
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;5\r\nb.dll;1\r\n"));
        if (kept != u"data041.dat")
            QCOMPARE(read(kept), userBytes);
        QVERIFY(!QFileInfo::exists(path(u"_b.dll"_s)));
        QCOMPARE(leftovers(), QStringList());
    }

    void markedLocalEntryOutsideTheFolder()
    {
        // A local list that carries the mark of an unfinished download, with an archive name
        // outside the folder: that archive is neither unpacked nor deleted.
        const QString outsideArchive = m_outside->path() + u"/z.rar"_s;
        {
            QFile file(outsideArchive);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(rarWith("_z.exe", "obcy"));
        }
        // The third field is the mark P and the fourth the archive's full path. The names sent by
        // the server are in order, so it is the local list alone that points outside.
        write(u"data041.dat"_s,
              "a.exe;5\r\nz.exe;1;P;" + QFile::encodeName(outsideArchive) + "\r\n");
        write(u"a.exe"_s, "stary");
        serveUpdate("a.exe;6\r\n", {{u"a.exe"_s, "nowy"}});

        QCOMPARE(session().SendLogin(false), UpdateSession::End::Completed);
        QCOMPARE(read(u"a.exe"_s), QByteArray("nowy"));
        QVERIFY(QFileInfo::exists(outsideArchive));
        QVERIFY(!QFileInfo::exists(path(u"_z.exe"_s)));
        QVERIFY(!QFileInfo::exists(path(u"z.exe"_s)));
        // The entry stays with its version, but the mark and the archive name are gone, as the
        // list is saved with two fields to a line. A later run does not meet them again.
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;6\r\nz.exe;1\r\n"));
    }

    void progressTitle()
    {
        // Every transfer reports progress at least once, so thirty small files give enough
        // events to see the row of dots wrap around.
        write(u"data041.dat"_s, "a.exe;5\r\n");
        // Thirty files of 100 to 129 bytes, offered under the names in the list and all new to the
        // local one.
        QByteArray list;
        Files files;
        for (int i = 0; i < 30; ++i) {
            const QString name = u"plik%1.dat"_s.arg(i);
            list += name.toLatin1() + ";1\r\n";
            files.insert(name, QByteArray(100 + i, 'p'));
        }
        serveUpdate(list, files);
        QCOMPARE(session().SendLogin(false), UpdateSession::End::Completed);

        QList<int> dots;
        for (const QString &title : std::as_const(m_view->titles)) {
            // "Aktualizacja" has 12 letters. The title is taken when what follows is nothing but
            // dots, none at all included, so the closing title with its words is left out.
            if (!title.startsWith(u"Aktualizacja") || title.size() < 12)
                continue;
            const QString tail = title.mid(12);
            if (tail.count(u'.') == tail.size())
                dots.append(int(tail.size()));
        }
        // The dots run from 2 to 20 and then to 0, which is 20 titles for one round; more than 22
        // are sure to show the start of a second.
        QVERIFY2(dots.size() > 22, qPrintable(QString::number(dots.size())));
        QCOMPARE(dots.at(0), 2);
        for (qsizetype i = 1; i < dots.size(); ++i) {
            // After 20 dots comes none, after none come 2, and otherwise one more, so a single dot
            // does not occur.
            const int expected =
                dots.at(i - 1) == 0 ? 2 : (dots.at(i - 1) == 20 ? 0 : dots.at(i - 1) + 1);
            QCOMPARE(dots.at(i), expected);
        }
        QVERIFY(dots.contains(20) && dots.contains(0));
        QVERIFY(!m_view->progress.isEmpty());
        QCOMPARE(m_view->progress.constLast(), 100);
        QCOMPARE(m_view->title, u"Aktualizacja zakończona."_s);
    }

    void unreadableList()
    {
        // A folder in place of the list cannot be opened as a file, not even by root, so the error
        // does not depend on who runs the test.
        QVERIFY(QDir().mkpath(path(u"data041.dat"_s)));
        serveUpdate("a.exe;6\r\n", {{u"a.exe"_s, "nowy"}});
        QCOMPARE(session().SendLogin(false), UpdateSession::End::Fatal);
        QCOMPARE(m_view->fatal.size(), 1);
        // The message must tell the user which file it is about.
        QVERIFY(m_view->fatal.at(0).contains(path(u"data041.dat"_s)));
        QCOMPARE(fileRequests(), 0);
        // The server's list had been fetched by then and is removed, although the run ended early.
        QVERIFY(!QFileInfo::exists(path(u"data41.dat"_s)));
    }

    void unwritableList()
    {
        // A long local list, so that writing it back runs into a file size limit the small
        // downloads stay below.
        QByteArray local;
        // A line has 20 to 22 bytes, which makes 8690 in total, about twice the limit of 4096 set
        // below.
        for (int i = 0; i < 400; ++i)
            local += "plik_numer_" + QByteArray::number(i) + ".dat;1\r\n";
        write(u"data041.dat"_s, local);
        serveUpdate("a.exe;6\r\n", {{u"a.exe"_s, "nowy"}});
        UpdateSession::End end;
        {
            // The block ends the limit before the checks, so that they and later tests can write
            // files of normal size again.
            FileSizeLimit limit(4096);
            end = session().SendLogin(false);
        }
        QCOMPARE(end, UpdateSession::End::Fatal);
        QCOMPARE(m_view->fatal.size(), 1);
        QVERIFY(m_view->fatal.at(0).contains(path(u"data041.dat"_s)));
        QVERIFY(m_view->fatal.at(0).startsWith(u"Nie można zapisać pliku"_s));
        // The old list is complete: a save that fails half-way may not leave a shortened one in
        // its place.
        QCOMPARE(read(u"data041.dat"_s), local);
        QCOMPARE(leftovers(), QStringList());
    }
};

// Runs the tests with an application object but without a display. The include after it brings in
// the moc output that a Q_OBJECT class defined in a source file needs.
QTEST_GUILESS_MAIN(UpdaterTest)
#include "tst_updater.moc"

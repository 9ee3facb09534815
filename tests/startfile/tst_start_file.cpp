// zeznik started with a set file, as a file manager starts it on a double click: the set opens
// without the set dialog, a file from outside the SAVE folder is copied in, and a damaged or
// foreign file is explained before the set dialog comes up as at any start.
#include "app/UnitOkno_glowne.h"
#include "app/startup.h"

#include "desktop/sets/unitHistoria.h"
#include "engine/storage/setfile.h"
#include "tests/support/processrun.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "nolauncher.h"
#include "programinfolder.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const QByteArray pit36Set = "[MAIN]\r\nPIT=PIT36\r\nVER=05\r\n[PIT36a]\r\nP9=Nowak\r\nP10=Jan\r\n"
                            "P6a=[X]\r\nP6b=[  ]\r\nP6c=[  ]\r\n";
const QByteArray pit37Set = "[MAIN]\r\nPIT=PIT37\r\nVER=05\r\n[PIT37a]\r\nP9=Kowalska\r\n";

} // namespace

class StartFileTest : public QObject
{
    Q_OBJECT

    QString save(const QString &name) const { return m_dir->path() + u"/SAVE/"_s + name; }

    // Starts the real program on the test's folder with a start file; whether the set dialog came
    // up on the way is recorded (and, when it did, a new PIT-28 set is made in it so that the
    // program goes on).
    void startWith(const QString &startFile)
    {
        m_program = ProgramInFolder(m_dir->path(), m_service, m_launcher);
        QVERIFY(m_program->start(u"" TEST_LIBS_DIR "libfakeofertix.so"_s));
        m_dialogSeen = false;
        // Watched for the whole test (whenModalIsUp gives up after a while, and a dialog that
        // never comes up is what most cases expect).
        m_watch.disconnect();
        m_watch.setInterval(10);
        connect(&m_watch, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != u"FormHis"_s || !modal->isVisible())
                return;
            m_watch.stop();
            m_dialogSeen = true;
            modal->findChild<QRadioButton *>(u"rbPit28"_s)->click();
            modal->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        m_watch.start();
        m_program->mainWindow()->setStartFile(startFile);
        QSignalSpy shown(m_program->mainWindow(), &TFormOkno_glowne::shown);
        m_program->mainWindow()->show();
        QVERIFY(shown.wait(8000));
    }

    QStringList informationTexts() const
    {
        QStringList texts;
        for (const ScriptedMessageService::Call &call : m_service.calls())
            texts.append(call.text);
        return texts;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(save({})));
        m_service.clear();
    }

    void cleanup()
    {
        m_watch.stop();
        m_program.reset();
        m_dir.reset();
    }

    void setOfTheSaveFolderOpensInPlace()
    {
        QVERIFY(writeBytes(save(u"1.qz5"_s), pit36Set));
        QVERIFY(writeBytes(save(u"2.qz5"_s), pit37Set));
        startWith(save(u"2.qz5"_s));
        QVERIFY(!m_dialogSeen);
        QCOMPARE(m_program->session().CurrentSetFile(), u"2.qz5"_s);
        // The set's forms are offered, another kind's are not.
        TFormOkno_glowne *window = m_program->mainWindow();
        QVERIFY(window->action(u"ActionPIT37"_s)->isEnabled());
        QVERIFY(!window->action(u"ActionPIT36"_s)->isEnabled());
        // As the set dialog opens a set: a copy went to SAVE/kopie first; nothing was copied in.
        QVERIFY(!QDir(save(u"kopie"_s)).entryList({u"2*"_s}, QDir::Files).isEmpty());
        QVERIFY(!QFileInfo::exists(save(u"3.qz5"_s)));
        QVERIFY(m_service.calls().isEmpty());
    }

    void setFromElsewhereIsCopiedIn()
    {
        QVERIFY(writeBytes(save(u"1.qz5"_s), pit37Set));
        const QString outside = m_dir->path() + u"/Pobrane/zeznanie Nowaka.qz5"_s;
        QVERIFY(writeBytes(outside, pit36Set));
        startWith(outside);
        QVERIFY(!m_dialogSeen);
        QCOMPARE(m_program->session().CurrentSetFile(), u"2.qz5"_s);
        QCOMPARE(readBytes(save(u"2.qz5"_s)), pit36Set);
        QVERIFY(m_program->mainWindow()->action(u"ActionPIT36"_s)->isEnabled());
        QVERIFY(!m_program->mainWindow()->action(u"ActionPIT37"_s)->isEnabled());
        // The user is told where the work goes.
        QCOMPARE(m_service.calls().size(), 1);
        QVERIFY2(m_service.calls().first().text.contains(u"skopiowano"_s) &&
                     m_service.calls().first().text.contains(save(u"2.qz5"_s)),
                 qPrintable(m_service.calls().first().text));

        // Work on the set goes to the copy; the file that was opened stays as it was.
        WriteSetKey(u"PIT36a"_s, u"P9"_s, u"Nowakowski"_s, m_program->session().SetFilePath());
        QCOMPARE(ReadSetKey(u"PIT36a"_s, u"P9"_s, {}, save(u"2.qz5"_s)), u"Nowakowski"_s);
        QCOMPARE(readBytes(outside), pit36Set);
    }

    void sameFileAgainOpensItsUnchangedCopy()
    {
        const QString outside = m_dir->path() + u"/Pobrane/zeznanie.qz5"_s;
        QVERIFY(writeBytes(outside, pit36Set));
        startWith(outside);
        QCOMPARE(m_program->session().CurrentSetFile(), u"1.qz5"_s);
        m_program.reset();

        // Opened again with the copy as it was: the copy, no second one.
        m_service.clear();
        startWith(outside);
        QVERIFY(!m_dialogSeen);
        QCOMPARE(m_program->session().CurrentSetFile(), u"1.qz5"_s);
        QVERIFY(!QFileInfo::exists(save(u"2.qz5"_s)));
        QVERIFY2(informationTexts().value(0).contains(u"jest już w folderze zestawów"_s),
                 qPrintable(informationTexts().join(u" | "_s)));

        // Once the copy holds the user's work, the file comes in as a set of its own.
        WriteSetKey(u"PIT36a"_s, u"P9"_s, u"Nowakowski"_s, save(u"1.qz5"_s));
        m_program.reset();
        m_service.clear();
        startWith(outside);
        QCOMPARE(m_program->session().CurrentSetFile(), u"2.qz5"_s);
        QCOMPARE(readBytes(save(u"2.qz5"_s)), pit36Set);
        QCOMPARE(ReadSetKey(u"PIT36a"_s, u"P9"_s, {}, save(u"1.qz5"_s)), u"Nowakowski"_s);
    }

    void relativePathOfTheSaveFolderOpensInPlace()
    {
        QVERIFY(writeBytes(save(u"1.qz5"_s), pit37Set));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        startWith(u"SAVE/../SAVE/1.qz5"_s);
        QDir::setCurrent(before);
        QVERIFY(!m_dialogSeen);
        QCOMPARE(m_program->session().CurrentSetFile(), u"1.qz5"_s);
        QVERIFY(!QFileInfo::exists(save(u"2.qz5"_s)));
    }

    void badFileIsExplainedAndTheSetDialogComesUp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << u"nie-ma.qz5"_s << QByteArray()
                                 << u"Nie można odczytać zestawu danych"_s;
        QTest::newRow("foreign") << u"notatki.qz5"_s << QByteArray("[Dane]\r\nA=1\r\n")
                                 << u"nie zawiera rodzaju zeznania"_s;
        QTest::newRow("unknown kind") << u"inny.qz5"_s << QByteArray("[MAIN]\r\nPIT=PIT99\r\n")
                                      << u"nie zawiera rodzaju zeznania"_s;
        QTest::newRow("binary") << u"obraz.qz5"_s << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11)
                                << u"nie zawiera rodzaju zeznania"_s;
        QTest::newRow("a folder") << u"folder.qz5"_s << QByteArray("/")
                                  << u"Nie można odczytać zestawu danych"_s;
    }
    void badFileIsExplainedAndTheSetDialogComesUp()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = m_dir->path() + u"/inne/"_s + name;
        QVERIFY(QDir().mkpath(m_dir->path() + u"/inne"_s));
        if (bytes == "/")
            QVERIFY(QDir().mkpath(path));
        else if (!bytes.isEmpty())
            QVERIFY(writeBytes(path, bytes));
        startWith(path);
        QVERIFY(m_dialogSeen);
        const QStringList texts = informationTexts();
        QVERIFY2(!texts.isEmpty() && texts.first().contains(message) &&
                     texts.first().contains(path),
                 qPrintable(texts.join(u" | "_s)));
        // Nothing was copied in: the only set is the one made in the dialog.
        QCOMPARE(QDir(save({})).entryList({u"*.qz5"_s}, QDir::Files), QStringList{u"1.qz5"_s});
        QCOMPARE(SetKindOf(save(u"1.qz5"_s)), SetKind::PIT28);
    }

    void linkInTheSaveFolderGetsTheSetDialogsMessage()
    {
        const QString elsewhere = m_dir->path() + u"/gdzie-indziej.qz5"_s;
        QVERIFY(writeBytes(elsewhere, pit37Set));
        QVERIFY(QFile::link(elsewhere, save(u"4.qz5"_s)));
        startWith(save(u"4.qz5"_s));
        QVERIFY(m_dialogSeen);
        QVERIFY2(informationTexts().value(0).contains(u"dowiązaniem"_s),
                 qPrintable(informationTexts().join(u" | "_s)));
    }

    void realProgramOpensTheFileItIsStartedWith()
    {
        // The program itself, with the order-form stand-in as its library: the file on its
        // command line is copied in and opened (no set dialog would ever be answered here).
        QTemporaryDir program;
        QVERIFY(program.isValid());
        QVERIFY(QFile::copy(u"" FISKALO_BINARY_DIR "/bin/zeznik"_s, program.filePath(u"zeznik"_s)));
        QVERIFY(QFile::copy(u"" TEST_LIBS_DIR "libfakeofertix.so"_s,
                            program.filePath(u"libofertix.so"_s)));
        const QString outside = m_dir->path() + u"/poczta/3.qz5"_s;
        QVERIFY(writeBytes(outside, pit37Set));
        QProcess zeznik;
        QProcessEnvironment environment = environmentWithoutProgramDir();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"HOME"_s, m_dir->path());
        zeznik.setProcessEnvironment(environment);
        zeznik.start(program.filePath(u"zeznik"_s), {u"--dir"_s, m_dir->path(), outside});
        QVERIFY(zeznik.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(readBytes(save(u"1.qz5"_s)) == pit37Set, 10000);
        // Opening makes its copy into SAVE/kopie, as opening from the set dialog does.
        QTRY_VERIFY_WITH_TIMEOUT(
            !QDir(save(u"kopie"_s)).entryList({u"1*"_s}, QDir::Files).isEmpty(), 10000);
        QCOMPARE(zeznik.state(), QProcess::Running);
        zeznik.kill();
        zeznik.waitForFinished();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedMessageService m_service;
    NoLauncher m_launcher;
    std::unique_ptr<ZeznikProgram> m_program;
    bool m_dialogSeen = false;
    QTimer m_watch;
};

QTEST_MAIN(StartFileTest)
#include "tst_start_file.moc"

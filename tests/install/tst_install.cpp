/*
 * Runs cmake --install on the build into a temporary prefix and then examines the installed copy:
 * its files, its desktop entry, the running program and the folders it picks. initTestCase() does
 * the installing once and the tests share the result, so none of them may change the prefix. One
 * test runs the installed program as a separate process, while the last one builds the program
 * object inside the test and only points it at the installed folder.
 */
#include "app/UnitOkno_glowne.h"
#include "app/processlauncher.h"
#include "app/programpaths.h"
#include "app/startup.h"

#include "engine/storage/setfile.h"
#include "tests/support/processrun.h"

#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"

using namespace Qt::StringLiterals;

namespace {
// Refuses every start and every link by returning false, so the test opens no other program.
class NoLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &, const QStringList &, const QProcessEnvironment &) override
    {
        return false;
    }
    bool openUrl(const QUrl &) override { return false; }
};
} // namespace

class InstallTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_prefix = m_dir.path() + u"/prefix"_s;
        m_home = m_dir.path() + u"/home"_s;
        const ProcessRun install = runProcess(
            QStringLiteral(CMAKE_COMMAND),
            {u"--install"_s, QStringLiteral(FISKALO_BINARY_DIR), u"--prefix"_s, m_prefix}, 120000);
        // Finishing is checked apart from the exit status, and cmake's own error output becomes
        // the failure message.
        QVERIFY(install.finished);
        QVERIFY2(install.status == 0, install.errBytes.constData());
    }

    void filesInPlace_data()
    {
        QTest::addColumn<QString>("path");
        // Each path becomes a row of its own, so one absent file does not hide the state of the
        // others. QFileInfo::exists() follows links, so a link without its target fails too.
        for (const char *path :
             {"bin/zeznik", "bin/zeznik-cli", "bin/odnowik", "lib/fiskalo/zeznik",
              "lib/fiskalo/libofertix.so", "lib/fiskalo/wersja.ini", "lib/fiskalo/tx01.dll",
              "lib/fiskalo/help/Instrukcja.html", "lib/fiskalo/help/PIT-37.html",
              "lib/fiskalo/definitions/PIT37a.txt", "lib/fiskalo/definitions/PITZb.txt",
              "share/applications/fiskalo-zeznik.desktop",
              "share/icons/hicolor/scalable/apps/fiskalo.svg"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void filesInPlace()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo::exists(m_prefix + u'/' + path), qPrintable(path));
    }

    void desktopEntryStartsTheInstalledProgram()
    {
        QFile entry(m_prefix + u"/share/applications/fiskalo-zeznik.desktop"_s);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // The entry must name the prefix given to --install, not one fixed when the build was
        // configured. The closing newline makes sure nothing follows %f.
        QVERIFY(text.contains(u"Exec="_s + m_prefix + u"/bin/zeznik %f\n"_s));
        QVERIFY(text.contains(u"Icon=fiskalo\n"_s));
    }

    void installedProgramStartsAndKeepsItsSetsInTheDataFolder()
    {
        // The real installed program, run from its command link: it comes up (the order form is
        // its first window) and has made its sets folder in the user's data folder.
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, m_home);
        // Without XDG_DATA_HOME the data folder falls back to .local/share under HOME, which is
        // the path expected below. Removing both variables keeps the tester's own settings out of
        // the child process.
        environment.remove(u"XDG_DATA_HOME"_s);
        environment.remove(u"FISKALO_DIR"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        program.setProcessEnvironment(environment);
        program.start(m_prefix + u"/bin/zeznik"_s, {});
        QVERIFY(program.waitForStarted());
        const QString save = m_home + u"/.local/share/fiskalo/SAVE"_s;
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(save).isDir(), 10000);
        // The folder shows that startup got that far; the extra half second catches a program that
        // ends right after making it.
        QTest::qWait(500);
        QCOMPARE(program.state(), QProcess::Running);
        // Nobody answers the first dialog, so the process is killed, and waited for before its
        // QProcess is destroyed.
        program.kill();
        program.waitForFinished();
        QVERIFY(!QFileInfo::exists(m_prefix + u"/lib/fiskalo/SAVE"_s));
    }

    void newSetOfAnInstalledCopyGoesToTheDataFolder()
    {
        // Set in the test's own process, because resolve() is called here and not in a child. With
        // it the program folder becomes XDG_DATA_HOME plus /fiskalo/, apart from the .local/share
        // folder of the previous test.
        qputenv("XDG_DATA_HOME", (m_home + u"/data"_s).toLocal8Bit());
        QStringList arguments{u"zeznik"_s};
        const ProgramPaths paths = ProgramPaths::resolve(arguments, m_prefix + u"/lib/fiskalo"_s);
        QVERIFY(paths.inUserDataFolder);
        QCOMPARE(paths.programDir, m_home + u"/data/fiskalo/"_s);
        QCOMPARE(paths.installDir, m_prefix + u"/lib/fiskalo/"_s);

        ScriptedMessageService service;
        NoLauncher launcher;
        // The settings file lies in the temporary folder too, so the tester's own settings stay
        // untouched.
        ZeznikProgram program(paths, service, launcher, ZeznikSettings(m_dir.path() + u"/z.ini"_s));
        QVERIFY(program.start(u"" TEST_LIBS_DIR "libfakeofertix.so"_s));
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(u"rbPit28"_s)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        QSignalSpy shown(program.mainWindow(), &TFormOkno_glowne::shown);
        program.mainWindow()->show();
        QVERIFY(shown.wait(5000));
        const QString set = m_home + u"/data/fiskalo/SAVE/1.qz5"_s;
        QCOMPARE(ReadSetKey(u"MAIN"_s, u"PIT"_s, {}, set), u"PIT28"_s);
        // The version text still comes from beside the program.
        program.mainWindow()->action(u"Action12"_s)->trigger();
        QVERIFY(service.calls().last().text.startsWith(u"Fiskalo 2004"_s));

        // An explicit folder still wins.
        QStringList withDir{u"zeznik"_s, u"--dir"_s, m_dir.path() + u"/own"_s};
        const ProgramPaths chosen = ProgramPaths::resolve(withDir, m_prefix + u"/lib/fiskalo"_s);
        QVERIFY(!chosen.inUserDataFolder);
        QCOMPARE(chosen.programDir, m_dir.path() + u"/own/"_s);
        QCOMPARE(withDir, QStringList{u"zeznik"_s});
        qunsetenv("XDG_DATA_HOME");
    }

private:
    QTemporaryDir m_dir;
    QString m_prefix;
    // Only a path: the test never creates this folder, so the program has to make the whole tree
    // below it.
    QString m_home;
};

QTEST_MAIN(InstallTest)
#include "tst_install.moc"

/*
 * Starts the whole program in a temporary folder and sends it F1 key presses. init() runs before
 * each test function and each data row, so a check gets its own folder, message service and
 * program, with the first set already chosen in its dialog. A test then triggers main window
 * actions to open pages, makes the window active, sends the key and waits for helpWindow() to turn
 * non-null before comparing its topic.
 */
#include "app/UnitOkno_glowne.h"
#include "app/helpwindow.h"
#include "app/startup.h"
#include "desktop/sets/setsession.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "../app/appfixture.h"
#include "../app/nolauncher.h"
#include "../app/programinfolder.h"

using namespace Qt::StringLiterals;

namespace {
// Shortcuts reach the active window only; the closed set dialog's own activation changes may
// still be on their way, so they are let through first.
bool makeActive(QWidget *window)
{
    // qWaitFor repeats the lambda, running events in between, until it returns true or the default
    // timeout ends. Activation takes effect through those events, so a round that asks for it
    // returns false and leaves the check to the next one.
    return QTest::qWaitFor([window] {
        if (QApplication::activeWindow() == window)
            return true;
        window->activateWindow();
        return false;
    });
}
} // namespace

// F1 on the real main window opens the help at the topic of the form whose page is active.
class HelpF1Test : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The service and the launcher stand before m_program, which is built on them: members are
    // destroyed in reverse order, so the program goes first.
    std::unique_ptr<ScriptedMessageService> m_service;
    NoLauncher m_launcher;
    std::unique_ptr<ZeznikProgram> m_program;

    TFormOkno_glowne *window() const { return m_program->mainWindow(); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_service = std::make_unique<ScriptedMessageService>();
        m_program = ProgramInFolder(m_dir->path(), *m_service, m_launcher);
        QVERIFY(m_program->start(u"" TEST_LIBS_DIR "libfakeofertix.so"_s));
        // A joint PIT-36: every attachment of the return is at hand.
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(u"rbPit36"_s)->click();
            dialog->findChild<QRadioButton *>(u"rb6b"_s)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        // The spy and the dialog's answers must be in place before show(). wait() counts only a
        // signal that arrives while it runs, so shown has to come from the event loop and not from
        // inside show().
        QSignalSpy shown(window(), &TFormOkno_glowne::shown);
        window()->resize(1200, 900);
        window()->show();
        QVERIFY(shown.wait(5000));
        QVERIFY(!m_program->session().SetFilePath().isEmpty());
    }
    void cleanup()
    {
        // The program goes before its folder, because resetting QTemporaryDir deletes the files
        // the program works on.
        m_program.reset();
        m_dir.reset();
    }

    // Actions run in the order listed and the last one decides the active page. Turning to page 2
    // or 3 keeps the subwindow named after page 1, and "PIT/B above PIT-36" opens two forms, of
    // which the upper one must win.
    void f1OpensTheActiveFormsTopic_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("topic");
        QTest::newRow("PIT/B") << QStringList{u"ActionPITB"_s} << u"PITBa"_s << u"PIT-B"_s;
        QTest::newRow("PIT/B page 2")
            << QStringList{u"ActionPITB"_s, u"Action_b"_s} << u"PITBa"_s << u"PIT-B"_s;
        QTest::newRow("PIT-36 page 3")
            << QStringList{u"ActionPIT36"_s, u"Action_c"_s} << u"PIT36a"_s << u"PIT-36"_s;
        QTest::newRow("spouse's PIT/M")
            << QStringList{u"ActionPITM_M"_s} << u"PITMa_M"_s << u"PIT-M"_s;
        QTest::newRow("PIT/D") << QStringList{u"ActionPITD"_s} << u"PITDa"_s << u"PIT-D"_s;
        QTest::newRow("PIT/B above PIT-36")
            << QStringList{u"ActionPIT36"_s, u"ActionPITB"_s} << u"PITBa"_s << u"PIT-B"_s;
    }
    void f1OpensTheActiveFormsTopic()
    {
        QFETCH(QStringList, actions);
        // This local hides the window() method, hence this->window() in the rest of the test.
        QFETCH(QString, window);
        QFETCH(QString, topic);
        for (const QString &action : actions)
            this->window()->action(action)->trigger();
        QMdiSubWindow *page = this->window()->MdiArea()->activeSubWindow();
        QVERIFY(page);
        QCOMPARE(page->objectName(), window);
        QVERIFY(makeActive(this->window()));
        // The key goes where the user's typing goes: into the page.
        QWidget *focus = QApplication::focusWidget();
        // Focus may be missing, in another top-level window or outside the page; the page's own
        // widget then takes the key.
        if (!focus || focus->window() != this->window() || !page->isAncestorOf(focus))
            focus = page->widget();
        QTest::keyClick(focus, Qt::Key_F1);
        QTRY_VERIFY(this->window()->helpWindow());
        HelpWindow *help = this->window()->helpWindow();
        QCOMPARE(help->currentTopic(), topic);
        QVERIFY(help->isVisible());
        // The title in the browser's text shows that the topic was really loaded, not just
        // recorded as current.
        QVERIFY(help->browser()->toPlainText().contains(help->titleOf(topic)));
        // With FISKALO_PICTURES set, the help as it opened, for a look by eye.
        if (const QString folder = qEnvironmentVariable("FISKALO_PICTURES"); !folder.isEmpty()) {
            QTest::qWait(200);
            help->grab().save(u"%1/f1-%2.png"_s.arg(folder, topic));
        }
    }

    void f1OnTheComparisonWindowOpensJointFiling()
    {
        window()->action(u"ActionRazemOsobno"_s)->trigger();
        QMdiSubWindow *comparison = window()->MdiArea()->activeSubWindow();
        QVERIFY(comparison);
        QCOMPARE(comparison->objectName(), u"FormRazemOsobno"_s);
        QVERIFY(makeActive(window()));
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !comparison->isAncestorOf(focus))
            focus = comparison->widget();
        QTest::keyClick(focus, Qt::Key_F1);
        QTRY_VERIFY(window()->helpWindow());
        QCOMPARE(window()->helpWindow()->currentTopic(), u"RozliczenieWspolne"_s);
    }

    void f1WithoutAFormOpensTheStartTopic()
    {
        QVERIFY(makeActive(window()));
        // No action has opened a page here, so the key goes to the main window itself.
        QTest::keyClick(window(), Qt::Key_F1);
        QTRY_VERIFY(window()->helpWindow());
        QCOMPARE(window()->helpWindow()->currentTopic(), u"Instrukcja"_s);
    }
};

QTEST_MAIN(HelpF1Test)
#include "tst_help_f1.moc"

#include "app/UnitOkno_glowne.h"
#include "app/messagelinks.h"
#include "app/messagepanel.h"
#include "app/processlauncher.h"
#include "app/startup.h"
#include "app/zeznikapplication.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"

using namespace Qt::StringLiterals;

namespace {

class NoLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &, const QStringList &, const QProcessEnvironment &) override
    {
        return true;
    }
    bool openUrl(const QUrl &) override { return true; }
};

} // namespace

// The rules on screen in the real main window: its pages, its panel, its actions.
class AppRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_paths.programDir = m_dir->path() + u'/';
        m_paths.installDir = QStringLiteral(FISKALO_BINARY_DIR "/bin/");
        m_messages = std::make_unique<ScriptedMessageService>();
        m_program = std::make_unique<ZeznikProgram>(
            m_paths, *m_messages, m_launcher, ZeznikSettings(m_dir->path() + u"/zeznik.ini"_s));
    }
    void cleanup()
    {
        m_program.reset();
        m_dir.reset();
    }

    void panelLinksFromTheKeyboard()
    {
        TFormOkno_glowne *window = startedWindow();
        QVERIFY(window);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        window->ScrollBox1()->setMarkup(
            u"<color=clRed><b>PIT-37, Poz.87.</b><br><color=clNavy>Odliczenie. "
            "(<link=popraw#0#PIT37b#P87>POPRAW</link>, <link=PIT37b#P87>POKAŻ >>></link>)"_s);
        window->JvNetscapeSplitter1()->collapsePanel();
        QTest::keyClick(window, Qt::Key_F6);
        QLabel *label = window->ScrollBox1()->LinkLabel();
        QTRY_VERIFY(label->hasFocus());
        QCOMPARE(window->JvNetscapeSplitter1()->sizes().value(1), 100);
        // Tab walks the links, Enter follows the one that has the focus.
        QTest::keyClick(label, Qt::Key_Tab);
        QTest::keyClick(label, Qt::Key_Tab);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(window->messageLinks().lastLink(), u"PIT37b#P87"_s);
        QTest::keyClick(label, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(window->messageLinks().lastLink(), u"popraw#0#PIT37b#P87"_s);
        // Following a link collapses the panel.
        QVERIFY(window->JvNetscapeSplitter1()->isPanelCollapsed());
    }

private:
    TFormOkno_glowne *startedWindow()
    {
        if (!m_program->start(u"" TEST_LIBS_DIR "libfakeofertix.so"_s))
            return nullptr;
        TFormOkno_glowne *window = m_program->mainWindow();
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        QSignalSpy shown(window, &TFormOkno_glowne::shown);
        window->resize(1000, 760);
        window->show();
        return shown.wait(5000) ? window : nullptr;
    }

    ProgramPaths m_paths;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedMessageService> m_messages;
    NoLauncher m_launcher;
    std::unique_ptr<ZeznikProgram> m_program;
};

QTEST_MAIN(AppRulesTest)
#include "tst_app_rules.moc"

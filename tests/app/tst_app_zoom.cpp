// The pages' zoom is the user's own: kept in the settings and found again at the next start.
#include "app/UnitOkno_glowne.h"
#include "app/settings.h"
#include "app/startup.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/sets/qtmessageservice.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"
#include "nolauncher.h"
#include "programinfolder.h"

using namespace Qt::StringLiterals;

class AppZoomTest : public QObject
{
    Q_OBJECT

    static TFormOkno_glowne *started(ZeznikProgram &program)
    {
        return StartWithNewSet(program, u"" TEST_LIBS_DIR "libfakeofertix.so"_s, u"rbPit37"_s);
    }

private slots:
    void zoomIsKeptForTheNextStart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ScriptedMessageService service;
        NoLauncher launcher;
        PageZoom::instance().reset();
        {
            std::unique_ptr<ZeznikProgram> program = ProgramInFolder(dir.path(), service, launcher);
            TFormOkno_glowne *window = started(*program);
            QVERIFY(window);
            QCOMPARE(PageZoom::instance().percent(), 100);
            window->action(u"ActionPIT37"_s)->trigger();
            PageWindow *page = PageArea::pageOf(window->MdiArea()->activeSubWindow());
            QVERIFY(page);
            QTRY_VERIFY(QApplication::focusWidget() &&
                        page->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(PageZoom::instance().percent(), 150);
        }
        QCOMPARE(ZeznikSettings(dir.path() + u"/zeznik.ini"_s).pageZoom(), 150);

        // Another run of the program in the same process starts where the user left off.
        PageZoom::instance().reset();
        {
            std::unique_ptr<ZeznikProgram> program = ProgramInFolder(dir.path(), service, launcher);
            QVERIFY(started(*program));
            QCOMPARE(PageZoom::instance().percent(), 150);
        }

        // A value from a hand-edited file is held within what the pages offer.
        ZeznikSettings(dir.path() + u"/zeznik.ini"_s).setPageZoom(400);
        {
            std::unique_ptr<ZeznikProgram> program = ProgramInFolder(dir.path(), service, launcher);
            QVERIFY(started(*program));
            QCOMPARE(PageZoom::instance().percent(), PageZoom::Largest);
        }
        PageZoom::instance().reset();
    }
};

QTEST_MAIN(AppZoomTest)
#include "tst_app_zoom.moc"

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
#include "programinfolder.h"

using namespace Qt::StringLiterals;

class AppZoomTest : public QObject
{
    Q_OBJECT

private slots:
    void zoomIsKeptForTheNextStart()
    {
        RunningProgram run;
        QVERIFY(run.isValid());
        PageZoom::instance().reset();
        {
            TFormOkno_glowne *window = run.start(u"rbPit37"_s);
            QVERIFY(window);
            QCOMPARE(PageZoom::instance().percent(), 100);
            window->action(u"ActionPIT37"_s)->trigger();
            PageWindow *page = run.activePage();
            QVERIFY(page);
            QTRY_VERIFY(QApplication::focusWidget() &&
                        page->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::ControlModifier);
            QCOMPARE(PageZoom::instance().percent(), 150);
            run.stop();
        }
        QCOMPARE(ZeznikSettings(run.folder() + u"/zeznik.ini"_s).pageZoom(), 150);

        // Another run of the program in the same process starts where the user left off.
        PageZoom::instance().reset();
        QVERIFY(run.start(u"rbPit37"_s));
        QCOMPARE(PageZoom::instance().percent(), 150);
        run.stop();

        // A value from a hand-edited file is held within what the pages offer.
        ZeznikSettings(run.folder() + u"/zeznik.ini"_s).setPageZoom(400);
        QVERIFY(run.start(u"rbPit37"_s));
        QCOMPARE(PageZoom::instance().percent(), PageZoom::Largest);
        run.stop();
        PageZoom::instance().reset();
    }
};

QTEST_MAIN(AppZoomTest)
#include "tst_app_zoom.moc"

// What the form asks for and the checks name, in the real main window: a mistyped tax number
// (named, marked, its link opening the box) and the 1 % for an organisation above its limit.
#include "app/UnitOkno_glowne.h"
#include "app/messagepanel.h"
#include "app/startup.h"
#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/rules/pagemarkerbuttons.h"
#include "desktop/rules/unitPreDrukujKom.h"
#include "desktop/sets/qtmessageservice.h"
#include "desktop/sets/setsession.h"
#include "desktop/sets/unitListSave.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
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

class AppFormLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void mistypedNumberIsNamedAndItsLinkOpensTheBox()
    {
        RunningProgram run;
        QVERIFY(run.isValid());
        TFormOkno_glowne *window = run.start(u"rbPit37"_s, u"rb6a"_s);
        QVERIFY(window);
        const QString set = run.setPath();
        // Typed with the last two digits swapped: 123-456-32-18 is the valid number.
        WriteSetKey(u"PIT37a"_s, u"P1"_s, u"123-456-32-81"_s, set);
        WriteSetKey(u"PIT37a"_s, u"P8A"_s, u"[X]"_s, set);

        window->action(u"ActionPIT37"_s)->trigger();
        QVERIFY(run.activePage());
        QTest::keyClick(window, Qt::Key_F5);
        const QString panel = window->ScrollBox1()->markup();
        QVERIFY2(panel.contains(u"PIT-37, Poz.1. Numer Identyfikacji Podatkowej podatnika jest "
                                "błędny"_s),
                 qPrintable(panel));
        QVERIFY(panel.contains(u"<link=PIT37a#P1>"_s));
        QVERIFY(MarkerOfField(*run.activePage(), MessageMarkerTag, u"p1"_s));

        // From another page of the form, the link brings page a back with box 1 open.
        window->action(u"ActionPITO"_s)->trigger();
        emit window->ScrollBox1()->LinkLabel()->linkActivated(u"PIT37a#P1"_s);
        PageWindow *page = run.activePage();
        QVERIFY(page);
        QCOMPARE(page->pageName(), u"PIT37a"_s);
        QCOMPARE(page->currentField(), u"p1"_s);
        QCOMPARE(page->editor()->text(), u"123-456-32-81"_s);

        // Corrected in the box, the message goes with the next check.
        page->editor()->setText(u"123-456-32-18"_s);
        QTest::keyClick(page->editor(), Qt::Key_Return);
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P1"_s, {}, set), u"123-456-32-18"_s);
        QTest::keyClick(window, Qt::Key_F5);
        QVERIFY(!window->ScrollBox1()->markup().contains(u"Numer Identyfikacji Podatkowej"_s));
    }

    // A further PIT/B copy is told apart by its section: its message names the copy, and its
    // link opens that copy's window on the page that holds the box (page 2 here), not the first
    // copy's or none.
    void mistypedNumberOfAFurtherCopyLeadsToThatCopy()
    {
        RunningProgram run;
        QVERIFY(run.isValid());
        TFormOkno_glowne *window = run.start(u"rbPit36"_s, u"rb6a"_s);
        QVERIFY(window);
        const QString set = run.setPath();
        WriteSetKey(u"PIT36a"_s, u"P1"_s, u"123-456-32-18"_s, set);
        WriteSetKey(u"PITBa"_s, u"P4"_s, u"Pierwsza"_s, set);
        WriteSetKey(u"PITBa"_s, u"P32"_s, u"123-456-32-18"_s, set);
        WriteSetKey(u"PITBa_1"_s, u"P4"_s, u"Druga"_s, set);
        WriteSetKey(u"PITBa_1"_s, u"P32"_s, u"123-456-32-81"_s, set);
        run.service().queueAnswer(2); // "Wczytaj", then the second copy from the list
        whenModalIsUp(u"FormHis02"_s, [](QWidget *dialog) {
            auto *list = static_cast<TFormHis02 *>(dialog);
            list->LB1()->setCurrentRow(1);
            list->openAction()->trigger();
        });
        window->action(u"ActionPITB"_s)->trigger();
        QTRY_VERIFY(run.activePage() && run.activePage()->objectName() == u"PITBa_1"_s);
        QTest::keyClick(window, Qt::Key_F5);
        const QString panel = window->ScrollBox1()->markup();
        QVERIFY2(panel.contains(u"PIT/B (kopia 2), Poz.32. Numer Identyfikacji Podatkowej spółki "
                                "jest błędny"_s),
                 qPrintable(panel));
        QVERIFY2(panel.contains(u"<link=PITBa_1#P32>"_s), qPrintable(panel));

        window->action(u"ActionPIT36"_s)->trigger();
        QCOMPARE(run.activePage()->objectName(), u"PIT36a"_s);
        emit window->ScrollBox1()->LinkLabel()->linkActivated(u"PITBa_1#P32"_s);
        PageWindow *page = run.activePage();
        QVERIFY(page);
        QCOMPARE(page->objectName(), u"PITBa_1"_s);
        QCOMPARE(page->pageName(), u"PITBb"_s);
        QCOMPARE(page->currentField(), u"p32"_s);
        QCOMPARE(page->editor()->text(), u"123-456-32-81"_s);
    }

    // The 1 % for an organisation, typed into its box on page 3: more than 1 % of box 110 is
    // named at once, with the most the box may hold.
    void onePercentAboveItsLimitIsNamed()
    {
        RunningProgram run;
        QVERIFY(run.isValid());
        TFormOkno_glowne *window = run.start(u"rbPit37"_s, u"rb6a"_s);
        QVERIFY(window);
        const QString set = run.setPath();
        WriteSetKey(u"PIT37a"_s, u"P8A"_s, u"[X]"_s, set);
        WriteSetKey(u"PIT37a"_s, u"P100"_s, u"6299,00"_s, set);
        window->action(u"ActionPIT37"_s)->trigger();
        emit window->ScrollBox1()->LinkLabel()->linkActivated(u"PIT37c#P111"_s);
        PageWindow *page = run.activePage();
        QVERIFY(page);
        QCOMPARE(page->currentField(), u"p111"_s);
        page->editor()->setText(u"500,00"_s);
        QTest::keyClick(page->editor(), Qt::Key_Return);
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P110"_s, {}, set), u"6299,00"_s);
        QTest::keyClick(window, Qt::Key_F5);
        const QString panel = window->ScrollBox1()->markup();
        QVERIFY2(panel.contains(u"Kwota z poz.111 nie może przekroczyć 1 procent kwoty z "
                                "poz.110 (<link=popraw#62,99#PIT37c#P111>"_s),
                 qPrintable(panel));
    }
};

QTEST_MAIN(AppFormLimitsTest)
#include "tst_app_formlimits.moc"

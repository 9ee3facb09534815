/*
 * Checks how the results of the rules appear and act in the main window: messages and links in the
 * panel, markers beside boxes, balloons that carry an amount over, and the check dialogs. init
 * creates only the program; each test opens its set with startedWindow, choosing kind and method,
 * and prepares values with WriteSetKey before it opens the form. Results are read from the page,
 * the panel and the set file, since a message, a marker and a stored amount have to agree. The
 * transfer on PIT-28 is also run through the command line on a copy.
 */
#include "app/UnitOkno_glowne.h"
#include "app/messagelinks.h"
#include "app/messagepanel.h"
#include "app/processlauncher.h"
#include "app/startup.h"
#include "app/zeznikapplication.h"
#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/rules/balloonhint.h"
#include "desktop/rules/pagemarkerbuttons.h"
#include "desktop/rules/unitPreDrukujKom.h"
#include "desktop/sets/setsession.h"
#include "engine/storage/inifile.h"
#include "engine/storage/setfile.h"
#include "tests/support/processrun.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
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

// The rules on screen in the real main window: its pages, its panel, its actions.
class AppRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // No set is opened here because the tests need different kinds and methods. startedWindow
    // relies on the program made here.
    void init()
    {
        m_run = std::make_unique<RunningProgram>();
        QVERIFY(m_run->isValid());
    }
    void cleanup() { m_run.reset(); }

    void panelLinksFromTheKeyboard()
    {
        TFormOkno_glowne *window = startedWindow();
        QVERIFY(window);
        // The panel gets its own markup, so the links and their order are known without running a
        // check: first the correcting link, then the showing one.
        window->ScrollBox1()->setMarkup(
            u"<color=clRed><b>PIT-37, Poz.87.</b><br><color=clNavy>Odliczenie. "
            "(<link=popraw#0#PIT37b#P87>POPRAW</link>, <link=PIT37b#P87>POKAŻ >>></link>)"_s);
        // F6 has to bring the panel back as well as move the focus, so it starts collapsed.
        window->JvNetscapeSplitter1()->collapsePanel();
        QTest::keyClick(window, Qt::Key_F6);
        QLabel *label = window->ScrollBox1()->LinkLabel();
        QTRY_VERIFY(label->hasFocus());
        // The panel is up, at a height its lines can be read at, before its links take the keys.
        QVERIFY(window->JvNetscapeSplitter1()->sizes().value(1) >=
                3 * QFontMetrics(label->font()).lineSpacing() + 2 * label->margin());
        // Tab walks the links, Enter follows the one that has the focus.
        QTest::keyClick(label, Qt::Key_Tab);
        // The second Tab reaches the second link, so Enter follows "PIT37b#P87". Shift+Tab below
        // goes back to the first.
        QTest::keyClick(label, Qt::Key_Tab);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(window->messageLinks().lastLink(), u"PIT37b#P87"_s);
        QTest::keyClick(label, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(window->messageLinks().lastLink(), u"popraw#0#PIT37b#P87"_s);
        // Following a link collapses the panel.
        QVERIFY(window->JvNetscapeSplitter1()->isPanelCollapsed());
    }

    void transferThroughTheBalloonAndUndo()
    {
        TFormOkno_glowne *window = startedWindow(u"rb6a"_s);
        QVERIFY(window);
        // An amount in PIT/O that the main form does not have yet is what puts a marker on p91.
        WriteSetKey(u"PITOa"_s, u"P16"_s, u"120,50"_s, m_run->setPath());
        WriteSetKey(u"PIT37a"_s, u"P33"_s, u"1000,00"_s, m_run->setPath());
        window->action(u"ActionPIT37"_s)->trigger();
        window->action(u"Action_b"_s)->trigger();
        PageWindow *page = m_run->activePage();
        QVERIFY(page);
        QCOMPARE(page->pageName(), u"PIT37b"_s);
        TMarkerButton *marker = MarkerOfField(*page, RuleMarkerTag, u"p91"_s);
        QVERIFY(marker);
        // Nothing is waiting to be carried to p92, so it has no marker.
        QVERIFY(!MarkerOfField(*page, RuleMarkerTag, u"p92"_s));

        // Taken after the form was opened, because opening it already stores recalculated boxes.
        // This is the state that undo must return to.
        const QByteArray before = m_run->setBytes();
        // With no deduction yet, P97 still equals the whole income of 1000,00.
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P97"_s, {}, m_run->setPath()), u"1000,00"_s);
        QTest::mouseClick(marker, Qt::LeftButton);
        TBalloonHint *balloon = FindBalloonHint(*page);
        QVERIFY(balloon && balloon->isShowing());
        QCOMPARE(balloon->header(), u"Przenieś"_s);
        QCOMPARE(balloon->text(), u"Kwota wykazana w załączniku PIT/O poz.16 wynosi 120,50"_s);
        // Clicking the marker only shows the balloon. The set must stay unchanged until the
        // balloon itself is clicked.
        QCOMPARE(m_run->setBytes(), before);

        const int writes = m_run->program()->session().context().file().counters().writes;
        QTest::mouseClick(balloon, Qt::LeftButton, {}, QPoint(30, balloon->height() / 2));
        // The carried amount and the boxes recalculated from it go to the file in one write, which
        // fits with one undo taking it all back.
        QCOMPARE(m_run->program()->session().context().file().counters().writes - writes, 1);
        QVERIFY(!balloon->isShowing());
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P91"_s, {}, m_run->setPath()), u"120,50"_s);
        QCOMPARE(page->field(u"p91"_s)->caption(), u"120,50"_s);
        // Recalculated as after typing: the income after deductions took the amount off.
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P97"_s, {}, m_run->setPath()), u"879,50"_s);

        // One step to undo: the set is back to its bytes and the page shows it.
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        // One Ctrl+Z brings back the exact bytes, so the recalculated P97 is undone together with
        // P91.
        QCOMPARE(m_run->setBytes(), before);
        QCOMPARE(m_run->activePage()->field(u"p91"_s)->caption(), u"0,00"_s);
    }

    // The balloon's click on a page that spreads the identification (the first page of PIT-28)
    // and zeznik-cli transfer on the same set store the same: the carried amount, the
    // recalculated boxes and the identification copied into the attachment.
    void transferOnASpreadingPageStoresWhatTheCommandLineStores()
    {
        // PIT-28 is opened without a taxation method; only the kind is chosen.
        TFormOkno_glowne *window = startedWindow({}, u"rbPit28"_s);
        QVERIFY(window);
        // The attachment starts with another identification than the main form. After the transfer
        // it must hold the main form's, so a missing copy step would show.
        for (const auto &[section, key, value] : {std::tuple{u"PIT28a"_s, u"P1"_s, u"1111111111"_s},
                                                  {u"PIT28a"_s, u"P6"_s, u"NOWAK"_s},
                                                  {u"PIT28Aa"_s, u"P1"_s, u"2222222222"_s},
                                                  {u"PIT28Aa"_s, u"P3"_s, u"KOWALSKI"_s},
                                                  {u"PIT28Aa"_s, u"P9"_s, u"1500,00"_s}})
            WriteSetKey(section, key, value, m_run->setPath());
        QTemporaryDir other;
        QVERIFY(other.isValid() && QDir().mkpath(other.path() + u"/SAVE"_s));
        const QString copy = other.path() + u"/SAVE/1.qz5"_s;
        // The copy is made after the keys are written and before the form is opened, so window and
        // command line start from the same bytes.
        QVERIFY(QFile::copy(m_run->setPath(), copy));

        window->action(u"ActionPIT28"_s)->trigger();
        PageWindow *page = m_run->activePage();
        QVERIFY(page);
        QCOMPARE(page->pageName(), u"PIT28a"_s);
        TMarkerButton *marker = MarkerOfField(*page, RuleMarkerTag, u"p19"_s);
        QVERIFY(marker);
        QTest::mouseClick(marker, Qt::LeftButton);
        TBalloonHint *balloon = FindBalloonHint(*page);
        QVERIFY(balloon && balloon->isShowing());
        QTest::mouseClick(balloon, Qt::LeftButton, {}, QPoint(30, balloon->height() / 2));
        QCOMPARE(ReadSetKey(u"PIT28a"_s, u"P19"_s, {}, m_run->setPath()), u"1500,00"_s);
        // The transfer stores more than P19: the attachment's 2222222222 and KOWALSKI give way to
        // the main form's values.
        QCOMPARE(ReadSetKey(u"PIT28Aa"_s, u"P1"_s, {}, m_run->setPath()), u"1111111111"_s);
        QCOMPARE(ReadSetKey(u"PIT28Aa"_s, u"P3"_s, {}, m_run->setPath()), u"NOWAK"_s);

        // Names the set number, the target section and the target box; the amount itself is found
        // by the command, not passed to it.
        const ProcessRun cli = runProcess(
            zeznikCliProgram(),
            {u"--dir"_s, other.path(), u"transfer"_s, u"1"_s, u"PIT28a"_s, u"P19"_s}, 30000);
        QVERIFY(cli.finished);
        QCOMPARE(cli.status, 0);
        // The command reports the box it filled and the amount, on one line.
        QCOMPARE(cli.out, u"P19=1500,00\n"_s);
        // The page also stores its boxes that the set did not hold yet; every key the command
        // line stores, the page stores with the same text.
        const IniDocument desktop = IniFileIo::load(m_run->setPath());
        const IniDocument commandLine = IniFileIo::load(copy);
        for (const QString &section : commandLine.sectionNames()) {
            for (const auto &[key, value] : commandLine.entries(section)) {
                // Section and key are appended to both sides so that a failure names the box
                // concerned. A key the page did not store shows up as "(none)" and fails, unlike
                // one stored empty.
                QCOMPARE(desktop.value(section, key).value_or(u"(none)"_s) + u' ' + section + u'.' +
                             key,
                         value + u' ' + section + u'.' + key);
            }
        }
    }

    // The set is started without a method and nothing is ticked in position 8, which gives exactly
    // two messages, for P6 and P8.
    void checkOfTheFormInFrontMarksItsBoxes()
    {
        TFormOkno_glowne *window = startedWindow();
        QVERIFY(window);
        window->action(u"ActionPIT37"_s)->trigger();
        PageWindow *page = m_run->activePage();
        QVERIFY(page);
        QCOMPARE(page->pageName(), u"PIT37a"_s);
        window->JvNetscapeSplitter1()->collapsePanel();
        // Ctrl+W checks the form in front and has to open the collapsed panel, or its messages
        // would go unseen.
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!window->JvNetscapeSplitter1()->isPanelCollapsed());
        const QString panel = window->ScrollBox1()->markup();
        QVERIFY(panel.contains(u"liczba komunikatów (błędów):</b> 2<br>"_s));
        QVERIFY(panel.contains(u"<link=PIT37a#P6>"_s));
        QVERIFY(panel.contains(u"<link=PIT37a#P8>"_s));
        // The link names the position, P6, while the marker sits at the first of its boxes, p6a.
        // P8 and p8a work the same way.
        TMarkerButton *p6 = MarkerOfField(*page, MessageMarkerTag, u"p6a"_s);
        QVERIFY(p6);
        QVERIFY(MarkerOfField(*page, MessageMarkerTag, u"p8a"_s));
        QCOMPARE(p6->text(), u"!"_s);
        // The "!" opens the panel to 100 pixels and goes away; F5 marks the boxes again.
        QTest::mouseClick(p6, Qt::LeftButton);
        QCOMPARE(window->JvNetscapeSplitter1()->sizes().value(1), 100);
        QVERIFY(p6->isHidden());
        QTest::keyClick(window, Qt::Key_F5);
        // The marker is looked up anew instead of through p6, since F5 may have put another button
        // in its place.
        QVERIFY(MarkerOfField(*page, MessageMarkerTag, u"p6a"_s)->isVisible());
    }

    // The taxation-method check reads the boxes the set dialog ticked in the new set.
    void taxationMethodCheckOfANewSet_data()
    {
        // Each row is one run of the test below: the radio button chosen in the set dialog and the
        // box it must tick. Both are empty when no method is chosen.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("ticked");
        QTest::newRow("none chosen") << QString() << QString();
        QTest::newRow("individual") << u"rb6a"_s << u"p6a"_s;
        QTest::newRow("joint") << u"rb6b"_s << u"p6b"_s;
        QTest::newRow("single parent") << u"rb6c"_s << u"p6c"_s;
    }
    void taxationMethodCheckOfANewSet()
    {
        QFETCH(QString, method);
        QFETCH(QString, ticked);
        TFormOkno_glowne *window = startedWindow(method);
        QVERIFY(window);
        window->action(u"ActionPIT37"_s)->trigger();
        PageWindow *page = m_run->activePage();
        QVERIFY(page);
        // At most one of the three boxes is ticked. With an empty ticked no name matches, so all
        // three must be blank.
        for (const QString &box : {u"p6a"_s, u"p6b"_s, u"p6c"_s})
            QCOMPARE(page->field(box)->caption(), box == ticked ? u"[X]"_s : u"[  ]"_s);
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        const QString panel = window->ScrollBox1()->markup();
        // Holds for each row, because position 8 is still unticked and gives a message even when
        // the method is chosen.
        QVERIFY(panel.contains(u"liczba komunikatów"_s));
        // The message about the method and the marker on p6a must appear together, and only when
        // no box is ticked.
        QCOMPARE(panel.contains(u"PIT-37, Poz.6. Wybór sposobu opodatkowania"_s), ticked.isEmpty());
        QCOMPARE(bool(MarkerOfField(*page, MessageMarkerTag, u"p6a"_s)), ticked.isEmpty());
    }

    // The link "popraw#-250,5#PIT37b#P87" carries a suggested amount, a page and a box. Following
    // it turns to that page and opens the box with the suggestion in the editor, but stores
    // nothing until the user confirms.
    void correctLinkWithANegativeSuggestion()
    {
        TFormOkno_glowne *window = startedWindow(u"rb6a"_s);
        QVERIFY(window);
        window->action(u"ActionPIT37"_s)->trigger();
        QCOMPARE(m_run->activePage()->pageName(), u"PIT37a"_s);
        const QByteArray before = m_run->setBytes();
        // The panel hands over what its link carries.
        emit window->ScrollBox1()->LinkLabel()->linkActivated(u"popraw#-250,5#PIT37b#P87"_s);
        PageWindow *page = m_run->activePage();
        QCOMPARE(page->objectName(), u"PIT37a"_s);
        QCOMPARE(page->pageName(), u"PIT37b"_s);
        QCOMPARE(page->currentField(), u"p87"_s);
        QVERIFY(page->editor()->isVisible());
        // A suggestion below zero is offered as 0, so -250,5 never reaches the editor.
        QCOMPARE(page->editor()->text(), u"0"_s);
        QVERIFY(window->JvNetscapeSplitter1()->isPanelCollapsed());
        // Turning the page and opening the editor must leave the file alone; only Enter below
        // stores 0,00.
        QCOMPARE(m_run->setBytes(), before);
        QTRY_VERIFY(page->editor()->hasFocus());
        QTest::keyClick(page->editor(), Qt::Key_Return);
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P87"_s, {}, m_run->setPath()), u"0,00"_s);
        // A link to a form that is not open does nothing.
        const QByteArray stored = m_run->setBytes();
        emit window->ScrollBox1()->LinkLabel()->linkActivated(u"PITOa#P16"_s);
        QCOMPARE(m_run->activePage(), page);
        // Enter has left the box and the link to the unopened PIT/O must not open another one, so
        // no box is current.
        QVERIFY(page->currentField().isEmpty());
        QCOMPARE(m_run->setBytes(), stored);
    }

    void showLinkBringsItsFormToTheFront()
    {
        TFormOkno_glowne *window = startedWindow(u"rb6a"_s);
        QVERIFY(window);
        // Stored before the form is opened, so the editor has a value of its own to show when the
        // link opens the box.
        WriteSetKey(u"PIT37a"_s, u"P104"_s, u"7,00"_s, m_run->setPath());
        window->action(u"ActionPIT37"_s)->trigger();
        window->action(u"ActionPITO"_s)->trigger();
        QCOMPARE(m_run->activePage()->objectName(), u"PITOa"_s);
        // The panel must be open first, or its collapse after the link would prove nothing.
        window->JvNetscapeSplitter1()->restorePanel();
        emit window->ScrollBox1()->LinkLabel()->linkActivated(u"PIT37c#P104"_s);
        PageWindow *page = m_run->activePage();
        // The link names page PIT37c, yet the window found is PIT37a: the form is known by its
        // first page and then turned to the page asked for.
        QCOMPARE(page->objectName(), u"PIT37a"_s);
        QCOMPARE(page->pageName(), u"PIT37c"_s);
        QCOMPARE(page->currentField(), u"p104"_s);
        QCOMPARE(page->editor()->text(), u"7,00"_s);
        QVERIFY(window->JvNetscapeSplitter1()->isPanelCollapsed());
        QVERIFY(!window->PanelRefreshWanted());
    }

    void wholeReturnOfACleanSet()
    {
        TFormOkno_glowne *window = startedWindow(u"rb6a"_s);
        QVERIFY(window);
        // Together with the method chosen in startedWindow this ticks both position 6 and position
        // 8, the two that otherwise give messages.
        WriteSetKey(u"PIT37a"_s, u"P8A"_s, u"[X]"_s, m_run->setPath());
        window->action(u"ActionPIT37"_s)->trigger();
        window->action(u"ActionTestBierz"_s)->trigger();
        const QString messagesBefore = window->ScrollBox1()->markup();
        QVERIFY(messagesBefore.contains(u"Brak komunikatów"_s));
        QString summary;
        // Read inside the handler, because the dialog's buttons cannot be looked at once it has
        // closed.
        bool checkOnly = false;
        whenModalIsUp(u"FormPrePrintKom"_s, [&](QWidget *modal) {
            auto *check = qobject_cast<TFormPrePrintKom *>(modal);
            summary = check->text();
            checkOnly =
                check->printButton()->isHidden() && check->cancelButton()->text() == u"&Ok"_s;
            // Closing the dialog is what lets the trigger below return.
            check->cancelButton()->click();
        });
        window->action(u"ActionTestZezn"_s)->trigger();
        QCOMPARE(summary,
                 u"<color=clNavy><b>W wypełnionych formularzach (deklaracji głównej i "
                 "załącznikach) nie występują błędy"_s);
        // Started as a check, the dialog has no print button and its cancel button reads "&Ok";
        // nothing is to be printed from here.
        QVERIFY(checkOnly);
        // The list of the last form check is as it was.
        window->ScrollBox1()->clear();
        // The panel was emptied, so its text can only come from this second check, and it must
        // equal the first result even though the whole return was checked in between.
        window->action(u"ActionTestBierz"_s)->trigger();
        QCOMPARE(window->ScrollBox1()->markup(), messagesBefore);
    }

private:
    // A new set of that method and kind, open in the main window.
    TFormOkno_glowne *startedWindow(const QString &method = {},
                                    const QString &kind = QStringLiteral("rbPit37"))
    {
        // The result is null when the start fails. Callers check it with QVERIFY themselves, as
        // that macro cannot be used in a function that returns a value.
        return m_run->start(kind, method, QSize(1100, 860));
    }

    // Lives from init to cleanup. Windows, pages and markers obtained through it belong to one
    // test and must not be kept beyond it.
    std::unique_ptr<RunningProgram> m_run;
};

QTEST_MAIN(AppRulesTest)
#include "tst_app_rules.moc"

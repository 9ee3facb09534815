/*
 * Runs the program's main window in a fresh folder for each test and checks what the user would
 * see: windows, actions, messages, files and started programs. init() makes the program but does
 * not start it, so a test can still change the paths, the settings file or a hook before start().
 * Many tests then go through startedWindow(), which answers the modal set dialog and returns once
 * the window has reported itself shown. Messages are read back from the run's service and attempts
 * to start programs from the recording launcher, so nothing leaves the test. Answers to dialogs
 * and questions have to be prepared before the step that brings them up.
 */
#include "app/UnitMainToolbar.h"
#include "app/UnitOkno_glowne.h"
#include "app/formopening.h"
#include "app/helpwindow.h"
#include "app/mainactions.h"
#include "app/messagelinks.h"
#include "app/messagepanel.h"
#include "app/processlauncher.h"
#include "app/startup.h"
#include "app/zeznikapplication.h"

#include "app/programpaths.h"
#include "desktop/sets/unitHistoria.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "appfixture.h"
#include "programinfolder.h"
#include "tests/support/filesizelimit.h"

using namespace Qt::StringLiterals;

namespace {

// Takes the place of the desktop's launcher and notes each request before it answers. A refused
// request is therefore still recorded, which lets failedStartsAreTold() count one attempt although
// the launcher reported failure.
class RecordingLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &) override
    {
        // The space after the program is added even when there are no arguments: "xcalc" alone is
        // stored as "xcalc ", while "qalc" with one argument becomes "qalc --interactive". The
        // expected texts in the tests carry that trailing space.
        started.append(program + u' ' + arguments.join(u' '));
        return !fails;
    }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return !fails;
    }
    bool fails = false; // as when the program (or a browser) is not there
    QStringList started;
    QList<QUrl> opened;
};

// An object whose events fail the way an unexpected platform error does.
class FailingReceiver : public QObject
{
public:
    // Throws for QEvent::User alone; other events go the normal way. The exception leaves the
    // handler while Qt is delivering the event, so it reaches whatever the application object does
    // with errors from events.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Unable to write to /nowhere/1.qz5");
        return QObject::event(event);
    }
};

// Shortcuts reach the active window only; the closed set dialog's own activation changes may
// still be on their way, so they are let through first.
bool makeActive(QWidget *window)
{
    QTest::qWait(50);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    // A late activation change could still take the window out of front, so events run once more
    // and the result is asked again. True therefore means active after this wait, not just for a
    // moment.
    QTest::qWait(20);
    return QApplication::activeWindow() == window;
}

// A QVERIFY2 that fails here returns from this helper alone, and the caller goes on with the test
// marked as failed. click() runs the button's slots before it returns, so the dialog may already
// be closed by the next line of the caller.
void clickButton(QWidget *dialog, const QString &objectName)
{
    auto *button = dialog->findChild<QPushButton *>(objectName);
    QVERIFY2(button, qPrintable(objectName));
    button->click();
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a data table. No test can therefore rely on a set, a window or a message left by
// another.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The launcher has to exist before the run that is given a reference to it. cleanup() has
        // already dropped the previous run, so replacing the launcher here leaves nobody holding
        // the old one.
        m_launcher = std::make_unique<RecordingLauncher>();
        m_run = std::make_unique<RunningProgram>(*m_launcher);
        QVERIFY(m_run->isValid());
        // The paths are kept in a member so that a test can change them and call make() again, as
        // the two tests of the version text do.
        m_paths = PathsInFolder(m_run->folder());
        m_log = m_run->folder() + u"/formrej.log"_s;
        m_run->make(m_paths);
    }
    // Ends the program before the next init() replaces the launcher it uses.
    void cleanup() { m_run.reset(); }

    // Follows a normal first start through its two halves: start(), which calls the order form and
    // makes the main window, and showing that window, which brings up the set dialog. The order
    // form library leaves a line in the log, and that line is the evidence of how it was called.
    void startWithOrderFormAndNewSet()
    {
        QVERIFY(m_run->program()->start(RunningProgram::orderFormLibrary()));
        TFormOkno_glowne *window = m_run->window();
        QVERIFY(window);
        QFile log(m_log);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Called once, with the native handle of the application's own window, hidden, before
        // the main window or any other window of the program was made.
        const QList<QByteArray> call = log.readAll().trimmed().split(' ');
        // The line has three parts separated by spaces: the handle, the window's name with its
        // visibility, and its class. The count is checked first because the at() calls below need
        // all three.
        QCOMPARE(call.size(), 3);
        QWidget *application = m_run->program()->applicationWindow();
        QVERIFY(application);
        QVERIFY(application != window);
        QVERIFY(!application->isVisible());
        // internalWinId() gives the handle the window already has and would give 0 if there were
        // none, whereas winId() would make one. The comparison so proves that the handle existed
        // without this test creating it.
        QCOMPARE(call.at(0), QByteArray::number(quintptr(application->internalWinId())));
        QVERIFY(call.at(0) != QByteArray::number(quintptr(window->winId())));
        QCOMPARE(call.at(1), QByteArray("Application:hidden"));
        QCOMPARE(call.at(2), QByteArray("QWidget"));
        QCOMPARE(application->windowTitle(), u"Fiskalo 2004"_s);
        QCOMPARE(QCoreApplication::applicationName(), u"Fiskalo 2004"_s);

        // The dialog is modal and waits for a choice, so its answer is registered before the
        // window is shown. Without it nobody would press OK and the wait for shown() would run
        // out.
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
            dialog->findChild<QRadioButton *>(u"rb6b"_s)->click();
            clickButton(dialog, u"Action1Button"_s);
        });
        // The spy must be connected before the window is shown. wait() counts a signal that
        // arrives while it is waiting, so shown() is expected from the event loop, after
        // showMaximized() has returned.
        QSignalSpy shown(window, &TFormOkno_glowne::shown);
        window->showMaximized();
        QVERIFY(shown.wait(5000));

        QCOMPARE(window->windowTitle(), u"Fiskalo QZ 2004"_s);
        QVERIFY(window->isMaximized());
        QCOMPARE(m_run->program()->session().CurrentSetFile(), u"1.qz5"_s);
        // programDir ends with a slash, so the relative part is appended directly.
        const QString path = m_paths.programDir + u"SAVE/1.qz5"_s;
        QCOMPARE(ReadSetKey(u"MAIN"_s, u"PIT"_s, {}, path), u"PIT37"_s);
        // The second radio button chosen in the dialog is expected in the new set as a ticked box,
        // beside the kind under MAIN. Both are read from the file itself, which shows that the
        // dialog's choices were stored.
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P6b"_s, {}, path), u"[X]"_s);
        QVERIFY(window->action(u"ActionPIT37"_s)->isVisible());
        QVERIFY(!window->action(u"ActionPIT28"_s)->isVisible());
        QVERIFY(window->FormMainToolbar()->button(u"ActionPIT37"_s)->isVisible());
        QVERIFY(!window->FormMainToolbar()->button(u"ActionPIT36"_s)->isVisible());
        QCOMPARE(window->toolbarSubWindow()->windowTitle(), u"Menu"_s);
        // The form toolbar keeps its place; without a page in front its page actions rest.
        QVERIFY(window->ActionToolBarFormularz01()->isVisible());
        QVERIFY(!window->action(u"ActionUsun"_s)->isEnabled());
        QLabel *label = window->ScrollBox1()->LinkLabel();
        QVERIFY(label->text().contains(u"Brak komunikatów"_s));
        // Three lines of the panel can be read from the start, and it comes back at that height.
        const int threeLines = 3 * QFontMetrics(label->font()).lineSpacing() + 2 * label->margin();
        // Entry 1 of the sizes is the height of the message panel. With a line spacing of 17 and a
        // margin of 4 pixels it must be at least 3 * 17 + 2 * 4 = 59; the margin counts twice,
        // above and below the text.
        QVERIFY(window->JvNetscapeSplitter1()->sizes().value(1) >= threeLines);
        QCOMPARE(window->JvNetscapeSplitter1()->restorePosition(),
                 window->JvNetscapeSplitter1()->sizes().value(1));
        QVERIFY(!window->PageCreationInProgress());
        QVERIFY(m_run->service().calls().isEmpty());
    }

    void startWithoutOrderForm_data()
    {
        QTest::addColumn<QString>("library");
        // Adjacent literals are joined before use, and the u prefix and the _s suffix then hold
        // for the whole path, so the folder macro can stay a plain literal.
        QTest::newRow("no library") << u"" TEST_LIBS_DIR "libmissing.so"_s;
        QTest::newRow("library without FormRej") << u"" TEST_LIBS_DIR "libnoformrej.so"_s;
    }
    // Both kinds of failure have to end alike: start() says no, no main window is made, and the
    // user gets exactly one message. The size is checked before first(), which must not be called
    // on an empty list.
    void startWithoutOrderForm()
    {
        QFETCH(QString, library);
        QVERIFY(!m_run->program()->start(library));
        QVERIFY(!m_run->window());
        QCOMPARE(m_run->service().calls().size(), 1);
        const auto &call = m_run->service().calls().first();
        QCOMPARE(call.caption, u"Informacja - błąd"_s);
        QCOMPARE(call.text, u"No DLL "_s);
        QCOMPARE(int(call.kind), 33);
        QCOMPARE(call.number, 0);
        // Without the log file it is certain that no order form was called on the way to the
        // failure.
        QVERIFY(!QFile::exists(m_log));
    }

    // The start waits for what it prepares on other threads before the first text any window
    // shows: before the order form is called, and before "No DLL " when there is none.
    void startWaitsBeforeTheFirstText_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("messages");
        QTest::newRow("order form") << RunningProgram::orderFormLibrary() << 0;
        QTest::newRow("no library") << u"" TEST_LIBS_DIR "libmissing.so"_s << 1;
    }
    void startWaitsBeforeTheFirstText()
    {
        QFETCH(QString, library);
        QFETCH(int, messages);
        // Each of these starts at a value that the checks below refuse: 0 waits, an order form
        // already called, -1 messages, a window named "not asked". A hook that is never called can
        // therefore not pass for one that found the right state.
        int waits = 0;
        bool orderFormCalled = true;
        qsizetype messagesShown = -1;
        QStringList windows{u"not asked"_s};
        // The hook refers to locals of this function, so it must run during the start() below and
        // not later.
        m_run->program()->setBeforeFirstText([&] {
            ++waits;
            orderFormCalled = QFile::exists(m_log);
            messagesShown = m_run->service().calls().size();
            windows.clear();
            for (QWidget *top : QApplication::topLevelWidgets())
                windows.append(top->objectName());
        });
        // The number of messages also tells the expected result: 0 for the row with the order
        // form, where start() must succeed, and 1 for the missing library, where it must fail. The
        // log file at the end follows the same rule.
        QCOMPARE(m_run->program()->start(library), messages == 0);
        QCOMPARE(waits, 1);
        QVERIFY(!orderFormCalled);
        QCOMPARE(messagesShown, 0);
        // At that moment the hidden application window is the sole top-level window; neither the
        // main window nor the set dialog has been made.
        QCOMPARE(windows, QStringList{u"Application"_s});
        QCOMPARE(m_run->service().calls().size(), messages);
        QCOMPARE(QFile::exists(m_log), messages == 0);
    }

    // The set dialog comes up before the bars, the toolbar window and the panel are made; they
    // are made while it is up, without anything the user does, and answer the mouse as soon as
    // it closes.
    void setDialogFirstAndTheWindowWholeWhenItCloses()
    {
        QVERIFY(m_run->program()->start(RunningProgram::orderFormLibrary()));
        TFormOkno_glowne *window = m_run->window();
        QVERIFY(window);
        // The text is both a marker and a flag. The filter below replaces it at the dialog's first
        // show, and if the dialog never appears it stays in the list, so the comparison with an
        // empty list fails.
        QStringList madeAtFirstShow{u"dialog not shown"_s};
        bool wholeWhileUp = false;
        whenModalIsUp(u"FormHis"_s, [&](QWidget *dialog) {
            // Waiting here runs the event loop inside the open dialog, which gives the window the
            // chance to build its remaining parts. The second condition makes sure the dialog was
            // still the modal one when they were ready.
            wholeWhileUp = QTest::qWaitFor([&] { return window->isComplete(); }) &&
                QApplication::activeModalWidget() == dialog;
            dialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
            clickButton(dialog, u"Action1Button"_s);
        });
        // Looks at the main window at the very moment the dialog receives its first show event and
        // lists the parts that exist already. Polling from the test would come too late, since the
        // parts are made soon afterwards.
        struct FirstShow : QObject
        {
            TFormOkno_glowne *window;
            QStringList *made;
            bool eventFilter(QObject *, QEvent *event) override
            {
                // Once the marker is gone, later show events are ignored, so the list keeps the
                // state of the first one.
                if (event->type() == QEvent::Show && made->contains(u"dialog not shown"_s)) {
                    made->clear();
                    if (window->findChild<QMenuBar *>())
                        made->append(u"menu bar"_s);
                    if (window->findChild<QToolBar *>())
                        made->append(u"form toolbar"_s);
                    if (window->findChild<TFormMainToolbar *>())
                        made->append(u"toolbar window"_s);
                    if (window->findChild<MessagePanel *>())
                        made->append(u"panel"_s);
                }
                // False lets the event go on to the dialog; true would swallow it and the dialog
                // would not handle its own show.
                return false;
            }
        } firstShow;
        firstShow.window = window;
        firstShow.made = &madeAtFirstShow;
        // The dialog object exists before the window is shown, so the filter can be in place in
        // time.
        window->FormHis()->installEventFilter(&firstShow);
        QSignalSpy shown(window, &TFormOkno_glowne::shown);
        window->resize(1000, 800);
        window->show();
        QVERIFY(shown.wait(5000));
        window->FormHis()->removeEventFilter(&firstShow);
        QCOMPARE(madeAtFirstShow, QStringList{});
        QVERIFY(wholeWhileUp);

        // At once: the toolbar window's button opens the form, the form toolbar's button closes it.
        QToolButton *pit37 = window->FormMainToolbar()->button(u"ActionPIT37"_s);
        QVERIFY(pit37 && pit37->isVisible());
        QTest::mouseClick(pit37, Qt::LeftButton);
        QTRY_VERIFY(window->findSubWindow(u"PIT37a"_s));
        QTRY_VERIFY(window->action(u"Action3"_s)->isEnabled());
        // The bar makes its own button for an action; this finds it so that a real mouse click can
        // land on it instead of the action being triggered directly.
        QWidget *close =
            window->ActionToolBarFormularz01()->widgetForAction(window->action(u"Action3"_s));
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!window->findSubWindow(u"PIT37a"_s));
        QVERIFY(window->ScrollBox1()->isVisible());
        QVERIFY(window->ActionMainMenuBar1()->isVisible());
        QVERIFY(m_run->service().calls().isEmpty());
    }

    void showSetActions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("PIT28") << u"PIT28"_s << QStringList{u"ActionPIT28"_s,  u"ActionPITD"_s,
                                                            u"ActionPITO"_s,   u"ActionPIT2K"_s,
                                                            u"ActionPIT28A"_s, u"ActionPIT28B"_s};
        QTest::newRow("PIT36") << u"PIT36"_s
                               << QStringList{u"ActionPIT36"_s, u"ActionPITB"_s, u"ActionPITD"_s,
                                              u"ActionPITM"_s,  u"ActionPITO"_s, u"ActionPITZ"_s,
                                              u"ActionPIT2K"_s};
        QTest::newRow("PIT36L") << u"PIT36L"_s
                                << QStringList{u"ActionPIT36L"_s, u"ActionPITB"_s, u"ActionPITZ"_s};
        QTest::newRow("PIT37") << u"PIT37"_s
                               << QStringList{u"ActionPIT37"_s, u"ActionPITD"_s, u"ActionPITO"_s,
                                              u"ActionPIT2K"_s};
        // An empty kind is expected to give a mask without forms, so no form action may be shown.
        QTest::newRow("empty mask") << QString() << QStringList{};
    }
    // The set behind the window is the same in every row. Just the mask in the session is
    // replaced, and ShowSetActions() is called to apply it, so the rows test the mapping from kind
    // to actions without making a set of each kind.
    void showSetActions()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, shown);
        TFormOkno_glowne *window = startedWindow();
        QVERIFY(window);
        m_run->program()->session().setFormMask(FormMaskForKind(kind));
        window->ShowSetActions();
        // Goes through the full list of form actions and not just the expected ones, so an action
        // that is wrongly left visible fails as well as one that is missing. Action and toolbar
        // button must agree.
        for (const QString &name : FormActionNames()) {
            const bool expected = shown.contains(name);
            QCOMPARE(window->action(name)->isVisible(), expected);
            QCOMPARE(window->action(name)->isEnabled(), expected);
            QCOMPARE(window->FormMainToolbar()->button(name)->isVisible(), expected);
        }
        // These three belong to no form and stay usable in every row, the one with the empty mask
        // included.
        for (const QString &name : {u"ActionTestZezn"_s, u"ActionCalc"_s, u"ActionRazemOsobno"_s}) {
            QVERIFY(window->FormMainToolbar()->button(name)->isVisible());
            QVERIFY(window->action(name)->isEnabled());
        }
    }

    // The form toolbar's page actions work while a page is in front and rest otherwise; the bar
    // itself and the frame below it stay where they are.
    void formActionsOnlyWhilePageIsActive()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        QAction *remove = window->action(u"ActionUsun"_s);
        // The top left corner of the page area in the window's coordinates. If the form toolbar
        // were hidden or shown with the pages, this point would move and the comparisons below
        // would fail.
        const auto frameAt = [window] {
            return window->MdiArea()->viewport()->mapTo(window, QPoint(0, 0));
        };
        const QPoint frame = frameAt();
        QVERIFY(!remove->isEnabled());
        window->action(u"ActionPIT37"_s)->trigger();
        QMdiSubWindow *page = window->findSubWindow(u"PIT37a"_s);
        QVERIFY(page);
        // The page exists as soon as trigger() returns, but the state of the actions may follow
        // its activation through the event loop, so it is awaited.
        QTRY_VERIFY(remove->isEnabled());
        QCOMPARE(frameAt(), frame);
        // Brings the toolbar window to the front while the page stays open: the actions go by the
        // active window, not by whether some page exists.
        window->MdiArea()->setActiveSubWindow(window->toolbarSubWindow());
        QTRY_VERIFY(!remove->isEnabled());
        QVERIFY(!window->action(u"ActionTestBierz"_s)->isEnabled());
        QVERIFY(window->ActionToolBarFormularz01()->isVisible());
        QCOMPARE(frameAt(), frame);
        window->MdiArea()->setActiveSubWindow(page);
        QTRY_VERIFY(remove->isEnabled());
        window->action(u"Action3"_s)->trigger();
        QTRY_VERIFY(!window->findSubWindow(u"PIT37a"_s));
        QTRY_VERIFY(!remove->isEnabled());
        QCOMPARE(frameAt(), frame);
        // The toolbar window cannot be closed.
        window->toolbarSubWindow()->close();
        QVERIFY(window->toolbarSubWindow()->isVisible());
    }

    void cancelledSetDialogChangesNothing()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        window->action(u"ActionPIT37"_s)->trigger();
        window->action(u"ActionRazemOsobno"_s)->trigger();
        window->ScrollBox1()->setMarkup(u"<b>uwaga</b>"_s);
        // The count covers the toolbar window, the page and the comparison window opened above, so
        // closing any of them on the way would show.
        const int children = int(window->MdiArea()->subWindowList().size());
        const QString set = m_run->program()->session().CurrentSetFile();
        // Has to be registered first: trigger() returns when the dialog has been closed again,
        // which is why the checks can follow it without waiting.
        whenModalIsUp(u"FormHis"_s,
                      [](QWidget *dialog) { clickButton(dialog, u"Action2Button"_s); });
        window->action(u"Action20"_s)->trigger();
        QCOMPARE(window->MdiArea()->subWindowList().size(), children);
        QVERIFY(window->findSubWindow(u"PIT37a"_s));
        QCOMPARE(window->ScrollBox1()->markup(), u"<b>uwaga</b>"_s);
        QCOMPARE(m_run->program()->session().CurrentSetFile(), set);
        QVERIFY(!window->isEnding());
    }

    void updateQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<bool>("starts");
        QTest::newRow("&TAK") << 1 << false << true;
        QTest::newRow("&NIE") << 2 << false << false;
        // The queued answer would mean yes, but with the dialog library missing the question
        // cannot be put. The updater must then not start, because nobody agreed to it.
        QTest::newRow("no dialog library") << 1 << true << false;
    }
    void updateQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, missing);
        QFETCH(bool, starts);
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        // Answers are numbered from 1 in the order of the buttons, so 1 is "&TAK" and 2 is "&NIE".
        m_run->service().queueAnswer(answer);
        m_run->service().setMissing(missing);
        window->action(u"Action7"_s)->trigger();
        if (!missing) {
            QCOMPARE(m_run->service().calls().size(), 1);
            const auto &call = m_run->service().calls().first();
            QCOMPARE(call.caption, u"Informacja"_s);
            QCOMPARE(call.text,
                     u"Przy aktualizacji programu konieczne jest jego wyłączenie.\r\n"
                     "Czy kontynuować aktualizację?"_s);
            QCOMPARE(call.buttons, (QStringList{u"&TAK"_s, u"&NIE"_s}));
        }
        if (starts) {
            // The updater comes from the installation folder, not from the data folder. The space
            // at the end is what the recording launcher adds when there are no arguments.
            QCOMPARE(m_launcher->started, QStringList{m_paths.installDir + u"odnowik "_s});
            QTRY_VERIFY(!window->isVisible());
        } else {
            QVERIFY(m_launcher->started.isEmpty());
            // A wrongly requested close could still be waiting in the event loop, so it gets time
            // to arrive before the window is checked.
            QTest::qWait(20);
            QVERIFY(window->isVisible());
            QVERIFY(!window->isEnding());
        }
    }

    void aboutText_data()
    {
        // An empty value in this column means that no version file is written at all, which makes
        // both parts of the expected text fall back to their defaults.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("with wersja.ini")
            << QByteArray("[WERSJA]\r\nWersja=Fiskalo 2004 QZ 5.1\r\nData=2005-02-01\r\n")
            << u"Fiskalo 2004 QZ 5.1\n\rz dnia 2005-02-01"_s;
        QTest::newRow("without wersja.ini")
            << QByteArray() << u"brak nazwy programu\n\rz dnia brak danych"_s;
    }
    void aboutText()
    {
        // The version file is one of the program's own files: it is read from the folder the
        // program is installed in, never from the data folder, which may hold another one.
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QTemporaryDir install;
        QVERIFY(install.isValid());
        if (!file.isEmpty()) {
            // The file object ends with this block, which closes it and writes its buffer out
            // before the program reads it.
            QFile version(install.filePath(u"wersja.ini"_s));
            QVERIFY(version.open(QIODevice::WriteOnly));
            version.write(file);
        }
        // Puts a version file with other values into the data folder. Its text must not turn up in
        // either row; in the row without a version file this also shows that there is no falling
        // back to the data folder.
        QFile decoy(m_paths.programDir + u"wersja.ini"_s);
        QVERIFY(decoy.open(QIODevice::WriteOnly));
        decoy.write("[WERSJA]\r\nWersja=Dane u\xBFytkownika\r\nData=1999-01-01\r\n");
        // This object lives until the end of the test, so it is closed by hand to get its contents
        // on disk before the start.
        decoy.close();
        // init() has already made a program with the default paths. It is stopped, the paths are
        // changed, and a new one is made with them; startedWindow() then starts that one.
        m_run->stop();
        m_paths.installDir = install.path() + u'/';
        m_run->make(m_paths);
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        window->action(u"Action12"_s)->trigger();
        QCOMPARE(m_run->service().calls().size(), 1);
        const auto &call = m_run->service().calls().first();
        QCOMPARE(call.caption, u"Informacja"_s);
        QCOMPARE(call.text, text);
        QCOMPARE(int(call.kind), 105);
        QCOMPARE(call.number, 0);
    }

    void aboutTextStartedWithDataFolder()
    {
        // Started with --dir D: the sets go to D, the version still comes from beside the program.
        QStringList arguments{u"zeznik"_s, u"--dir"_s, m_run->folder()};
        const QString install = QStringLiteral(FISKALO_BINARY_DIR "/bin/");
        // Without this file in the build folder both sides of the later comparison would yield the
        // default text and prove nothing.
        QVERIFY(QFileInfo::exists(install + u"wersja.ini"_s));
        m_run->stop();
        // resolve() takes the option and its value out of the arguments: the list of three is left
        // with "zeznik" alone. The folder comes back as programDir with a slash added, while the
        // installation folder stays as passed in.
        m_paths = ProgramPaths::resolve(arguments, install);
        QCOMPARE(arguments, QStringList{u"zeznik"_s});
        QCOMPARE(m_paths.programDir, m_run->folder() + u'/');
        QCOMPARE(m_paths.installDir, install);
        m_run->make(m_paths);
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        window->action(u"Action12"_s)->trigger();
        QCOMPARE(m_run->service().calls().size(), 1);
        QCOMPARE(m_run->service().calls().first().text, VersionText(install, u"wersja.ini"_s));
        // The expected text above comes from the same function the program may use, so this makes
        // sure that a real version was read and not the same default twice.
        QVERIFY(!m_run->service().calls().first().text.startsWith(u"brak nazwy programu"_s));
        QVERIFY(QFileInfo(m_run->folder() + u"/SAVE"_s).isDir());
    }

    void checkCurrentFormHasTwoShortcuts()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        window->action(u"ActionPIT37"_s)->trigger();
        QVERIFY(makeActive(window));
        QAction *check = window->action(u"ActionTestBierz"_s);
        // The order matters in this comparison: Ctrl+W is the first and so the one that shortcut()
        // would return, F5 the second.
        QCOMPARE(check->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(u"Ctrl+W"_s), QKeySequence(Qt::Key_F5)}));
        QSignalSpy triggered(check, &QAction::triggered);
        QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(triggered.size(), 1);
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(triggered.size(), 2);
        QCOMPARE(window->action(u"Action2"_s)->shortcut(), QKeySequence(u"Ctrl+P"_s));
        QCOMPARE(window->action(u"Action3"_s)->shortcut(), QKeySequence(u"Ctrl+F4"_s));
        QCOMPARE(window->action(u"Action1"_s)->shortcut(), QKeySequence(u"Alt+F4"_s));
        // The action's text carries the mark for the underlined letter, while the caption property
        // keeps the plain wording. Both are fixed here because they are separate values.
        QCOMPARE(window->action(u"Action5"_s)->text(), u"Zamknij w&szystkie"_s);
        QCOMPARE(window->action(u"Action5"_s)->property("caption").toString(),
                 u"Zamknij wszystkie"_s);
        QCOMPARE(window->action(u"Action5"_s)->property("category").toString(), u"Formularze"_s);
    }

    void failedWriteIsShownAndProgramGoesOn()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        const QString set = m_run->program()->session().CurrentSetFile();
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(u"rbPit28"_s)->click();
            {
                // The braces end the limit's life right after the click: the new set cannot be
                // written, but cancelling the dialog and the rest of the test run without the
                // limit.
                FileSizeLimit limit(0);
                clickButton(dialog, u"Action1Button"_s);
            }
            // The dialog stayed up after the error; leave it without a new set.
            QVERIFY(dialog->isVisible());
            clickButton(dialog, u"Action2Button"_s);
        });
        window->action(u"Action20"_s)->trigger();
        QCOMPARE(m_run->service().calls().size(), 1);
        const auto &call = m_run->service().calls().first();
        QCOMPARE(call.caption, u"Informacja - Błąd"_s);
        // The message must name a path in the data folder, so the user can see which place could
        // not be written.
        QVERIFY2(call.text.startsWith(u"Unable to write to "_s + m_paths.programDir),
                 qPrintable(call.text));
        QCOMPARE(int(call.kind), 33);
        // The failed attempt must leave the earlier set as the current one, not a half-made new
        // one.
        QCOMPARE(m_run->program()->session().CurrentSetFile(), set);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isEnding());
    }

    void errorReachingTheEventLoopIsShown()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        FailingReceiver receiver;
        // Posted rather than sent, so that the exception arises inside the event loop and not in
        // this function. The queue takes ownership of the event, which is why it is made with new.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        QTRY_COMPARE(m_run->service().calls().size(), 1);
        QCOMPARE(m_run->service().calls().first().caption, u"Informacja - Błąd"_s);
        QCOMPARE(m_run->service().calls().first().text, u"Unable to write to /nowhere/1.qz5"_s);
        // The program goes on with the next event.
        window->action(u"Action12"_s)->trigger();
        // One message for the error and one from the version action, so the program still handled
        // an action after the exception.
        QCOMPARE(m_run->service().calls().size(), 2);
    }

    void comparisonWindowOnceAndKeptByCloseAll()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        window->action(u"ActionRazemOsobno"_s)->trigger();
        window->action(u"ActionPIT37"_s)->trigger();
        // The window is asked for again while the page is in front. It must be brought forward and
        // not opened a second time, so the count below has to be 1 and the active window the same
        // one.
        window->action(u"ActionRazemOsobno"_s)->trigger();
        int comparisons = 0;
        for (QMdiSubWindow *child : window->MdiArea()->subWindowList())
            comparisons += child->objectName() == u"FormRazemOsobno"_s;
        QCOMPARE(comparisons, 1);
        QCOMPARE(window->MdiArea()->activeSubWindow(), window->findSubWindow(u"FormRazemOsobno"_s));
        QCOMPARE(window->findSubWindow(u"FormRazemOsobno"_s)->windowTitle(), u"Razem czy osobno"_s);
        // Closing all windows is meant for the form pages: the page goes, while the comparison
        // window and the toolbar window stay.
        window->action(u"Action5"_s)->trigger();
        QTRY_VERIFY(!window->findSubWindow(u"PIT37a"_s));
        QVERIFY(window->findSubWindow(u"FormRazemOsobno"_s));
        QVERIFY(window->toolbarSubWindow()->isVisible());
    }

    void pitmButtonDropsDownItsMenu()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT36"_s);
        QVERIFY(window);
        QToolButton *button = window->FormMainToolbar()->button(u"ActionPITM"_s);
        QCOMPARE(button->objectName(), u"xpbPITM"_s);
        button->click();
        QTRY_VERIFY(window->pmPITM()->isVisible());
        // The menu opens 10 pixels right of and below the button's top left corner: for a button
        // at (200, 300) on the screen that is (210, 310).
        QCOMPARE(window->pmPITM()->pos(), button->mapToGlobal(QPoint(0, 0)) + QPoint(10, 10));
        QCOMPARE(window->pmPITM()->actions().at(0)->text(), u"PIT/M podatnik"_s);
        QCOMPARE(window->pmPITM()->actions().at(1)->text(), u"PIT/M małżonek"_s);
        // An open menu holds the mouse and keyboard, so it is closed before the test ends.
        window->pmPITM()->close();
    }

    // Cancelling the set dialog is harmless while a set is open, as
    // cancelledSetDialogChangesNothing() shows. At the first start there is none, so the program
    // asks whether to end, and the queued answer 1 agrees. No shown() signal is awaited here,
    // because the window goes away instead.
    void closingSetDialogWithoutSetEndsProgram()
    {
        QVERIFY(m_run->program()->start(RunningProgram::orderFormLibrary()));
        TFormOkno_glowne *window = m_run->window();
        m_run->service().queueAnswer(1); // "Czy zakończyć pracę z programem?"
        whenModalIsUp(u"FormHis"_s,
                      [](QWidget *dialog) { clickButton(dialog, u"Action2Button"_s); });
        window->show();
        QTRY_VERIFY(window->isEnding());
        QTRY_VERIFY(!window->isVisible());
    }

    // The set dialog's "?" help takes the focus above the modal dialog; Escape closes the help
    // and leaves the set dialog (and the program) as they were.
    void setDialogHelpTakesEscape()
    {
        QVERIFY(m_run->program()->start(RunningProgram::orderFormLibrary()));
        TFormOkno_glowne *window = m_run->window();
        // The handler notes in these flags what it saw and then chooses a set, so that the start
        // can finish; they are checked after the dialog is gone.
        bool helpActive = false, helpClosed = false, dialogStayed = false;
        whenModalIsUp(u"FormHis"_s, [&](QWidget *dialog) {
            dialog->findChild<QToolButton *>(u"JvXPButton4"_s)->click();
            HelpWindow *help = window->helpWindow();
            QVERIFY(help);
            // The help is a window of the modal dialog: Qt counts it active with its parent, so
            // wait for the application's own active window.
            helpActive = QTest::qWaitFor([help] { return QApplication::activeWindow() == help; });
            // The key goes to the window that has the focus, not to a chosen widget. If the set
            // dialog still had it, Escape would reach the dialog and dialogStayed would show it.
            QTest::keyClick(QApplication::focusWindow(), Qt::Key_Escape);
            QTest::qWait(20);
            // A closed help window may be deleted or just hidden; both count as closed.
            helpClosed = !window->helpWindow() || !window->helpWindow()->isVisible();
            dialogStayed = dialog->isVisible();
            dialog->findChild<QRadioButton *>(u"rbPit28"_s)->click();
            clickButton(dialog, u"Action1Button"_s);
        });
        QSignalSpy shown(window, &TFormOkno_glowne::shown);
        window->show();
        QVERIFY(shown.wait(5000));
        QVERIFY(helpActive);
        QVERIFY(helpClosed);
        QVERIFY(dialogStayed);
        QVERIFY(!window->isEnding());
        QCOMPARE(m_run->program()->session().CurrentSetFile(), u"1.qz5"_s);
    }

    void helpTopicsAndSearch()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        window->action(u"Action6"_s)->trigger();
        HelpWindow *help = window->helpWindow();
        QVERIFY(help);
        QCOMPARE(help->currentTopic(), u"Instrukcja"_s);
        QVERIFY(help->browser()->toPlainText().contains(u"Zestawy danych"_s));
        for (const QString &topic : {u"Instrukcja"_s, u"Licencja"_s, u"InneProdukty"_s, u"PIT-28"_s,
                                     u"PIT-36"_s, u"PIT-36L"_s, u"PIT-37"_s})
            QVERIFY2(help->topics().contains(topic), qPrintable(topic));
        // The topic about the flat rate comes first; others may mention it.
        QCOMPARE(help->search(u"liniowym"_s).value(0), u"PIT-36L"_s);
        // Typing into the search box narrows the list of contents itself. The topic's name is
        // stored with the item under UserRole, apart from the text it displays.
        help->searchBox()->setText(u"31 stycznia"_s);
        QCOMPARE(help->contents()->count(), 1);
        QCOMPARE(help->contents()->item(0)->data(Qt::UserRole).toString(), u"PIT-28"_s);
        // The second action has to change the topic in the window that is already open; the same
        // pointer is used to see it.
        window->action(u"Action11"_s)->trigger();
        QCOMPARE(help->currentTopic(), u"Licencja"_s);
        QVERIFY(m_run->service().calls().isEmpty());
    }

    void panelLinksAndCollapse()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        // The panel takes its own markup and turns it into rich text for the label: the link to
        // PIT37a#P6 becomes an href with the same target. The part before # names the page, the
        // part after it the field.
        window->ScrollBox1()->setMarkup(
            u"<color=clRed><b>PIT-37, Poz.6.</b> <color=clNavy>(<link=PIT37a#P6>POKAŻ >>></link>)"_s);
        QVERIFY(window->ScrollBox1()->LinkLabel()->text().contains(u"href=\"PIT37a#P6\""_s));
        // Emits the signal a click on the link would cause, so the route to the link handler is
        // tested without having to find the link's place on the screen.
        emit window->ScrollBox1()->LinkLabel()->linkActivated(u"PIT37a#P6"_s);
        QCOMPARE(window->messageLinks().lastLink(), u"PIT37a#P6"_s);

        PanelSplitter *splitter = window->JvNetscapeSplitter1();
        window->resize(848, 558);
        // The new size reaches the splitter through the layout, so the test waits for a usable
        // height before it measures.
        QTRY_VERIFY(splitter->height() > 100);
        // Whatever the checks left it at, the button toggles between collapsed and the height
        // the panel started at.
        const int restore = splitter->restorePosition();
        // Opens the panel first, so that the first click is sure to collapse it and the second to
        // bring it back.
        splitter->restorePanel();
        splitter->collapseButton()->click();
        QVERIFY(splitter->isPanelCollapsed());
        QCOMPARE(splitter->sizes().value(1), 0);
        splitter->collapseButton()->click();
        QVERIFY(!splitter->isPanelCollapsed());
        QCOMPARE(splitter->sizes().value(1), restore);
    }

    // The help topic depends on what is in front: with no page open F1 gives the general
    // instructions, with a PIT-37 page it gives that form's topic. The help window is closed in
    // between and the main window made active again, since a shortcut needs the active window.
    void f1OpensTheTopicOfTheActiveForm()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        QVERIFY(makeActive(window));
        QTest::keyClick(window, Qt::Key_F1);
        QVERIFY(window->helpWindow());
        QCOMPARE(window->helpWindow()->currentTopic(), u"Instrukcja"_s);
        window->helpWindow()->close();
        window->action(u"ActionPIT37"_s)->trigger();
        QVERIFY(window->findSubWindow(u"PIT37a"_s));
        QVERIFY(makeActive(window));
        QTest::keyClick(window, Qt::Key_F1);
        QTRY_VERIFY(window->helpWindow());
        QCOMPARE(window->helpWindow()->currentTopic(), u"PIT-37"_s);
    }

    // The first two columns go into the settings file, the last two are what the launcher should
    // have recorded. An empty value for the opened address means that no page may be opened and a
    // message must appear instead, as for the file: address.
    void settingsChooseWebPageAndCalculator_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("calculator");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("started");
        QTest::newRow("web page and own calculator")
            << u"https://example.org/fiskalo"_s << u"qalc --interactive"_s
            << u"https://example.org/fiskalo"_s << u"qalc --interactive"_s;
        QTest::newRow("a local file is no web page")
            << u"file:///etc/passwd"_s << u"xcalc"_s << QString() << u"xcalc "_s;
    }
    void settingsChooseWebPageAndCalculator()
    {
        QFETCH(QString, site);
        QFETCH(QString, calculator);
        QFETCH(QString, opened);
        QFETCH(QString, started);
        {
            // The settings object ends with the block, which writes the file out. This has to
            // happen before the program starts and reads it.
            QSettings settings(m_run->folder() + u"/zeznik.ini"_s, QSettings::IniFormat);
            settings.setValue(u"Informacje/SerwisInternetowy"_s, site);
            settings.setValue(u"Informacje/InneProdukty"_s, u"Programy dla biura"_s);
            settings.setValue(u"Programy/Kalkulator"_s, calculator);
        }
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        // The name given in the settings replaces the menu text of this action.
        QCOMPARE(window->action(u"Action10"_s)->text(), u"Programy dla biura"_s);
        window->action(u"Action13"_s)->trigger();
        if (opened.isEmpty()) {
            QVERIFY(m_launcher->opened.isEmpty());
            QCOMPARE(m_run->service().calls().size(), 1);
            QVERIFY(m_run->service().calls().first().text.startsWith(
                u"Adres serwisu internetowego nie jest ustawiony."_s));
        } else {
            QCOMPARE(m_launcher->opened, QList<QUrl>{QUrl(opened)});
        }
        window->action(u"ActionCalc"_s)->trigger();
        QCOMPARE(m_launcher->started, QStringList{started});
    }

    // In the comparison window Alt+Z finishes it (never "Zestawy danych" of the main window), and
    // Escape closes it from a box with nothing typed.
    void comparisonWindowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+Z") << int(Qt::Key_Z) << int(Qt::AltModifier);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    }
    void comparisonWindowKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        QVERIFY(makeActive(window));
        window->action(u"ActionRazemOsobno"_s)->trigger();
        QMdiSubWindow *comparison = window->findSubWindow(u"FormRazemOsobno"_s);
        QVERIFY(comparison);
        auto *first = comparison->widget()->findChild<QLineEdit *>(u"Przychod1"_s);
        // Puts the keyboard into an empty box, the case where Escape has no typed text to undo and
        // closes the window at once.
        first->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        // Action20 is what opens the set dialog, so a count of 0 at the end proves that the key
        // stayed with the comparison window.
        QSignalSpy sets(window->action(u"Action20"_s), &QAction::triggered);
        // Should the set dialog come up after all, it is closed, and the test fails on the spy.
        whenModalIsUp(u"FormHis"_s,
                      [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        // Sent to the native window and not to the box, so that Qt looks up shortcuts and finds
        // the focused widget as it does for a real key press.
        QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!window->findSubWindow(u"FormRazemOsobno"_s));
        QCOMPARE(sets.size(), 0);
    }

    // A machine without a browser is seen as such (the desktop's opener would fail unseen).
    void browserPresenceIsSeen()
    {
        const QString bin = m_run->folder() + u"/bin"_s;
        QVERIFY(QDir().mkpath(bin));
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        const bool hadBrowser = qEnvironmentVariableIsSet("BROWSER");
        // A check that fails returns from the test at once, so PATH is put back by a guard that
        // runs on each way out; later tests need the real one to find programs.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            if (hadBrowser)
                qputenv("BROWSER", browser);
        });
        // The new folder is empty, so no browser can be found there, whatever is installed on the
        // machine.
        qputenv("PATH", bin.toLocal8Bit());
        qunsetenv("BROWSER");
        QVERIFY(!WebBrowserAvailable());
        DesktopProcessLauncher launcher;
        QVERIFY(!launcher.openUrl(QUrl(u"https://fiskalo.example/"_s)));

        QFile fake(bin + u"/x-www-browser"_s);
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\nexit 0\n");
        fake.close();
        // The script counts as a browser when it can be executed, so the right to do so is set
        // explicitly.
        QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(WebBrowserAvailable());
        QVERIFY(fake.remove());
        // The script is gone again, so this leaves the variable as the sole sign of a browser.
        // Being set is enough: no program of that name exists in the folder.
        qputenv("BROWSER", "somebrowser");
        QVERIFY(WebBrowserAvailable());
    }

    // Every start of another program that fails is told: browser, calculator, updater.
    void failedStartsAreTold_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("told");
        QTest::newRow("browser") << u"Action13"_s << u"Nie można otworzyć strony"_s;
        QTest::newRow("calculator") << u"ActionCalc"_s << u"Nie można uruchomić kalkulatora"_s;
        QTest::newRow("updater") << u"Action7"_s << u"Nie można uruchomić programu aktualizacji"_s;
    }
    void failedStartsAreTold()
    {
        QFETCH(QString, action);
        QFETCH(QString, told);
        {
            QSettings settings(m_run->folder() + u"/zeznik.ini"_s, QSettings::IniFormat);
            settings.setValue(u"Informacje/SerwisInternetowy"_s, u"https://fiskalo.example/"_s);
            settings.setValue(u"Programy/Kalkulator"_s, u"xcalc"_s);
        }
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        // Set after the start, so that just the action under test meets the failure.
        m_launcher->fails = true;
        if (action == u"Action7"_s)
            m_run->service().queueAnswer(1); // go on with the update
        window->action(action)->trigger();
        // The browser goes through one list and the calculator and updater through the other; the
        // sum of 1 means one attempt and no second try.
        QCOMPARE(m_launcher->started.size() + m_launcher->opened.size(), 1);
        const auto &calls = m_run->service().calls();
        QVERIFY(!calls.isEmpty());
        // For the updater the question comes first and the failure after it, so the last message
        // is the one to look at.
        QVERIFY2(calls.last().text.startsWith(told), qPrintable(calls.last().text));
        // The updater is meant to replace a program that has ended; when it cannot be started, the
        // program has to stay.
        QVERIFY(!window->isEnding());
    }

    void noCalculatorFoundSaysSo()
    {
        TFormOkno_glowne *window = startedWindow(u"PIT37"_s);
        QVERIFY(window);
        const QByteArray path = qgetenv("PATH");
        // The run's folder holds none of the known calculators. PATH is changed just around the
        // action and put back before the checks, because a failing check would leave the test
        // early.
        qputenv("PATH", m_run->folder().toLocal8Bit());
        window->action(u"ActionCalc"_s)->trigger();
        qputenv("PATH", path);
        QVERIFY(m_launcher->started.isEmpty());
        QCOMPARE(m_run->service().calls().size(), 1);
        QVERIFY(m_run->service().calls().first().text.startsWith(
            u"Nie znaleziono kalkulatora (gnome-calculator, kcalc, galculator, xcalc)."_s));
    }

private:
    // A started program whose set dialog made a set of the given kind (none: closed with OK on
    // an existing set made beforehand with an empty mask).
    TFormOkno_glowne *startedWindow(const QString &kind = QString())
    {
        // Returns null when the start fails or the window does not report itself shown within five
        // seconds; the tests check the result before they use it.
        if (!m_run->program()->start(RunningProgram::orderFormLibrary()))
            return nullptr;
        TFormOkno_glowne *window = m_run->window();
        whenModalIsUp(u"FormHis"_s, [kind](QWidget *dialog) {
            // A kind not named here, the empty one included, falls through to PIT-37, so the
            // dialog can always be closed with OK.
            const QString radio = kind == u"PIT28"_s ? u"rbPit28"_s
                : kind == u"PIT36"_s                 ? u"rbPit36"_s
                : kind == u"PIT36L"_s                ? u"rbPit36L"_s
                                                     : u"rbPit37"_s;
            dialog->findChild<QRadioButton *>(radio)->click();
            clickButton(dialog, u"Action1Button"_s);
        });
        QSignalSpy shown(window, &TFormOkno_glowne::shown);
        window->show();
        if (!shown.wait(5000))
            return nullptr;
        // With no kind given a PIT-37 set has been made all the same. Clearing the mask and
        // applying it hides the forms, so the caller starts from a window that offers none.
        if (kind.isEmpty()) {
            m_run->program()->session().setFormMask(FormMask{});
            window->ShowSetActions();
        }
        return window;
    }

    ProgramPaths m_paths;
    // Declared before the run so that it is destroyed after it: members go in reverse order, and
    // the run uses the launcher by reference.
    std::unique_ptr<RecordingLauncher> m_launcher;
    std::unique_ptr<RunningProgram> m_run;
    QString m_log;
};

int main(int argc, char *argv[])
{
    // The program's own application class is needed and not a plain QApplication, which does not
    // catch exceptions thrown while an event is handled; errorReachingTheEventLoopIsShown()
    // depends on that.
    ZeznikApplication application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_mainwindow.moc"

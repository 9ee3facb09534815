/*
 * Drives the updater's wizard by mouse clicks against a local HTTP server and checks captions,
 * progress lines, requests and the files on disk. For each test init makes a new folder, server,
 * dialogs and settings; form() then builds the window on its first call, so a test prepares its
 * settings and server answers before that. Results are read straight after a click, which relies
 * on the click running the whole job before it returns. To look at the window in the middle of the
 * work, a test makes the server stall and acts from the stalled signal. Dialogs are recorded
 * instead of shown, except in the test of the real question box.
 */
#include "archivemaker.h"
#include "testhttpserver.h"

#include "updater/updaterdialogs.h"
#include "updater/wizardwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using Response = TestHttpServer::Response;

namespace {

const QString Caption = u"Aktualizator programu Fiskalo 2004"_s;

// Takes the place of the message boxes, so a test is not held up by a modal window. Each call is
// noted as "caption|text", with questions and errors in separate lists, which lets a test assert
// that one kind did not come up.
class ScriptedDialogs final : public UpdaterDialogs
{
public:
    bool askYesNo(QWidget *, const QString &caption, const QString &text) override
    {
        questions.append(caption + u'|' + text);
        return answer;
    }
    void showError(QWidget *, const QString &caption, const QString &text) override
    {
        errors.append(caption + u'|' + text);
    }
    void openUrl(const QUrl &url) override { opened.append(url); }

    // Set before the click that leads to the question; left alone, the reply is "no".
    bool answer = false;
    QStringList questions;
    QStringList errors;
    QList<QUrl> opened;
};

// A button as the user sees it: shown, with its caption.
QString shownCaption(const QPushButton *button)
{
    // isVisibleTo asks about the button within its window, so the result doesn't depend on the
    // window itself being on screen. A hidden button gives an empty string, which is what the
    // tests compare with QString().
    return button->isVisibleTo(button->window()) ? button->text() : QString();
}

} // namespace

class WizardTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Works through a reference to *m_dialogs, so the dialogs must outlive it.
    std::unique_ptr<TWizardForm> m_form;
    UpdaterSettings m_settings;

    QString path(const QString &name) const { return m_dir->path() + u'/' + name; }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Sets up a login that succeeds and points to "upd/" on the same server, where the given list
    // waits as data41.dat. Archives named in the list are not served here; a test that needs one
    // adds it.
    void serveUpdate(const QByteArray &serverList)
    {
        m_server->serve("/login.php",
                        (u"OK KLV|"_s + m_server->baseUrl() + u"|upd/|"_s).toLatin1());
        m_server->serve("/upd/data41.dat", serverList);
    }
    TWizardForm &form(bool checkAtStart = false)
    {
        // Later calls return the same window and ignore checkAtStart, so the first call in a test
        // decides.
        if (!m_form) {
            m_form =
                std::make_unique<TWizardForm>(m_dir->path(), m_settings, *m_dialogs, checkAtStart);
            m_form->show();
        }
        return *m_form;
    }
    static void click(QPushButton *button)
    {
        // A mouse click on a hidden or disabled button would not press it, and the test would fail
        // later in a less obvious place.
        QVERIFY(button->isVisibleTo(button->window()));
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Gives the form data of the login requests alone, so a test can tell how many logins there
    // were and what each one sent.
    QList<QByteArray> loginBodies() const
    {
        QList<QByteArray> bodies;
        for (const auto &request : m_server->requests()) {
            if (request.path == "/login.php")
                bodies.append(request.body);
        }
        return bodies;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->listen());
        m_server->setCredentials(u"klienci"_s, u"tajne"_s);
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_settings = UpdaterSettings();
        // The port is known only after listen(), so the address has to be put together here.
        m_settings.scriptUrl = u"http://127.0.0.1:%1/login.php"_s.arg(m_server->port());
        m_settings.userName = u"klienci"_s;
        m_settings.password = u"tajne"_s;
        m_settings.webSite = u"www.example.com"_s;
        // The local version is 5: a server list with "a.exe;5" leaves nothing to do, one with
        // "a.exe;6" calls for an update.
        write(u"data041.dat"_s, "a.exe;5\r\n");
    }

    // Qt Test calls this after a failed test too. The window goes first, while the dialogs and the
    // server it works with still exist.
    void cleanup()
    {
        m_form.reset();
        m_dialogs.reset();
        m_server.reset();
        m_dir.reset();
    }

    // Walks through welcome, choices and work, back to the choices and through the work again as a
    // version check. Both lists say version 5, so each run ends without a download.
    void threeSteps()
    {
        serveUpdate("a.exe;5\r\n");
        TWizardForm &wizard = form();
        QCOMPARE(wizard.windowTitle(), Caption);
        auto *pages = wizard.findChild<QStackedWidget *>();
        QVERIFY(pages);

        QCOMPARE(wizard.step(), 0);
        QCOMPARE(shownCaption(wizard.checkButton()), QString());
        QCOMPARE(shownCaption(wizard.backButton()), QString());
        QCOMPARE(shownCaption(wizard.nextButton()), u"Dalej >"_s);
        QCOMPARE(shownCaption(wizard.cancelButton()), u"Anuluj"_s);
        // The welcome page is painted in the Base colour, the choices page in the Button colour.
        QCOMPARE(pages->backgroundRole(), QPalette::Base);
        QStringList welcome;
        for (const QLabel *label : pages->currentWidget()->findChildren<QLabel *>())
            welcome.append(label->text());
        QVERIFY(welcome.contains(Caption));
        QVERIFY(welcome.contains(
            u"Program umożliwia sprawdzenie czy dostępna jest nowsza wersja programu oraz "
            u"umożliwia pobranie dostepnej aktualizacji."_s));

        click(wizard.nextButton());
        QCOMPARE(wizard.step(), 1);
        QCOMPARE(wizard.pageTitle(), u"Proszę wybrać jedną z opcji"_s);
        QCOMPARE(wizard.pageDescription(), QString());
        QCOMPARE(shownCaption(wizard.checkButton()), u"Sprawdź wersję"_s);
        QCOMPARE(shownCaption(wizard.backButton()), u"< Wstecz"_s);
        QCOMPARE(shownCaption(wizard.nextButton()), u"Dalej >"_s);
        QCOMPARE(shownCaption(wizard.cancelButton()), u"Anuluj"_s);
        QCOMPARE(pages->backgroundRole(), QPalette::Button);
        // With the settings from init the login fields stay out of sight, yet they exist and are
        // still sent, as the request body below shows.
        QVERIFY(!wizard.mailEdit()->isVisibleTo(&wizard));
        QVERIFY(!wizard.passwordEdit()->isVisibleTo(&wizard));
        QVERIFY(!wizard.hidePasswordBox()->isVisibleTo(&wizard));

        click(wizard.backButton());
        QCOMPARE(wizard.step(), 0);
        click(wizard.nextButton());
        click(wizard.nextButton());
        QCOMPARE(wizard.step(), 2);
        // Empty fields are sent as empty values rather than left out, and an update carries no
        // "test" field.
        QCOMPARE(loginBodies(), QList<QByteArray>{"mail=&haslo="});
        QVERIFY(!wizard.session().checkOnly());
        QCOMPARE(wizard.progressLines(),
                 (QStringList{u"Autoryzacja..."_s, u"Pobieranie danych ..."_s,
                              u"Program nie wymaga aktualizacji"_s, u"Koniec"_s}));
        // Row 3 is the last of the four lines, so the selection has followed the progress to its
        // end.
        QCOMPARE(wizard.progressList()->currentRow(), 3);
        QCOMPARE(wizard.pageTitle(), u"Aktualizacja zakończona."_s);
        QCOMPARE(wizard.pageDescription(), QString());
        QCOMPARE(shownCaption(wizard.backButton()), u"< Wstecz"_s);
        QCOMPARE(shownCaption(wizard.nextButton()), QString());
        QCOMPARE(shownCaption(wizard.cancelButton()), u"Zakończ"_s);

        // Back to the choices and a fresh login, this time as a version check.
        click(wizard.backButton());
        QCOMPARE(wizard.step(), 1);
        click(wizard.checkButton());
        QCOMPARE(wizard.step(), 2);
        QVERIFY(wizard.session().checkOnly());
        // The list holds both logins: the first from the update, the second with "test=1" because
        // the version check was clicked.
        QCOMPARE(loginBodies(), (QList<QByteArray>{"mail=&haslo=", "mail=&haslo=&test=1"}));
        QCOMPARE(wizard.progressLines().constFirst(), u"Autoryzacja..."_s);
        // Four lines and not eight: the list was emptied before the second run.
        QCOMPARE(wizard.progressLines().size(), 4);
    }

    void workStepWhileWaiting()
    {
        // While the login is under way the work step shows its own title, description and
        // only the "Przerwij" button.
        m_server->serve("/login.php",
                        Response{200, "OK KLV|x/|y/|", Response::Mode::StallHalfway, 25});
        TWizardForm &wizard = form();
        QStringList seen;
        // The signal arrives while the second click on the next button is still being handled. The
        // lambda therefore sees the window in mid-login, and its own click on cancel is what lets
        // that handler finish.
        connect(m_server.get(), &TestHttpServer::stalled, this, [&] {
            seen << wizard.pageTitle() << wizard.pageDescription()
                 << shownCaption(wizard.backButton()) << shownCaption(wizard.nextButton())
                 << shownCaption(wizard.cancelButton()) << shownCaption(wizard.checkButton());
            click(wizard.cancelButton());
        });
        click(wizard.nextButton());
        click(wizard.nextButton());
        // Six entries mean that the lambda ran exactly once; with none, takeFirst below would have
        // nothing to take.
        QCOMPARE(seen.size(), 6);
        // The title carries the row of dots once the login has reported progress.
        QVERIFY2(
            QRegularExpression(u"^Aktualizacja(\\.{2,20})?$"_s).match(seen.takeFirst()).hasMatch(),
            qPrintable(wizard.pageTitle()));
        // takeFirst has removed the title, so what remains is the description and then the back,
        // next, cancel and check captions, in that order.
        QCOMPARE(seen,
                 (QStringList{u"Proszę czekać, trwa autoryzacja..."_s, QString(), QString(),
                              u"Przerwij"_s, QString()}));
        QCOMPARE(wizard.pageTitle(), u"Aktualizacja przerwana."_s);
        QCOMPARE(shownCaption(wizard.cancelButton()), u"Zakończ"_s);
        // Cancelling during the work stops the work and doesn't close the window, so the question
        // about restarting is not due yet.
        QVERIFY(m_dialogs->questions.isEmpty());
    }

    // No button is clicked: the flag given to form() starts the check by itself. The result comes
    // later, from the event loop, hence the QTRY on the title.
    void checkAtStart()
    {
        serveUpdate("a.exe;6;;a.rar\r\n");
        TWizardForm &wizard = form(true);
        QTRY_COMPARE(wizard.pageTitle(), u"Sprawdzanie zakończone."_s);
        QCOMPARE(wizard.step(), 2);
        QCOMPARE(loginBodies(), QList<QByteArray>{"mail=&haslo=&test=1"});
        QVERIFY(wizard.progressLines().contains(u"Twój program wymaga aktualizacji..."_s));
        // The list names an archive for version 6, but a check must report the update without
        // fetching it, and must not leave the downloaded list in the folder.
        QCOMPARE(m_server->requestCount("/upd/a.rar"), 0);
        QVERIFY(!QFileInfo::exists(path(u"data41.dat"_s)));
    }

    // Aborts halfway through an archive and checks that the old file and the old list are
    // untouched, so a later run still sees version 5.
    void abortDuringDownload()
    {
        serveUpdate("a.exe;6;;a.rar\r\n");
        write(u"a.exe"_s, "stary");
        const QByteArray archive = ArchiveMaker::rar4({{"_a.exe", QByteArray(40000, 'n'), {}}});
        m_server->serve("/upd/a.rar", Response{200, archive, Response::Mode::StallHalfway, 25});
        TWizardForm &wizard = form();
        // Filled in the lambda and compared after the clicks, since a failed check inside the
        // lambda would leave only the lambda.
        QString captionDuringDownload;
        connect(m_server.get(), &TestHttpServer::stalled, this, [&](const QByteArray &stalledPath) {
            QCOMPARE(stalledPath, QByteArray("/upd/a.rar"));
            captionDuringDownload = shownCaption(wizard.cancelButton());
            click(wizard.cancelButton());
        });
        click(wizard.nextButton());
        click(wizard.nextButton());

        QCOMPARE(captionDuringDownload, u"Przerwij"_s);
        QCOMPARE(wizard.pageTitle(), u"Aktualizacja przerwana."_s);
        const QStringList lines = wizard.progressLines();
        QVERIFY(lines.contains(u"Operacja przerwana"_s));
        QCOMPARE(lines.constLast(), u"Koniec"_s);
        // Breaking off the transfer also ends the connection, but it must be reported as the
        // user's abort and not as a lost server.
        QVERIFY(!lines.contains(u"Brak połączenia z serwerem"_s));
        // The bar keeps the progress it had reached and doesn't fall back to zero.
        QVERIFY(wizard.progressBar()->value() > 0);
        QCOMPARE(read(u"data041.dat"_s), QByteArray("a.exe;5\r\n"));
        QCOMPARE(read(u"a.exe"_s), QByteArray("stary"));
        // The half-received archive must not stay in the folder.
        QVERIFY(!QFileInfo::exists(path(u"a.rar"_s)));
        QCOMPARE(shownCaption(wizard.cancelButton()), u"Zakończ"_s);
        QVERIFY(wizard.isVisible());
        QVERIFY(m_dialogs->questions.isEmpty());
    }

    void closingQuestion_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes starts zeznik") << true;
        QTest::newRow("no ends the updater") << false;
    }
    void closingQuestion()
    {
        QFETCH(bool, answer);
        // The script leaves a file beside itself, which is how the test learns that it was
        // started.
        write(u"zeznik"_s, "#!/bin/sh\necho uruchomiony > \"$(dirname \"$0\")/uruchomiony.txt\"\n");
        QVERIFY(QFile::setPermissions(path(u"zeznik"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // A refused login brings the wizard to its end without any download.
        m_server->serve("/login.php", "ERROR");
        m_dialogs->answer = answer;
        TWizardForm &wizard = form();
        click(wizard.nextButton());
        click(wizard.nextButton());
        QCOMPARE(
            wizard.progressLines(),
            (QStringList{u"Autoryzacja..."_s, u"Brak autoryzacji"_s, u"Wprowadź poprawne dane"_s}));
        QCOMPARE(wizard.pageTitle(), u"Aktualizacja przerwana."_s);
        click(wizard.cancelButton());

        QCOMPARE(m_dialogs->questions,
                 QStringList{Caption + u"|Czy uruchomić program ponownie?"_s});
        QVERIFY(!wizard.isVisible());
        if (answer) {
            // The program runs on its own after the window has closed, so its file is waited for.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path(u"uruchomiony.txt"_s)), 5000);
        } else {
            // That something did not start can only be seen after giving it some time.
            QTest::qWait(300);
            QVERIFY(!QFileInfo::exists(path(u"uruchomiony.txt"_s)));
        }
    }

    void restartStartsTheProgramFromItsOwnFolder_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("program in its folder") << true;
        QTest::newRow("no program there") << false;
    }
    void restartStartsTheProgramFromItsOwnFolder()
    {
        // The updater works on a data folder of its own (--dir, FISKALO_DIR); "Tak" starts the
        // program installed beside the updater, on that data, and says so when it cannot.
        QFETCH(bool, installed);
        QTemporaryDir programFolder;
        QVERIFY(programFolder.isValid());
        const QString program = programFolder.path() + u"/zeznik"_s;
        // Writes the FISKALO_DIR it was given to a file beside itself, so one file shows both
        // which copy ran and on which data.
        const QByteArray script =
            "#!/bin/sh\necho \"$FISKALO_DIR\" > \"$(dirname \"$0\")/dane.txt\"\n";
        if (installed) {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(script);
            file.close();
            QVERIFY(QFile::setPermissions(program,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // A program in the data folder is not the one to start.
        write(u"zeznik"_s, script);
        QVERIFY(QFile::setPermissions(path(u"zeznik"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_server->serve("/login.php", "ERROR");
        m_dialogs->answer = true;
        TWizardForm &wizard = form();
        // Has to come before the cancel click, which starts the program. The folder is passed with
        // a slash at its end, while the expected error text has a single slash before "zeznik".
        wizard.setProgramFolder(programFolder.path() + u'/');
        click(wizard.nextButton());
        click(wizard.nextButton());
        click(wizard.cancelButton());
        QCOMPARE(m_dialogs->questions,
                 QStringList{Caption + u"|Czy uruchomić program ponownie?"_s});
        if (installed) {
            const QString shown = programFolder.path() + u"/dane.txt"_s;
            // Waits for content and not just for the file, because the shell creates it empty
            // before echo writes to it.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(shown).size() > 0, 5000);
            QFile file(shown);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The data folder is handed over with a slash at its end.
            QCOMPARE(QString::fromUtf8(file.readAll()).trimmed(), m_dir->path() + u'/');
            QCOMPARE(m_dialogs->errors, QStringList());
        } else {
            QCOMPARE(m_dialogs->errors,
                     QStringList{Caption + u"|Nie można uruchomić programu "_s + program + u"."_s});
        }
        // Gives the copy in the data folder time to show itself; its dane.txt would appear there
        // if it had been started by mistake.
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(path(u"dane.txt"_s)));
    }

    void desktopQuestionHasPolishButtons_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("answer");
        // The "&" marks the shortcut letter and is part of the button's text, so it has to be in
        // the expected value.
        QTest::newRow("tak") << u"&Tak"_s << true;
        QTest::newRow("nie") << u"&Nie"_s << false;
    }
    // Opens the real box, and askYesNo doesn't return until it is closed. The timer keeps firing
    // in the box's own event loop, and from there it reads the captions and presses the button.
    void desktopQuestionHasPolishButtons()
    {
        QFETCH(QString, pressed);
        QFETCH(bool, answer);
        QStringList captions;
        QString title;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // The box may not be up at the first tick; the timer simply tries again 10 ms later.
            if (!box)
                return;
            // Stopped before the click, so that a further tick can't handle the same box twice.
            poll.stop();
            title = box->windowTitle();
            const QList<QAbstractButton *> buttons = box->findChildren<QAbstractButton *>();
            QAbstractButton *chosen = nullptr;
            for (QAbstractButton *button : buttons) {
                if (!button->isVisible())
                    continue;
                captions.append(button->text());
                if (button->text() == pressed)
                    chosen = button;
            }
            // A box without the expected button still has to go, or the test would hang.
            if (chosen)
                chosen->click();
            else
                box->done(-1);
        });
        // Must be running before askYesNo, which blocks this function.
        poll.start();
        DesktopDialogs dialogs;
        QCOMPARE(dialogs.askYesNo(nullptr, Caption, u"Czy uruchomić program ponownie?"_s), answer);
        // The order of the buttons depends on the platform's style, so they are compared sorted.
        captions.sort();
        QCOMPARE(captions, (QStringList{u"&Nie"_s, u"&Tak"_s}));
        QCOMPARE(title, Caption);
    }

    // Leaving at the first step still asks once about restarting; the default "no" then ends it,
    // and the server has not been contacted.
    void cancelOnWelcomeCloses()
    {
        TWizardForm &wizard = form();
        click(wizard.cancelButton());
        QVERIFY(!wizard.isVisible());
        QCOMPARE(m_dialogs->questions.size(), 1);
        QVERIFY(m_server->requests().isEmpty());
    }

    // The fields are out of sight but still decide whether the next button works: both empty is
    // fine, both filled is fine, and one without the other is not.
    void hiddenLoginFields()
    {
        serveUpdate("a.exe;5\r\n");
        TWizardForm &wizard = form();
        click(wizard.nextButton());
        QLineEdit *mail = wizard.mailEdit();
        QLineEdit *password = wizard.passwordEdit();
        QVERIFY(wizard.nextButton()->isEnabled());

        mail->setText(u"jan@poczta.pl"_s);
        QVERIFY(!wizard.nextButton()->isEnabled());
        // Spaces alone count as empty, for the password here and for the mail address further
        // down.
        password->setText(u"   "_s);
        QVERIFY(!wizard.nextButton()->isEnabled());
        password->setText(u"ab c"_s);
        QVERIFY(wizard.nextButton()->isEnabled());
        mail->setText(u" "_s);
        QVERIFY(!wizard.nextButton()->isEnabled());
        mail->setText(u"jan@poczta.pl"_s);

        // A widget that has not been shown yet may not be polished either, and its style hint
        // could still be the default one.
        password->ensurePolished();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(
            password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password),
            int(u'#'));
        wizard.hidePasswordBox()->setChecked(false);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        wizard.hidePasswordBox()->setChecked(true);
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        click(wizard.nextButton());
        // The body is form-encoded: "@" becomes "%40" and the space inside the password becomes
        // "+".
        QCOMPARE(loginBodies(), QList<QByteArray>{"mail=jan%40poczta.pl&haslo=ab+c"});
    }

    void logoLink()
    {
        TWizardForm &wizard = form();
        const QList<QLabel *> labels = wizard.logoLabels();
        QCOMPARE(labels.size(), 3);
        QString shown;
        for (QLabel *label : labels)
            shown += label->text();
        QCOMPARE(shown, u"www.example.com"_s);
        for (QLabel *label : labels)
            QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(m_dialogs->opened, QList<QUrl>(3, QUrl(u"http://www.example.com"_s)));
    }

    void unreadableListEndsTheUpdater()
    {
        QFile::remove(path(u"data041.dat"_s));
        // A folder in place of the list can't be opened as a file whatever the user's rights,
        // which makes the failure certain.
        QVERIFY(QDir().mkpath(path(u"data041.dat"_s)));
        serveUpdate("a.exe;6\r\n");
        TWizardForm &wizard = form();
        click(wizard.nextButton());
        click(wizard.nextButton());
        QCOMPARE(m_dialogs->errors.size(), 1);
        // The message has to name the full path, so that the user can find the file.
        QVERIFY(m_dialogs->errors.at(0).contains(path(u"data041.dat"_s)));
        QVERIFY(!wizard.isVisible());
        QVERIFY(wizard.endedByFatalError());
        // After a fatal error the window closes by itself, without offering to start the program.
        QVERIFY(m_dialogs->questions.isEmpty());
    }
};

// Real widgets are shown and clicked, so the test needs a full QApplication.
QTEST_MAIN(WizardTest)
#include "tst_updater_wizard.moc"

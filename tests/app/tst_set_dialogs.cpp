/*
 * Drives the dialog that creates, opens, deletes and restores data sets, and the copy lists beside
 * it, against real files in a temporary folder. A typical test puts sets on disk, queues answers
 * for the expected questions, registers a callback with whenModalIsUp and calls exec. Since exec
 * blocks, the callback plays the user, and what it sees is carried out in captured variables. The
 * test then compares the session, the recorded messages, the signals and the files. Some later
 * tests call SetBackups directly, with fixed times so that the age of each copy is known.
 */
#include "desktop/sets/messageservice.h"
#include "desktop/sets/setcopiesdialog.h"
#include "desktop/sets/setsession.h"
#include "desktop/sets/unitHistoria.h"
#include "desktop/sets/unitListSave.h"
#include "engine/storage/setbackups.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "appfixture.h"

using namespace Qt::StringLiterals;

namespace {

// Compared as a whole, line break included, by the tests that leave the dialog while no set is
// open.
const QString endQuestion =
    u"Nie otwarto żadnego zestawu danych.\r\nCzy zakończyć pracę z programem?"_s;

// A file that cannot be opened gives the same empty array as an empty file, so an expected text
// that is not empty also proves that the file exists.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file and writes the bytes untranslated, so \r\n must be spelled out by the
// caller. QVERIFY returns only from this helper: on failure the test is marked as failed, but its
// own code goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test calls init and cleanup around each data row as well as each plain test, so set numbers
// start again from 1 every time and no answer is left over from an earlier row.
class SetDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // The order follows the dependencies: the session needs the folder, the message object needs
    // the service, and the dialog needs both the session and the message object.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_session = std::make_unique<SetSession>(m_dir->path());
        m_service = std::make_unique<ScriptedMessageService>();
        m_messages = std::make_unique<TKLVMessage>(*m_service);
        m_dialog = std::make_unique<TFormHis>(*m_session, *m_messages);
    }
    // The dialog goes first, while the session and the message object it was built on still exist.
    // Resetting the folder then deletes the test's files. The remaining objects live on until the
    // next init replaces them.
    void cleanup()
    {
        m_dialog.reset();
        m_dir.reset();
    }

    // An empty methodBoxes list marks a kind that has no taxation method, for which the method
    // panel must be hidden. Otherwise the list gives the expected marks for P6a, P6b and P6c in
    // that order. An empty method means that no method button is clicked, so the three boxes stay
    // blank.
    void newSet_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("methodBoxes");
        const QString x = u"[X]"_s;
        const QString o = u"[  ]"_s;
        QTest::newRow("PIT-28") << u"rbPit28"_s << QString() << u"PIT28"_s << QStringList{};
        QTest::newRow("PIT-36L") << u"rbPit36L"_s << QString() << u"PIT36L"_s << QStringList{};
        QTest::newRow("PIT-36 jointly")
            << u"rbPit36"_s << u"rb6b"_s << u"PIT36"_s << QStringList{o, x, o};
        QTest::newRow("PIT-36 no method")
            << u"rbPit36"_s << QString() << u"PIT36"_s << QStringList{o, o, o};
        QTest::newRow("PIT-37 individually")
            << u"rbPit37"_s << u"rb6a"_s << u"PIT37"_s << QStringList{x, o, o};
        QTest::newRow("PIT-37 single parent")
            << u"rbPit37"_s << u"rb6c"_s << u"PIT37"_s << QStringList{o, o, x};
    }
    void newSet()
    {
        QFETCH(QString, radio);
        QFETCH(QString, method);
        QFETCH(QString, kind);
        QFETCH(QStringList, methodBoxes);
        QVERIFY(m_dialog->findChild<QRadioButton *>(u"rbPit36"_s)->isChecked());
        m_dialog->findChild<QRadioButton *>(radio)->click();
        QWidget *panel = m_dialog->findChild<QWidget *>(u"Panel1"_s);
        // The dialog is not shown yet, so isVisible would be false in any case. isVisibleTo tells
        // whether the panel would appear together with its dialog.
        QCOMPARE(panel->isVisibleTo(m_dialog.get()), !methodBoxes.isEmpty());
        if (!method.isEmpty())
            m_dialog->findChild<QRadioButton *>(method)->click();
        // Must be registered before exec, which does not return until the callback has made the
        // dialog close.
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        QCOMPARE(m_dialog->exec(), int(QDialog::Accepted));
        // The folder was empty, so the new set gets the first number.
        QCOMPARE(m_session->CurrentSetFile(), u"1.qz5"_s);
        QCOMPARE(m_session->SetFormMask(), FormMaskForKind(kind));
        const QString path = m_session->SaveDir() + u"1.qz5"_s;
        const QByteArray text = readBytes(path);
        // Needed for the next line too: a missing PIT key would give -1 and so seem to stand
        // before VER.
        QVERIFY(text.indexOf("PIT=" + kind.toLatin1()) >= 0);
        QVERIFY(text.indexOf("PIT=") < text.indexOf("VER=05"));
        const QString section = kind + u'a';
        if (methodBoxes.isEmpty()) {
            // A kind without a method must not leave behind a section of either kind that has one.
            QVERIFY(!SetFileHasSection(u"PIT36a"_s, path));
            QVERIFY(!SetFileHasSection(u"PIT37a"_s, path));
        } else {
            // The default "?" tells a key that was never written from one written as an empty box.
            QCOMPARE(ReadSetKeys(section, {u"P6a"_s, u"P6b"_s, u"P6c"_s}, u"?"_s, path),
                     methodBoxes);
        }
        // A new set is not a restored one: nothing to copy yet.
        QVERIFY(SetBackups::list(m_session->SaveDir(), u"1.qz5"_s).isEmpty());
    }

    // Sets are listed by number: as text, 300 would come before 7. Number 301 is past the limit
    // and left out, while 7 is listed although its kind, PIT99, is unknown, so the user can still
    // see it and delete it.
    void listShowsSetsUpTo300()
    {
        CreateNewSet(m_session->SaveDir(), SetKind::PIT37, TaxationMethod::Individual);
        CreateNewSet(m_session->SaveDir(), SetKind::PIT28, TaxationMethod::None);
        writeBytes(m_session->SaveDir() + u"300.qz5"_s, "[MAIN]\r\nPIT=PIT36L\r\n");
        writeBytes(m_session->SaveDir() + u"301.qz5"_s, "[MAIN]\r\nPIT=PIT37\r\n");
        writeBytes(m_session->SaveDir() + u"7.qz5"_s, "[MAIN]\r\nPIT=PIT99\r\n");
        // The answer has to be waiting before exec, because rejecting the dialog with no set open
        // raises the question at once.
        m_service->queueAnswer(1); // leaving with no set open: end
        whenModalIsUp(u"FormHis"_s,
                      [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        m_dialog->exec();
        QCOMPARE(m_dialog->setNumbers(), (QStringList{u"1"_s, u"2"_s, u"7"_s, u"300"_s}));
        QCOMPARE(m_dialog->LB1()->count(), 4);
        QCOMPARE(m_dialog->LB1()->item(2)->text(),
                 SetDisplayName(m_session->SaveDir() + u"7.qz5"_s));
        QVERIFY(m_dialog->LB1()->item(2)->text().startsWith(u"bez nazwy "_s));
        QVERIFY(m_dialog->deleteAction()->isEnabled());
    }

    // Whatever stands under a set's name is listed, a link leading nowhere and a folder too;
    // other names in the folder are not sets.
    void listTakesEveryEntryUnderASetsName()
    {
        const QString save = m_session->SaveDir();
        // A folder under a set's name, which cannot be read as a set.
        QVERIFY(QDir().mkpath(save + u"6.qz5"_s));
        // The target is never created, so this entry exists only as a link. A check that follows
        // links would report it as missing.
        QVERIFY(QFile::link(m_dir->path() + u"/gone.qz5"_s, save + u"5.qz5"_s));
        writeBytes(save + u"3.qz5"_s, "[MAIN]\r\nPIT=PIT37\r\n");
        // Each of these breaks the name pattern in one way: a leading zero, capitals in the
        // extension, something after it, no extension, and the number 0.
        for (const QString &other : {u"05.qz5"_s, u"4.QZ5"_s, u"8.qz5.tmp"_s, u"9"_s, u"0.qz5"_s})
            writeBytes(save + other, "[MAIN]\r\nPIT=PIT37\r\n");
        m_service->queueAnswer(1); // leaving with no set open: end
        whenModalIsUp(u"FormHis"_s,
                      [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        m_dialog->exec();
        QCOMPARE(m_dialog->setNumbers(), (QStringList{u"3"_s, u"5"_s, u"6"_s}));
        // With no readable content there is neither a name nor a kind, so the line ends after the
        // space.
        QCOMPARE(m_dialog->LB1()->item(1)->text(), u"bez nazwy "_s);
        QCOMPARE(m_dialog->LB1()->item(2)->text(), u"bez nazwy "_s);
    }

    // Opening a stored set copies it first, so that the state before this session's changes can be
    // brought back. Set 1 is there to show that only the opened set is copied.
    void openSetMakesACopy()
    {
        CreateNewSet(m_session->SaveDir(), SetKind::PIT37, TaxationMethod::Individual);
        CreateNewSet(m_session->SaveDir(), SetKind::PIT36L, TaxationMethod::None);
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(u"LB1"_s);
            list->setCurrentRow(1);
            // Mouse events of an item view go to its viewport, and visualItemRect gives its
            // rectangle in the viewport's coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(1)).center());
            // Selecting a line is enough to switch the choice to "open" and hide the method panel;
            // the button itself is never clicked here.
            QVERIFY(dialog->findChild<QRadioButton *>(u"rbOpen"_s)->isChecked());
            QVERIFY(!dialog->findChild<QWidget *>(u"Panel1"_s)->isVisible());
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        QCOMPARE(m_dialog->exec(), int(QDialog::Accepted));
        QCOMPARE(m_session->CurrentSetFile(), u"2.qz5"_s);
        // The form mask follows the kind stored in the file, not the kind that was checked when
        // the dialog came up.
        QCOMPARE(m_session->SetFormMask(), FormMaskForKind(SetKind::PIT36L));
        const QStringList copies = SetBackups::list(m_session->SaveDir(), u"2.qz5"_s);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readBytes(SetBackups::folder(m_session->SaveDir()) + copies.first()),
                 readBytes(m_session->SaveDir() + u"2.qz5"_s));
        QVERIFY(SetBackups::list(m_session->SaveDir(), u"1.qz5"_s).isEmpty());
    }

    // Choosing the set that is already open must change nothing: the dialog returns Rejected, the
    // file is not read into the session again and no copy is made. No answer is queued, since with
    // a set open there is no question about ending.
    void openingTheOpenSetIsCancel()
    {
        CreateNewSet(m_session->SaveDir(), SetKind::PIT37, TaxationMethod::Individual);
        m_session->SetCurrentSetFile(u"1.qz5"_s);
        // Deliberately unlike the PIT-37 file, so that loading the set again would show up as a
        // changed mask.
        m_session->setFormMask(FormMaskForKind(SetKind::PIT28)); // must stay as it is
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(u"LB1"_s);
            const QPoint at = list->visualItemRect(list->item(0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            // A real double click reaches the widget as a press and release followed by a
            // double-click event, so both are sent.
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        });
        QCOMPARE(m_dialog->exec(), int(QDialog::Rejected));
        QCOMPARE(m_session->CurrentSetFile(), u"1.qz5"_s);
        QCOMPARE(m_session->SetFormMask(), FormMaskForKind(SetKind::PIT28));
        QVERIFY(SetBackups::list(m_session->SaveDir(), u"1.qz5"_s).isEmpty());
    }

    // The answers are button numbers, 1 for "&TAK" and 2 for "&NIE". The value -1 is the test's
    // own mark for a message service that cannot show anything; that must count as a refusal to
    // delete.
    void deleteSet_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("&TAK") << 1 << true;
        QTest::newRow("&NIE") << 2 << false;
        QTest::newRow("no dialog library") << -1 << false;
    }
    void deleteSet()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        CreateNewSet(m_session->SaveDir(), SetKind::PIT37, TaxationMethod::Individual);
        CreateNewSet(m_session->SaveDir(), SetKind::PIT28, TaxationMethod::None);
        CreateNewSet(m_session->SaveDir(), SetKind::PIT36, TaxationMethod::None);
        // P9 and p10 supply the name that the question must quote, "KOWALSKI JAN".
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"KOWALSKI"_s, m_session->SaveDir() + u"1.qz5"_s);
        WriteSetKey(u"PIT37a"_s, u"p10"_s, u"JAN"_s, m_session->SaveDir() + u"1.qz5"_s);
        // The open set is not the one being deleted, which shows that the session forgets its set
        // on any deletion attempt.
        m_session->SetCurrentSetFile(u"3.qz5"_s);
        if (answer < 0)
            m_service->setMissing(true);
        else
            m_service->queueAnswer(answer);
        QSignalSpy ending(m_dialog.get(), &TFormHis::programEndRequested);
        // The starting values are the opposite of what a deletion leaves, so a callback that never
        // ran could not pass for one.
        bool firstExists = true;
        bool emptiedFirst = false;
        int lines = 0;
        const QString first = m_session->SaveDir() + u"1.qz5"_s;
        // Read now, because after "&TAK" the file is gone and only its copy is left to compare
        // with.
        const QByteArray firstBytes = readBytes(first);
        whenModalIsUp(u"FormHis"_s, [&](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(u"LB1"_s);
            list->setCurrentRow(0);
            dialog->findChild<QPushButton *>(u"Action4Button"_s)->click();
            // These are taken before OK is clicked: the new set then becomes the current one, and
            // the session would no longer show that it had been emptied.
            firstExists = QFile::exists(first);
            lines = list->count();
            emptiedFirst = m_session->CurrentSetFile().isEmpty();
            // Not the set just deleted: a new one, so that the dialog ends with a set.
            dialog->findChild<QRadioButton *>(u"rbPit28"_s)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        });
        QCOMPARE(m_dialog->exec(), int(QDialog::Accepted));
        // Without the dialog library the texts and buttons of the question are not compared.
        if (answer > 0) {
            QCOMPARE(m_service->calls().size(), 1);
            // The question names the set it deletes: number, name and kind.
            QCOMPARE(m_service->calls().first().text,
                     u"Czy na pewno chcesz usunąć zestaw nr 1 „KOWALSKI JAN (PIT-37)” z wszystkimi "
                     "zapisanymi formularzami?"_s);
            QCOMPARE(m_service->calls().first().buttons, (QStringList{u"&TAK"_s, u"&NIE"_s}));
        }
        QCOMPARE(firstExists, !deleted);
        QCOMPARE(lines, deleted ? 2 : 3);
        // The open set is forgotten before the question, whatever the answer.
        QVERIFY(emptiedFirst);
        QVERIFY(QFile::exists(m_session->SaveDir() + u"2.qz5"_s));
        // The deleted set's last state stays among its copies, and so its number is not given
        // to the new set: that would offer the new set another return's copies.
        const QStringList copies = SetBackups::list(m_session->SaveDir(), u"1.qz5"_s);
        QCOMPARE(copies.size(), deleted ? 1 : 0);
        if (deleted)
            QCOMPARE(readBytes(SetBackups::folder(m_session->SaveDir()) + copies.first()),
                     firstBytes);
        // Number 4 in all three rows. After "&NIE", or with no library, sets 1 to 3 still exist;
        // after "&TAK", number 1 has no file but is held by its copy, and 2 and 3 are taken.
        QCOMPARE(m_session->CurrentSetFile(), u"4.qz5"_s);
        QCOMPARE(ending.size(), 0);
    }

    // Deletion also closes the open set, so leaving the dialog afterwards counts as leaving with
    // nothing open. The two answers are used in the order they were queued: first the deletion,
    // then the end of the program.
    void deletingTheLastSetDisablesDeleteAndClosingEnds()
    {
        CreateNewSet(m_session->SaveDir(), SetKind::PIT37, TaxationMethod::Individual);
        m_session->SetCurrentSetFile(u"1.qz5"_s);
        m_service->queueAnswer(1); // delete
        m_service->queueAnswer(1); // end the program
        QSignalSpy ending(m_dialog.get(), &TFormHis::programEndRequested);
        // Starts as true, so that the check fails if the callback never gets as far as reading the
        // button.
        bool deleteEnabledAfter = true;
        whenModalIsUp(u"FormHis"_s, [&deleteEnabledAfter](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(u"LB1"_s);
            list->setCurrentRow(0);
            dialog->findChild<QPushButton *>(u"Action4Button"_s)->click();
            deleteEnabledAfter = dialog->findChild<QPushButton *>(u"Action4Button"_s)->isEnabled();
            // Goes through the same question as Cancel, which the second recorded call confirms.
            dialog->close();
        });
        m_dialog->exec();
        QVERIFY(!deleteEnabledAfter);
        QVERIFY(m_dialog->LB1()->count() == 0);
        QVERIFY(m_session->CurrentSetFile().isEmpty());
        QCOMPARE(ending.size(), 1);
        QCOMPARE(m_service->calls().size(), 2);
        QCOMPARE(m_service->calls().last().text, endQuestion);
    }

    // Two messages appear but a single answer is queued: the first is plain information and takes
    // none, so the answer is left for the question about ending.
    void noSetsAndCancelEndsProgram()
    {
        QSignalSpy ending(m_dialog.get(), &TFormHis::programEndRequested);
        m_service->queueAnswer(1);
        whenModalIsUp(u"FormHis"_s, [this](QWidget *dialog) {
            QVERIFY(!dialog->findChild<QPushButton *>(u"Action4Button"_s)->isEnabled());
            // OK with "open" chosen and nothing to open keeps the dialog up, and says why.
            dialog->findChild<QRadioButton *>(u"rbOpen"_s)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
            QVERIFY(dialog->isVisible());
            QCOMPARE(m_service->calls().size(), 1);
            QCOMPARE(m_service->calls().first().request, ScriptedMessageService::Request::Info);
            QVERIFY(m_service->calls().first().text.startsWith(
                u"Brak zapisanych zestawów danych do otwarcia."_s));
            // The dialog is still up after the refused OK, and Cancel now leads to the question.
            dialog->findChild<QPushButton *>(u"Action2Button"_s)->click();
        });
        QCOMPARE(m_dialog->exec(), int(QDialog::Rejected));
        QCOMPARE(ending.size(), 1);
        QCOMPARE(m_service->calls().size(), 2);
        QCOMPARE(m_service->calls().last().text, endQuestion);
    }

    // There is a set to open but no line is selected, so the message differs from the one for an
    // empty folder. Set 1 is already open in the session, which is why the final reject closes
    // without a question and the call count stays at one.
    void okWithNoLineSelectedSaysSo()
    {
        CreateNewSet(m_session->SaveDir(), SetKind::PIT37, TaxationMethod::Individual);
        m_session->SetCurrentSetFile(u"1.qz5"_s);
        bool stayed = false;
        whenModalIsUp(u"FormHis"_s, [&stayed](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(u"rbOpen"_s)->click();
            dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
            stayed = dialog->isVisible();
            static_cast<QDialog *>(dialog)->reject();
        });
        QCOMPARE(m_dialog->exec(), int(QDialog::Rejected));
        QVERIFY(stayed);
        QCOMPARE(m_service->calls().size(), 1);
        QCOMPARE(m_service->calls().first().text,
                 u"Zaznacz na liście zestaw danych do otwarcia."_s);
    }

    // Escape, the close box and "&Anuluj" with no set open ask first; only "&TAK" ends.
    void leavingWithoutASetAsksFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        // Three ways of leaving, each with both answers, make six rows; the row without the dialog
        // library is the seventh.
        for (const QString &how : {u"Escape"_s, u"close box"_s, u"Anuluj"_s}) {
            QTest::newRow(qPrintable(how + u" TAK"_s)) << how << 1;
            QTest::newRow(qPrintable(how + u" NIE"_s)) << how << 2;
        }
        // If the question cannot be shown, the program ends as after "&TAK", so that the user is
        // not held in a dialog that cannot be left.
        QTest::newRow("no dialog library") << u"Escape"_s << -1;
    }
    void leavingWithoutASetAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        CreateNewSet(m_session->SaveDir(), SetKind::PIT37, TaxationMethod::Individual);
        if (answer < 0)
            m_service->setMissing(true);
        else
            m_service->queueAnswer(answer);
        QSignalSpy ending(m_dialog.get(), &TFormHis::programEndRequested);
        bool stayed = false;
        whenModalIsUp(u"FormHis"_s, [&](QWidget *dialog) {
            // Sent to the window rather than to a chosen widget, so the key takes the same way
            // through the focus as one from the keyboard.
            if (how == u"Escape"_s)
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
            else if (how == u"close box"_s)
                dialog->close();
            else
                dialog->findChild<QPushButton *>(u"Action2Button"_s)->click();
            // Lets pending events run, so that isVisible is read after the attempt to close has
            // been settled.
            QTest::qWait(20);
            stayed = dialog->isVisible();
            // After "&NIE" the callback must still finish the dialog, or exec would never return.
            // Opening the stored set also shows that the dialog remains usable after the refusal.
            if (stayed) {
                // Kept up: the user goes on and opens the stored set.
                auto *list = dialog->findChild<QListWidget *>(u"LB1"_s);
                list->setCurrentRow(0);
                dialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
            }
        });
        const int result = m_dialog->exec();
        // Only answer 2 keeps the dialog up; 1 and the missing library (-1) both give one end
        // signal and Rejected.
        QCOMPARE(stayed, answer == 2);
        QCOMPARE(ending.size(), answer == 2 ? 0 : 1);
        QCOMPARE(result, answer == 2 ? int(QDialog::Accepted) : int(QDialog::Rejected));
        if (answer > 0) {
            QCOMPARE(m_service->calls().size(), 1);
            QCOMPARE(m_service->calls().first().text, endQuestion);
            QCOMPARE(m_service->calls().first().buttons, (QStringList{u"&TAK"_s, u"&NIE"_s}));
        }
    }

    // The first click of a double click checks "open", which hides the method panel: the list
    // must stay where it is, so that the second click lands on the same line and opens it.
    void doubleClickOpensTheSetUnderThePointer()
    {
        // Several equal lines, so that a list which moved between the clicks would bring another
        // set under the pointer. The open set is number 6, because opening the current one would
        // count as cancel.
        for (int i = 0; i < 6; ++i)
            CreateNewSet(m_session->SaveDir(), SetKind::PIT37, TaxationMethod::Individual);
        m_session->SetCurrentSetFile(u"6.qz5"_s);
        QPoint before, after;
        whenModalIsUp(u"FormHis"_s, [&](QWidget *dialog) {
            QVERIFY(dialog->findChild<QWidget *>(u"Panel1"_s)->isVisible());
            auto *list = dialog->findChild<QListWidget *>(u"LB1"_s);
            const QRect line = list->visualItemRect(list->item(1));
            // Positions are mapped to the dialog, since a list moved by the layout would keep the
            // same coordinates within its own viewport.
            const QPoint at = list->viewport()->mapTo(dialog, line.center());
            before = list->viewport()->mapTo(dialog, line.topLeft());
            // The click goes to the window at a fixed point, and Qt finds the widget under it.
            // Sending it straight to the list would hit the line even if the list had moved.
            QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, at);
            // Gives the hidden panel's layout change time to take effect before the position is
            // measured again.
            QTest::qWait(50);
            after = list->viewport()->mapTo(dialog, list->visualItemRect(list->item(1)).topLeft());
            QVERIFY(!dialog->findChild<QWidget *>(u"Panel1"_s)->isVisible());
            QTest::mouseDClick(dialog->windowHandle(), Qt::LeftButton, {}, at);
        });
        QCOMPARE(m_dialog->exec(), int(QDialog::Accepted));
        QCOMPARE(after, before);
        QCOMPARE(m_session->CurrentSetFile(), u"2.qz5"_s);
    }

    // By keys only: Tab to the list, a key selects the (only) line and chooses "open", Enter or
    // Alt+O opens it; no new set is made.
    void keyboardOpensAStoredSet_data()
    {
        // Key and modifiers travel as plain int and are turned back into their Qt types where the
        // key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Down, Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Down, Alt+O") << int(Qt::Key_O) << int(Qt::AltModifier);
    }
    void keyboardOpensAStoredSet()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        CreateNewSet(m_session->SaveDir(), SetKind::PIT36L, TaxationMethod::None);
        bool listReached = false, openChosen = false, selected = false;
        whenModalIsUp(u"FormHis"_s, [&](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(u"LB1"_s);
            // The limit of 12 ends the loop if Tab never reaches the list; listReached then
            // reports the failure.
            for (int i = 0; i < 12 && QApplication::focusWidget() != list; ++i)
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Tab);
            listReached = QApplication::focusWidget() == list;
            // With a single line stored, Down must select it even though there is no other line to
            // move to.
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Down);
            selected = list->item(0)->isSelected();
            openChosen = dialog->findChild<QRadioButton *>(u"rbOpen"_s)->isChecked();
            QTest::keyClick(dialog->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        });
        QCOMPARE(m_dialog->exec(), int(QDialog::Accepted));
        QVERIFY(listReached);
        QVERIFY(selected);
        QVERIFY(openChosen);
        QCOMPARE(m_session->CurrentSetFile(), u"1.qz5"_s);
        // OK with a kind still chosen would have created set 2, so its absence shows that "open"
        // was in force.
        QVERIFY(!QFile::exists(m_session->SaveDir() + u"2.qz5"_s));
    }

    // A kind chosen after a line was selected: the line no longer counts.
    void choosingAKindDropsTheSelectedLine()
    {
        CreateNewSet(m_session->SaveDir(), SetKind::PIT36L, TaxationMethod::None);
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(u"LB1"_s);
            // Selecting from code, without a click, also has to switch the choice to "open".
            list->setCurrentRow(0);
            QVERIFY(dialog->findChild<QRadioButton *>(u"rbOpen"_s)->isChecked());
            dialog->findChild<QRadioButton *>(u"rbPit28"_s)->click();
            // Otherwise a line could stay marked while OK creates a new set.
            QVERIFY(list->selectedItems().isEmpty());
            static_cast<QDialog *>(dialog)->reject();
        });
        m_service->queueAnswer(1);
        m_dialog->exec();
    }

    // The focus has to be examined while the dialog is up, because closing it moves the focus
    // away. The widget and its style state are therefore copied out of the callback and compared
    // after exec.
    void firstFocusIsVisible()
    {
        QWidget *focused = nullptr;
        QStyle::State state;
        whenModalIsUp(u"FormHis"_s, [&](QWidget *dialog) {
            focused = QApplication::focusWidget();
            if (focused) {
                QStyleOption option;
                // initFrom fills the state from the widget and its window, including the flag for
                // focus shown by keyboard, which styles read when they decide whether to draw the
                // focus mark.
                option.initFrom(focused);
                state = option.state;
            }
            m_service->queueAnswer(1);
            static_cast<QDialog *>(dialog)->reject();
        });
        m_dialog->exec();
        QCOMPARE(focused, m_dialog->findChild<QWidget *>(u"rbPit36"_s));
        QVERIFY(state.testFlag(QStyle::State_HasFocus));
        // What the style needs to draw the focus mark.
        QVERIFY(state.testFlag(QStyle::State_KeyboardFocusChange));
    }

    void helpButtonsNameTheirTopics()
    {
        QSignalSpy help(m_dialog.get(), &TFormHis::helpRequested);
        // The click is invoked by name through the meta-object, so the test needs to know the
        // buttons only as QWidget. The numbers 1 to 4 must match the order of the topics below.
        for (int i = 1; i <= 4; ++i)
            m_dialog->findChild<QWidget *>(u"JvXPButton"_s + QString::number(i))
                ->metaObject()
                ->invokeMethod(m_dialog->findChild<QWidget *>(u"JvXPButton"_s + QString::number(i)),
                               "click");
        QCOMPARE(help.size(), 4);
        QStringList topics;
        for (const auto &arguments : help)
            topics.append(arguments.first().toString());
        QCOMPARE(topics, (QStringList{u"PIT-28"_s, u"PIT-36"_s, u"PIT-36L"_s, u"PIT-37"_s}));
    }

    // The list shows one line for each section of a form: the base section and its numbered
    // copies. Opening is left to the callback given to the dialog, which receives the section and
    // the base name and here just records them.
    void copyList()
    {
        const QString path = m_session->SaveDir() + u"1.qz5"_s;
        writeBytes(path,
                   "[MAIN]\r\nPIT=PIT36\r\n[PITBa]\r\nP4=Kowalski\r\nP5=Jan\r\nP1=123\r\n"
                   "[PITBa_1]\r\nP4=Nowak\r\nP5=Anna\r\n[PITBa_2]\r\nP1=%s\r\n");
        const QStringList sections = ListFormCopies(u"PITBa"_s, u'_', path);
        QStringList opened;
        // The keys P4, P5 and P1 fill the three places of the pattern in that order.
        TFormHis02 dialog(path, sections, {u"P4"_s, u"P5"_s, u"P1"_s}, u"PITBa"_s, u"%s %s, %s"_s,
                          [&opened](const QString &section, const QString &base) {
                              opened.append(section + u'/' + base);
                          });
        QCOMPARE(dialog.windowTitle(), u"Fiskalo QZ 2004 - Lista zapisanych dokumentów"_s);
        QCOMPARE(dialog.LB1()->count(), sections.size());
        QStringList lines;
        for (int i = 0; i < dialog.LB1()->count(); ++i)
            lines.append(dialog.LB1()->item(i)->text());
        // A missing key is shown as "----". In the third section the value of P1 is itself "%s";
        // it must appear as it is and not be taken for another place to fill.
        QCOMPARE(lines,
                 (QStringList{u"Kowalski Jan, 123"_s, u"Nowak Anna, ----"_s, u"---- ----, %s"_s}));
        // Opening one goes by the current line; row 1 is the section PITBa_1.
        dialog.LB1()->setCurrentRow(1);
        dialog.openAction()->trigger();
        QCOMPARE(opened, QStringList{u"PITBa_1/PITBa"_s});
        opened.clear();
        // Opening all ignores the current line and keeps the order of the list.
        dialog.openAllAction()->trigger();
        QCOMPARE(opened, (QStringList{u"PITBa/PITBa"_s, u"PITBa_1/PITBa"_s, u"PITBa_2/PITBa"_s}));
    }

    // Ten copies are kept for a set. Eleven are made, one minute apart, each with another value in
    // P1, and the list is expected newest first.
    void eleventhCopyDropsTheOldest()
    {
        const QString save = m_session->SaveDir();
        CreateNewSet(save, SetKind::PIT37, TaxationMethod::Individual);
        CreateNewSet(save, SetKind::PIT28, TaxationMethod::None);
        const QDateTime start(QDate(2005, 3, 1), QTime(9, 0));
        QStringList made;
        for (int i = 0; i < 11; ++i) {
            WriteSetKey(u"PIT37a"_s, u"P1"_s, QString::number(i), save + u"1.qz5"_s);
            made.append(SetBackups::make(save, u"1.qz5"_s, start.addSecs(i * 60)));
        }
        SetBackups::make(save, u"2.qz5"_s, start);
        const QStringList copies = SetBackups::list(save, u"1.qz5"_s);
        QCOMPARE(copies.size(), 10);
        // The first entry is the copy made last (i = 10) and the last entry is the second one
        // made, because the very first was dropped together with its file.
        QCOMPARE(copies.first(), made.last());
        QCOMPARE(copies.last(), made.at(1));
        QVERIFY(!QFile::exists(SetBackups::folder(save) + made.first()));
        // The time can be read back from the copy's name: the newest was made 10 * 60 = 600
        // seconds after the start.
        QCOMPARE(SetBackups::timeOf(copies.first()), start.addSecs(600));
        // Another set's copies are its own.
        QCOMPARE(SetBackups::list(save, u"2.qz5"_s).size(), 1);
        // A set that does not exist gets no copy.
        QVERIFY(SetBackups::make(save, u"9.qz5"_s).isEmpty());
    }

    // Restoring first saves the present state as a new copy, so a restore can itself be undone.
    // The hard case is tried here: the set already has the full number of copies and the oldest
    // one is chosen, which is the very one the new copy pushes out.
    void restoreKeepsTheReplacedState()
    {
        const QString save = m_session->SaveDir();
        const QString path = save + u"1.qz5"_s;
        CreateNewSet(save, SetKind::PIT37, TaxationMethod::Individual);
        const QDateTime start(QDate(2005, 3, 1), QTime(9, 0));
        QStringList made;
        for (int i = 0; i < SetBackups::KeptPerSet; ++i) {
            WriteSetKey(u"PIT37a"_s, u"P1"_s, QString::number(i), path);
            made.append(SetBackups::make(save, u"1.qz5"_s, start.addSecs(i * 60)));
        }
        // Read in advance, as this file no longer exists after the restore.
        const QByteArray oldest = readBytes(SetBackups::folder(save) + made.first());
        WriteSetKey(u"PIT37a"_s, u"P1"_s, u"overwritten"_s, path);
        const QByteArray replaced = readBytes(path);
        // The oldest of ten: keeping the replaced state drops it, yet it is what comes back.
        const QString kept = SetBackups::restore(save, u"1.qz5"_s, made.first(), start.addDays(1));
        QCOMPARE(readBytes(path), oldest);
        // The first round of the loop wrote "0", so this is the oldest state and not a later one.
        QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P1"_s, {}, path), u"0"_s);
        QCOMPARE(readBytes(SetBackups::folder(save) + kept), replaced);
        QCOMPARE(SetBackups::list(save, u"1.qz5"_s).first(), kept);
        // One copy added and one dropped leave the number at the limit.
        QCOMPARE(SetBackups::list(save, u"1.qz5"_s).size(), SetBackups::KeptPerSet);
    }

    // If a link stands in place of the set, restoring must fail with SetFileWriteError and leave
    // the file behind the link as it was.
    void restoreNeverWritesThroughALink()
    {
        const QString save = m_session->SaveDir();
        CreateNewSet(save, SetKind::PIT37, TaxationMethod::Individual);
        const QString copy = SetBackups::make(save, u"1.qz5"_s);
        const QString outside = m_dir->path() + u"/outside.txt"_s;
        writeBytes(outside, "keep");
        // The set has to be removed first, because QFile::link does not replace an existing file.
        QVERIFY(QFile::remove(save + u"1.qz5"_s));
        QVERIFY(QFile::link(outside, save + u"1.qz5"_s));
        QVERIFY_THROWS_EXCEPTION(SetFileWriteError, SetBackups::restore(save, u"1.qz5"_s, copy));
        QCOMPARE(readBytes(outside), QByteArray("keep"));
    }

    // A copy that cannot be restored still gets a line, so the user learns that it exists and when
    // it was made, but the line is disabled.
    void damagedCopyIsShownButNotOffered()
    {
        const QString save = m_session->SaveDir();
        CreateNewSet(save, SetKind::PIT37, TaxationMethod::Individual);
        const QString good =
            SetBackups::make(save, u"1.qz5"_s, QDateTime(QDate(2005, 3, 1), QTime(9, 0)));
        // An empty copy, newer than the good one, as a full disk once left it.
        writeBytes(SetBackups::folder(save) + u"1_20050302-090000-000.qz5"_s, {});
        SetCopiesDialog dialog(save, u"1.qz5"_s, u"bez nazwy (PIT-37)"_s, *m_messages);
        QCOMPARE(dialog.list()->count(), 2);
        // The date comes from the file's name, since the file itself is empty: 20050302-090000 is
        // shown as 02.03.2005 09:00:00.
        QCOMPARE(dialog.list()->item(0)->text(),
                 u"Kopia z 02.03.2005 09:00:00 jest uszkodzona – nie można jej przywrócić"_s);
        QVERIFY(!(dialog.list()->item(0)->flags() & Qt::ItemIsEnabled));
        QCOMPARE(dialog.list()->item(1)->text(), u"Kopia z 01.03.2005 09:00:00"_s);
        // The list of names keeps a place for the damaged copy, so that row numbers match those of
        // the list on screen.
        QCOMPARE(dialog.copies(), (QStringList{QString(), good}));
        // A picture of the dialog is saved only when this environment variable names a folder; the
        // checks do not depend on it.
        if (const QString folder = qEnvironmentVariable("FISKALO_PICTURES"); !folder.isEmpty())
            dialog.grab().save(folder + u"/kopie-uszkodzona.png"_s);
        const QByteArray before = readBytes(save + u"1.qz5"_s);
        // The row can be made current from code although it is disabled, so the action itself must
        // refuse it: no question is asked and the set keeps its bytes.
        dialog.list()->setCurrentRow(0);
        dialog.restoreAction()->trigger();
        QCOMPARE(m_service->calls().size(), 0);
        QCOMPARE(readBytes(save + u"1.qz5"_s), before);
    }

    void restoreFromTheDialogAfterTheQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("&TAK") << 1;
        QTest::newRow("&NIE") << 2;
    }
    // The copy holds "Kowalski" and the set is then changed to "Pomyłka", so the value found at
    // the end tells which state won. After "&TAK" the restored set is opened at once; after "&NIE"
    // neither the set nor its copies change.
    void restoreFromTheDialogAfterTheQuestion()
    {
        QFETCH(int, answer);
        const QString save = m_session->SaveDir();
        const QString path = save + u"1.qz5"_s;
        CreateNewSet(save, SetKind::PIT37, TaxationMethod::Individual);
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"Kowalski"_s, path);
        SetBackups::make(save, u"1.qz5"_s, QDateTime(QDate(2005, 3, 1), QTime(9, 0)));
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"Pomyłka"_s, path);
        m_service->queueAnswer(answer);
        // Used only after "&NIE"; after "&TAK" it stays in the queue.
        m_service->queueAnswer(1); // "&NIE" leaves the dialog with no set open: end
        whenModalIsUp(u"FormHis"_s, [](QWidget *dialog) {
            auto *list = dialog->findChild<QListWidget *>(u"LB1"_s);
            list->setCurrentRow(0);
            // Registered from inside the first callback, before the button is clicked, because the
            // click opens a second modal dialog and does not return until that one closes.
            whenModalIsUp(u"FormKopie"_s, [](QWidget *copies) {
                auto *copyList = copies->findChild<QListWidget *>(u"LB1"_s);
                QCOMPARE(copyList->count(), 1);
                QCOMPARE(copyList->item(0)->text(), u"Kopia z 01.03.2005 09:00:00"_s);
                copyList->setCurrentRow(0);
                static_cast<SetCopiesDialog *>(copies)->restoreAction()->trigger();
                // After "&TAK" the list of copies has closed itself. After "&NIE" it is still open
                // and has to be closed here, or the click below would never return.
                if (copies->isVisible())
                    static_cast<QDialog *>(copies)->reject();
            });
            dialog->findChild<QPushButton *>(u"ActionKopieButton"_s)->click();
            // The same holds for the outer dialog: a successful restore has already accepted it.
            if (dialog->isVisible())
                static_cast<QDialog *>(dialog)->reject();
        });
        const int result = m_dialog->exec();
        // One question for a restore; after a refusal, a second one about ending the program.
        QCOMPARE(m_service->calls().size(), answer == 1 ? 1 : 2);
        QVERIFY(m_service->calls().first().text.startsWith(
            u"Czy przywrócić zestaw z kopii z 01.03.2005 09:00:00?"_s));
        if (answer == 1) {
            QCOMPARE(result, int(QDialog::Accepted));
            QCOMPARE(m_session->CurrentSetFile(), u"1.qz5"_s);
            QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P9"_s, {}, path), u"Kowalski"_s);
            const QStringList copies = SetBackups::list(save, u"1.qz5"_s);
            // The copy from March and the replaced state, and no third one: opening after a
            // restore makes no further copy. The newest holds "Pomyłka", the value that was
            // overwritten.
            QCOMPARE(copies.size(), 2);
            QCOMPARE(
                ReadSetKey(u"PIT37a"_s, u"P9"_s, {}, SetBackups::folder(save) + copies.first()),
                u"Pomyłka"_s);
        } else {
            QCOMPARE(ReadSetKey(u"PIT37a"_s, u"P9"_s, {}, path), u"Pomyłka"_s);
            QCOMPARE(SetBackups::list(save, u"1.qz5"_s).size(), 1);
        }
    }

private:
    // Members are destroyed in reverse order, so even without cleanup the dialog would go before
    // the objects it uses, and the folder last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SetSession> m_session;
    std::unique_ptr<ScriptedMessageService> m_service;
    std::unique_ptr<TKLVMessage> m_messages;
    std::unique_ptr<TFormHis> m_dialog;
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(SetDialogsTest)
#include "tst_set_dialogs.moc"

/*
 * Drives the real modal boxes of QtMessageService with simulated keys and clicks. A test hands its
 * action to whenBoxIsUp before it makes the request, because the request returns only after the
 * box has closed; the action runs meanwhile from a timer and closes the box. What it reads from
 * the box goes into locals of the test, which are compared once the request is back.
 */
#include "desktop/sets/qtmessageservice.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Acts on the box once it is up; the request itself blocks in its own event loop.
void whenBoxIsUp(const std::function<void(QWidget *)> &act)
{
    // The lambda keeps its own copy of act, because the argument may be a temporary that is gone
    // before the timer fires.
    QTimer::singleShot(0, [act] {
        QWidget *box = QApplication::activeModalWidget();
        // A failed QVERIFY in here leaves only the lambda; the box then stays up until the second
        // timer rejects it.
        QVERIFY(box);
        // Shortcuts and access letters only reach the active window.
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        act(box);
    });
    // A box that the action failed to close would block the test run.
    QTimer::singleShot(5000, [] {
        // Once the box has closed there is no active modal widget, and the cast of null skips the
        // call.
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            box->reject();
    });
}

// Compares the text with its ampersand, as in "&TAK"; returns null when no button matches.
QPushButton *buttonWithText(QWidget *box, const QString &text)
{
    for (auto *button : box->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}
} // namespace

class MessagesUiTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty third label asks for a box with two buttons.
    void chosenButtonGivesItsNumber_data()
    {
        QTest::addColumn<QString>("button3");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("expected");
        QTest::newRow("first of two") << QString() << u"&TAK"_s << 1;
        QTest::newRow("second of two") << QString() << u"&NIE"_s << 2;
        QTest::newRow("third of three") << u"Anuluj"_s << u"Anuluj"_s << 3;
    }
    void chosenButtonGivesItsNumber()
    {
        QFETCH(QString, button3);
        QFETCH(QString, press);
        QFETCH(int, expected);
        QtMessageService service;
        QString caption;
        QString text;
        whenBoxIsUp([&](QWidget *box) {
            caption = box->windowTitle();
            text = qobject_cast<QMessageBox *>(box)->text();
            QPushButton *button = buttonWithText(box, press);
            QVERIFY(button);
            // The click closes the box, so caption and text are read before it.
            button->click();
        });
        const int answer = service.ShowChoose(u"Informacja"_s, u"Pierwsza.\r\nDruga?"_s, u"&TAK"_s,
                                              u"&NIE"_s, button3);
        QCOMPARE(answer, expected);
        QCOMPARE(caption, u"Informacja"_s);
        QCOMPARE(text, u"Pierwsza.\nDruga?"_s);
    }

    // Alt+W reaches "&Wczytaj" through the letter after the ampersand, giving 2.
    void accessLetterChoosesTheButton()
    {
        QtMessageService service;
        // The middle button: neither the default nor the escape button.
        whenBoxIsUp([](QWidget *box) { QTest::keyClick(box, Qt::Key_W, Qt::AltModifier); });
        QCOMPARE(
            service.ShowChoose(u"Informacja"_s, u"?"_s, u"&Nowy"_s, u"&Wczytaj"_s, u"&Anuluj"_s),
            2);
    }

    void escapeCountsAsTheLastButton()
    {
        QtMessageService service;
        whenBoxIsUp([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(service.ShowChoose(u"Informacja"_s, u"?"_s, u"Nowy"_s, u"Wczytaj"_s, u"Anuluj"_s),
                 3);
    }

    void informationBoxShowsCaptionAndText()
    {
        QtMessageService service;
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenBoxIsUp([&](QWidget *box) {
            auto *messageBox = qobject_cast<QMessageBox *>(box);
            QVERIFY(messageBox);
            caption = box->windowTitle();
            text = messageBox->text();
            icon = messageBox->icon();
            QTest::keyClick(box, Qt::Key_Return);
        });
        service.ShowInfo(u"Informacja - błąd"_s, u"No DLL "_s, MessageKind::Error, 0);
        QCOMPARE(caption, u"Informacja - błąd"_s);
        QCOMPARE(text, u"No DLL "_s);
        // MessageKind::Error maps to the warning icon, not to the critical one.
        QCOMPARE(icon, QMessageBox::Warning);
    }

    void editInfoTextCanBeCopied()
    {
        QtMessageService service;
        QString text;
        whenBoxIsUp([&](QWidget *box) {
            auto *view = box->findChild<QPlainTextEdit *>();
            QVERIFY(view);
            QVERIFY(view->isReadOnly());
            text = view->toPlainText();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // "\n\r" has to end up as a single line break, not two.
        service.ShowEditInfo(u"Informacja"_s, u"a\n\rb"_s, MessageKind::Information, 0);
        QCOMPARE(text, u"a\nb"_s);
    }
};

QTEST_MAIN(MessagesUiTest)
#include "tst_messages_ui.moc"

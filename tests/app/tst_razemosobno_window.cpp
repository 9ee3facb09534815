/*
 * Tests the window that compares a couple's tax counted separately and jointly. Amounts are typed
 * into the input boxes as key presses, and the results are read from the labels that the window
 * recomputes, both looked up by name. The other tests cover the keyboard habits of the boxes and
 * the two ways of asking to close, which the window reports through closeRequested.
 */
#include "desktop/calc/razemosobnowindow.h"
#include "tests/support/keyvalue.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class RazemOsobnoWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void startsAtZero()
    {
        TFormRazemOsobno window;
        QCOMPARE(window.windowTitle(), u"Razem czy osobno"_s);
        QCOMPARE(window.size(), QSize(440, 381));
        for (const QString &name : {u"Dochod1"_s, u"Podatek3"_s, u"osobno"_s, u"razem"_s})
            QCOMPARE(window.shown(name)->text(), u"0,00"_s);
    }

    void typedAmountsRecomputeEverything_data()
    {
        QTest::addColumn<QStringList>("inputs"); // Przychod1 Odliczenia1 Odliczenia11, then spouse
        QTest::addColumn<QStringList>("expected"); // name=value
        // The joint tax on 60000 equals the tax of two people with 30000 each: this row and the
        // next both give 10339,84. Counted separately, the one income costs 13397,28.
        QTest::newRow("one income")
            << QStringList{u"60000"_s, u""_s, u""_s, u""_s, u""_s, u""_s}
            << QStringList{u"Podatek1=13397,28"_s,  u"Podatek2=0,00"_s,     u"osobno=13397,28"_s,
                           u"Dochod3=60000,00"_s,   u"Podatek3=10339,84"_s, u"razem=10339,84"_s,
                           u"dozaplaty3=10339,84"_s};
        QTest::newRow("two equal incomes")
            << QStringList{u"30000"_s, u""_s, u""_s, u"30000"_s, u""_s, u""_s}
            << QStringList{u"osobno=10339,84"_s, u"razem=10339,84"_s};
        QTest::newRow("income rounded to whole zloty")
            << QStringList{u"1234,50"_s, u""_s, u""_s, u""_s, u""_s, u""_s}
            << QStringList{u"Dochod1=1235,00"_s};
        // One more złoty than in the first row adds 0,19 to the joint tax: 10339,84 becomes
        // 10340,03.
        QTest::newRow("odd joint income")
            << QStringList{u"60001"_s, u""_s, u""_s, u""_s, u""_s, u""_s}
            << QStringList{u"Podatek3=10340,03"_s};
        // By the order of the names below, 99999 goes to Odliczenia11 and 5000 to Odliczenia2. The
        // first lowers the tax, not the income, so Dochod1 stays 20000 and the amount due stops at
        // zero; the second exceeds the revenue of 1000, so Dochod2 stops at zero.
        QTest::newRow("deductions above revenue and tax")
            << QStringList{u"20000"_s, u""_s, u"99999"_s, u"1000"_s, u"5000"_s, u""_s}
            << QStringList{u"Dochod2=0,00"_s, u"Dochod1=20000,00"_s, u"DoZaplaty1=0,00"_s};
    }
    void typedAmountsRecomputeEverything()
    {
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, expected);
        TFormRazemOsobno window;
        const QStringList names{u"Przychod1"_s, u"Odliczenia1"_s, u"Odliczenia11"_s,
                                u"Przychod2"_s, u"Odliczenia2"_s, u"Odliczenia22"_s};
        for (int i = 0; i < names.size(); ++i) {
            QLineEdit *edit = window.input(names.at(i));
            QVERIFY(edit);
            // The initial "0" is removed first, so the typed text stands alone. For an empty input
            // nothing is typed and the box stays empty, which must count as zero.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, inputs.at(i));
        }
        for (const auto &[name, text] : keyValueItems(expected))
            QCOMPARE(window.shown(name)->text(), text);
    }

    // The first box is entered with its "0" selected: typing replaces it. Escape empties the box
    // typed into, and a second Escape closes the window.
    void typingReplacesTheZeroAndEscapeEmptiesThenCloses()
    {
        TFormRazemOsobno window;
        QSignalSpy close(&window, &TFormRazemOsobno::closeRequested);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QLineEdit *first = window.input(u"Przychod1"_s);
        QTRY_COMPARE(QApplication::focusWidget(), first);
        // Gives the event loop a turn, so that whatever the focus change has queued is done before
        // the first key.
        QTest::qWait(10);
        QTest::keyClicks(first, u"50000"_s);
        QCOMPARE(first->text(), u"50000"_s);
        QCOMPARE(window.shown(u"Dochod1"_s)->text(), u"50000,00"_s);

        // A click into another box: its "0" goes at the first key too.
        QLineEdit *spouse = window.input(u"Przychod2"_s);
        QTest::mouseClick(spouse, Qt::LeftButton, {}, QPoint(spouse->width() - 4, 5));
        QTest::qWait(10);
        QTest::keyClicks(spouse, u"1000"_s);
        QCOMPARE(spouse->text(), u"1000"_s);

        // The first Escape puts back "0" without closing, and the next key replaces that zero
        // again. Once the box is back at "0", one more Escape asks to close, and the other
        // person's amount is untouched.
        QTest::keyClick(spouse, Qt::Key_Escape);
        QCOMPARE(spouse->text(), u"0"_s);
        QCOMPARE(close.size(), 0);
        QTest::keyClicks(spouse, u"7"_s);
        QCOMPARE(spouse->text(), u"7"_s);
        QTest::keyClick(spouse, Qt::Key_Escape);
        QTest::keyClick(spouse, Qt::Key_Escape);
        QCOMPARE(close.size(), 1);
        QCOMPARE(first->text(), u"50000"_s);
    }

    void finishAsksToClose()
    {
        TFormRazemOsobno window;
        QSignalSpy close(&window, &TFormRazemOsobno::closeRequested);
        auto *finish = window.findChild<QPushButton *>(u"Action2"_s);
        QCOMPARE(finish->text(), u"Zakoń&cz"_s);
        finish->click();
        QCOMPARE(close.size(), 1);
    }
};

QTEST_MAIN(RazemOsobnoWindowTest)
#include "tst_razemosobno_window.moc"

#include "desktop/calc/razemosobnowindow.h"
#include "tests/support/keyvalue.h"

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
        QTest::newRow("odd joint income")
            << QStringList{u"60001"_s, u""_s, u""_s, u""_s, u""_s, u""_s}
            << QStringList{u"Podatek3=10340,03"_s};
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
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, inputs.at(i));
        }
        for (const auto &[name, text] : keyValueItems(expected))
            QCOMPARE(window.shown(name)->text(), text);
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

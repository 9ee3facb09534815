// The comparison window of the real main window takes its figures from the open PIT-37.
#include "app/UnitOkno_glowne.h"
#include "app/startup.h"
#include "desktop/calc/razemosobnowindow.h"
#include "desktop/sets/qtmessageservice.h"
#include "desktop/sets/setsession.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"
#include "programinfolder.h"

using namespace Qt::StringLiterals;

// Starts the program through the fixture, writes four figures into the set it works on, triggers
// the comparison action and presses the button that fills the comparison form. The form must then
// show amounts derived from the stored set. The bytes of the set are read before the action and
// again at the end, so opening and filling the form may not write to it.
class RazemOsobnoMainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void fillsFromTheOpenReturn()
    {
        RunningProgram run;
        QVERIFY(run.isValid());
        TFormOkno_glowne *window = run.start(u"rbPit37"_s, u"rb6b"_s);
        QVERIFY(window);
        const QString set = run.setPath();
        for (const auto &[key, value] : {std::pair{u"P33"_s, u"50000,00"_s},
                                         {u"P34"_s, u"1227,00"_s},
                                         {u"P60"_s, u"9000,00"_s},
                                         {u"P102"_s, u"3000,00"_s}})
            WriteSetKey(u"PIT37a"_s, key, value, set);
        // Taken after the four writes, so they belong to the starting state. A failed open yields
        // an empty array, which the final comparison rejects because the set holds data.
        const QByteArray before = [&] {
            QFile file(set);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        window->action(u"ActionRazemOsobno"_s)->trigger();
        QMdiSubWindow *sub = window->findSubWindow(u"FormRazemOsobno"_s);
        QVERIFY(sub);
        auto *form = qobject_cast<TFormRazemOsobno *>(sub->widget());
        QVERIFY(form);
        auto *button = form->findChild<QPushButton *>(u"FromSet"_s);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        // P33 less P34 gives 50000 - 1227 = 48773, while P60 and P102 arrive unchanged. Dochod3 is
        // 48773 + 9000 = 57773, without the 3000 being taken off.
        QCOMPARE(form->input(u"Przychod1"_s)->text(), u"48773"_s);
        QCOMPARE(form->input(u"Przychod2"_s)->text(), u"9000"_s);
        QCOMPARE(form->input(u"Odliczenia11"_s)->text(), u"3000"_s);
        QCOMPARE(form->shown(u"Dochod3"_s)->text(), u"57773,00"_s);
        // Only looked at: the set is as it was.
        QFile file(set);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

QTEST_MAIN(RazemOsobnoMainWindowTest)
#include "tst_razemosobno_mainwindow.moc"

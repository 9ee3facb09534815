// "Rejestr zestawów" in the real main window: every set of the folder listed, sorted, filtered,
// kept current when a set changes, and a double click opens the set.
#include "app/UnitOkno_glowne.h"
#include "app/startup.h"
#include "desktop/register/setregisterwindow.h"
#include "desktop/sets/qtmessageservice.h"
#include "desktop/sets/setsession.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"
#include "programinfolder.h"

using namespace Qt::StringLiterals;

// Drives the running program through its register action and works inside the modal dialog that
// the action opens. Sets are written straight to files in the save folder, read back through the
// dialog's proxy model, and changed again while it is open. The steps build on each other: the
// name sort stays in force through the filter, the update and the final double click. That last
// step closes the dialog, which lets the triggered action return.
class RegisterWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void listsSortsFiltersFollowsAndOpens()
    {
        RunningProgram run;
        QVERIFY(run.isValid());
        TFormOkno_glowne *window = run.start(u"rbPit37"_s);
        QVERIFY(window);
        const QString save = run.program()->session().SaveDir();
        QCOMPARE(run.program()->session().CurrentSetFile(), u"1.qz5"_s);
        // The surname goes to box 9 on PIT-37 and PIT-36 but to box 6 on PIT-28.
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"ZAJĄC"_s, save + u"1.qz5"_s);
        const QString second = CreateNewSet(save, SetKind::PIT36, TaxationMethod::Individual);
        WriteSetKey(u"PIT36a"_s, u"P9"_s, u"NOWAK"_s, save + second);
        const QString third = CreateNewSet(save, SetKind::PIT28, TaxationMethod::None);
        WriteSetKey(u"PIT28a"_s, u"P6"_s, u"ADAMSKA"_s, save + third);

        // A failed check inside the callback returns from the callback alone, so this flag shows
        // that it ran to its end.
        bool checked = false;
        // Set up before the trigger below, which does not return until the dialog has closed.
        whenModalIsUp(u"SetRegister"_s, [&](QWidget *dialog) {
            auto *registerWindow = static_cast<SetRegisterWindow *>(dialog);
            QSortFilterProxyModel *rows = registerWindow->shownRows();
            const auto names = [rows] {
                QStringList list;
                for (int row = 0; row < rows->rowCount(); ++row)
                    list.append(rows->index(row, SetRegisterModel::NameColumn).data().toString());
                return list;
            };
            // Unsorted, the rows follow the set numbers, here the order of creation.
            QCOMPARE(names(), (QStringList{u"ZAJĄC"_s, u"NOWAK"_s, u"ADAMSKA"_s}));

            // A click on a column's head sorts by it.
            QTableView *table = registerWindow->table();
            registerWindow->table()->sortByColumn(SetRegisterModel::NameColumn, Qt::AscendingOrder);
            QCOMPARE(names(), (QStringList{u"ADAMSKA"_s, u"NOWAK"_s, u"ZAJĄC"_s}));

            // Typed text keeps the rows that hold it in any column, whatever the case.
            QTest::keyClicks(registerWindow->filter(), u"pit-3"_s);
            // The text matches PIT-36 and PIT-37 but not PIT-28, and the name order holds.
            QCOMPARE(names(), (QStringList{u"NOWAK"_s, u"ZAJĄC"_s}));
            // With the filter left on, the PIT-28 row would stay hidden and the wait for its new
            // name would time out.
            registerWindow->filter()->clear();

            // A set changed by another writer shows its new name without being asked.
            WriteSetKey(u"PIT28a"_s, u"P6"_s, u"BARAN"_s, save + third);
            QVERIFY(QTest::qWaitFor([&] { return names().contains(u"BARAN"_s); }, 5000));

            const QStringList now = names();
            // The row is looked up by name, as the sort decides where it stands.
            const int nowak = int(now.indexOf(u"NOWAK"_s));
            QVERIFY(nowak >= 0);
            const QRect cell = table->visualRect(rows->index(nowak, SetRegisterModel::NameColumn));
            // An item view takes a double click as one only on the item pressed before it, so a
            // plain click goes first.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            checked = true;
        });
        window->action(u"ActionRegister"_s)->trigger();
        QVERIFY(checked);
        QCOMPARE(run.program()->session().CurrentSetFile(), second);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(RegisterWindowTest)
#include "tst_register_window.moc"

#include "app/UnitMainToolbar.h"
#include "app/mainactions.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

// The main window's form actions are made from the form kinds' table; these are the actions a
// user meets, as they must stay: their names, captions, hints, the forms they open, the Menu
// window's column and the PIT/M pop-up.
class MainActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void formAction_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("opens");
        const auto row = [](const QString &name, const QString &text, const QString &hint,
                            int opens) {
            QTest::newRow(qPrintable(name)) << name << text << hint << opens;
        };
        row(u"ActionPIT28"_s, u"PIT-28"_s, u"Formularz PIT-28"_s, 0);
        row(u"ActionPIT36"_s, u"PIT-36"_s, u"Formularz PIT-36"_s, 1);
        row(u"ActionPIT36L"_s, u"PIT-36L"_s, u"Formularz PIT-36L"_s, 2);
        row(u"ActionPIT37"_s, u"PIT-37"_s, u"Formularz PIT-37"_s, 3);
        row(u"ActionPITB"_s, u"PIT/B"_s, u"Formularz PIT/B"_s, 4);
        row(u"ActionPITD"_s, u"PIT/D"_s, u"Formularz PIT/D"_s, 5);
        // The PIT/M button drops down its pop-up; the pop-up's entries open the two copies.
        row(u"ActionPITM"_s, u"PIT/M"_s, u"Formularz PIT/M"_s, -1);
        row(u"ActionPITM_P"_s, u"PIT/M podatnik"_s, QString(), 6);
        row(u"ActionPITM_M"_s, u"PIT/M małżonek"_s, QString(), 12);
        row(u"ActionPITO"_s, u"PIT/O"_s, u"Formularz PIT/O"_s, 7);
        row(u"ActionPITZ"_s, u"PIT/Z"_s, u"Formularz PIT/Z"_s, 8);
        row(u"ActionPIT2K"_s, u"PIT-2K"_s, u"Formularz PIT-2K"_s, 9);
        row(u"ActionPIT28A"_s, u"PIT-28/A"_s, u"Formularz PIT-28/A"_s, 10);
        row(u"ActionPIT28B"_s, u"PIT-28/B"_s, u"Formularz PIT-28/B"_s, 11);
    }
    void formAction()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(int, opens);
        QObject owner;
        const QHash<QString, QAction *> actions = CreateMainActions(&owner);
        QAction *action = actions.value(name);
        QVERIFY(action);
        QCOMPARE(action->objectName(), name);
        QCOMPARE(action->text(), text);
        QCOMPARE(action->property("caption").toString(), text);
        QCOMPARE(action->property("category").toString(), u"PITY"_s);
        QCOMPARE(action->statusTip(), hint);
        // Without a hint of its own, the tool tip is the caption, as for any action.
        QCOMPARE(action->toolTip(), hint.isEmpty() ? text : hint);
        QVERIFY(action->shortcuts().isEmpty());
        QCOMPARE(FormKindOpenedBy(name), opens);
    }

    // No form action more or less than those above, and none that opens a form among the others.
    void noOtherFormActions()
    {
        QObject owner;
        const QHash<QString, QAction *> actions = CreateMainActions(&owner);
        QStringList forms;
        for (auto it = actions.cbegin(); it != actions.cend(); ++it) {
            if (it.value()->property("category").toString() == u"PITY"_s)
                forms.append(it.key());
            else
                QCOMPARE(FormKindOpenedBy(it.key()), -1);
        }
        std::sort(forms.begin(), forms.end());
        QCOMPARE(
            forms,
            (QStringList{u"ActionPIT28"_s, u"ActionPIT28A"_s, u"ActionPIT28B"_s, u"ActionPIT2K"_s,
                         u"ActionPIT36"_s, u"ActionPIT36L"_s, u"ActionPIT37"_s, u"ActionPITB"_s,
                         u"ActionPITD"_s, u"ActionPITM"_s, u"ActionPITM_M"_s, u"ActionPITM_P"_s,
                         u"ActionPITO"_s, u"ActionPITZ"_s}));
        QCOMPARE(actions.size(), 41);
    }

    // Position i of the list is the form kind at position i of the form mask.
    void formActionNamesFollowTheMask()
    {
        QCOMPARE(
            FormActionNames(),
            (QStringList{u"ActionPIT28"_s, u"ActionPIT36"_s, u"ActionPIT36L"_s, u"ActionPIT37"_s,
                         u"ActionPITB"_s, u"ActionPITD"_s, u"ActionPITM"_s, u"ActionPITO"_s,
                         u"ActionPITZ"_s, u"ActionPIT2K"_s, u"ActionPIT28A"_s, u"ActionPIT28B"_s}));
        QCOMPARE(FormPopupNames(), (QStringList{u"ActionPITM_P"_s, u"ActionPITM_M"_s}));
    }

    // The Menu window's column, top to bottom, as its layout holds it.
    void menuWindowColumn()
    {
        QObject owner;
        const QHash<QString, QAction *> actions = CreateMainActions(&owner);
        TFormMainToolbar toolbar(actions);
        QStringList buttons, texts;
        for (int i = 0; i < toolbar.layout()->count(); ++i) {
            auto *button = qobject_cast<QToolButton *>(toolbar.layout()->itemAt(i)->widget());
            if (!button)
                continue;
            buttons.append(button->objectName());
            texts.append(button->text());
        }
        QCOMPARE(buttons,
                 (QStringList{u"xpbPIT28"_s, u"xpbPIT36"_s, u"xpbPIT36L"_s, u"xpbPIT37"_s,
                              u"xpbPITB"_s, u"xpbPITD"_s, u"xpbPITM"_s, u"xpbPITO"_s, u"xpbPITZ"_s,
                              u"xpbPIT28A"_s, u"xpbPIT28B"_s, u"xpbPIT2K"_s, u"xpbTestZezn"_s,
                              u"xpbCalc"_s, u"xpbRazemOsobno"_s}));
        QCOMPARE(texts,
                 (QStringList{u"PIT-28"_s, u"PIT-36"_s, u"PIT-36L"_s, u"PIT-37"_s, u"PIT/B"_s,
                              u"PIT/D"_s, u"PIT/M"_s, u"PIT/O"_s, u"PIT/Z"_s, u"PIT-28/A"_s,
                              u"PIT-28/B"_s, u"PIT-2K"_s, u"Sprawdź zeznanie"_s, u"Kalkulator"_s,
                              u"Razem czy osobno"_s}));
        QCOMPARE(FormButtonNames().size(), 12);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    MainActionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainactions.moc"

#include "app/UnitOkno_glowne.h"
#include "app/helpwindow.h"
#include "app/startup.h"
#include "desktop/calc/razemosobnowindow.h"
#include "desktop/print/podglad.h"
#include "desktop/print/unitPreDrukuj.h"
#include "desktop/rules/unitPreDrukujKom.h"
#include "desktop/sets/setcopiesdialog.h"
#include "desktop/sets/setsession.h"
#include "desktop/sets/unitHistoria.h"
#include "desktop/sets/unitListSave.h"
#include "orderform/orderwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "appfixture.h"
#include "programinfolder.h"

using namespace Qt::StringLiterals;

namespace {

// The access letter of a caption ("Spra&wdź" gives "w"; "&&" is a plain ampersand), or none.
QString accessLetter(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).toLower();
    }
    return {};
}

// Letter -> the captions that claim it, in one scope (a window, or one open menu).
using Claims = QMap<QString, QStringList>;

void claim(Claims &claims, const QString &caption)
{
    const QString letter = accessLetter(caption);
    if (!letter.isEmpty())
        claims[letter].append(caption);
}

// What answers Alt+letter in a window: its buttons, the labels that lead to a box, group and
// tab titles, the menu bar's titles and actions bound to Alt+letter, the windows inside it
// (an MDI frame's children share the window's keys) included.
Claims windowClaims(QWidget *window)
{
    Claims claims;
    const auto shown = [window](QWidget *widget) {
        return widget->window() == window && widget->isVisibleTo(window);
    };
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (shown(button))
            claim(claims, button->text());
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (shown(label) && label->buddy())
            claim(claims, label->text());
    }
    for (QGroupBox *group : window->findChildren<QGroupBox *>()) {
        if (shown(group))
            claim(claims, group->title());
    }
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (shown(tabs)) {
            for (int i = 0; i < tabs->count(); ++i)
                claim(claims, tabs->tabText(i));
        }
    }
    for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        if (!shown(bar))
            continue;
        for (QAction *action : bar->actions()) {
            if (action->isVisible())
                claim(claims, action->text());
        }
    }
    QList<QAction *> actions = window->actions();
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (child->window() == window)
            actions += child->actions();
    }
    for (QAction *action : std::as_const(actions)) {
        for (const QKeySequence &key : action->shortcuts()) {
            const QKeyCombination combination = key[0];
            if (key.count() == 1 && combination.keyboardModifiers() == Qt::AltModifier &&
                combination.key() >= Qt::Key_A && combination.key() <= Qt::Key_Z)
                claims[QString(QChar(combination.key())).toLower()].append(
                    action->objectName() + u" ("_s + key.toString() + u")"_s);
        }
    }
    return claims;
}

Claims menuClaims(const QMenu *menu)
{
    Claims claims;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible())
            claim(claims, action->text());
    }
    return claims;
}

// "window: letter 'z': &Zestawy danych | &Zakończ" for every letter claimed twice.
QStringList clashesIn(const QString &scope, const Claims &claims)
{
    QStringList clashes;
    for (auto it = claims.cbegin(); it != claims.cend(); ++it) {
        if (it.value().size() > 1)
            clashes << u"%1: '%2': %3"_s.arg(scope, it.key(), it.value().join(u" | "_s));
    }
    return clashes;
}

void menusOf(const QString &scope, const QList<QAction *> &actions, QStringList &clashes)
{
    for (QAction *action : actions) {
        if (QMenu *menu = action->menu()) {
            const QString name = scope + u" > "_s + action->text();
            // The window menu fills itself as it opens.
            emit menu->aboutToShow();
            clashes += clashesIn(name, menuClaims(menu));
            menusOf(name, menu->actions(), clashes);
        }
    }
}

} // namespace

// No two things of one window answer the same Alt+letter, and no two entries of one menu share
// their letter: a shared letter presses neither, or the wrong one.
class AcceleratorsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RunningProgram> m_run;

    TFormOkno_glowne *startedWindow(const QString &kindRadio)
    {
        m_run = std::make_unique<RunningProgram>();
        return m_run->start(kindRadio);
    }

private slots:
    void cleanup() { m_run.reset(); }

    // The main window with every kind of window it holds open: a page, the Menu window with
    // all its buttons, the comparison window; and every menu of its bar and the PIT/M pop-up.
    void mainWindowAndItsMenus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("PIT-36") << u"rbPit36"_s;
        QTest::newRow("PIT-28") << u"rbPit28"_s;
        QTest::newRow("PIT-37") << u"rbPit37"_s;
        QTest::newRow("PIT-36L") << u"rbPit36L"_s;
    }
    void mainWindowAndItsMenus()
    {
        QFETCH(QString, kind);
        TFormOkno_glowne *window = startedWindow(kind);
        QVERIFY(window);
        QMdiArea *area = window->MdiArea();
        for (QAction *action : window->actions()) {
            if (action->objectName().startsWith(u"ActionPIT"_s) && action->isVisible() &&
                action->objectName() != u"ActionPITM"_s)
                action->trigger();
        }
        window->action(u"ActionRazemOsobno"_s)->trigger();
        QVERIFY(window->findSubWindow(u"FormRazemOsobno"_s));
        area->setActiveSubWindow(area->subWindowList().value(1));
        QTest::qWait(20);

        QStringList clashes = clashesIn(u"Fiskalo"_s, windowClaims(window));
        const Claims claims = windowClaims(window);
        // The bar's and the form toolbar's letters are all there to be checked.
        for (const QString &letter : {u"p"_s, u"z"_s, u"f"_s, u"o"_s, u"d"_s, u"w"_s, u"u"_s})
            QVERIFY2(claims.contains(letter), qPrintable(letter));
        menusOf(u"Fiskalo"_s, window->menuBar()->actions(), clashes);
        clashes += clashesIn(u"pmPITM"_s, menuClaims(window->pmPITM()));
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
    }

    // The program's other windows, each on its own.
    void otherWindows_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : {u"TFormHis"_s, u"TFormHis02"_s, u"SetCopiesDialog"_s,
                                    u"TFormPrePrint"_s, u"TFormPrePrintKom"_s, u"TPrevForm"_s,
                                    u"TFormRazemOsobno"_s, u"TForm1"_s, u"HelpWindow"_s})
            QTest::newRow(qPrintable(name)) << name;
    }
    void otherWindows()
    {
        QFETCH(QString, name);
        TFormOkno_glowne *window = startedWindow(u"rbPit37"_s);
        QVERIFY(window);
        const QString path = m_run->setPath();
        std::unique_ptr<QWidget> made;
        QWidget *shown = nullptr;
        if (name == u"TFormHis"_s) {
            shown = window->FormHis();
        } else if (name == u"TFormHis02"_s) {
            made = std::make_unique<TFormHis02>(path, QStringList{u"PITBa"_s, u"PITBa_1"_s},
                                                QStringList{u"P4"_s}, u"PITBa"_s, u"%s"_s,
                                                [](const QString &, const QString &) {});
        } else if (name == u"SetCopiesDialog"_s) {
            made = std::make_unique<SetCopiesDialog>(m_run->folder() + u"/SAVE"_s, u"1.qz5"_s,
                                                     u"bez nazwy"_s, m_run->program()->messages());
        } else if (name == u"TFormPrePrint"_s) {
            made = std::make_unique<TFormPrePrint>();
        } else if (name == u"TFormPrePrintKom"_s) {
            made = std::make_unique<TFormPrePrintKom>();
        } else if (name == u"TPrevForm"_s) {
            made = std::make_unique<TPrevForm>();
        } else if (name == u"TFormRazemOsobno"_s) {
            made = std::make_unique<TFormRazemOsobno>();
        } else if (name == u"TForm1"_s) {
            made = std::make_unique<TForm1>(QStringLiteral(FISKALO_BINARY_DIR "/bin/"));
        } else if (name == u"HelpWindow"_s) {
            made = std::make_unique<HelpWindow>(QStringLiteral(FISKALO_BINARY_DIR "/bin/help"));
        }
        if (made)
            shown = made.get();
        QVERIFY(shown);
        QStringList clashes = clashesIn(name, windowClaims(shown));
        for (QMenu *menu : shown->findChildren<QMenu *>())
            clashes += clashesIn(name + u" > "_s + menu->title(), menuClaims(menu));
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    AcceleratorsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_accelerators.moc"

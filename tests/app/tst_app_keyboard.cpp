#include "app/UnitMainToolbar.h"
#include "app/UnitOkno_glowne.h"
#include "app/messagepanel.h"
#include "app/startup.h"
#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/print/podglad.h"
#include "desktop/rules/balloonhint.h"
#include "desktop/rules/pagemarkerbuttons.h"
#include "desktop/sets/setsession.h"
#include "engine/storage/setfile.h"
#include "tests/support/processrun.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "appfixture.h"
#include "programinfolder.h"

using namespace Qt::StringLiterals;

namespace {

// A key as the user presses it: to whatever has the keyboard focus, or to the active window.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QVERIFY2(target, "no window has the keyboard");
    QTest::keyClick(target, key, modifiers);
    QTest::qWait(5);
}

void typeKeys(const QString &text)
{
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY2(target, "no widget has the keyboard");
        QTest::keyClicks(target, QString(c));
    }
}

// Presses Tab (or Shift+Tab) until reached() holds, as a user would; false after limit presses.
bool tabUntil(const std::function<bool()> &reached, int limit = 80, bool backward = false)
{
    for (int i = 0; i < limit; ++i) {
        if (reached())
            return true;
        press(Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
    }
    return reached();
}

// With FISKALO_PICTURES set, the screen as it stands, for a look by eye.
void picture(const QString &name)
{
    const QString folder = qEnvironmentVariable("FISKALO_PICTURES");
    if (folder.isEmpty())
        return;
    QTest::qWait(100);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + u".png"_s);
}

} // namespace

// A whole PIT-37 return by keyboard alone on the real main window: no mouse event, no call of
// an action or a widget's slot; the set stored at the end is the one zeznik-cli recalculates.
class KeyboardOnlyTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RunningProgram> m_run;

    QMdiSubWindow *activeSub() const { return m_run->window()->MdiArea()->activeSubWindow(); }

    // Ctrl+Tab until the window of that name is in front.
    bool switchTo(const QString &name)
    {
        for (int i = 0; i < 6; ++i) {
            if (activeSub() && activeSub()->objectName() == name)
                return true;
            press(Qt::Key_Tab, Qt::ControlModifier);
        }
        return activeSub() && activeSub()->objectName() == name;
    }

    // The Menu window's button of a form, reached by Tab and pressed with Space.
    bool openFromMenu(const QString &actionName)
    {
        if (!switchTo(u"FormMainToolbar"_s))
            return false;
        QToolButton *button = m_run->window()->FormMainToolbar()->button(actionName);
        if (!tabUntil([button] { return QApplication::focusWidget() == button; }, 30))
            return false;
        press(Qt::Key_Space);
        return true;
    }

    // On the page in front: Tab to the box, type its text (typing opens it) and Enter.
    bool fillBox(const QString &field, const QString &text)
    {
        PageWindow *page = m_run->activePage();
        if (!page)
            return false;
        const auto onBox = [page, field] {
            return page->currentField() == field ||
                (page->currentField().isEmpty() && page->focusField() &&
                 page->focusField()->Name == field);
        };
        if (!tabUntil(onBox)) {
            qWarning() << "not reached" << field << "focus" << QApplication::focusWidget()
                       << "current" << page->currentField() << "mark"
                       << (page->focusField() ? page->focusField()->Name : QString());
            return false;
        }
        typeKeys(text);
        press(Qt::Key_Return);
        return page->currentField().isEmpty();
    }

    // On the page in front: Tab to the check box and Space.
    bool tickBox(const QString &field)
    {
        PageWindow *page = m_run->activePage();
        if (!page)
            return false;
        if (!tabUntil([page, field] {
                return page->currentField().isEmpty() && page->focusField() &&
                    page->focusField()->Name == field;
            }))
            return false;
        press(Qt::Key_Space);
        return true;
    }

private slots:
    void cleanup() { m_run.reset(); }

    void wholePit37ReturnByKeyboard()
    {
        m_run = std::make_unique<RunningProgram>();
        QVERIFY(m_run->make().start(RunningProgram::orderFormLibrary()));

        // The set dialog: to PIT-37 with the arrows, Enter for OK.
        bool chosen = false;
        whenModalIsUp(u"FormHis"_s, [&chosen](QWidget *dialog) {
            auto *pit37 = dialog->findChild<QRadioButton *>(u"rbPit37"_s);
            const bool onKinds = tabUntil(
                [dialog] {
                    auto *radio = qobject_cast<QRadioButton *>(QApplication::focusWidget());
                    return radio && radio->window() == dialog &&
                        radio->objectName().startsWith(u"rbPit"_s);
                },
                20);
            if (!onKinds)
                return;
            for (int i = 0; i < 4 && !pit37->isChecked(); ++i)
                press(Qt::Key_Down);
            chosen = pit37->isChecked();
            press(Qt::Key_Return);
        });
        QSignalSpy shown(m_run->window(), &TFormOkno_glowne::shown);
        m_run->window()->resize(1200, 900);
        m_run->window()->show();
        QVERIFY(shown.wait(8000));
        QVERIFY(chosen);
        QCOMPARE(m_run->stored(u"MAIN"_s, u"PIT"_s), u"PIT37"_s);
        m_run->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_run->window()));

        // PIT-37 from the Menu window; the page takes the keyboard.
        QVERIFY(openFromMenu(u"ActionPIT37"_s));
        QTRY_COMPARE(activeSub()->objectName(), u"PIT37a"_s);
        QTRY_VERIFY(m_run->activePage()->focusField());

        // Identification, taxation method and purpose.
        QVERIFY(fillBox(u"p1"_s, u"1234563218"_s));
        QVERIFY(tickBox(u"p6a"_s));
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P6A"_s), u"[X]"_s);
        QVERIFY(fillBox(u"p9"_s, u"KOWALSKI"_s));
        QVERIFY(fillBox(u"p10"_s, u"JAN"_s));
        QVERIFY(fillBox(u"p11"_s, u"01.02.1970"_s));
        QVERIFY(fillBox(u"p12"_s, u"MAZOWIECKIE"_s));
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P1"_s), u"1234563218"_s);
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P9"_s), u"KOWALSKI"_s);
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P12"_s), u"MAZOWIECKIE"_s);
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P11"_s), u"01.02.1970"_s);

        // An income row on page 2.
        press(Qt::Key_2, Qt::AltModifier);
        QTRY_COMPARE(m_run->activePage()->pageName(), u"PIT37b"_s);
        QVERIFY(fillBox(u"p33"_s, u"48000"_s));
        QVERIFY(fillBox(u"p37"_s, u"4100"_s));
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P33"_s), u"48000,00"_s);
        picture(u"keyboard-1-income-row"_s);

        // PIT/O with an amount the return carries.
        QVERIFY(openFromMenu(u"ActionPITO"_s));
        QTRY_COMPARE(activeSub()->objectName(), u"PITOa"_s);
        QVERIFY(fillBox(u"p10"_s, u"120,50"_s));
        QCOMPARE(m_run->stored(u"PITOa"_s, u"P10"_s), u"120,50"_s);
        const QString carried = m_run->stored(u"PITOa"_s, u"P16"_s);
        QCOMPARE(carried, u"120,50"_s);

        // Back to PIT-37 page 2: Ctrl+I to the marker of box 91, Enter shows its balloon,
        // Enter carries the amount.
        QVERIFY(switchTo(u"PIT37a"_s));
        QTRY_COMPARE(m_run->activePage()->pageName(), u"PIT37b"_s);
        PageWindow *page = m_run->activePage();
        TMarkerButton *marker = nullptr;
        for (int i = 0; i < 12 && !marker; ++i) {
            press(Qt::Key_I, Qt::ControlModifier);
            auto *focused = qobject_cast<TMarkerButton *>(QApplication::focusWidget());
            if (focused && focused->fieldName().compare(u"p91"_s, Qt::CaseInsensitive) == 0)
                marker = focused;
        }
        QVERIFY(marker);
        press(Qt::Key_Return);
        TBalloonHint *balloon = FindBalloonHint(*page);
        QTRY_VERIFY(balloon && balloon->isShowing());
        QTRY_VERIFY(balloon->hasFocus() || balloon->isAncestorOf(QApplication::focusWidget()));
        picture(u"keyboard-2-transfer-balloon"_s);
        press(Qt::Key_Return);
        QTRY_COMPARE(m_run->stored(u"PIT37a"_s, u"P91"_s), carried);

        // F5: the purpose is still missing; F6, Tab to its POKAŻ link and Enter follow it.
        press(Qt::Key_F5);
        QTRY_VERIFY(m_run->window()->ScrollBox1()->markup().contains(u"Poz.8"_s));
        press(Qt::Key_F6);
        QLabel *label = m_run->window()->ScrollBox1()->LinkLabel();
        QTRY_VERIFY(label->hasFocus());
        bool onLink = false;
        for (int i = 0; i < 8 && !onLink; ++i) {
            press(Qt::Key_Tab);
            onLink = label->selectedText().contains(u"POKAŻ"_s) || label->hasSelectedText();
        }
        press(Qt::Key_Return);
        QTRY_COMPARE(m_run->activePage()->pageName(), u"PIT37a"_s);
        picture(u"keyboard-3-after-show-link"_s);
        QVERIFY(tickBox(u"p8a"_s));
        QCOMPARE(m_run->stored(u"PIT37a"_s, u"P8A"_s), u"[X]"_s);
        press(Qt::Key_F5);
        QTRY_VERIFY(m_run->window()->ScrollBox1()->markup().contains(u"Brak komunikatów"_s));

        // Printed to PDF from the preview: Ctrl+P, Enter in the form choice, Ctrl+S in the
        // preview, the file's name typed into the save dialog, Escape leaves the preview.
        m_run->service().queueAnswer(2); // "&NIE": no whole-return check first
        bool formsChosen = false;
        whenModalIsUp(u"FormPrePrint"_s, [&formsChosen](QWidget *) {
            formsChosen = true;
            press(Qt::Key_Return);
        });
        press(Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(formsChosen);
        TPrevForm *preview = nullptr;
        QTRY_VERIFY((preview = [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TPrevForm *>(top); form && form->isVisible())
                    return form;
            return static_cast<TPrevForm *>(nullptr);
        }()));
        // A new window is made active by the window manager, which the offscreen platform lacks.
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        picture(u"keyboard-4-preview"_s);
        const QString pdf = m_run->folder() + u"/zeznanie.pdf"_s;
        bool saveAsked = false;
        whenModalIsUp(u"SavePdfDialog"_s, [&saveAsked, pdf](QWidget *dialog) {
            saveAsked = true;
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            if (!name)
                return;
            // The dialog gives its name box the keyboard; a user who finds it elsewhere tabs.
            if (!QTest::qWaitFor([name] { return name->hasFocus(); }, 1000))
                tabUntil([name] { return name->hasFocus(); }, 20);
            if (!name->hasFocus())
                return;
            press(Qt::Key_A, Qt::ControlModifier);
            typeKeys(pdf);
            press(Qt::Key_Return);
        });
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(saveAsked);
        QTRY_VERIFY(QFile::exists(pdf));
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY(printed.read(5) == "%PDF-");
        // The window manager gives the preview the keyboard back once the save dialog is gone
        // (the offscreen platform has none to do it).
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        const QPointer<TPrevForm> shownPreview(preview);
        press(Qt::Key_Escape);
        // Escape closes the preview, and a closed preview is deleted.
        QTRY_VERIFY(!shownPreview || !shownPreview->isVisible());
        m_run->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_run->window()));

        // Ctrl+F6 round the windows and back.
        const QString before = activeSub()->objectName();
        press(Qt::Key_F6, Qt::ControlModifier);
        QVERIFY(activeSub()->objectName() != before);
        press(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(activeSub()->objectName(), before);

        // The stored set is what the command line makes of it.
        QTemporaryDir other;
        QVERIFY(QDir().mkpath(other.path() + u"/SAVE"_s));
        const QString copy = other.path() + u"/SAVE/1.qz5"_s;
        QVERIFY(QFile::copy(m_run->setPath(), copy));
        const ProcessRun cli =
            runProcess(zeznikCliProgram(), {u"--dir"_s, other.path(), u"recalc"_s, u"1"_s}, 30000);
        QVERIFY(cli.finished);
        QFile mine(m_run->setPath());
        QFile theirs(copy);
        QVERIFY(mine.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
        QCOMPARE(mine.readAll(), theirs.readAll());
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    KeyboardOnlyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_keyboard.moc"

// Pictures of a PIT-37 filled by keyboard only, for a look by eye: a new set made in the set
// dialog, the first page with the keyboard on its first box, a tax number typed straight into it,
// the method's check box reached by Tab, then page 2 with an amount box opened by Enter (its text
// selected), the amount typed over it and stored, and the page zoomed to 150 % by Ctrl++. Keys go where the keyboard is, as QTest sends
// them to the focused widget.
// Meant for an X server of its own:  xvfb-run -s "-screen 0 1280x1000x24" keyboard-shots OUT
#include "programshots.h"

#include "app/UnitOkno_glowne.h"
#include "app/zeznikapplication.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void typeKeys(const QString &text)
{
    for (const QChar c : text) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QCoreApplication::processEvents();
    }
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    ZeznikApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: keyboard-shots OUTPUT_FOLDER\n");
        return 2;
    }
    ProgramShots shots(QString::fromLocal8Bit(argv[1]));
    if (!shots.start())
        return 1;
    TFormOkno_glowne *window = shots.window();
    whenModal(
        [](QWidget *setDialog) {
            setDialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
            setDialog->findChild<QRadioButton *>(u"rb6a"_s)->click();
            setDialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        },
        500);
    QObject::connect(window, &TFormOkno_glowne::shown, window, [window, &shots] {
        QTimer::singleShot(500, window, [window, &shots] {
            window->activateWindow();
            QCoreApplication::processEvents();
            window->action(u"ActionPIT37"_s)->trigger();
            QTest::qWait(300);
            shots.shot(u"1-page1-keyboard-on-first-box"_s);
            typeKeys(u"1234567890"_s);
            shots.shot(u"2-typed-straight-into-box-1"_s);
            press(Qt::Key_Return);
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);
            press(Qt::Key_Tab);
            QTest::qWait(200);
            shots.shot(u"3-tab-on-a-check-box"_s);
            window->action(u"Action_b"_s)->trigger();
            QTest::qWait(300);
            press(Qt::Key_Return);
            QTest::qWait(200);
            shots.shot(u"4-amount-opened-text-selected"_s);
            typeKeys(u"57600,50"_s);
            QTest::qWait(200);
            shots.shot(u"5-amount-typed-over"_s);
            press(Qt::Key_Return);
            QTest::qWait(300);
            shots.shot(u"6-amount-stored"_s);
            // Ctrl++ twice: the page at 150 %, its editor opened on the zoomed box.
            press(Qt::Key_Equal, Qt::ControlModifier);
            press(Qt::Key_Equal, Qt::ControlModifier);
            press(Qt::Key_Tab);
            press(Qt::Key_Return);
            QTest::qWait(300);
            shots.shot(u"7-page-at-150-percent"_s);
            press(Qt::Key_Escape);
            press(Qt::Key_Return);
            window->close();
        });
    });
    window->resize(1280, 1000);
    window->showMaximized();
    return application.exec();
}

// Pictures of form pages at work for a look by eye: a real start in a throw-away folder, a set
// made in the set dialog, boxes filled through the pages' own click and editor, then the screen.
// "pit37": a filled first page of PIT-37; "pit36": page 3 of PIT-36, then two PIT/B copies open.
// Meant for an X server of its own:  xvfb-run -s "-screen 0 1280x1024x24" page-shots OUT pit37
#include "programshots.h"

#include "app/UnitOkno_glowne.h"
#include "app/formopening.h"
#include "app/zeznikapplication.h"
#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
void clickButton(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text().remove(u'&') == text) {
            button->click();
            return;
        }
    }
}

PageWindow *activePage(TFormOkno_glowne &window)
{
    return PageArea::pageOf(window.MdiArea()->activeSubWindow());
}

// Each "field=text" as the user enters it: the box's click, the editor's text, Enter.
void fill(TFormOkno_glowne &window, const QStringList &entries)
{
    for (const QString &entry : entries) {
        PageWindow *page = activePage(window);
        TKLVEditField *field = page ? page->field(entry.section(u'=', 0, 0)) : nullptr;
        if (!field)
            continue;
        page->runClickHandler(*field);
        if (field->Tag == 2 || !page->editor()->isVisible())
            continue;
        page->editor()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        page->editor()->setText(entry.section(u'=', 1));
        page->editor()->hide();
        QCoreApplication::processEvents();
    }
}
} // namespace

int main(int argc, char *argv[])
{
    ZeznikApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: page-shots OUTPUT_FOLDER pit37|pit36\n");
        return 2;
    }
    const bool pit36 = QString::fromLocal8Bit(argv[2]) == u"pit36"_s;
    ProgramShots shots(QString::fromLocal8Bit(argv[1]));
    if (!shots.start())
        return 1;
    TFormOkno_glowne *window = shots.window();
    whenModal(
        [pit36](QWidget *setDialog) {
            setDialog->findChild<QRadioButton *>(pit36 ? u"rbPit36"_s : u"rbPit37"_s)->click();
            setDialog->findChild<QRadioButton *>(u"rb6b"_s)->click();
            setDialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
        },
        500);
    QObject::connect(window, &TFormOkno_glowne::shown, window, [window, pit36, &shots] {
        QTimer::singleShot(500, window, [window, pit36, &shots] {
            // Typing goes to the focused editor: the window must be the active one.
            window->activateWindow();
            QCoreApplication::processEvents();
            if (!pit36) {
                window->action(u"ActionPIT37"_s)->trigger();
                fill(*window,
                     {u"p1=1234567890"_s, u"p2=9876543210"_s, u"p8a="_s, u"p9=KOWALSKI"_s,
                      u"p10=JAN"_s, u"p11=01-02-1970"_s, u"p12=MAZOWIECKIE"_s, u"p13=WARSZAWA"_s,
                      u"p14=WARSZAWA"_s, u"p15=MARSZAŁKOWSKA"_s, u"p16=12"_s, u"p17=5"_s,
                      u"p18=WARSZAWA"_s, u"p19=00-001"_s, u"p20=WARSZAWA"_s, u"p21=KOWALSKA"_s,
                      u"p22=ANNA"_s, u"p23=03-04-1972"_s});
                shots.shot(u"pit37-page1-filled"_s);
                window->close();
                return;
            }
            window->action(u"ActionPIT36"_s)->trigger();
            fill(*window, {u"p1=1111111111"_s, u"p9=NOWAK"_s, u"p10=ADAM"_s});
            window->action(u"Action_c"_s)->trigger();
            fill(*window, {u"p129=1500"_s, u"p131=320"_s});
            shots.shot(u"pit36-page3"_s);
            window->action(u"ActionPITB"_s)->trigger();
            fill(*window, {u"p4=NOWAK"_s, u"p5=ADAM"_s, u"p10=12000"_s, u"p11=3000"_s});
            whenModal(
                [window, &shots](QWidget *question) {
                    clickButton(question, u"Nowy"_s);
                    QTimer::singleShot(500, window, [window, &shots] {
                        // The question took the activation with it; typing needs it back.
                        window->activateWindow();
                        QCoreApplication::processEvents();
                        fill(*window, {u"p4=NOWAK"_s, u"p5=ADAM"_s, u"p11=2500"_s, u"p10=8000"_s});
                        // Both copies open at the same place; the second is moved aside for the
                        // picture.
                        QMdiSubWindow *second = window->MdiArea()->activeSubWindow();
                        second->move(second->pos() + QPoint(60, 40));
                        shots.shot(u"pit36-two-pitb-copies"_s);
                        window->close();
                    });
                },
                500);
            window->action(u"ActionPITB"_s)->trigger();
        });
    });
    window->resize(1280, 1000);
    window->showMaximized();
    return application.exec();
}

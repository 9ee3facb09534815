// Pictures of "Skąd ta kwota?" for a look by eye: a new PIT-37 set filed alone in a throw-away
// folder with a few amounts, its page 3 with the balloon of poz. 106 opened by a right click,
// then page 2 after the balloon's link to poz. 101, the box focused; then F9 on it.
// Meant for an X server of its own:  xvfb-run -s "-screen 0 1280x900x24" explain-shots OUT

#include "programshots.h"

#include "app/UnitOkno_glowne.h"
#include "app/startup.h"
#include "app/zeznikapplication.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/rules/balloonhint.h"
#include "desktop/rules/derivationballoon.h"
#include "desktop/sets/setsession.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    ZeznikApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: explain-shots OUTPUT_FOLDER\n");
        return 2;
    }
    ProgramShots shots(QString::fromLocal8Bit(argv[1]));
    if (!shots.start())
        return 1;
    TFormOkno_glowne *window = shots.window();
    ZeznikProgram &program = shots.program();
    shots.chooseNewSet(u"rbPit37"_s, u"rb6a"_s);
    QObject::connect(window, &TFormOkno_glowne::shown, window, [window, &program, &shots] {
        // Without a window manager the main window takes the keyboard only when asked.
        window->activateWindow();
        QTimer::singleShot(500, window, [window, &program, &shots] {
            const QString set = program.session().SetFilePath();
            for (const auto &[key, value] : {std::pair{u"P33"_s, u"50000,00"_s},
                                             {u"P34"_s, u"1433,94"_s},
                                             {u"P91"_s, u"1060,00"_s},
                                             {u"P104"_s, u"50,00"_s},
                                             {u"P107"_s, u"100,00"_s}})
                WriteSetKey(u"PIT37a"_s, key, value, set);
            window->action(u"ActionPIT37"_s)->trigger();
            window->MdiArea()->activeSubWindow()->resize(1000, 700);
            window->action(u"ActionTestBierz"_s)->trigger();
            window->action(u"Action_c"_s)->trigger();
            PageWindow *page = shots.activePage();
            TKLVEditField *box = page->field(u"p106"_s);
            const QRect rect = page->sheetRect(*box);
            page->scrollArea()->ensureVisible(rect.center().x(), rect.center().y(), 50, 300);
            QTimer::singleShot(500, window, [window, page, rect, &shots] {
                QTest::mouseClick(page->sheet(), Qt::RightButton, {}, rect.center());
                QTimer::singleShot(700, window, [window, page, &shots] {
                    shots.shot(u"1-balloon-of-p106"_s);
                    TBalloonHint *balloon = DerivationBalloons::balloonOf(*page);
                    if (!balloon || !balloon->isShowing()) {
                        std::fprintf(stderr, "no balloon\n");
                        window->close();
                        return;
                    }
                    // The link "poz. 101" as a click on it gives it.
                    emit balloon->textLabel()->linkActivated(u"PIT37b#P101"_s);
                    QTimer::singleShot(700, window, [window, &shots] {
                        shots.shot(u"2-after-link-p101"_s);
                        PageWindow *shown = shots.activePage();
                        std::printf("after the link: page %s, focus mark on %s, keyboard %s\n",
                                    qPrintable(shown->pageName()),
                                    shown->focusField() ? qPrintable(shown->focusField()->Name)
                                                        : "none",
                                    shown->sheet()->hasFocus() ? "on the sheet" : "elsewhere");
                        QTest::keyClick(shown->sheet(), Qt::Key_F9);
                        QTimer::singleShot(700, window, [window, &shots] {
                            shots.shot(u"3-f9-on-p101"_s);
                            window->close();
                        });
                    });
                });
            });
        });
    });
    window->resize(1260, 880);
    window->move(0, 0);
    window->show();
    return application.exec();
}

// Pictures of the rules on screen for a look by eye: a new PIT-37 set in a throw-away folder,
// its first page after "Spra&wdź bieżący formularz" with the panel's two messages and their "!"
// markers, then page 2 with an amount on PIT/O and the transfer balloon of its "i" marker.
// Meant for an X server of its own:  xvfb-run -s "-screen 0 1280x900x24" rules-shots OUT
#include "programshots.h"

#include "app/UnitOkno_glowne.h"
#include "app/messagepanel.h"
#include "app/startup.h"
#include "app/zeznikapplication.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/rules/pagemarkerbuttons.h"
#include "desktop/sets/setsession.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    ZeznikApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rules-shots OUTPUT_FOLDER\n");
        return 2;
    }
    ProgramShots shots(QString::fromLocal8Bit(argv[1]));
    if (!shots.start())
        return 1;
    TFormOkno_glowne *window = shots.window();
    ZeznikProgram &program = shots.program();
    // No taxation method and no purpose chosen: the check has two messages for page 1.
    shots.chooseNewSet(u"rbPit37"_s);
    QObject::connect(window, &TFormOkno_glowne::shown, window, [window, &program, &shots] {
        QTimer::singleShot(500, window, [window, &program, &shots] {
            window->action(u"ActionPIT37"_s)->trigger();
            window->MdiArea()->activeSubWindow()->resize(900, 620);
            window->action(u"ActionTestBierz"_s)->trigger();
            const int total = window->JvNetscapeSplitter1()->height();
            window->JvNetscapeSplitter1()->setSizes({total - 130, 130});
            QTimer::singleShot(700, window, [window, &program, &shots] {
                shots.shot(u"1-messages-and-markers"_s);
                WriteSetKey(u"PITOa"_s, u"P16"_s, u"120,50"_s, program.session().SetFilePath());
                window->action(u"Action_b"_s)->trigger();
                PageWindow *page = shots.activePage();
                TMarkerButton *marker = MarkerOfField(*page, RuleMarkerTag, u"p91"_s);
                if (!marker) {
                    std::fprintf(stderr, "no marker at P91\n");
                    window->close();
                    return;
                }
                page->scrollArea()->ensureWidgetVisible(marker, 200, 200);
                QTimer::singleShot(500, window, [window, marker, &shots] {
                    marker->click();
                    QTimer::singleShot(700, window, [window, &shots] {
                        shots.shot(u"2-transfer-balloon"_s);
                        window->close();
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

// Pictures of the program's windows for a look by eye: runs the real start in a throw-away
// folder, closes the order form, takes the set dialog, makes a PIT-37 set and takes the main
// window with the toolbar window, the comparison window, the about box, the help window and the
// PIT-37 page with the panel holding its check.
// Meant for an X server of its own:  xvfb-run -s "-screen 0 1280x800x24" program-shots OUT
#include "programshots.h"

#include "app/UnitOkno_glowne.h"
#include "app/helpwindow.h"
#include "app/messagepanel.h"
#include "app/zeznikapplication.h"
#include "desktop/sets/unitHistoria.h"
#include "engine/storage/setfile.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    ZeznikApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: program-shots OUTPUT_FOLDER\n");
        return 2;
    }
    ProgramShots shots(QString::fromLocal8Bit(argv[1]));
    if (!shots.start(u"0-order-form"_s))
        return 1;
    TFormOkno_glowne *window = shots.window();
    whenModal([&shots](QWidget *setDialog) {
        shots.shot(u"1-set-dialog"_s);
        setDialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
        setDialog->findChild<QRadioButton *>(u"rb6a"_s)->click();
        setDialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
    });
    QObject::connect(window, &TFormOkno_glowne::shown, window, [window, &shots] {
        QTimer::singleShot(500, window, [window, &shots] {
            // The panel as the start leaves it; the form's own check fills it below.
            window->JvNetscapeSplitter1()->restorePanel();
            shots.shot(u"2-main-window"_s);
            window->action(u"ActionRazemOsobno"_s)->trigger();
            auto *form = window->findSubWindow(u"FormRazemOsobno"_s)->widget();
            for (const auto &[name, value] : {std::pair{u"Przychod1"_s, u"60000"_s},
                                              {u"Przychod2"_s, u"12000"_s},
                                              {u"Odliczenia11"_s, u"500"_s}})
                form->findChild<QLineEdit *>(name)->setText(value);
            shots.shot(u"3-comparison"_s);
            whenModal([&shots](QWidget *about) {
                shots.shot(u"4-about"_s);
                about->close();
            });
            window->action(u"Action12"_s)->trigger();
            window->action(u"Action6"_s)->trigger();
            QTimer::singleShot(700, window, [window, &shots] {
                shots.shot(u"5-help"_s);
                window->helpWindow()->close();
                window->action(u"ActionPIT37"_s)->trigger();
                // What the check finds in this very set, as "Sprawdź bieżący formularz" shows it.
                window->action(u"ActionTestBierz"_s)->trigger();
                QTimer::singleShot(700, window, [window, &shots] {
                    shots.shot(u"6-page-with-form-toolbar"_s);
                    // A few more sets of other people, for the register of the folder.
                    const QString save = shots.program().session().SaveDir();
                    WriteSetKey(u"PIT37a"_s, u"P9"_s, u"KOWALSKI"_s, save + u"1.qz5"_s);
                    WriteSetKey(u"PIT37a"_s, u"p10"_s, u"JAN"_s, save + u"1.qz5"_s);
                    const QString joint =
                        CreateNewSet(save, SetKind::PIT36, TaxationMethod::JointWithSpouse);
                    for (const auto &[key, value] :
                         {std::pair{u"P1"_s, u"526-025-09-95"_s}, {u"P9"_s, u"ŻÓŁTOWSKA"_s},
                          {u"p10"_s, u"MAŁGORZATA"_s}, {u"P8a"_s, u"[X]"_s}})
                        WriteSetKey(u"PIT36a"_s, key, value, save + joint);
                    const QString flat = CreateNewSet(save, SetKind::PIT36L, TaxationMethod::None);
                    WriteSetKey(u"PIT36La"_s, u"P7"_s, u"NOWAK"_s, save + flat);
                    WriteSetKey(u"PIT36La"_s, u"P47"_s, u"1200,00"_s, save + flat);
                    whenModal([&shots](QWidget *registerWindow) {
                        shots.shot(u"7-register"_s);
                        registerWindow->close();
                    });
                    window->action(u"ActionRegister"_s)->trigger();
                    window->close();
                });
            });
        });
    });
    window->showMaximized();
    return application.exec();
}

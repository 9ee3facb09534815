// Pictures of the program's windows for a look by eye: runs the real start in a throw-away
// folder, closes the order form, takes the set dialog, makes a PIT-37 set and takes the main
// window with the toolbar window, the comparison window, the about box, the help window and the
// PIT-37 page with the panel holding its check.
// Meant for an X server of its own:  xvfb-run -s "-screen 0 1280x800x24" program-shots OUT
#include "app/UnitOkno_glowne.h"
#include "app/helpwindow.h"
#include "app/messagepanel.h"
#include "app/processlauncher.h"
#include "app/programpaths.h"
#include "app/startup.h"
#include "app/zeznikapplication.h"
#include "storage/ui/qtmessageservice.h"
#include "storage/ui/unitHistoria.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
QString g_out;

void shot(const QString &name)
{
    QCoreApplication::processEvents();
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    screen.save(g_out + u'/' + name + u".png"_s);
    std::printf("%s\n", qPrintable(g_out + u'/' + name + u".png"_s));
}

// Runs step once a modal window is up, after a pause for it to be drawn.
void whenModal(const std::function<void(QWidget *)> &step)
{
    QTimer::singleShot(700, [step] {
        if (QWidget *modal = QApplication::activeModalWidget())
            step(modal);
        else
            whenModal(step);
    });
}
} // namespace

int main(int argc, char *argv[])
{
    ZeznikApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: program-shots OUTPUT_FOLDER\n");
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_out);
    QTemporaryDir dir;
    ProgramPaths paths;
    paths.programDir = dir.path() + u'/';
    paths.installDir = QCoreApplication::applicationDirPath() + u'/';
    QFile::copy(paths.installDir + u"wersja.ini"_s, paths.programDir + u"wersja.ini"_s);

    QtMessageService dialogs;
    DesktopProcessLauncher launcher;
    ZeznikProgram program(paths, dialogs, launcher, ZeznikSettings(dir.path() + u"/z.ini"_s));
    // The order form: closed as its close box would.
    // It holds a countdown before it may be left, so the close is asked until it goes.
    std::function<void(QWidget *)> closeOrderForm = [&closeOrderForm](QWidget *orderForm) {
        orderForm->close();
        if (orderForm->isVisible())
            QTimer::singleShot(700, orderForm,
                               [orderForm, &closeOrderForm] { closeOrderForm(orderForm); });
    };
    whenModal([&closeOrderForm](QWidget *orderForm) {
        shot(u"0-order-form"_s);
        closeOrderForm(orderForm);
    });
    if (!program.start())
        return 1;
    TFormOkno_glowne *window = program.mainWindow();
    dialogs.setOwner(window);
    whenModal([](QWidget *setDialog) {
        shot(u"1-set-dialog"_s);
        setDialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
        setDialog->findChild<QRadioButton *>(u"rb6a"_s)->click();
        setDialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
    });
    QObject::connect(window, &TFormOkno_glowne::shown, window, [window] {
        QTimer::singleShot(500, window, [window] {
            // The panel as the start leaves it; the form's own check fills it below.
            window->JvNetscapeSplitter1()->restorePanel();
            shot(u"2-main-window"_s);
            window->action(u"ActionRazemOsobno"_s)->trigger();
            auto *form = window->findSubWindow(u"FormRazemOsobno"_s)->widget();
            for (const auto &[name, value] : {std::pair{u"Przychod1"_s, u"60000"_s},
                                              {u"Przychod2"_s, u"12000"_s},
                                              {u"Odliczenia11"_s, u"500"_s}})
                form->findChild<QLineEdit *>(name)->setText(value);
            shot(u"3-comparison"_s);
            whenModal([](QWidget *about) {
                shot(u"4-about"_s);
                about->close();
            });
            window->action(u"Action12"_s)->trigger();
            window->action(u"Action6"_s)->trigger();
            QTimer::singleShot(700, window, [window] {
                shot(u"5-help"_s);
                window->helpWindow()->close();
                window->action(u"ActionPIT37"_s)->trigger();
                // What the check finds in this very set, as "Sprawdź bieżący formularz" shows it.
                window->action(u"ActionTestBierz"_s)->trigger();
                QTimer::singleShot(700, window, [window] {
                    shot(u"6-page-with-form-toolbar"_s);
                    window->close();
                });
            });
        });
    });
    window->showMaximized();
    return application.exec();
}

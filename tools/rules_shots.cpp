// Pictures of the rules on screen for a look by eye: a new PIT-37 set in a throw-away folder,
// its first page after "Spra&wdź bieżący formularz" with the panel's two messages and their "!"
// markers, then page 2 with an amount on PIT/O and the transfer balloon of its "i" marker.
// Meant for an X server of its own:  xvfb-run -s "-screen 0 1280x900x24" rules-shots OUT
#include "app/UnitOkno_glowne.h"
#include "app/messagepanel.h"
#include "app/processlauncher.h"
#include "app/programpaths.h"
#include "app/startup.h"
#include "app/zeznikapplication.h"
#include "forms/ui/pagearea.h"
#include "forms/ui/pagewindow.h"
#include "rules/ui/pagemarkerbuttons.h"
#include "storage/setfile.h"
#include "storage/ui/qtmessageservice.h"
#include "storage/ui/setsession.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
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

void whenModal(const std::function<void(QWidget *)> &step)
{
    QTimer::singleShot(700, [step] {
        if (QWidget *modal = QApplication::activeModalWidget())
            step(modal);
        else
            whenModal(step);
    });
}

PageWindow *activePage(TFormOkno_glowne *window)
{
    return PageArea::pageOf(window->MdiArea()->activeSubWindow());
}
} // namespace

int main(int argc, char *argv[])
{
    ZeznikApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rules-shots OUTPUT_FOLDER\n");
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
    std::function<void(QWidget *)> closeOrderForm = [&closeOrderForm](QWidget *orderForm) {
        orderForm->close();
        if (orderForm->isVisible())
            QTimer::singleShot(700, orderForm,
                               [orderForm, &closeOrderForm] { closeOrderForm(orderForm); });
    };
    whenModal([&closeOrderForm](QWidget *orderForm) { closeOrderForm(orderForm); });
    if (!program.start())
        return 1;
    TFormOkno_glowne *window = program.mainWindow();
    dialogs.setOwner(window);
    // No taxation method and no purpose chosen: the check has two messages for page 1.
    whenModal([](QWidget *setDialog) {
        setDialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
        setDialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
    });
    QObject::connect(window, &TFormOkno_glowne::shown, window, [window, &program] {
        QTimer::singleShot(500, window, [window, &program] {
            window->action(u"ActionPIT37"_s)->trigger();
            window->MdiArea()->activeSubWindow()->resize(900, 620);
            window->action(u"ActionTestBierz"_s)->trigger();
            const int total = window->JvNetscapeSplitter1()->height();
            window->JvNetscapeSplitter1()->setSizes({total - 130, 130});
            QTimer::singleShot(700, window, [window, &program] {
                shot(u"1-messages-and-markers"_s);
                WriteSetKey(u"PITOa"_s, u"P16"_s, u"120,50"_s, program.session().SetFilePath());
                window->action(u"Action_b"_s)->trigger();
                PageWindow *page = activePage(window);
                TMarkerButton *marker = MarkerOfField(*page, RuleMarkerTag, u"p91"_s);
                if (!marker) {
                    std::fprintf(stderr, "no marker at P91\n");
                    window->close();
                    return;
                }
                page->scrollArea()->ensureWidgetVisible(marker, 200, 200);
                QTimer::singleShot(500, window, [window, marker] {
                    marker->click();
                    QTimer::singleShot(700, window, [window] {
                        shot(u"2-transfer-balloon"_s);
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

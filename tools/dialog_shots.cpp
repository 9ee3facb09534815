// Pictures of the program's dialogs for a look by eye: the set dialog's first focus, the print
// flow's Polish standard dialogs ("Zapisz PDF…" and the page set-up), the preview, the delete and
// leave questions of the set dialog, and the order form's wait window with its "Anuluj".
// Meant for an X server of its own:  xvfb-run -s "-screen 0 1280x800x24" dialog-shots OUT
#include "programshots.h"

#include "app/UnitOkno_glowne.h"
#include "app/zeznikapplication.h"
#include "desktop/print/podglad.h"
#include "engine/storage/setfile.h"
#include "orderform/upleasewait.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Compares the caption without its "&" shortcut marks, so "&NIE" is found as "NIE"; text() returns
// a copy, and the button keeps its mark. The callers click the result without a test, so the text
// must be that of a button visible at that moment.
QAbstractButton *buttonNamed(QWidget *window, const QString &text)
{
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text().remove(u'&') == text)
            return button;
    }
    return nullptr;
}

// Looks the preview up afresh on each call, so that a step run later by a timer does not hold a
// pointer to a window closed in the meantime. Gives null when none is visible.
TPrevForm *preview()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TPrevForm *>(w); form && form->isVisible())
            return form;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    ZeznikApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog-shots OUTPUT_FOLDER\n");
        return 2;
    }
    // The handlers below hold this object by reference. It lives in main until exec() returns,
    // which covers all of them.
    ProgramShots shots(QString::fromLocal8Bit(argv[1]));
    if (!shots.start(u"0-order-form"_s))
        return 1;
    TFormOkno_glowne *window = shots.window();
    // Set up before the window is shown, so it is ready when the set dialog comes. The picture is
    // taken before the first click, as a click could move the focus it is meant to show.
    whenModal([&shots](QWidget *setDialog) {
        shots.shot(u"1-set-dialog-first-focus"_s);
        setDialog->findChild<QRadioButton *>(u"rbPit37"_s)->click();
        setDialog->findChild<QRadioButton *>(u"rb6a"_s)->click();
        setDialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
    });
    QObject::connect(window, &TFormOkno_glowne::shown, window, [window, &shots] {
        const QString save = shots.program().session().SaveDir();
        // The folder and the file name are joined with no separator between them, so the path is
        // right only if SaveDir ends with one.
        WriteSetKey(u"PIT37a"_s, u"P9"_s, u"KOWALSKI"_s, save + u"1.qz5"_s);
        WriteSetKey(u"PIT37a"_s, u"p10"_s, u"JAN"_s, save + u"1.qz5"_s);
        CreateNewSet(save, SetKind::PIT36L, TaxationMethod::None);
        // The delay lets the handler of shown return and the event loop go on before the print
        // flow starts.
        QTimer::singleShot(500, window, [window, &shots] {
            // "Czy chcesz sprawdzić całość zeznania": no; then the forms to print.
            whenModal([&shots](QWidget *question) {
                buttonNamed(question, u"NIE"_s)->click();
                // Waiting for the next dialog may start after the click: the question is left only
                // once this handler has returned.
                whenModal([&shots](QWidget *choice) {
                    shots.shot(u"2-wybierz-formularze"_s);
                    static_cast<QDialog *>(choice)->accept();
                });
            });
            window->printAction()->trigger();
            QTimer::singleShot(1500, window, [window, &shots] {
                TPrevForm *form = preview();
                if (!form) {
                    // The status given to exit() is what exec() returns, so a run without a
                    // preview ends with 1.
                    std::fprintf(stderr, "no preview\n");
                    QApplication::exit(1);
                    return;
                }
                shots.shot(u"3-preview"_s);
                // Set before the click further down that opens the dialog, since a dialog running
                // its own loop would hold that click until it is closed.
                whenModal([&shots](QWidget *files) {
                    shots.shot(u"4-zapisz-pdf"_s);
                    static_cast<QDialog *>(files)->reject();
                    whenModal([&shots](QWidget *setup) {
                        shots.shot(u"5-ustawienia-drukarki"_s);
                        static_cast<QDialog *>(setup)->reject();
                    });
                    // Clicked from a timer and not here, so that the file dialog has been left
                    // before the page set-up opens; a direct click would open the second dialog
                    // inside the handler of the first.
                    QTimer::singleShot(100, [] {
                        if (TPrevForm *open = preview())
                            open->findChild<QPushButton *>(u"spUstawieniaDrukarki"_s)->click();
                    });
                });
                form->findChild<QPushButton *>(u"spZapiszPdf"_s)->click();
                // Leaves time for the page set-up, begun 100 ms after the file dialog, to be
                // pictured and rejected before the preview is closed.
                QTimer::singleShot(2500, window, [window, &shots] {
                    if (TPrevForm *open = preview())
                        open->close();
                    whenModal([&shots](QWidget *setDialog) {
                        auto *list = setDialog->findChild<QListWidget *>(u"LB1"_s);
                        list->setFocus(Qt::TabFocusReason);
                        list->setCurrentRow(0);
                        // item() gives null on an empty list, so the dialog must show at least one
                        // line here.
                        list->item(0)->setSelected(true);
                        shots.shot(u"6-set-dialog-line-chosen"_s);
                        whenModal([&shots, setDialog](QWidget *question) {
                            shots.shot(u"7-delete-question"_s);
                            buttonNamed(question, u"NIE"_s)->click();
                            // Waits for the question that the reject() below brings up 300 ms
                            // later; the delay lets the delete question close first.
                            whenModal([&shots, setDialog](QWidget *leave) {
                                shots.shot(u"8-leave-question"_s);
                                // "NIE": the dialog stays, and the chosen set is opened.
                                buttonNamed(leave, u"NIE"_s)->click();
                                // The click waits until the leave question has closed and the set
                                // dialog is back in its own loop. With the dialog as context, the
                                // timer is dropped if the dialog is gone.
                                QTimer::singleShot(300, setDialog, [setDialog] {
                                    setDialog->findChild<QPushButton *>(u"Action1Button"_s)
                                        ->click();
                                });
                            });
                            QTimer::singleShot(300, setDialog, [setDialog] {
                                static_cast<QDialog *>(setDialog)->reject();
                            });
                        });
                        setDialog->findChild<QPushButton *>(u"Action4Button"_s)->click();
                    });
                    window->action(u"Action20"_s)->trigger();
                    QTimer::singleShot(1500, [&shots] {
                        // A local object, so it stays on the screen only while this function runs;
                        // the loop below holds the function open until the picture is taken.
                        TPleaseWait wait;
                        wait.showOver(nullptr);
                        QTimer::singleShot(1200, [&shots] {
                            shots.shot(u"9-order-wait-with-cancel"_s);
                            // Leaves the local loop as well as the main one, so the 1500 ms timer
                            // below, due 300 ms later, is only a second way out.
                            QApplication::exit(0);
                        });
                        QEventLoop loop;
                        QObject::connect(&wait, &TPleaseWait::cancelRequested, &loop,
                                         &QEventLoop::quit);
                        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
                        loop.exec();
                    });
                });
            });
        });
    });
    // Showing the window sets off the whole chain above through its shown signal; from there on
    // the timers carry it to the exit() calls.
    window->show();
    return application.exec();
}

/*
 * Drives the real program from timers so that its windows can be pictured. The constructor
 * prepares the folders and the program, start() runs it past the order form, and only then is the
 * main window used. Steps for a modal window are queued through whenModal before the call that
 * opens it, because that call holds the caller until the window closes.
 */
#include "programshots.h"

#include "app/UnitOkno_glowne.h"
#include "app/programpaths.h"
#include "desktop/pages/pagearea.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

ProgramShots::ProgramShots(const QString &outputFolder) : m_out(outputFolder)
{
    QDir().mkpath(m_out);
    ProgramPaths paths;
    // The trailing slash matters: file names are appended to these paths directly, as in the copy
    // below.
    paths.programDir = m_dir.path() + u'/';
    paths.installDir = QCoreApplication::applicationDirPath() + u'/';
    QFile::copy(paths.installDir + u"wersja.ini"_s, paths.programDir + u"wersja.ini"_s);
    m_program = std::make_unique<ZeznikProgram>(paths, m_dialogs, m_launcher,
                                                ZeznikSettings(m_dir.path() + u"/z.ini"_s));
}

ProgramShots::~ProgramShots() = default;

bool ProgramShots::start(const QString &orderFormShot)
{
    // Queued ahead of m_program->start(), since the order form is answered while that call is
    // still running.
    whenModal([this, orderFormShot](QWidget *orderForm) {
        if (!orderFormShot.isEmpty())
            shot(orderFormShot);
        closeOrderForm(orderForm);
    });
    if (!m_program->start())
        return false;
    m_dialogs.setOwner(window());
    return true;
}

void ProgramShots::chooseNewSet(const QString &kindRadio, const QString &methodRadio)
{
    // The radio names are captured by value because the step runs after this method has returned.
    // They must be object names found in the dialog, as the results are used unchecked.
    whenModal([kindRadio, methodRadio](QWidget *setDialog) {
        setDialog->findChild<QRadioButton *>(kindRadio)->click();
        if (!methodRadio.isEmpty())
            setDialog->findChild<QRadioButton *>(methodRadio)->click();
        setDialog->findChild<QPushButton *>(u"Action1Button"_s)->click();
    });
}

PageWindow *ProgramShots::activePage() const
{
    return PageArea::pageOf(window()->MdiArea()->activeSubWindow());
}

void ProgramShots::closeOrderForm(QWidget *orderForm)
{
    // The order form holds a countdown before it may be left, so the close is asked until it goes.
    orderForm->close();
    // Tries again every 700 ms while the form stays visible. The form is the timer's context
    // object, so a pending try is dropped if the form is destroyed.
    if (orderForm->isVisible())
        QTimer::singleShot(700, orderForm, [this, orderForm] { closeOrderForm(orderForm); });
}

void ProgramShots::shot(const QString &name) const
{
    // Lets pending paint events run first, so that the grab does not show a stale window.
    QCoreApplication::processEvents();
    const QString file = m_out + u'/' + name + u".png"_s;
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s\n", qPrintable(file));
}

void whenModal(const std::function<void(QWidget *)> &step, int pauseMs)
{
    // Polls without a limit: with 700 ms, a modal window that opens 1000 ms after the call is met
    // by the second try, at 1400 ms. The step is copied into the timer because the caller's
    // function object may be gone by then.
    QTimer::singleShot(pauseMs, [step, pauseMs] {
        if (QWidget *modal = QApplication::activeModalWidget())
            step(modal);
        else
            whenModal(step, pauseMs);
    });
}

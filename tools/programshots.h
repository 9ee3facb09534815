#pragma once

#include "app/processlauncher.h"
#include "app/startup.h"
#include "desktop/sets/qtmessageservice.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class PageWindow;
class QWidget;
class TFormOkno_glowne;

// What the picture tools share: the program's real start in a throw-away folder, on an X server
// of their own, and pictures of the whole screen.
class ProgramShots
{
public:
    // Pictures go into outputFolder (made when missing).
    explicit ProgramShots(const QString &outputFolder);
    ~ProgramShots();

    // Starts the program and closes the order form as its close box would, once its countdown
    // lets it go; orderFormShot names a picture of it taken first (empty: none). False when the
    // program did not start. The main window is then there, not shown yet.
    bool start(const QString &orderFormShot = {});
    TFormOkno_glowne *window() const { return m_program->mainWindow(); }
    ZeznikProgram &program() { return *m_program; }
    // Answers the set dialog, once it is up, with a new set of that kind and, when given, method.
    void chooseNewSet(const QString &kindRadio, const QString &methodRadio = {});
    // The page window in front of the main window; nullptr when none is.
    PageWindow *activePage() const;

    // The whole screen as OUTPUT/name.png; prints the file's path.
    void shot(const QString &name) const;

private:
    void closeOrderForm(QWidget *orderForm);

    QString m_out;
    QTemporaryDir m_dir;
    QtMessageService m_dialogs;
    DesktopProcessLauncher m_launcher;
    std::unique_ptr<ZeznikProgram> m_program;
};

// Runs step on the modal window once one is up, pauseMs after it is asked for, so that it is
// drawn.
void whenModal(const std::function<void(QWidget *)> &step, int pauseMs = 700);

#pragma once

#include "programpaths.h"
#include "settings.h"

#include "desktop/sets/messageservice.h"
#include "desktop/sets/setsession.h"

#include <functional>
#include <memory>

class ProcessLauncher;
class QWidget;
class TFormOkno_glowne;

// One run of the program: the message component, the open set and the main window, started in
// the program's order. Owns what it makes; the services are the caller's.
class ZeznikProgram
{
public:
    ZeznikProgram(const ProgramPaths &paths, MessageService &service, ProcessLauncher &launcher,
                  const ZeznikSettings &settings);
    ~ZeznikProgram();

    // The application title and hint times, the order form of orderLibrary over the application
    // window, then the program's windows. False when the order form could not be shown: the
    // program then ends without a window of its own.
    bool start(const QString &orderLibrary = QStringLiteral("ofertix"));

    // Runs before the start shows or measures any text (the order form is the first window);
    // the program waits there for what it prepares on other threads.
    void setBeforeFirstText(std::function<void()> wait) { m_beforeFirstText = std::move(wait); }

    // The application's own window: never shown, it stands for the application towards the
    // order form, which is shown before any window of the program exists.
    QWidget *applicationWindow() const { return m_applicationWindow.get(); }
    TFormOkno_glowne *mainWindow() const { return m_window.get(); }
    TKLVMessage &messages() { return m_messages; }
    SetSession &session() { return m_session; }

private:
    ProgramPaths m_paths;
    TKLVMessage m_messages;
    SetSession m_session;
    ProcessLauncher &m_launcher;
    ZeznikSettings m_settings;
    std::function<void()> m_beforeFirstText;
    std::unique_ptr<QWidget> m_applicationWindow;
    std::unique_ptr<TFormOkno_glowne> m_window;
};

// Hints show at once and stay 30 seconds.
void InstallHintTimes();

#pragma once

#include "programpaths.h"
#include "settings.h"

#include "desktop/sets/messageservice.h"
#include "desktop/sets/setsession.h"

#include <memory>

class ProcessLauncher;
class TFormOkno_glowne;

// One run of the program: the message component, the open set and the main window, started in
// the program's order. Owns what it makes; the services are the caller's.
class ZeznikProgram
{
public:
    ZeznikProgram(const ProgramPaths &paths, MessageService &service, ProcessLauncher &launcher,
                  const ZeznikSettings &settings);
    ~ZeznikProgram();

    // The application title and hint times, the order form of orderLibrary, then the windows.
    // False when the order form could not be shown: the program then ends without a window.
    bool start(const QString &orderLibrary = QStringLiteral("ofertix"));

    TFormOkno_glowne *mainWindow() const { return m_window.get(); }
    TKLVMessage &messages() { return m_messages; }
    SetSession &session() { return m_session; }

private:
    ProgramPaths m_paths;
    TKLVMessage m_messages;
    SetSession m_session;
    ProcessLauncher &m_launcher;
    ZeznikSettings m_settings;
    std::unique_ptr<TFormOkno_glowne> m_window;
};

// Hints show at once and stay 30 seconds.
void InstallHintTimes();

#pragma once

#include "app/startup.h"

#include <QString>

#include <memory>

// The program as the app tests start it: its sets in a folder of the test's own, the build's bin
// folder as its install folder, and the order-form stand-in logging into that folder.
inline std::unique_ptr<ZeznikProgram>
ProgramInFolder(const QString &folder, MessageService &service, ProcessLauncher &launcher)
{
    ProgramPaths paths;
    paths.programDir = folder + u'/';
    paths.installDir = QStringLiteral(FISKALO_BINARY_DIR "/bin/");
    qputenv("FAKE_OFERTIX_LOG", (folder + QStringLiteral("/formrej.log")).toLocal8Bit());
    return std::make_unique<ZeznikProgram>(paths, service, launcher,
                                           ZeznikSettings(folder + QStringLiteral("/zeznik.ini")));
}

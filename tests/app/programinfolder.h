#pragma once

#include "app/UnitOkno_glowne.h"
#include "app/startup.h"

#include "appfixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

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

// Starts the program with the order-form stand-in at libraryPath, makes a new set in the set
// dialog (the radio buttons of its kind and, when given, its method), and returns the main window
// once it is shown and active; nullptr when any of that did not happen.
inline TFormOkno_glowne *StartWithNewSet(ZeznikProgram &program, const QString &libraryPath,
                                         const QString &kindRadio, const QString &methodRadio = {})
{
    if (!program.start(libraryPath))
        return nullptr;
    TFormOkno_glowne *window = program.mainWindow();
    whenModalIsUp(QStringLiteral("FormHis"), [kindRadio, methodRadio](QWidget *dialog) {
        dialog->findChild<QRadioButton *>(kindRadio)->click();
        if (!methodRadio.isEmpty())
            dialog->findChild<QRadioButton *>(methodRadio)->click();
        dialog->findChild<QPushButton *>(QStringLiteral("Action1Button"))->click();
    });
    QSignalSpy shown(window, &TFormOkno_glowne::shown);
    window->resize(1200, 900);
    window->show();
    if (!shown.wait(5000) || !QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }))
        return nullptr;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

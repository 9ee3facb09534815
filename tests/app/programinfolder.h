#pragma once

#include "app/UnitOkno_glowne.h"
#include "app/startup.h"
#include "desktop/editor/klvedit.h"
#include "desktop/pages/pagearea.h"
#include "desktop/pages/pagewindow.h"
#include "desktop/sets/messageservice.h"
#include "desktop/sets/setsession.h"
#include "engine/storage/setfile.h"

#include "appfixture.h"
#include "nolauncher.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Where the app tests' program keeps its sets: a folder of the test's own, with the build's bin
// folder as its install folder.
inline ProgramPaths PathsInFolder(const QString &folder)
{
    ProgramPaths paths;
    paths.programDir = folder + u'/';
    paths.installDir = QStringLiteral(FISKALO_BINARY_DIR "/bin/");
    return paths;
}

// The program as the app tests start it: on those paths, its settings in the folder, and the
// order-form stand-in logging into that folder.
inline std::unique_ptr<ZeznikProgram> ProgramInFolder(const QString &folder,
                                                      MessageService &service,
                                                      ProcessLauncher &launcher,
                                                      const ProgramPaths &paths)
{
    qputenv("FAKE_OFERTIX_LOG", (folder + QStringLiteral("/formrej.log")).toLocal8Bit());
    return std::make_unique<ZeznikProgram>(paths, service, launcher,
                                           ZeznikSettings(folder + QStringLiteral("/zeznik.ini")));
}
inline std::unique_ptr<ZeznikProgram>
ProgramInFolder(const QString &folder, MessageService &service, ProcessLauncher &launcher)
{
    return ProgramInFolder(folder, service, launcher, PathsInFolder(folder));
}

// Starts the program with the order-form stand-in at libraryPath, makes a new set in the set
// dialog (the radio buttons of its kind and, when given, its method), and returns the main window
// of that size once it is shown and active; nullptr when any of that did not happen.
inline TFormOkno_glowne *StartWithNewSet(ZeznikProgram &program, const QString &libraryPath,
                                         const QString &kindRadio, const QString &methodRadio = {},
                                         QSize size = QSize(1200, 900))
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
    window->resize(size);
    window->show();
    if (!shown.wait(5000) || !QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }))
        return nullptr;
    window->activateWindow();
    // Active as the application sees it, which window shortcuts (F6) go by: the window system's
    // word for it can come first on a slow run, and a key sent then is lost.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }) ? window
                                                                                        : nullptr;
}

// Types text into a box of the page as a user does: a click on the box, the text, and the key
// that ends it; false when the click did not open that box's editor with the focus.
inline bool TypeIntoBox(PageWindow &page, const QString &field, const QString &text,
                        Qt::Key end = Qt::Key_Return)
{
    QTest::mouseClick(page.sheet(), Qt::LeftButton, {},
                      page.sheetRect(*page.field(field)).center());
    if (!page.editor()->isVisible() || page.currentField() != field)
        return false;
    if (!QTest::qWaitFor([&] { return page.editor()->hasFocus(); }))
        return false;
    page.editor()->selectAll();
    QTest::keyClicks(page.editor(), text);
    QTest::keyClick(page.editor(), end);
    return true;
}

#ifdef TEST_LIBS_DIR
// One run of the program as most app tests have it: a temporary folder, scripted messages, a
// launcher that starts nothing (or the test's own), the program made in that folder and, once
// started, its main window with a new set; and the looks at it those tests take again and again.
// The folder outlives the program, so that a test can end a run and start the next one on the
// same folder.
class RunningProgram
{
public:
    RunningProgram() = default;
    explicit RunningProgram(ProcessLauncher &launcher) : m_launcher(&launcher) { }
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;
    ~RunningProgram() { stop(); }

    static QString orderFormLibrary() { return QStringLiteral(TEST_LIBS_DIR "libfakeofertix.so"); }

    bool isValid() const { return m_dir.isValid(); }
    QString folder() const { return m_dir.path(); }
    ScriptedMessageService &service() { return m_service; }
    ZeznikProgram *program() const { return m_program.get(); }

    // Makes the program in the folder, in place of any earlier one, without starting it; on
    // other paths where a test asks for them.
    ZeznikProgram &make() { return make(PathsInFolder(folder())); }
    ZeznikProgram &make(const ProgramPaths &paths)
    {
        m_program.reset();
        m_program = ProgramInFolder(folder(), m_service, *m_launcher, paths);
        return *m_program;
    }
    // Makes and starts the program with the order-form stand-in and a new set of that kind and,
    // when given, method; the main window once it is shown and active, nullptr otherwise.
    TFormOkno_glowne *start(const QString &kindRadio, const QString &methodRadio = {},
                            QSize size = QSize(1200, 900))
    {
        return StartWithNewSet(make(), orderFormLibrary(), kindRadio, methodRadio, size);
    }
    // Ends the run; the folder and what the program left in it stay.
    void stop() { m_program.reset(); }

    TFormOkno_glowne *window() const { return m_program ? m_program->mainWindow() : nullptr; }
    PageWindow *activePage() const
    {
        return PageArea::pageOf(window()->MdiArea()->activeSubWindow());
    }
    void trigger(const QString &action) const { window()->action(action)->trigger(); }

    QString setPath() const { return m_program->session().SetFilePath(); }
    // A key of the open set as stored, "<missing>" where the set has none.
    QString stored(const QString &section, const QString &key) const
    {
        return ReadSetKey(section, key, QStringLiteral("<missing>"), setPath());
    }
    QByteArray setBytes() const
    {
        QFile file(setPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    ScriptedMessageService m_service;
    NoLauncher m_noLauncher;
    ProcessLauncher *m_launcher = &m_noLauncher;
    std::unique_ptr<ZeznikProgram> m_program;
};
#endif

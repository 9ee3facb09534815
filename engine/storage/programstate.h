#pragma once

#include <QString>
#include <QStringList>

// The one rule by which zeznik, zeznik-cli and odnowik find their folders. The program's own files
// (wersja.ini, tx01.dll, the help, the page definitions, the order-form library) come from the
// folder the program is installed in. The user's data (the SAVE folder with the sets and their
// backups, the settings, the print files) come from "--dir DIR", else from FISKALO_DIR when it is
// set and not empty (an empty one counts as unset), else from the program's own folder for a copy
// run where it was built or unpacked (no file "installed" beside it) that can keep its sets there,
// else from the user's data folder ($XDG_DATA_HOME/fiskalo/, ~/.local/share/fiskalo/).
struct ProgramFolders
{
    QString installDir; // absolute, with a trailing separator
    QString dataDir; // absolute, with a trailing separator
    bool inUserDataFolder = false; // the data went to the user's data folder
    bool dataGiven = false; // by "--dir" or FISKALO_DIR

    // Removes "--dir DIR" from arguments; creates nothing.
    static ProgramFolders resolve(QStringList &arguments, const QString &applicationDir);
};

// The folder of the running program and the set it has open. The window program owns one for
// its run and zeznik-cli one per invocation; nothing below reaches it except through the set
// file path it hands to a SetContext.
class ProgramState
{
public:
    // The data folder by the rule of ProgramFolders for the running program. Creates its "SAVE"
    // folder when missing. Removes "--dir DIR" from arguments.
    static ProgramState fromArguments(QStringList &arguments);
    // The current folder when none is given; a given folder gets its "SAVE" folder when missing.
    explicit ProgramState(const QString &programDir = {});

    // The data folder (the sets lie in its "SAVE"), with a trailing separator.
    const QString &ProgramDir() const { return m_programDir; }
    // The folder of the program's own files, with a trailing separator; empty when not known.
    const QString &InstallDir() const { return m_installDir; }
    // ProgramDir + "SAVE/".
    QString SaveDir() const;

    // File name of the open set (for example "3.qz5"), empty when none is open.
    const QString &CurrentSetFile() const { return m_currentSetFile; }
    void SetCurrentSetFile(const QString &fileName);
    // A set outside the SAVE folder (the command line's FILE argument).
    void SetCurrentSetPath(const QString &path);
    // The file every reader and writer of form values uses; empty when no set is open.
    const QString &SetFilePath() const { return m_setFilePath; }

private:
    QString m_programDir;
    QString m_installDir;
    QString m_currentSetFile;
    QString m_setFilePath;
};

// folder with one '/' at its end (an empty folder stays empty).
QString WithTrailingSeparator(const QString &folder);

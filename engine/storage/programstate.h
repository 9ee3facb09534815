#pragma once

#include <QString>
#include <QStringList>

// The folder of the running program and the set it has open. The window program owns one for
// its run and zeznik-cli one per invocation; nothing below reaches it except through the set
// file path it hands to a SetContext.
class ProgramState
{
public:
    // Folder of the running program unless "--dir DIR" in the arguments or FISKALO_DIR names
    // another. Creates its "SAVE" folder when missing. Removes "--dir DIR" from arguments.
    static ProgramState fromArguments(QStringList &arguments);
    // The current folder when none is given; a given folder gets its "SAVE" folder when missing.
    explicit ProgramState(const QString &programDir = {});

    // The program folder, with a trailing separator.
    const QString &ProgramDir() const { return m_programDir; }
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
    QString m_currentSetFile;
    QString m_setFilePath;
};

// folder with one '/' at its end (an empty folder stays empty).
QString WithTrailingSeparator(const QString &folder);

// The program folder as ProgramState::fromArguments finds it, for code that has no ProgramState
// of its own (the order-form library inside the program): absolute and clean, with a trailing
// separator. Neither changes arguments nor creates any folder.
QString ProgramFolder(const QStringList &arguments);

#pragma once

#include <QString>
#include <QStringList>

// Process-wide state of a running program: the program folder and the open set.
namespace ProgramState {

// Folder of the running program unless "--dir DIR" in the arguments or FISKALO_DIR names another.
// Creates its "SAVE" folder when missing. Removes "--dir DIR" from arguments.
void initProgramDir(QStringList &arguments);
void setProgramDir(const QString &folder);

} // namespace ProgramState

// The program folder, with a trailing separator.
const QString &ProgramDir();
// ProgramDir + "SAVE/".
QString SaveDir();

// File name of the open set (for example "3.qz5"), empty when none is open.
const QString &CurrentSetFile();
void SetCurrentSetFile(const QString &fileName);
// A set outside the SAVE folder (the command line's FILE argument).
void SetCurrentSetPath(const QString &path);
// The file every reader and writer of form values uses.
const QString &SetFilePath();

#pragma once

#include <QString>
#include <QStringList>

// Where the program finds its own files and where it keeps the sets.
struct ProgramPaths
{
    // The user's data: the folder of the sets ("SAVE/" inside), with a trailing separator.
    QString programDir;
    // The folder of the program's own files (wersja.ini, help, page definitions, the order-form
    // library and its text).
    QString installDir;
    // True when the program folder was not writable and the sets moved to the user's data folder.
    bool inUserDataFolder = false;

    // The folders by the one rule of ProgramFolders (engine/storage/programstate.h); creates the
    // "SAVE" folder. Removes "--dir DIR" from arguments.
    static ProgramPaths resolve(QStringList &arguments, const QString &applicationDir);
};

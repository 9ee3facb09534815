#pragma once

#include <QString>
#include <QStringList>

// Where the program finds its own files and where it keeps the sets.
struct ProgramPaths
{
    // The folder of the sets ("SAVE/" inside) and of "wersja.ini", with a trailing separator.
    QString programDir;
    // The folder of the program's own files (help, page definitions, the order-form library).
    QString installDir;
    // True when the program folder was not writable and the sets moved to the user's data folder.
    bool inUserDataFolder = false;

    // "--dir DIR" (removed from arguments) or FISKALO_DIR choose the program folder; otherwise the
    // program's own folder, or, for an installed copy (the file "installed" beside the program)
    // and a folder that cannot be written, the user's data folder (~/.local/share/fiskalo/).
    static ProgramPaths resolve(QStringList &arguments, const QString &applicationDir);
};

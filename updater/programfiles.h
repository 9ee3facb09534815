#pragma once

#include <QString>

// What an update may write: the program's own files only. The user's returns and everything
// kept beside them (the "SAVE" folder with the sets and their backups, print files, the
// program's settings) and the updater's own settings, lists and working folders belong to the
// user or to the updater itself, and a server list or an archive that names them is refused.
namespace ProgramFiles {

// True when `name` (relative to the program folder, "\" read as a separator) is one of those
// files. Names are compared without regard to case, since a list made on Windows may spell them
// either way.
bool isProtected(const QString &name);

} // namespace ProgramFiles

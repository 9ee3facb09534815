#include "updater/programfiles.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace ProgramFiles {

bool isProtected(const QString &name)
{
    QString relative = name;
    relative.replace(u'\\', u'/');
    QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(u"."_s);
    if (parts.isEmpty())
        return false;
    // The data folder: the sets, their backups and locks.
    if (parts.first().compare(u"SAVE"_s, Qt::CaseInsensitive) == 0)
        return true;
    for (const QString &part : std::as_const(parts)) {
        // The updater's staging folders and install journal.
        if (part.startsWith(u".odnowik"_s, Qt::CaseInsensitive))
            return true;
    }
    const QString last = parts.last().toLower();
    static const QStringList ownFiles{
        u"odnowik.ini"_s, // the updater's settings (the server it talks to)
        u"data041.dat"_s, // the updater's local list
        u"data41.dat"_s, // the server's list while a run lasts
        u"zeznik.ini"_s, // the program's settings
        u"installed"_s, // the marker that sends the user's data to the data folder
    };
    if (ownFiles.contains(last))
        return true;
    // A set or a backup wherever it lies, and print files (the report working file, PDFs).
    for (const QString &extension : {u".qz5"_s, u".r76"_s, u".pdf"_s}) {
        if (last.endsWith(extension))
            return true;
    }
    return false;
}

} // namespace ProgramFiles

/*
 * Builds the path part by part beneath the folder, looking for a symbolic link at each level, and
 * gives nothing as soon as one part is unacceptable.
 */
#include "updater/safepath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace SafePath {

std::optional<QString> inside(const QString &folder, const QString &name)
{
    QString relative = name;
    relative.replace(u'\\', u'/');
    if (relative.isEmpty() || relative.contains(QChar(0)) || relative.startsWith(u'/'))
        return std::nullopt;
    // Catches "C:x" as well as "C:/x", since neither starts with a slash.
    if (relative.size() >= 2 && relative.at(1) == u':' && relative.at(0).isLetter())
        return std::nullopt;

    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    QString path = QDir(folder).absolutePath();
    for (const QString &part : parts) {
        if (part == u".." || part == u".")
            return std::nullopt;
        path += u'/' + part;
        if (QFileInfo(path).isSymLink())
            return std::nullopt;
    }
    return path;
}

} // namespace SafePath

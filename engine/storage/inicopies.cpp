/*
 * Finds leftover copies by name in one pass over a folder, groups them under the file they belong
 * to, and later deletes those of one file. The look-up and the removal are separate steps, so each
 * name's type is checked again just before it is unlinked.
 */
#include "inicopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype SuffixLength = 6;

QByteArray folderOf(const QString &path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absolutePath()));
}

// The file whose copy name is, or an empty name when name is no copy.
QByteArrayView copiedFile(QByteArrayView name)
{
    // At least one character must precede the dot: "3.qz5.Ab12Cd" has 12, its dot at index 5, and
    // gives "3.qz5"; ".Ab12Cd" has 7 and is refused.
    if (name.size() <= SuffixLength + 1 || name.at(name.size() - SuffixLength - 1) != '.')
        return {};
    for (const char c : name.last(SuffixLength)) {
        const bool ascii =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ascii)
            return {};
    }
    return name.first(name.size() - SuffixLength - 1);
}

} // namespace

// Read with the plain directory calls: a folder of a thousand sets is read at every single write,
// and only the rare name that is a copy is looked at further.
LeftoverCopies LeftoverCopies::read(const QByteArray &folder, const QByteArray &onlyFile)
{
    LeftoverCopies copies;
    // Set before the folder is opened, so covers() also accepts a folder that could not be read,
    // with no copies listed.
    copies.m_folder = folder;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return copies;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_type == DT_DIR)
            continue;
        const QByteArrayView name(entry->d_name);
        const QByteArrayView file = copiedFile(name);
        // A null onlyFile, as inFolder() passes, takes the copies of every file.
        if (file.isEmpty() || (!onlyFile.isNull() && file != onlyFile))
            continue;
        copies.m_copies[file.toByteArray()].append(name.toByteArray());
    }
    ::closedir(dir);
    return copies;
}

LeftoverCopies LeftoverCopies::inFolder(const QString &folder)
{
    return read(QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())), {});
}

LeftoverCopies LeftoverCopies::of(const QString &path)
{
    return read(folderOf(path), QFile::encodeName(QFileInfo(path).fileName()));
}

bool LeftoverCopies::covers(const QString &path) const
{
    return !m_folder.isEmpty() && folderOf(path) == m_folder;
}

void LeftoverCopies::removeCopiesOf(const QString &path) const
{
    const auto found = m_copies.constFind(QFile::encodeName(QFileInfo(path).fileName()));
    if (found == m_copies.cend())
        return;
    for (const QByteArray &name : *found) {
        const QByteArray copy = m_folder + '/' + name;
        struct stat target
        {
        };
        // stat follows a link, so a link to a folder is kept; a dangling link fails here and is
        // unlinked below.
        if (::stat(copy.constData(), &target) == 0 && S_ISDIR(target.st_mode))
            continue;
        struct stat self
        {
        };
        if (::lstat(copy.constData(), &self) == 0 && !S_ISDIR(self.st_mode))
            ::unlink(copy.constData());
    }
}

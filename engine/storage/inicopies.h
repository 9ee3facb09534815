#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The copies "NAME.XXXXXX" (six ASCII letters or digits) that a write of the file NAME leaves
// behind when it is interrupted between creating its copy and the rename. The write of a file
// removes its copies while it holds the file's lock, so that no copy another writer of the file
// is still filling is taken.
class LeftoverCopies
{
public:
    // The copies of every file in folder, found by one read of it. A caller that writes many
    // files of one folder hands this to each write instead of letting every write read the whole
    // folder again; a copy left behind while it works stays for that file's next write.
    static LeftoverCopies inFolder(const QString &folder);
    // The copies of the file at path alone, read from its folder now.
    static LeftoverCopies of(const QString &path);

    // Whether the copies were looked for in the folder of path.
    bool covers(const QString &path) const;
    // Removes the copies of the file at path that were found; a folder, or a link to one, is
    // nobody's copy and stays.
    void removeCopiesOf(const QString &path) const;

private:
    static LeftoverCopies read(const QByteArray &folder, const QByteArray &onlyFile);

    QByteArray m_folder;
    QHash<QByteArray, QList<QByteArray>> m_copies; // file name -> the names of its copies
};

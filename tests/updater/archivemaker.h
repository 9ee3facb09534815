#pragma once

#include <QByteArray>
#include <QList>

// Archives for the updater's tests: RAR 4 and RAR 5 with stored entries from generators of our
// own, and zip written by libarchive.
namespace ArchiveMaker {

struct Entry
{
    enum class Kind {
        File,
        Folder,
        Symlink,
        Fifo,
        Hardlink
    }; // Fifo: RAR 4 only; Hardlink: RAR 5 only
    QByteArray name;
    QByteArray data; // the link target for a symbolic link
    Kind kind = Kind::File;
};

QByteArray rar4(const QList<Entry> &entries);
// RAR 5 with stored regular files and hard links (the data of a hard link is its target).
QByteArray rar5(const QList<Entry> &entries);
QByteArray zip(const QList<Entry> &entries);

// Offset of the first byte of an entry's header fields after its CRC, for damaging it.
qsizetype rar4HeaderOffset(const QByteArray &archive, int entryIndex);

} // namespace ArchiveMaker

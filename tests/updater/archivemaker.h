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
    bool encrypted = false; // RAR 4: the header says the data is encrypted (it is stored plain)
    bool wrongCrc = false; // RAR 4 and 5: the header's data CRC does not match the data
    // RAR 4 and zip: the entry's permission bits; 0 gives 0755 to a folder and 0644 to a file.
    quint32 permissions = 0;
};

QByteArray rar4(const QList<Entry> &entries);
// RAR 5 with stored regular files and hard links (the data of a hard link is its target).
QByteArray rar5(const QList<Entry> &entries);
QByteArray zip(const QList<Entry> &entries);
// A zip whose entries each unpack to `size` zero bytes (deflated, so the archive stays small).
QByteArray zipOfZeros(const QList<QByteArray> &names, qint64 size);

// Offset of the first byte of an entry's header fields after its CRC, for damaging it.
qsizetype rar4HeaderOffset(const QByteArray &archive, int entryIndex);

// Offset of an entry's first data byte in a RAR 4 or RAR 5 archive made here.
qsizetype rar4DataOffset(const QByteArray &archive, int entryIndex);
qsizetype rar5DataOffset(const QByteArray &archive, int entryIndex);
// The archive with one byte changed at the offset.
QByteArray flipped(QByteArray archive, qsizetype offset);

} // namespace ArchiveMaker

#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class QIODevice;

// What the file headers of a RAR 4 or RAR 5 archive say about each entry, read by ourselves:
// the extraction library does not compare a stored entry's data with its CRC, nor refuse an
// entry whose data is encrypted.
namespace RarHeaders {

struct FileHeader
{
    quint32 crc = 0;
    // False when the header carries no CRC32 to compare with (a BLAKE2 hash only, or a file
    // split over volumes); such an entry cannot be verified.
    bool hasCrc = false;
    bool encrypted = false;
    bool directory = false;
    // The entry's name as stored (RAR 4: the bytes before any Unicode part; RAR 5: UTF-8), for
    // naming an entry the extraction library gives no name.
    QByteArray name;
};

// The file headers in archive order, as far as they can be read; empty for anything that does
// not start with a RAR 4 or RAR 5 signature.
QList<FileHeader> read(QIODevice &archive);

// The CRC32 used by both formats, continued from a previous value (0 to start).
quint32 crc32(quint32 crc, const char *data, qsizetype size);

} // namespace RarHeaders

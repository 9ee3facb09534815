/*
 * Builds RAR 4 and RAR 5 archives byte by byte from a list of entries and has libarchive write the
 * zip ones, all in memory. The RAR writers gather a block's fields first, because the checksum in
 * front of them covers them, and then append the entry's stored data. The offset functions walk
 * that same layout to find a header or data byte, which a test can then change with flipped. They
 * expect an archive made here and not yet damaged before the entry asked for.
 */
#include "archivemaker.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>

namespace ArchiveMaker {

namespace {

// The reflected CRC-32 that zip uses too: the register starts as all ones and is inverted at the
// end, so empty data gives 0.
quint32 crc32(const QByteArray &bytes)
{
    // Built on the first call and kept for later ones; entry i is the remainder of the single byte
    // i after eight shifts.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Low byte first, bits above the 16th dropped: 0x1234 is written as 34 12.
void put16(QByteArray &out, quint32 value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

// The low half goes first, so 0x01020304 comes out as 04 03 02 01.
void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A block is its 16-bit header CRC followed by the fields it covers.
QByteArray block(const QByteArray &fields)
{
    QByteArray out;
    // RAR 4 keeps just the low 16 bits of the CRC-32 for a header.
    put16(out, crc32(fields) & 0xFFFF);
    return out + fields;
}

constexpr quint32 UnixHost = 3;
// Packed DOS time: years since 1980 from bit 25, the month from bit 21, the day from bit 16; the
// time of day stays 0.
constexpr quint32 DosTime2004 = (24u << 25) | (12u << 21) | (1u << 16);

} // namespace

QByteArray rar4(const QList<Entry> &entries)
{
    // The length is given because the signature ends in a NUL byte, which a plain C string would
    // lose.
    QByteArray out("Rar!\x1a\x07\x00", 7);
    QByteArray main;
    main.append(char(0x73));
    put16(main, 0);
    // A header's size counts its CRC too: 2 CRC, 1 type, 2 flags, 2 size and 6 reserved bytes make
    // 13. rar4HeaderOffset relies on this number.
    put16(main, 13);
    put16(main, 0);
    put32(main, 0);
    out += block(main);

    for (const Entry &entry : entries) {
        const bool folder = entry.kind == Entry::Kind::Folder;
        // Data given for a folder is dropped, so that its sizes and CRC describe an empty data
        // area.
        const QByteArray data = folder ? QByteArray() : entry.data;
        quint32 mode = 0100644;
        if (folder)
            mode = 040755;
        else if (entry.kind == Entry::Kind::Symlink)
            mode = 0120777;
        else if (entry.kind == Entry::Kind::Fifo)
            mode = 010644;
        // Replaces the nine permission bits and leaves the file type: a folder with 0555 becomes
        // 040555.
        if (entry.permissions != 0)
            mode = (mode & ~0777u) | entry.permissions;

        QByteArray fields;
        fields.append(char(0x74));
        // The encrypted flag changes the header alone; the data below is still written plain.
        put16(fields, 0x8000 | (folder ? 0x00E0 : 0) | (entry.encrypted ? 0x0004 : 0));
        // 32 is the fixed part with the CRC, and the name follows it: "_a.exe" gives 38.
        put16(fields, 32 + static_cast<quint32>(entry.name.size()));
        // Packed and unpacked size are equal, as the data is stored.
        put32(fields, static_cast<quint32>(data.size()));
        put32(fields, static_cast<quint32>(data.size()));
        fields.append(static_cast<char>(UnixHost));
        // Turning one bit over makes the stored CRC differ from the real one whatever the data is.
        put32(fields, crc32(data) ^ (entry.wrongCrc ? 0x01000000u : 0u));
        put32(fields, DosTime2004);
        fields.append(char(20));
        fields.append(char(0x30));
        put16(fields, static_cast<quint32>(entry.name.size()));
        put32(fields, mode);
        fields += entry.name;
        // The header CRC does not cover the data, so a changed data byte leaves the header valid.
        out += block(fields) + data;
    }

    QByteArray end;
    end.append(char(0x7B));
    put16(end, 0x4000);
    put16(end, 7);
    out += block(end);
    return out;
}

namespace {

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
// The loop tests at its end so that 0 still writes one byte.
void putVint(QByteArray &out, quint64 value)
{
    do {
        quint8 byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.append(static_cast<char>(byte));
    } while (value);
}

// A RAR 5 block: CRC32 over the size and the fields, the size, the fields (type onwards).
QByteArray block5(const QByteArray &fields)
{
    QByteArray sized;
    putVint(sized, static_cast<quint64>(fields.size()));
    sized += fields;
    QByteArray out;
    put32(out, crc32(sized));
    return out + sized;
}

} // namespace

QByteArray rar5(const QList<Entry> &entries)
{
    QByteArray out("Rar!\x1a\x07\x01\x00", 8);
    QByteArray main;
    putVint(main, 1); // main archive header
    putVint(main, 0); // header flags
    putVint(main, 0); // archive flags
    out += block5(main);

    for (const Entry &entry : entries) {
        const bool link = entry.kind == Entry::Kind::Hardlink;
        // A hard link has an empty data area; its target travels in the extra record instead.
        const QByteArray data = link ? QByteArray() : entry.data;
        QByteArray extra;
        if (link) {
            QByteArray record;
            putVint(record, 5); // file system redirection
            putVint(record, 4); // hard link
            putVint(record, 0);
            putVint(record, static_cast<quint64>(entry.data.size()));
            record += entry.data;
            // The record's size stands before it and does not count itself.
            putVint(extra, static_cast<quint64>(record.size()));
            extra += record;
        }
        QByteArray fields;
        putVint(fields, 2); // file header
        // The reader wants a data area in every file block, an empty one included.
        putVint(fields, (extra.isEmpty() ? 0 : 0x0001) | 0x0002);
        if (!extra.isEmpty())
            putVint(fields, static_cast<quint64>(extra.size()));
        putVint(fields, static_cast<quint64>(data.size()));
        // With no flag for a modification time, the CRC comes straight after the mode.
        putVint(fields, 0x0004); // data CRC present
        putVint(fields, static_cast<quint64>(data.size()));
        putVint(fields, 0100644);
        put32(fields, crc32(data) ^ (entry.wrongCrc ? 0x01000000u : 0u));
        putVint(fields, 0); // stored
        putVint(fields, 1); // Unix
        putVint(fields, static_cast<quint64>(entry.name.size()));
        fields += entry.name;
        fields += extra;
        out += block5(fields) + data;
    }

    QByteArray end;
    putVint(end, 5);
    putVint(end, 0);
    putVint(end, 0);
    out += block5(end);
    return out;
}

// Starts after the 7-byte signature and the 13-byte main header, then steps over earlier entries
// by header size plus packed size. The first entry's fields are therefore at 22.
qsizetype rar4HeaderOffset(const QByteArray &archive, int entryIndex)
{
    qsizetype position = 7 + 13;
    for (int i = 0; i < entryIndex; ++i) {
        const auto byteAt = [&](qsizetype at) {
            return static_cast<quint8>(archive.at(at));
        };
        const quint32 headSize = byteAt(position + 5) | (byteAt(position + 6) << 8);
        // The top byte is widened before its shift, so that a value of 0x80 or more does not run
        // into the sign bit of an int.
        const quint32 packSize = byteAt(position + 7) | (byteAt(position + 8) << 8) |
            (byteAt(position + 9) << 16) | (quint32(byteAt(position + 10)) << 24);
        position += headSize + packSize;
    }
    return position + 2;
}

// Takes back the 2 CRC bytes to reach the header's start, then adds its size: for a first entry
// "_a.exe", 20 + 38 = 58.
qsizetype rar4DataOffset(const QByteArray &archive, int entryIndex)
{
    const qsizetype header = rar4HeaderOffset(archive, entryIndex) - 2;
    const quint32 headSize = static_cast<quint8>(archive.at(header + 5)) |
        (static_cast<quint8>(archive.at(header + 6)) << 8);
    return header + headSize;
}

namespace {

// Undoes putVint and leaves at behind the number; it stops at the archive's end as well.
quint64 readVint(const QByteArray &archive, qsizetype &at)
{
    quint64 value = 0;
    for (int shift = 0; at < archive.size(); shift += 7) {
        const quint8 byte = static_cast<quint8>(archive.at(at++));
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return value;
}

} // namespace

// entryIndex counts file blocks from 0 and must name one that exists, since finding it is the
// loop's way out.
qsizetype rar5DataOffset(const QByteArray &archive, int entryIndex)
{
    qsizetype at = 8;
    for (;;) {
        qsizetype field = at + 4;
        const quint64 headSize = readVint(archive, field);
        const qsizetype fieldsStart = field;
        const quint64 type = readVint(archive, field);
        const quint64 flags = readVint(archive, field);
        // The extra area's size is read just to get past it to the data size.
        if (flags & 0x0001)
            readVint(archive, field);
        const quint64 dataSize = (flags & 0x0002) ? readVint(archive, field) : 0;
        // The header size counts from the byte after itself, hence the remembered start.
        const qsizetype dataStart = fieldsStart + static_cast<qsizetype>(headSize);
        if (type == 2 && entryIndex-- == 0)
            return dataStart;
        at = dataStart + static_cast<qsizetype>(dataSize);
    }
}

QByteArray flipped(QByteArray archive, qsizetype offset)
{
    archive[offset] = static_cast<char>(archive.at(offset) ^ 0x01);
    return archive;
}

QByteArray zip(const QList<Entry> &entries)
{
    QByteArray out;
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    // Turns off the padding of the last block, so that the result holds nothing after the zip.
    archive_write_set_bytes_in_last_block(writer, 1);
    archive_write_open(
        writer, &out, nullptr,
        [](archive *, void *target, const void *buffer, size_t length) -> la_ssize_t {
            static_cast<QByteArray *>(target)->append(static_cast<const char *>(buffer),
                                                      static_cast<qsizetype>(length));
            return static_cast<la_ssize_t>(length);
        },
        nullptr);
    for (const Entry &entry : entries) {
        archive_entry *item = archive_entry_new();
        archive_entry_set_pathname(item, entry.name.constData());
        archive_entry_set_mtime(item, 1101859200, 0);
        if (entry.kind == Entry::Kind::Folder) {
            archive_entry_set_filetype(item, AE_IFDIR);
            archive_entry_set_perm(item, entry.permissions != 0 ? entry.permissions : 0755);
        } else if (entry.kind == Entry::Kind::Symlink) {
            archive_entry_set_filetype(item, AE_IFLNK);
            archive_entry_set_perm(item, 0777);
            archive_entry_set_symlink(item, entry.data.constData());
        } else {
            archive_entry_set_filetype(item, AE_IFREG);
            archive_entry_set_perm(item, entry.permissions != 0 ? entry.permissions : 0644);
            archive_entry_set_size(item, entry.data.size());
        }
        archive_write_header(writer, item);
        // A symbolic link's target is already in its header, so data is written for regular files
        // alone.
        if (entry.kind == Entry::Kind::File)
            archive_write_data(writer, entry.data.constData(),
                               static_cast<size_t>(entry.data.size()));
        archive_entry_free(item);
    }
    // Closing writes the zip's central directory through the callback, so it must come before out
    // is returned.
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

QByteArray zipOfZeros(const QList<QByteArray> &names, qint64 size)
{
    QByteArray out;
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_set_options(writer, "zip:compression=deflate");
    archive_write_set_bytes_in_last_block(writer, 1);
    archive_write_open(
        writer, &out, nullptr,
        [](archive *, void *target, const void *buffer, size_t length) -> la_ssize_t {
            static_cast<QByteArray *>(target)->append(static_cast<const char *>(buffer),
                                                      static_cast<qsizetype>(length));
            return static_cast<la_ssize_t>(length);
        },
        nullptr);
    // One block of 1 MiB is written again and again, so a 1 GiB entry needs no such memory here.
    const QByteArray zeros(1 << 20, '\0');
    for (const QByteArray &name : names) {
        archive_entry *item = archive_entry_new();
        archive_entry_set_pathname(item, name.constData());
        archive_entry_set_mtime(item, 1101859200, 0);
        archive_entry_set_filetype(item, AE_IFREG);
        archive_entry_set_perm(item, 0644);
        archive_entry_set_size(item, size);
        archive_write_header(writer, item);
        // The last piece is cut to what is left: 2.5 MiB goes out as 1, 1 and 0.5.
        for (qint64 left = size; left > 0; left -= zeros.size())
            archive_write_data(writer, zeros.constData(),
                               static_cast<size_t>(qMin<qint64>(left, zeros.size())));
        archive_entry_free(item);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

} // namespace ArchiveMaker

/*
 * Walks the block headers of a RAR 4 or RAR 5 archive, stepping over the packed data, and computes
 * the CRC32 that unpacked data can be compared with. read() picks the walker by signature; the
 * walker then goes from header to header, adding the stated data size to find the next. Both fetch
 * their bytes through readAt(), and a bad offset or length there stops the walk, so a damaged
 * archive still yields the entries found before the damage. RAR 5 fields vary in width, so
 * VintReader has to take them in stored order.
 */
#include "updater/rarheaders.h"

#include <QByteArray>
#include <QIODevice>

#include <array>
#include <limits>
#include <optional>

namespace RarHeaders {

namespace {

// A header larger than this is no header of an update archive; reading stops there.
constexpr qint64 MaxHeaderSize = 1 << 20;

// Takes the highest byte first and shifts it up: bytes 34 12 with width 2 give 0x12, then 0x1234.
// The caller must have checked that the bytes exist, and more than four would not fit the result.
quint32 littleEndian(const QByteArray &bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
    return value;
}

// A cursor over a byte array it does not own, so the array must outlive it. Holding a pointer and
// not a reference keeps it assignable, which hasEncryptionRecord() needs.
class VintReader
{
public:
    VintReader(const QByteArray &bytes, qsizetype at) : m_bytes(&bytes), m_at(at) { }

    // Seven bits per byte, lowest group first, with the top bit set when more follow: AC 02 gives
    // 0x2C + (2 << 7) = 300. Ten bytes that all carry the top bit are given up as malformed.
    std::optional<quint64> next()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_at >= m_bytes->size())
                return std::nullopt;
            const quint8 byte = static_cast<quint8>(m_bytes->at(m_at++));
            value |= quint64(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }
    std::optional<quint32> word()
    {
        if (m_at + 4 > m_bytes->size())
            return std::nullopt;
        const quint32 value = littleEndian(*m_bytes, m_at, 4);
        m_at += 4;
        return value;
    }
    bool skip(quint64 count)
    {
        // Compared with what is left, not added to the position, so a huge count cannot overflow.
        if (count > quint64(m_bytes->size() - m_at))
            return false;
        m_at += static_cast<qsizetype>(count);
        return true;
    }
    qsizetype position() const { return m_at; }

private:
    const QByteArray *m_bytes;
    qsizetype m_at;
};

bool readAt(QIODevice &device, qint64 at, qint64 size, QByteArray &out)
{
    if (at < 0 || size < 0 || size > MaxHeaderSize || !device.seek(at))
        return false;
    // A short read counts as failure, so callers may index the whole requested size.
    out = device.read(size);
    return out.size() == size;
}

QList<FileHeader> readRar4(QIODevice &archive)
{
    QList<FileHeader> files;
    qint64 at = 7;
    QByteArray head;
    while (readAt(archive, at, 7, head)) {
        const quint32 type = static_cast<quint8>(head.at(2));
        const quint32 flags = littleEndian(head, 3, 2);
        const qint64 size = littleEndian(head, 5, 2);
        // A block smaller than its own seven-byte head could not move the walk forward.
        if (size < 7 || type == 0x7B)
            break;
        QByteArray block;
        if (!readAt(archive, at, size, block))
            break;
        quint64 dataSize = 0;
        if (type == 0x74) {
            if (size < 32)
                break;
            dataSize = littleEndian(block, 7, 4);
            // Flag 0x0100 means eight more bytes before the name, which then starts at 40 and not
            // 32. The first four are the upper half of the data size, so an upper half of 1 adds 4
            // GiB.
            if ((flags & 0x0100) && size >= 40)
                dataSize |= quint64(littleEndian(block, 32, 4)) << 32;
            FileHeader file;
            file.crc = littleEndian(block, 16, 4);
            file.directory = (flags & 0x00E0) == 0x00E0;
            file.encrypted = flags & 0x0004;
            file.hasCrc = !(flags & 0x0003);
            const qsizetype nameAt = (flags & 0x0100) ? 40 : 32;
            const qsizetype nameSize = littleEndian(block, 26, 2);
            // A name that runs past the block stays empty, but the entry is still listed, so the
            // list keeps step with the archive.
            if (nameAt + nameSize <= block.size()) {
                file.name = block.mid(nameAt, nameSize);
                if (const qsizetype zero = file.name.indexOf('\0'); zero >= 0)
                    file.name.truncate(zero);
            }
            files.append(file);
        } else if (flags & 0x8000) {
            if (size < 11)
                break;
            dataSize = littleEndian(block, 7, 4);
        }
        const quint64 next = quint64(at) + quint64(size) + dataSize;
        if (next > quint64(std::numeric_limits<qint64>::max()))
            break;
        at = static_cast<qint64>(next);
    }
    return files;
}

// The extra area of a RAR 5 file header: an encryption record marks the data encrypted.
bool hasEncryptionRecord(const QByteArray &block, qsizetype from, qsizetype end)
{
    const QByteArray extra = block.mid(from, end - from);
    VintReader reader(extra, 0);
    while (reader.position() < extra.size()) {
        const std::optional<quint64> size = reader.next();
        if (!size)
            return false;
        // The size counts from the type field onwards: in 03 02 00 00 the type stands at 1 and the
        // next record starts at 1 + 3 = 4.
        const qsizetype recordStart = reader.position();
        const std::optional<quint64> type = reader.next();
        if (!type)
            return false;
        if (*type == 1)
            return true;
        VintReader rest(extra, recordStart);
        if (!rest.skip(*size))
            return false;
        reader = VintReader(extra, rest.position());
    }
    return false;
}

QList<FileHeader> readRar5(QIODevice &archive)
{
    QList<FileHeader> files;
    qint64 at = 8;
    QByteArray start;
    // The CRC and the header size come first.
    while (at < archive.size() &&
           readAt(archive, at, qMin<qint64>(16, archive.size() - at), start)) {
        VintReader sizeReader(start, 4);
        const std::optional<quint64> headSize = sizeReader.next();
        if (!headSize || *headSize == 0 || *headSize > quint64(MaxHeaderSize))
            break;
        // The header size counts from the byte after its own field: a header at 8 with a one-byte
        // size has its fields at 8 + 4 + 1 = 13.
        const qint64 fieldsAt = at + sizeReader.position();
        QByteArray block;
        if (!readAt(archive, fieldsAt, static_cast<qint64>(*headSize), block))
            break;
        VintReader fields(block, 0);
        const std::optional<quint64> type = fields.next();
        const std::optional<quint64> headFlags = fields.next();
        if (!type || !headFlags)
            break;
        quint64 extraSize = 0;
        quint64 dataSize = 0;
        if (*headFlags & 0x0001) {
            const std::optional<quint64> value = fields.next();
            if (!value)
                break;
            extraSize = *value;
        }
        if (*headFlags & 0x0002) {
            const std::optional<quint64> value = fields.next();
            if (!value)
                break;
            dataSize = *value;
        }
        if (*type == 5 || *type == 4)
            break;
        if (*type == 2) {
            const std::optional<quint64> fileFlags = fields.next();
            // The last two values are not used, but their width is known only by reading them.
            if (!fileFlags || !fields.next() || !fields.next())
                break;
            if ((*fileFlags & 0x0002) && !fields.word())
                break;
            FileHeader file;
            if (*fileFlags & 0x0004) {
                const std::optional<quint32> crc = fields.word();
                if (!crc)
                    break;
                file.crc = *crc;
                file.hasCrc = true;
            }
            // Compression information and host system, then the name's length and the name.
            if (fields.next() && fields.next()) {
                const std::optional<quint64> nameSize = fields.next();
                const qsizetype nameFrom = fields.position();
                if (nameSize && fields.skip(*nameSize))
                    file.name = block.mid(nameFrom, static_cast<qsizetype>(*nameSize));
            }
            if (extraSize > quint64(block.size()))
                break;
            // The extra area fills the end of the header: 60 bytes with an extra size of 10 put
            // its start at 50.
            const qsizetype extraFrom = block.size() - static_cast<qsizetype>(extraSize);
            file.directory = *fileFlags & 0x0001;
            file.encrypted = hasEncryptionRecord(block, extraFrom, block.size());
            if (*headFlags & 0x0018)
                file.hasCrc = false;
            files.append(file);
        }
        const quint64 next = quint64(fieldsAt) + *headSize + dataSize;
        // The position must grow, so the loop ends even when a false size makes the sum wrap.
        if (next > quint64(std::numeric_limits<qint64>::max()) || qint64(next) <= at)
            break;
        at = static_cast<qint64>(next);
    }
    return files;
}

} // namespace

QList<FileHeader> read(QIODevice &archive)
{
    QByteArray signature;
    if (!readAt(archive, 0, 8, signature))
        return {};
    // The lengths are given because both signatures contain a zero byte. They differ in the
    // seventh byte, so neither can pass for the other.
    if (signature.startsWith(QByteArrayView("Rar!\x1a\x07\x00", 7)))
        return readRar4(archive);
    if (signature == QByteArrayView("Rar!\x1a\x07\x01\x00", 8))
        return readRar5(archive);
    return {};
}

// The inversions at both ends cancel between calls, so a block can be fed in pieces: passing the
// result for the first piece into the call for the second gives the CRC of both together.
quint32 crc32(quint32 crc, const char *data, qsizetype size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
        return entries;
    }();
    crc = ~crc;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<quint8>(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace RarHeaders

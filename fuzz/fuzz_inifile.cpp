// The set-file parser on arbitrary bytes: whatever it reads, its own output reads back the same.
#include "engine/storage/inifile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const IniDocument document = IniDocument::parse(bytes);
    // The input itself may be laid out differently from what serialize() writes, so the bytes are
    // compared only between the first and the second writing.
    const QByteArray written = document.serialize();
    const IniDocument again = IniDocument::parse(written);
    // Compared first, since the loop below walks the sections of the first document and would miss
    // an extra one in the second.
    if (again.sectionNames() != document.sectionNames())
        std::abort();
    for (const QString &section : document.sectionNames()) {
        if (again.entries(section) != document.entries(section))
            std::abort();
        for (const auto &[key, value] : document.entries(section)) {
            // Only presence is checked: a key that entries() lists must be found by value().
            const std::optional<QString> found = document.value(section, key);
            if (!found)
                std::abort();
        }
    }
    if (again.serialize() != written)
        std::abort();
    return 0;
}

// The page definition reader on arbitrary bytes; what it accepts, the writer writes in a form
// that reads back to the same text.
#include "engine/pages/definitiontext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    DefinitionError error;
    const std::optional<DefinitionObject> object = ParseDefinitionText(bytes, &error);
    if (!object) {
        if (error.message.isEmpty())
            std::abort();
        return 0;
    }
    const QByteArray written = WriteDefinitionText(*object);
    const std::optional<DefinitionObject> back = ParseDefinitionText(written, &error);
    if (!back || WriteDefinitionText(*back) != written)
        std::abort();
    return 0;
}

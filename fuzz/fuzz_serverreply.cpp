// The login reply of the update server, as a hostile server may send it.
#include "updater/updatesession.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString reply =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QString base = QStringLiteral("before");
    QString path = QStringLiteral("before");
    UpdateSession::ParseServerReply(reply, base, path);
    // Without the marker both stay as they were; with it, neither may hold the separator.
    if (!reply.contains(QStringLiteral("KLV"))) {
        if (base != QStringLiteral("before") || path != QStringLiteral("before"))
            std::abort();
    } else if (base.contains(u'|') || path.contains(u'|')) {
        std::abort();
    }
    return 0;
}

// The updater's list files as a hostile server may send them: read, written back as the local
// list, and read again with the same names and versions.
#include "updater/listfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // Every line is also split field by field with k from -1 to 6, so an index below the first
    // field and lines with too few fields reach ListField and ListVersion. The results are
    // dropped; only a crash would show here.
    for (const QByteArray &line : bytes.split('\n')) {
        const QString text = QString::fromLatin1(line);
        for (int k = -1; k <= 6; ++k)
            ListVersion(ListField(text, k));
    }

    const QString serverPath = folder.filePath(QStringLiteral("data41.dat"));
    const QString localPath = folder.filePath(QStringLiteral("data041.dat"));
    {
        // The inner block closes the file, which flushes the bytes, before ReadList opens the same
        // path. Truncate matters because the folder is static, so the previous input's file is
        // still there.
        QFile file(serverPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            std::abort();
    }
    TIOFile server(serverPath);
    if (!server.ReadList())
        std::abort();
    TIOFile local(localPath);
    for (int i = 0; i < server.count(); ++i) {
        TZbiorInfo entry;
        entry.fileName = server.at(i)->fileName;
        entry.version = server.at(i)->version;
        local.append(std::move(entry));
    }
    if (!local.WriteList())
        std::abort();
    TIOFile again(localPath);
    if (!again.ReadList() || again.count() != server.count())
        std::abort();
    // Names may repeat, so indexOf may give an earlier entry but not a later one: with a, b, a the
    // last entry is found at 0.
    for (int i = 0; i < again.count(); ++i) {
        if (again.at(i)->fileName != server.at(i)->fileName ||
            again.at(i)->version != server.at(i)->version ||
            again.indexOf(again.at(i)->fileName) > i)
            std::abort();
    }
    return 0;
}

// Archive extraction on damaged and hostile archives: an extraction that fails places nothing,
// and nothing ever lands outside the target folder.
#include "updater/archiveextractor.h"
#include "updater/rarheaders.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Full paths of everything below the folder, at any depth. The hidden and system filters also
// bring in dot files, FIFOs and broken links, which a plain listing leaves out.
QStringList contents(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(it.next());
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        std::abort();
    // The header reader runs on the same bytes in memory. Its result is ignored: this step only
    // has to finish without crashing.
    RarHeaders::read(buffer);

    // One temporary folder serves all runs of the process, so the target is removed and made anew
    // each time; leftovers of one input would otherwise be blamed on the next.
    static QTemporaryDir outer;
    if (!outer.isValid())
        std::abort();
    QDir(outer.filePath(QStringLiteral("target"))).removeRecursively();
    const QString archivePath = outer.filePath(QStringLiteral("a.rar"));
    const QString target = outer.filePath(QStringLiteral("target"));
    {
        // The inner scope closes the file, so all bytes are on disk before the extractor opens it
        // by path.
        QFile file(archivePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    if (!QDir().mkpath(target))
        std::abort();

    TRAR rar;
    rar.archiveName = archivePath;
    rar.targetFolder = target;
    const bool extracted = rar.ExtractArchive();
    // Even an empty subfolder left by a failed extraction counts. After a successful one the
    // contents are not checked.
    if (!extracted && !contents(target).isEmpty())
        std::abort();
    // Beside the target folder only the archive itself.
    const QStringList outside =
        QDir(outer.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The listing is sorted by name, so it can be compared with a fixed list. A missing target or
    // archive fails here as well as a stray entry.
    if (outside != QStringList({QStringLiteral("a.rar"), QStringLiteral("target")}))
        std::abort();
    return 0;
}

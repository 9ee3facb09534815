// Writes the seed corpus of the archive target: good and damaged archives from the test
// archive maker, one file each, into the folder given.
#include "tests/updater/archivemaker.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using ArchiveMaker::Entry;

// Every archive is built in memory before the first file is written. Returns 2 on a wrong argument
// count, 1 at the first file that cannot be opened or fully written, with the earlier ones left in
// place, and 0 once all are written.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: archiveseeds FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // The order of the entries matters: the damaged seeds below look up offsets by index, 0 for
    // _a.exe and 2 for pomoc/_b.hlp.
    const QByteArray rar4 = ArchiveMaker::rar4({{"_a.exe", "nowy a", Entry::Kind::File},
                                                {"pomoc", {}, Entry::Kind::Folder},
                                                {"pomoc/_b.hlp", "nowy b", Entry::Kind::File}});
    const QByteArray rar5 = ArchiveMaker::rar5(
        {{"_a.exe", "z rar 5", Entry::Kind::File}, {"_b.exe", "drugi", Entry::Kind::File}});
    QByteArray headerDamage = rar4;
    // XOR with a nonzero value is sure to change the byte. The change lands in a copy of its own,
    // so rar4 stays intact for the seeds derived from it below.
    headerDamage[ArchiveMaker::rar4HeaderOffset(rar4, 0) + 12] ^= 0x5A;
    // Each name becomes a file name in the folder, so names must be distinct or a later seed
    // overwrites an earlier one.
    const QList<std::pair<const char *, QByteArray>> seeds = {
        {"rar4", rar4},
        {"rar5", rar5},
        {"zip", ArchiveMaker::zip({{"_a.exe", QByteArray(300, 'z'), Entry::Kind::File}})},
        {"rar4-data-byte", ArchiveMaker::flipped(rar4, ArchiveMaker::rar4DataOffset(rar4, 0))},
        {"rar4-second-entry", ArchiveMaker::flipped(rar4, ArchiveMaker::rar4DataOffset(rar4, 2))},
        {"rar4-wrong-crc", ArchiveMaker::rar4({{"_a.exe", "x", Entry::Kind::File, false, true}})},
        {"rar4-encrypted", ArchiveMaker::rar4({{"_a.exe", "x", Entry::Kind::File, true}})},
        {"rar4-folder", ArchiveMaker::rar4({{"_a.exe", {}, Entry::Kind::Folder}})},
        {"rar4-header", headerDamage},
        {"rar4-truncated", rar4.left(rar4.size() - 9)},
        {"rar4-parent", ArchiveMaker::rar4({{"../_x", "zly", Entry::Kind::File}})},
        {"rar4-symlink", ArchiveMaker::rar4({{"_a.exe", "/etc/passwd", Entry::Kind::Symlink}})},
        {"rar4-fifo", ArchiveMaker::rar4({{"_a.exe", {}, Entry::Kind::Fifo}})},
        {"rar5-data-byte", ArchiveMaker::flipped(rar5, ArchiveMaker::rar5DataOffset(rar5, 1))},
        {"rar5-hardlink",
         ArchiveMaker::rar5(
             {{"_a.exe", "p", Entry::Kind::File}, {"_b.exe", "_a.exe", Entry::Kind::Hardlink}})},
        {"zip-symlink", ArchiveMaker::zip({{"_a.exe", "/etc/passwd", Entry::Kind::Symlink}})},
    };
    for (const auto &[name, bytes] : seeds) {
        QFile file(folder + u'/' + QString::fromLatin1(name));
        // Opening for writing empties an existing file, so a second run replaces the seeds. A
        // short write counts as a failure.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    return 0;
}

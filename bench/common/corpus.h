#pragma once

// A folder of generated sets for the benchmarks that work on many (the project's set corpus
// generator over the built zeznik-cli's form table, the same sets every run).

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace bench {

// Writes count sets into folder/SAVE; false, after saying so, when the generator failed.
inline bool generateCorpus(const QString &folder, int count)
{
    QProcess generator;
    generator.start(QStringLiteral("python3"),
                    {QStringLiteral(FISKALO_SOURCE_DIR "/tools/setcorpus/setcorpus.py"),
                     QStringLiteral("generate"), folder, QStringLiteral("--count"),
                     QString::number(count), QStringLiteral("--cli"),
                     QStringLiteral(FISKALO_BINARY_DIR "/bin/zeznik-cli")});
    if (!generator.waitForFinished(-1) || generator.exitCode() != 0) {
        std::fprintf(stderr, "the corpus generator failed\n");
        return false;
    }
    return true;
}

} // namespace bench

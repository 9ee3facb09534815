#pragma once

// A set file's bytes, to start every timed run from the same set and to compare what two ways
// of working stored.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench {

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void putFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace bench

#pragma once

#include "engine/storage/inifile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>

// Set files as a careless or hostile hand leaves them in SAVE: the one table that the command-line
// tool and the window program are both put through.
namespace HostileSets {

// What stands where the set file should be.
enum class Place {
    File, // a file holding the bytes
    Folder, // a folder
    Link, // a symbolic link to a file holding the bytes
    DanglingLink, // a symbolic link to nothing
    Socket, // a socket: no one can read it, root included
    Fifo, // a named pipe: opening it to read waits for a writer that never comes
};

struct Case
{
    const char *name;
    QByteArray bytes;
    Place place = Place::File;
};

inline QList<Case> cases()
{
    const QByteArray head = "[MAIN]\r\nPIT=PIT37\r\nVER=05\r\n[PIT37a]\r\nP6a=[X]\r\n";
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(static_cast<char>((i * 7919 + 13) % 256));
    return {
        {"empty", QByteArray()},
        {"binary garbage", garbage},
        {"NUL bytes", head + QByteArray("P9=Ko\0wal\0ski\r\nP\0\0=1\r\n", 22)},
        {"20 MB line", head + "P9=" + QByteArray(20 * 1024 * 1024, 'x') + "\r\n"},
        {"invalid windows-1250 bytes", head + "P9=\x98\x81\x83\x88\x90\r\n"},
        {"header without its bracket", head + "[PIT37b\r\nP33=100\r\n"},
        {"duplicate sections and keys",
         head + "P33=100,00\r\nP33=200,00\r\n[PIT37a]\r\nP34=5\r\n[MAIN]\r\nPIT=PIT28\r\n"},
        {"key without =", head + "P33\r\nP34=10,00\r\n"},
        {"awkward numbers",
         head +
             "P33=1e308\r\nP34=99999999999999999999,99\r\nP38=-0\r\n"
             "P41=1,2,3\r\nP42=922337203685477,5807\r\n"
             "P46=-922337203685477\r\n"},
        {"unknown kind", QByteArray("[MAIN]\r\nPIT=PIT99\r\n[PIT37a]\r\nP9=A\r\n")},
        {"folder in its place", QByteArray(), Place::Folder},
        {"symbolic link", head + "P9=Kowalski\r\n", Place::Link},
        {"dangling symbolic link", QByteArray(), Place::DanglingLink},
        {"socket in its place", QByteArray(), Place::Socket},
        {"named pipe in its place", QByteArray(), Place::Fifo},
    };
}

// Puts the case at path (its folder exists). Returns the file that holds the bytes (the link's
// target for a link; empty where there are none), or nothing with ok false when it failed.
inline QString make(const Case &hostile, const QString &path, bool *ok)
{
    *ok = true;
    const QString elsewhere = QFileInfo(path).absolutePath() + QStringLiteral("/../elsewhere.qz5");
    switch (hostile.place) {
    case Place::Folder:
        *ok = QDir().mkpath(path);
        return {};
    case Place::DanglingLink:
        *ok = QFile::link(QDir::cleanPath(elsewhere), path);
        return {};
    case Place::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        *ok = fd >= 0 && name.size() < qsizetype(sizeof address.sun_path);
        if (*ok) {
            std::memcpy(address.sun_path, name.constData(), name.size());
            *ok = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        }
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    case Place::Fifo:
        *ok = ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
        return {};
    case Place::Link:
    case Place::File:
        break;
    }
    QString data = path;
    if (hostile.place == Place::Link) {
        data = QDir::cleanPath(elsewhere);
        *ok = QFile::link(data, path);
    }
    QFile file(data);
    *ok =
        *ok && file.open(QIODevice::WriteOnly) && file.write(hostile.bytes) == hostile.bytes.size();
    return data;
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every (section, key) a reader sees in the bytes, names case-folded.
inline QList<std::pair<QString, QString>> storedKeys(const QByteArray &bytes)
{
    QList<std::pair<QString, QString>> keys;
    const IniDocument document = IniDocument::parse(bytes);
    for (const QString &section : document.sectionNames()) {
        for (const auto &entry : document.entries(section))
            keys.append({section.toCaseFolded(), entry.first.toCaseFolded()});
    }
    return keys;
}

} // namespace HostileSets

#pragma once

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Moves the copies of one extraction from their staging folder into the target folder as one
// step: when any of them cannot be placed, everything placed so far goes back, the folders made
// for them go again and the files they replaced return, so a failed update leaves nothing behind.
// Paths are absolute and already known to lie inside the target folder.
class StagedPlacement
{
public:
    explicit StagedPlacement(const QString &targetFolder);
    // Undoes every step unless commit() was called.
    ~StagedPlacement();
    StagedPlacement(const StagedPlacement &) = delete;
    StagedPlacement &operator=(const StagedPlacement &) = delete;

    // Makes the folder and the missing ones above it; false when something else stands there.
    bool placeFolder(const QString &path);
    // Moves the staged file to path; a file already there is set aside until commit().
    bool placeFile(const QString &staged, const QString &path);

    // Keeps what was placed and drops the files it replaced.
    void commit();
    void rollBack();

private:
    struct Step
    {
        enum class Kind { MadeFolder, SetAside, Placed } kind;
        QString path;
        // Where the file came from (Placed) or where it waits (SetAside).
        QString other;
    };

    QString m_target;
    // Files that a new copy replaces wait here, in the target folder's own file system; made when
    // the first one is set aside.
    std::unique_ptr<QTemporaryDir> m_aside;
    QList<Step> m_steps;
    int m_setAside = 0;
};

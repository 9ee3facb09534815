/*
 * Moves files by renaming them and logs each finished step, so that the log can be played
 * backwards. placeFile() makes the folder, sets an existing file aside and then moves the new one
 * in; when it returns false, the steps logged so far stay in force until rollBack() or the
 * destructor undoes them. commit() empties the log, which leaves the destructor nothing to undo.
 */
#include "updater/stagedplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

StagedPlacement::StagedPlacement(const QString &targetFolder)
    : m_target(QDir(targetFolder).absolutePath())
{ }

StagedPlacement::~StagedPlacement()
{
    rollBack();
}

bool StagedPlacement::placeFolder(const QString &path)
{
    // The slash keeps a sibling out: with the target /a/app, the path /a/application is refused.
    if (path != m_target && !path.startsWith(m_target + u'/'))
        return false;
    const QStringList parts = path.mid(m_target.size() + 1).split(u'/', Qt::SkipEmptyParts);
    QString folder = m_target;
    for (const QString &part : parts) {
        folder += u'/' + part;
        const QFileInfo info(folder);
        if (info.isDir() && !info.isSymLink())
            continue;
        if (info.exists() || info.isSymLink() || !QDir().mkdir(folder))
            return false;
        m_steps.append({Step::Kind::MadeFolder, folder, {}});
    }
    return true;
}

bool StagedPlacement::placeFile(const QString &staged, const QString &path)
{
    const QFileInfo stagedInfo(staged);
    if (!stagedInfo.isFile() || stagedInfo.isSymLink())
        return false;
    if (!placeFolder(QFileInfo(path).absolutePath()))
        return false;
    const QFileInfo existing(path);
    if (existing.isSymLink() || (existing.exists() && !existing.isFile()))
        return false;
    if (existing.exists()) {
        if (!m_aside) {
            m_aside = std::make_unique<QTemporaryDir>(m_target + u"/.odnowik-XXXXXX"_s);
            if (!m_aside->isValid())
                return false;
        }
        // Numbered names, because files from different folders may share a name.
        const QString aside = m_aside->filePath(QString::number(m_setAside++));
        if (!QFile::rename(path, aside))
            return false;
        // Logged before the new copy is moved in, so that if that move fails the old file can
        // still be brought back.
        m_steps.append({Step::Kind::SetAside, path, aside});
    }
    if (!QFile::rename(staged, path))
        return false;
    m_steps.append({Step::Kind::Placed, path, staged});
    return true;
}

void StagedPlacement::commit()
{
    m_steps.clear();
    m_aside.reset();
}

void StagedPlacement::rollBack()
{
    // Last step first: a placed copy leaves before the file it replaced comes back, and a folder
    // goes only once what was put into it has gone.
    while (!m_steps.isEmpty()) {
        const Step step = m_steps.takeLast();
        switch (step.kind) {
        case Step::Kind::Placed:
            // If the copy cannot go back to staging it is removed, which frees the path for the
            // file it replaced.
            if (!QFile::rename(step.path, step.other))
                QFile::remove(step.path);
            break;
        case Step::Kind::SetAside:
            QFile::rename(step.other, step.path);
            break;
        case Step::Kind::MadeFolder:
            QDir().rmdir(step.path);
            break;
        }
    }
    m_aside.reset();
}

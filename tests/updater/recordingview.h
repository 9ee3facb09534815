/*
 * Captures what an update session shows, so that a test can compare it afterwards, and offers a
 * hook that runs in the middle of a session.
 */
#pragma once

#include "updater/updateview.h"

#include <QList>
#include <QStringList>

#include <functional>

// Keeps everything the update logic shows, in order.
class RecordingView final : public UpdateView
{
public:
    void ClearProgressLines() override { lines.clear(); }
    void AddProgressLine(const QString &text) override
    {
        lines.append(text);
        // The line is stored before the hook runs, so the hook already finds it in lines.
        if (onLine)
            onLine(text);
    }
    void SetPageTexts(const QString &newTitle, const QString &newDescription) override
    {
        ApplyPageText(title, newTitle);
        ApplyPageText(description, newDescription);
        // The history takes the title as ApplyPageText left it; a call whose title is "-" adds no
        // entry.
        if (newTitle != u"-")
            titles.append(title);
    }
    void SetButtons(const QString &newBack, const QString &newNext,
                    const QString &newCancel) override
    {
        back = newBack;
        next = newNext;
        cancel = newCancel;
    }
    void SetProgress(int percent) override { progress.append(percent); }
    void FatalError(const QString &message) override { fatal.append(message); }

    QStringList lines;
    QString title;
    QString description;
    QStringList titles;
    QString back;
    QString next;
    QString cancel;
    QList<int> progress;
    QStringList fatal;
    std::function<void(const QString &)> onLine;
};

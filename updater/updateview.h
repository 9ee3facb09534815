#pragma once

#include <QString>

// What the update logic shows: the wizard implements it, tests record it.
class UpdateView
{
public:
    virtual ~UpdateView() = default;

    virtual void ClearProgressLines() = 0;
    // Appends a line to the progress list and selects it.
    virtual void AddProgressLine(const QString &text) = 0;
    // Each text is set unless it is "-"; an empty text clears it.
    virtual void SetPageTexts(const QString &title, const QString &description) = 0;
    // An empty caption hides the button.
    virtual void SetButtons(const QString &back, const QString &next, const QString &cancel) = 0;
    virtual void SetProgress(int percent) = 0;
    // A list file could not be read or written: the updater ends after showing this.
    virtual void FatalError(const QString &message) = 0;
};

// The "-" rule of SetPageTexts for one text.
inline void ApplyPageText(QString &current, const QString &given)
{
    if (given != QStringLiteral("-"))
        current = given;
}

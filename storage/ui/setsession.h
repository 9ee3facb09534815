#pragma once

#include "forms/catalogue.h"

#include <QString>

// What the window program knows about the set the user works on: the folder of the sets, the
// open set's file name and its form mask. The main window owns one and hands it to the dialogs
// that change it.
class SetSession
{
public:
    // programDir holds the SAVE folder; it is made when missing.
    explicit SetSession(const QString &programDir);

    const QString &ProgramDir() const { return m_programDir; }
    QString SaveDir() const { return m_programDir + QStringLiteral("SAVE/"); }

    const QString &CurrentSetFile() const { return m_currentSetFile; }
    void SetCurrentSetFile(const QString &fileName) { m_currentSetFile = fileName; }
    bool hasOpenSet() const { return !m_currentSetFile.trimmed().isEmpty(); }
    // The open set's file; empty when none is open.
    QString SetFilePath() const;

    const FormMask &SetFormMask() const { return m_formMask; }
    void setFormMask(const FormMask &mask) { m_formMask = mask; }
    // Fills the mask from the open set's kind; kind 0 leaves it unchanged. Returns the kind code.
    int ApplySetKind();

private:
    QString m_programDir;
    QString m_currentSetFile;
    FormMask m_formMask{};
};

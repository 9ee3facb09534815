#pragma once

#include "engine/forms/setcontext.h"
#include "engine/storage/programstate.h"

#include <QString>

// What the window program knows about the set the user works on: the program folder and the open
// set's file name (a ProgramState), and the one context of the open set that the pages, checks
// and markers work on. The main window owns one and hands it to the dialogs that change it.
class SetSession
{
public:
    // programDir holds the SAVE folder; it is made when missing.
    explicit SetSession(const QString &programDir);

    const QString &ProgramDir() const { return m_program.ProgramDir(); }
    QString SaveDir() const { return m_program.SaveDir(); }

    const QString &CurrentSetFile() const { return m_program.CurrentSetFile(); }
    // Opens another set (or none, with an empty name): the context follows it.
    void SetCurrentSetFile(const QString &fileName);
    bool hasOpenSet() const { return !m_program.CurrentSetFile().trimmed().isEmpty(); }
    // The open set's file; empty when none is open.
    QString SetFilePath() const;

    const FormMask &SetFormMask() const { return m_context.SetFormMask(); }
    void setFormMask(const FormMask &mask) { m_context.SetFormMask() = mask; }
    // Fills the mask from the open set's kind; SetKind::None leaves it unchanged. Returns the kind.
    SetKind ApplySetKind() { return m_context.ApplySetKind(); }

    SetContext &context() { return m_context; }

private:
    ProgramState m_program;
    SetContext m_context;
};

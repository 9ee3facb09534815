#pragma once

// The main window's print action: the optional whole-return check, the choice of forms, the
// pages made from the stored set, and the preview.

#include "engine/forms/catalogue.h"

#include <QString>

#include <functional>

class QWidget;
class TKLVMessage;
class TPrevForm;

struct PrintActionContext
{
    QWidget *mainWindow = nullptr; // owner of the dialogs
    TKLVMessage *messages = nullptr;
    QString setPath; // the open set
    FormMask formMask{};
    std::function<QString()> checkReturn; // the whole-return check, giving its summary
    // Sets the main window's flag that page windows created meanwhile skip their activation work.
    std::function<void(bool busy)> setPageCreationInProgress;
};

// Runs the print action; returns the preview shown (it closes and frees itself), or nullptr
// when the user stopped or there was no page to print.
TPrevForm *RunPrintAction(const PrintActionContext &context);

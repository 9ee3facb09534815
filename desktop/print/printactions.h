#pragma once

// Binds the main window's "&Drukuj..." and "&Ustawienia drukarki..." actions to printing.

#include "desktop/print/printaction.h"

#include <functional>

class QAction;

// contextOf gives the open set's print context at the moment the action runs; guard, when
// given, runs each action's work and shows what it throws.
using ActionGuard = std::function<void(const std::function<void()> &work)>;
void ConnectPrintActions(QAction *print, QAction *printSetup, QWidget *mainWindow,
                         std::function<PrintActionContext()> contextOf, ActionGuard guard = {});

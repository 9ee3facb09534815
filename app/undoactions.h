#pragma once

class PageFrame;
class QUndoStack;
class SetHost;

// "Cofnij" (Ctrl+Z) and "Ponów" (Ctrl+Y) on the form toolbar and in the main menu, taking whole
// user actions on the open set back and doing them again.
void InstallUndoActions(PageFrame &frame, SetHost &set, QUndoStack &stack);

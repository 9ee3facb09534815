#pragma once

class QUndoStack;
class TFormOkno_glowne;

// "Cofnij" (Ctrl+Z) and "Ponów" (Ctrl+Y) on the form toolbar and in the main menu, taking whole
// user actions on the open set back and doing them again.
void InstallUndoActions(TFormOkno_glowne &window, QUndoStack &stack);

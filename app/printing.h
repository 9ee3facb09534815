#pragma once

class TFormOkno_glowne;

// "&Drukuj..." and "&Ustawienia drukarki..." of the main window, bound to the print flow on the
// open set.
void ConnectPrinting(TFormOkno_glowne &window);

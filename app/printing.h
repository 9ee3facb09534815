#pragma once

class PageFrame;
class QAction;
class SetHost;

// "&Drukuj..." and "&Ustawienia drukarki..." of the main window, bound to the print flow on the
// open set.
void ConnectPrinting(QAction *print, QAction *printSetup, PageFrame &frame, SetHost &set);

#pragma once

#include <QString>

class SetSession;
class TFormHis;
class TKLVMessage;

// Opens the set file the program was started with, as the set dialog opens a stored set (with a
// copy into SAVE/kopie first). A set of the SAVE folder is opened where it lies. Any other file
// is copied into the SAVE folder under the next free number and the copy is opened, so that it
// is listed, backed up and locked like every other set, and the file itself (an attachment in a
// temporary folder, a file on a read-only medium) is never written. False, after telling the
// user why in the set dialog's words, when the file cannot be read or names no return kind: the
// set dialog then comes up as at any start.
bool OpenStartFile(const QString &path, SetSession &session, TFormHis &dialog,
                   TKLVMessage &messages);

#pragma once

#include <QString>

class SetFile;

// Opening an attachment's page stores every box of it, filled or not, so a section alone does not
// say that the user filed the attachment. One that holds nothing but the boxes' clear values (and
// the defaults its page fills in: the year, the copy number) was never filled: it is neither
// checked with the return nor printed until something is typed into it. A main return is always
// filed.
bool AttachmentIsUnfilled(SetFile &file, const QString &section);

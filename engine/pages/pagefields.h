#pragma once

// Every edit field of a page to or from one section of a set file, in the page's component
// order: "SAVE" writes the texts under the upper-cased field names, "LOAD" reads them back
// with each field's ClearValue as the default. Any other mode does nothing. Throws
// SetFileWriteError when a save cannot be written.

#include <QString>

class SetFile;
class TPageForm;

void TransferPageFields(const QString &mode, const QString &section, TPageForm &page,
                        const QString &path);
// The same on a set file object, inside any batch already open on it (a context's file).
void TransferPageFields(const QString &mode, const QString &section, TPageForm &page,
                        SetFile &file);

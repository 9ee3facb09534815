#pragma once

// What the main window does to all of its open pages at once: the spouse boxes opened or locked,
// every page shown again from the set file; and a page's boxes as the edit cycle stores them.

#include "engine/editing/editcycle.h"

#include <QList>
#include <QString>

class PageWindow;
class SetContext;
class SetFile;

// Locks the spouse boxes of every page whose form does not take them for the context's set (forbidden
// cursor, no hint, clicks ignored) and opens them again when it does.
void SetSpouseFieldAccess(SetContext &ctx, const QList<PageWindow *> &pages);

// The page loads its fields from its form's section, as TransferPageFields "LOAD" does.
void LoadPageBoxes(PageWindow &page, SetFile &file);
// Every page loads its fields from its form's section.
void ReloadPages(SetContext &ctx, const QList<PageWindow *> &pages);

// Every edit field of the page with its text, under the upper-cased name it is stored by, in
// the page's component order (what TransferPageFields "SAVE" writes).
QList<FieldText> PageFieldTexts(const PageWindow &page);

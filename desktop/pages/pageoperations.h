#pragma once

// What the main window does to all of its open pages at once: the spouse boxes opened or locked,
// identification spread through the set, every page shown again from the set file.

#include <QList>
#include <QString>

class PageWindow;
class SetContext;

// Locks the spouse boxes of every page whose form does not take them for the context's set (forbidden
// cursor, no hint, clicks ignored) and opens them again when it does.
void SetSpouseFieldAccess(SetContext &ctx, const QList<PageWindow *> &pages);

// Every page loads its fields from its form's section.
void ReloadPages(SetContext &ctx, const QList<PageWindow *> &pages);

// The source form kind's identification goes to every other stored form of the set; the open
// pages then reload.
void SpreadIdentification(SetContext &ctx, int source, const QList<PageWindow *> &pages);

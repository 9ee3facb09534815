/*
 * Brings open page windows in line with the set: which spouse fields can be edited, and what the
 * fields show.
 */
#include "forms/ui/pageoperations.h"

#include "forms/model/pagefields.h"
#include "forms/ui/pagewindow.h"
#include "rules/identification.h"
#include "rules/pagemarkers.h"

using namespace Qt::StringLiterals;

void SetSpouseFieldAccess(const QList<PageWindow *> &pages)
{
    for (PageWindow *page : pages) {
        const QString name = page->objectName();
        const QStringList switchable = SpouseAccessFields(name);
        if (switchable.isEmpty())
            continue;
        const QStringList locked = LockedFieldsOfWindow(name);
        for (const QString &fieldName : switchable) {
            // Works both ways: a field no longer locked is opened again. Names the page does not
            // have are passed over.
            if (TKLVEditField *field = page->field(fieldName))
                page->setFieldOpen(*field, !locked.contains(fieldName, Qt::CaseInsensitive));
        }
        page->sheet()->update();
    }
}

void ReloadPages(const QList<PageWindow *> &pages, const QString &setFilePath)
{
    for (PageWindow *page : pages) {
        // Loading replaces the caption of each edit field, so text not yet saved to the set is
        // lost.
        TransferPageFields(u"LOAD"_s, page->objectName(), page->page(), setFilePath);
        page->sheet()->update();
    }
}

void SpreadIdentification(int source, const QList<PageWindow *> &pages, const QString &setFilePath)
{
    // The spread is given no pages; they show its result only through the reload after it.
    SpreadIdentificationInSet(source);
    ReloadPages(pages, setFilePath);
}

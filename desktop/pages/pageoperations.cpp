#include "desktop/pages/pageoperations.h"

#include "desktop/pages/pagewindow.h"
#include "engine/forms/setcontext.h"
#include "engine/pages/pagefields.h"
#include "engine/rules/pagemarkers.h"

#include <QSet>

using namespace Qt::StringLiterals;

void SetSpouseFieldAccess(SetContext &ctx, const QList<PageWindow *> &pages)
{
    for (PageWindow *page : pages) {
        const QString name = page->objectName();
        const QStringList switchable = SpouseAccessFields(name);
        if (switchable.isEmpty())
            continue;
        QSet<QString> locked;
        for (const QString &field : LockedFieldsOfWindow(ctx, name))
            locked.insert(field.toLower());
        QSet<QString> listed;
        for (const QString &field : switchable)
            listed.insert(field.toLower());
        // One pass over the page's fields: this runs after every check of every edit.
        for (TKLVEditField *field : page->page().editFields()) {
            const QString key = field->Name.toLower();
            if (listed.contains(key))
                page->setFieldOpen(*field, !locked.contains(key));
        }
        page->sheet()->update();
    }
}

void ReloadPages(SetContext &ctx, const QList<PageWindow *> &pages)
{
    for (PageWindow *page : pages) {
        TransferPageFields(u"LOAD"_s, page->objectName(), page->page(), ctx.file());
        page->sheet()->update();
    }
}

QList<FieldText> PageFieldTexts(TPageForm &page)
{
    QList<FieldText> fields;
    const QList<TKLVEditField *> edits = page.editFields();
    fields.reserve(edits.size());
    for (const TKLVEditField *field : edits)
        fields.append({field->Name.toUpper(), field->caption()});
    return fields;
}

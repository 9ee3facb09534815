#include "desktop/pages/pageoperations.h"

#include "desktop/pages/pagewindow.h"
#include "engine/forms/setcontext.h"
#include "engine/rules/pagemarkers.h"
#include "engine/storage/setfile.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The switchable boxes of a window, as the stored keys are spelt (upper-cased). They depend on
// the window's name only, and every check of every edit asks for them.
const QSet<QString> &spouseAccessKeys(const QString &windowName)
{
    thread_local QHash<QString, QSet<QString>> known;
    auto at = known.constFind(windowName);
    if (at == known.constEnd()) {
        QSet<QString> keys;
        for (const QString &field : SpouseAccessFields(windowName))
            keys.insert(field.toUpper());
        at = known.insert(windowName, keys);
    }
    return *at;
}

} // namespace

void SetSpouseFieldAccess(SetContext &ctx, const QList<PageWindow *> &pages)
{
    for (PageWindow *page : pages) {
        const QString name = page->objectName();
        const QSet<QString> &switchable = spouseAccessKeys(name);
        if (switchable.isEmpty())
            continue;
        const bool open = !SpouseAccessLocked(ctx, name);
        // One pass over the page's fields: this runs after every check of every edit.
        for (const PageWindow::StoredBox &box : page->storedBoxes()) {
            if (switchable.contains(box.key))
                page->setFieldOpen(*box.field, open);
        }
        page->sheet()->update();
    }
}

void LoadPageBoxes(PageWindow &page, SetFile &file)
{
    const QString section = page.objectName();
    // One batch: the file is read once.
    SetFileBatch batch(file);
    for (const PageWindow::StoredBox &box : page.storedBoxes())
        box.field->setCaption(file.readKey(section, box.key, box.field->ClearValue));
    batch.commit();
    page.sheet()->update();
}

void ReloadPages(SetContext &ctx, const QList<PageWindow *> &pages)
{
    for (PageWindow *page : pages)
        LoadPageBoxes(*page, ctx.file());
}

QList<FieldText> PageFieldTexts(const PageWindow &page)
{
    QList<FieldText> fields;
    fields.reserve(page.storedBoxes().size());
    for (const PageWindow::StoredBox &box : page.storedBoxes())
        fields.append({box.key, box.field->caption()});
    return fields;
}

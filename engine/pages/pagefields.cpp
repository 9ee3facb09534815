/*
 * Copies a page's edit field texts to or from one section of a set file, with both overloads
 * ending in the same batched loop.
 */
#include "engine/pages/pagefields.h"

#include "engine/pages/elements.h"
#include "engine/storage/setfile.h"

using namespace Qt::StringLiterals;

void TransferPageFields(const QString &mode, const QString &section, TPageForm &page,
                        const QString &path)
{
    SetFile file(path);
    TransferPageFields(mode, section, page, file);
}

void TransferPageFields(const QString &mode, const QString &section, TPageForm &page, SetFile &file)
{
    // The mode is compared exactly, so "save" does nothing.
    const bool save = mode == u"SAVE"_s;
    if (!save && mode != u"LOAD"_s)
        return;
    const QList<TKLVEditField *> fields = page.editFields();
    // One batch: the file is read once, and a save is on disk, whole, when the call returns.
    SetFileBatch batch(file);
    for (TKLVEditField *field : fields) {
        // A field named "Ed1" is stored under "ED1"; names differing only in case would share a
        // key.
        const QString key = field->Name.toUpper();
        if (save)
            file.writeKey(section, key, field->caption());
        else
            field->setCaption(file.readKey(section, key, field->ClearValue));
    }
    batch.commit();
}

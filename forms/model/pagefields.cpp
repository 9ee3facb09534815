#include "forms/model/pagefields.h"

#include "forms/model/elements.h"
#include "storage/setfile.h"

using namespace Qt::StringLiterals;

void TransferPageFields(const QString &mode, const QString &section, TPageForm &page,
                        const QString &path)
{
    const bool save = mode == "SAVE"_L1;
    if (!save && mode != "LOAD"_L1)
        return;
    const QList<TKLVEditField *> fields = page.editFields();
    // One batch: the file is read once, and a save is on disk, whole, when the call returns.
    SetFileBatch batch(path);
    for (TKLVEditField *field : fields) {
        const QString key = field->Name.toUpper();
        if (save)
            WriteSetKey(section, key, field->caption(), path);
        else
            field->setCaption(ReadSetKey(section, key, field->ClearValue, path));
    }
    batch.commit();
}

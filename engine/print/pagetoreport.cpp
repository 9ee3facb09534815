#include "engine/print/pagetoreport.h"

#include "engine/pages/pagedefinition.h"
#include "engine/print/klvrep.h"
#include "engine/storage/textcodec.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QString PageDefinitionText(const TPageForm &page)
{
    return PageDefinitionString(page);
}

QString CutSpans(QString text, const QString &start, const QString &end)
{
    // One pass over the text: removing a span and searching on from where it was is the same as
    // searching on from the span's end in the text as it stood, so the kept pieces are copied
    // once instead of the rest of the text moving down at every cut.
    qsizetype at = text.indexOf(start);
    if (at < 0)
        return text;
    QString kept;
    kept.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        const qsizetype stop = text.indexOf(end, at + start.size());
        if (stop < 0)
            break;
        kept.append(QStringView(text).sliced(from, at - from));
        from = stop + end.size();
        at = text.indexOf(start, from);
    }
    kept.append(QStringView(text).sliced(from));
    return kept;
}

QString ReportDefinitionText(QString text, const QString &pageName)
{
    static const QString propertyMarkers[] = {u"OnActivate"_s,
                                              u"OnDeactivate"_s,
                                              u"OnCreate"_s,
                                              u"OnShow"_s,
                                              u"OnClose"_s,
                                              u"OnClick"_s,
                                              u"OnKeyDown"_s,
                                              u"OnKeyPress"_s,
                                              u"OnExit"_s,
                                              u"ShowHint = True"_s,
                                              u"ShowHint"_s,
                                              u"Visible = True"_s,
                                              u"FormStyle = fsMDIChild"_s,
                                              u"TagPop = "_s,
                                              u"TagIndex = "_s};
    for (const QString &marker : propertyMarkers)
        text = CutSpans(text, marker, u"\n"_s);
    text = CutSpans(text, u"object Ed1: TKLVEdit"_s, u"end"_s);
    text = CutSpans(text, u"object PopupMenu1: TPopupMenu"_s, u"end"_s);
    text.replace(u"TKLVEditField"_s, u"TKLVField"_s, Qt::CaseInsensitive);
    text.replace(u"PixelsPerInch = 96"_s, u"PixelsPerInch = 96\r\nScaled = FALSE"_s,
                 Qt::CaseInsensitive);
    text.replace(pageName, pageName + u"bak"_s, Qt::CaseInsensitive);
    return text;
}

QString TemporaryReportPath(const QString &workFolder)
{
    return QDir(workFolder).filePath(u"all.r76"_s);
}

namespace {

// The report form read from the definition reader's input; readerError gets the reader's message
// when the text cannot be read. An empty result without a message means no report component.
LoadedReport readReport(const QByteArray &bytes, QString *readerError)
{
    RegisterReportClasses();
    DefinitionError error;
    std::unique_ptr<TPageForm> form = ReadPageDefinitionText(bytes, {}, &error);
    if (!form) {
        if (readerError)
            *readerError = error.message;
        return {};
    }
    TKLVReport *found = nullptr;
    for (TComponent *component : form->components()) {
        if (auto *report = dynamic_cast<TKLVReport *>(component))
            found = report;
    }
    if (!found)
        return {};
    return {std::shared_ptr<TPageForm>(std::move(form)), found};
}

// Keeps the text of a conversion that failed in the working folder, where the message about it
// points. A second program converting in the same folder is waited for, so neither overwrites
// the other's file. Shows the message the failure calls for.
void keepFailedConversion(const QByteArray &bytes, const QString &workFolder,
                          const ConversionMessages &messages, int lockWait)
{
    const QString path = TemporaryReportPath(workFolder);
    const auto damaged = [&] {
        if (messages.information)
            messages.information(
                u"Błąd: Plik jest uszkodzony %1"_s.arg(QDir::toNativeSeparators(path)),
                u"Informacja"_s);
    };
    const auto cannotWrite = [&] {
        // Not a damaged file: the working folder would not take it (read-only, full, gone).
        if (messages.information)
            messages.information(u"Błąd: Nie można zapisać pliku roboczego wydruku %1"_s.arg(
                                     QDir::toNativeSeparators(path)),
                                 u"Informacja"_s);
    };
    QLockFile lock(path + u".lock"_s);
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(lockWait)) {
        if (lock.error() != QLockFile::LockFailedError)
            cannotWrite();
        else
            damaged();
        return;
    }
    QFile::remove(path);
    // Written whole under a temporary name and renamed into place, so the file is never seen
    // half-written and a link planted under its name is replaced, not followed.
    QSaveFile out(path);
    bool written = out.open(QIODevice::WriteOnly);
    if (written)
        written = out.write(bytes) == bytes.size() && out.commit();
    if (!written) {
        out.cancelWriting();
        cannotWrite();
        return;
    }
    damaged();
}

} // namespace

LoadedReport LoadReport(const QString &path, QString *readerError)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readReport(file.readAll(), readerError);
}

PageConversion ConvertPage(const TPageForm &page)
{
    // The reader gets the text exactly as it would come back from the working file (in its
    // encoding, so a character the file cannot hold reads back as the file would give it), but
    // straight from memory: a conversion that succeeds touches no disk at all.
    PageConversion conversion;
    QByteArray bytes =
        TextCodec::toWindows1250(ReportDefinitionText(PageDefinitionText(page), page.Name));
    LoadedReport loaded = readReport(bytes, &conversion.readerError);
    if (!loaded.form) {
        conversion.text = std::move(bytes);
        return conversion;
    }
    SetFieldsTransparent(*loaded.form, true);
    // Each value goes to the first report field of its name, without regard to case.
    QHash<QString, TKLVField *> fields;
    for (TComponent *component : loaded.form->components()) {
        auto *field = dynamic_cast<TKLVField *>(component);
        if (field && !fields.contains(field->Name.toCaseFolded()))
            fields.insert(field->Name.toCaseFolded(), field);
    }
    for (TKLVEditField *field : page.editFields()) {
        if (TKLVField *target = fields.value(field->Name.toCaseFolded()))
            target->addValue(field->caption());
    }
    conversion.form = std::move(loaded.form);
    return conversion;
}

void TakeConversion(PageConversion conversion, TLista_Stron &list, const QString &workFolder,
                    const ConversionMessages &messages, int lockWait)
{
    if (!conversion.form) {
        if (!conversion.readerError.isEmpty() && messages.readerError)
            messages.readerError(conversion.readerError);
        keepFailedConversion(conversion.text, workFolder, messages, lockWait);
        return;
    }
    list.forgetCurrent();
    list.current()->report = std::move(conversion.form);
}

bool PageToReport(const TPageForm &page, TLista_Stron &list, const QString &workFolder,
                  const ConversionMessages &messages, int lockWait)
{
    TakeConversion(ConvertPage(page), list, workFolder, messages, lockWait);
    return true;
}

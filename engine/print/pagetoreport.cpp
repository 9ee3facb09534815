#include "engine/print/pagetoreport.h"

#include "engine/pages/pagedefinition.h"
#include "engine/print/klvrep.h"
#include "engine/storage/textcodec.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QString PageDefinitionText(const TPageForm &page)
{
    return PageDefinitionString(page);
}

QString CutSpans(QString text, const QString &start, const QString &end)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(start, from);
        if (at < 0)
            return text;
        const qsizetype stop = text.indexOf(end, at + start.size());
        if (stop < 0)
            return text;
        text.remove(at, stop + end.size() - at);
        from = at;
    }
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

LoadedReport LoadReport(const QString &path, QString *readerError)
{
    RegisterReportClasses();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    DefinitionError error;
    std::unique_ptr<TPageForm> form = ReadPageDefinitionText(file.readAll(), {}, &error);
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

bool PageToReport(const TPageForm &page, TLista_Stron &list, const QString &workFolder,
                  const ConversionMessages &messages, int lockWait)
{
    const QString text = ReportDefinitionText(PageDefinitionText(page), page.Name);
    const QString path = TemporaryReportPath(workFolder);
    // One name for every conversion in the folder: a second run given the same folder waits, so
    // neither reads the other's page. A run's own private folder never has to wait.
    QLockFile lock(path + u".lock"_s);
    lock.setStaleLockTime(30000);
    const auto cannotWrite = [&] {
        // Not a damaged file: the working folder would not take it (read-only, full, gone).
        if (messages.information)
            messages.information(u"Błąd: Nie można zapisać pliku roboczego wydruku %1"_s.arg(
                                     QDir::toNativeSeparators(path)),
                                 u"Informacja"_s);
        return true;
    };
    if (!lock.tryLock(lockWait)) {
        if (lock.error() != QLockFile::LockFailedError)
            return cannotWrite();
        if (messages.information)
            messages.information(
                u"Błąd: Plik jest uszkodzony %1"_s.arg(QDir::toNativeSeparators(path)),
                u"Informacja"_s);
        return true;
    }
    QFile::remove(path);
    // Written whole under a temporary name and renamed into place, so the file is never seen
    // half-written and a link planted under its name is replaced, not followed.
    QSaveFile out(path);
    bool written = out.open(QIODevice::WriteOnly);
    if (written) {
        const QByteArray bytes = TextCodec::toWindows1250(text);
        written = out.write(bytes) == bytes.size() && out.commit();
    }
    if (!written) {
        out.cancelWriting();
        return cannotWrite();
    }

    QString readerError;
    LoadedReport loaded = LoadReport(path, &readerError);
    if (!loaded.form) {
        if (!readerError.isEmpty() && messages.readerError)
            messages.readerError(readerError);
        if (messages.information)
            messages.information(
                u"Błąd: Plik jest uszkodzony %1"_s.arg(QDir::toNativeSeparators(path)),
                u"Informacja"_s);
        return true;
    }
    QFile::remove(path);
    SetFieldsTransparent(*loaded.form, true);
    for (TKLVEditField *field : page.editFields())
        AddFieldValue(*loaded.form, field->Name, field->caption());
    list.forgetCurrent();
    list.current()->report = loaded.form;
    return true;
}

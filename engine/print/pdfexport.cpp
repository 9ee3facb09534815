#include "engine/print/pdfexport.h"

#include "engine/print/klvrep.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

QList<TPageForm *> ReportsOf(const TLista_Stron &list)
{
    QList<TPageForm *> forms;
    for (int i = 0; i < list.count(); ++i) {
        if (list.at(i)->report)
            forms.append(list.at(i)->report.get());
    }
    return forms;
}

bool WriteReportsToPdf(const QList<TPageForm *> &forms, const QString &fileName,
                       const QString &title, TKLVPrinter &printer, QString *error, int dotsPerInch)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (forms.isEmpty())
        return fail(u"Brak formularzy do wydruku."_s);
    // The document appears under its name only once it is whole.
    QSaveFile target(fileName);
    if (!target.open(QIODevice::WriteOnly))
        return fail(u"%1: %2"_s.arg(fileName, target.errorString()));
    PrinterDevice *previous = printer.printerDevice();
    try {
        PdfPrinterDevice device(&target, dotsPerInch, title);
        printer.setPrinterDevice(&device);
        for (qsizetype i = 0; i < forms.size(); ++i)
            PrintReport(*forms.at(i), printer, ContinuationOf(int(i), int(forms.size())));
        printer.setPrinterDevice(previous);
    } catch (const KLVPrinterError &failure) {
        printer.setPrinterDevice(previous);
        target.cancelWriting();
        return fail(QString::fromLatin1(failure.what()));
    }
    if (!target.commit())
        return fail(u"%1: %2"_s.arg(fileName, target.errorString()));
    return true;
}

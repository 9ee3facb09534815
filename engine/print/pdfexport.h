#pragma once

// The reports of a page list laid out again, one after the other, into one PDF file.

#include "engine/print/pagetoreport.h"

#include <QList>
#include <QString>

class TKLVPrinter;

// Writes every report of list, in order, to fileName at dotsPerInch; the document is titled
// title. False with the reason when there is nothing to write or the file cannot be written.
bool WriteReportsToPdf(const QList<TPageForm *> &reports, const QString &fileName,
                       const QString &title, TKLVPrinter &printer, QString *error,
                       int dotsPerInch = 600);
// The reports of a page list, in its order.
QList<TPageForm *> ReportsOf(const TLista_Stron &list);
inline bool WriteReportsToPdf(const TLista_Stron &list, const QString &fileName,
                              const QString &title, TKLVPrinter &printer, QString *error,
                              int dotsPerInch = 600)
{
    return WriteReportsToPdf(ReportsOf(list), fileName, title, printer, error, dotsPerInch);
}

#pragma once

#include "engine/forms/amount.h"
#include "engine/storage/setkind.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The register of every set of a data folder, for whoever keeps many returns: one row per set
// file, read without ever writing a set. The figures are those of the whole-return check run on
// the file's contents in memory, so a set whose computed boxes are stale still shows what it
// would give.
struct RegisterRow
{
    qint64 number = 0; // N of N.qz5
    QString fileName;
    // Empty for a set that reads; otherwise why the file is not one (it is listed all the same).
    QString problem;
    QString name; // "KOWALSKI JAN", empty when the return names nobody yet
    QString taxNumber;
    SetKind kind = SetKind::None;
    TaxationMethod method = TaxationMethod::None; // PIT-36 and PIT-37 only
    Amount toPay;
    Amount overpaid;
    int messages = 0; // of the whole-return check
    QDateTime lastChange;
    bool hasBackup = false;
};

// One set file of saveDir ("3.qz5").
RegisterRow ReadRegisterRow(const QString &saveDir, const QString &fileName);

// Every N.qz5 of saveDir in numeric order, read on up to jobs threads (at least one).
QList<RegisterRow> ReadRegister(const QString &saveDir, int jobs);

// The texts a row shows, shared by the window and the export.
QString RegisterKindText(const RegisterRow &row); // "PIT-37"
QString RegisterMethodText(const RegisterRow &row); // "wspólnie z małżonkiem", empty when none
// "do zapłaty 1 234,00" / "nadpłata 56,00" / "0,00"
QString RegisterBalanceText(const RegisterRow &row);

// The register as CSV as a spreadsheet opens it: a header line, ";" between fields (the comma
// is the decimal separator), fields quoted where needed, CRLF line ends; in windows-1250 or in
// UTF-8 with a byte-order mark.
enum class CsvEncoding { Windows1250, Utf8WithBom };
QByteArray RegisterCsv(const QList<RegisterRow> &rows, CsvEncoding encoding);

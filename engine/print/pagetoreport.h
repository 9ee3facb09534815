#pragma once

// Turning a filled form page into a report: the page written out as definition text, edited
// into a plain report definition (no events, no editor, edit fields as report fields), read
// back and given the page's field values. The text is read back from memory; only a text that
// does not read is written to the working folder, for a look at what went wrong.

#include "engine/storage/danelist.h"

#include <QString>

#include <functional>
#include <memory>

class TPageForm;
class TKLVReport;

// The page list of a print run: one entry per converted page, holding its report form.
class TLista_Stron : public TDaneList
{
};

// How a conversion reports its failures: the definition reader's own message (an error box
// with OK), or an information box with its caption.
struct ConversionMessages
{
    std::function<void(const QString &message)> readerError;
    std::function<void(const QString &text, const QString &caption)> information;
};

// The page's definition text in its current state, lines ended by CR LF.
QString PageDefinitionText(const TPageForm &page);

// The text with every span removed that starts at start and ends with the last character of
// the first end after it, repeated from the front until start no longer occurs. A start with
// no end after it is left as it is.
QString CutSpans(QString text, const QString &start, const QString &end);

// The report definition text made from a page's definition text (the cuts and renames of a
// conversion, before the text is written out).
QString ReportDefinitionText(QString text, const QString &pageName);

// The file a failed conversion leaves in a print run's working folder.
QString TemporaryReportPath(const QString &workFolder);

struct LoadedReport
{
    std::shared_ptr<TPageForm> form;
    TKLVReport *report = nullptr; // the last report component of the form
};
// Reads a report form from a file. readerError gets the reader's message when the text cannot
// be read; an empty result without a message means no file or no report component.
LoadedReport LoadReport(const QString &path, QString *readerError);

// How long a failed conversion waits by default for another one in a shared working folder.
inline constexpr int DefaultConversionLockWait = 10000;

// Converts the page into one more entry at the end of list. A conversion that fails keeps its
// text in workFolder, waiting up to lockWait milliseconds for another program's failed
// conversion in the same folder (a wait in vain leaves the other's file as it is). A failure
// shows its message and adds nothing; the run goes on either way, so the result is always true.
bool PageToReport(const TPageForm &page, TLista_Stron &list, const QString &workFolder,
                  const ConversionMessages &messages, int lockWait = DefaultConversionLockWait);

// The same in two steps, so that the pages of a run can be converted side by side on threads and
// still be told and listed in their order: ConvertPage touches nothing but the page and what it
// makes (no file, no message, no list), and TakeConversion then does the rest on the run's own
// thread.
struct PageConversion
{
    std::shared_ptr<TPageForm> form; // the report form with the page's values; empty on failure
    QByteArray text; // the report text a failed conversion keeps
    QString readerError; // the reader's message, when it had one
};
PageConversion ConvertPage(const TPageForm &page);
// A conversion that succeeded becomes one more entry at the end of list; one that failed keeps
// its text in workFolder and shows its messages, as PageToReport does.
void TakeConversion(PageConversion conversion, TLista_Stron &list, const QString &workFolder,
                    const ConversionMessages &messages, int lockWait = DefaultConversionLockWait);

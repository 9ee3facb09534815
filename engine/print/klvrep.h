#pragma once

// The report engine: lays the bands of a report form out on pages of the printer object, on
// the system printer or into recorded page pictures. One layout serves preview, printer and PDF.

#include "engine/pages/elements.h"
#include "engine/print/klvprinter.h"

#include <QHash>
#include <QTransform>

class QPagedPaintDevice;

// Links a detail band to a group header and footer; a group runs while the data source field
// keeps its value. Named references are resolved when the report form has been read.
class TKLVDetailLink : public TComponent
{
public:
    QString className() const override { return QStringLiteral("TKLVDetailLink"); }

    TKLVBand *GroupHeader = nullptr;
    TKLVBand *GroupFooter = nullptr;
    TKLVField *DataSource = nullptr;
    TKLVBand *groupBand() const { return m_groupBand; }
    // Makes the band refer to this link.
    void setGroupBand(TKLVBand *band) { m_groupBand = band; }

    const QString &lastValue() const { return m_lastValue; }
    void resetGroup() { m_lastValue.clear(); }
    // Whether the data source's current value starts a new group; remembers that value.
    bool groupStarts();
    // Whether the data source's next value differs from the last value seen.
    bool groupEnds() const;

    bool setProperty(const QString &name, const DefinitionValue &value, QString *error) override;
    void writeProperties(QList<DefinitionProperty> &out) const override;
    void loaded() override;

private:
    QString m_headerName, m_footerName, m_bandName, m_sourceName;
    TKLVBand *m_groupBand = nullptr;
    QString m_lastValue;
};

// Registers TKLVDetailLink with the definition reader (the element classes are built in).
void RegisterReportClasses();

// The link attached to a band, or nullptr.
TKLVDetailLink *DetailLinkOf(const TPageForm &form, const TKLVBand *band);

// Design pixels (96 per inch) to device pixels, truncated.
int ScaleToDevice(int value, int dotsPerInch);
// A margin in device pixels; the printer's unprintable offset is subtracted where given.
int MarginPixels(int millimetres, int dotsPerInch, int printingOffset);

// Where a sheet goes on a printer. The printer's painter starts at the corner of its printable
// area, so the sheet is moved back by that corner and lies on the paper as the preview and the
// PDF show it. When the printable area does not hold the sheet less margin (device pixels on each
// side, the band the layouts keep free), the sheet is scaled down about its centre until it
// does: a page is made smaller, never cut. sheet is the paper in device pixels, printable the
// printable area in the paper's coordinates.
QTransform SheetPlacement(const QSizeF &sheet, const QRectF &printable, qreal margin);
// The placement on a paged device, with the layouts' margin of 5 mm.
QTransform SheetPlacementOn(const QPagedPaintDevice &device);

// Report operations on a report form (the page form holding the TKLVReport).
void ResetFields(TPageForm &form);
void SetFieldsTransparent(TPageForm &form, bool transparent);
void AddFieldValue(TPageForm &form, const QString &name, const QString &text);

// The report's settings passed on to the printer object.
void ApplyReportOrientation(const TKLVReport &report, TKLVPrinter &printer);

// Lays the report out on the printer object's current target (BuildPages).
void BuildPages(TPageForm &form, TKLVPrinter &printer);

// Where a report stands among several laid out as one continuous output (one page list, one
// print job): a report of its own, the first (it opens the output), one in the middle (it goes on
// on a new page) or the last (it goes on and closes the output). The values are the codes the
// preview's start sequence counts in.
enum class Continuation : quint8 { Single = 0, First = 1, Middle = 2, Last = 3 };

// One report, one print job on the printer object's system printer. A continuation other than
// Single lets several reports share one job (a PDF file).
void PrintReport(TPageForm &form, TKLVPrinter &printer,
                 Continuation continuation = Continuation::Single);
// Preview mode: the report's pages appended as pictures to pages; First clears pages.
void RenderReport(TPageForm &form, TPages &pages, Continuation continuation, TKLVPrinter &printer);

// The continuation of report index (0-based) among count reports.
Continuation ContinuationOf(int index, int count);

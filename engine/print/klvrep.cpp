/*
 * Lays out the bands of a form on pages and sends them to a printer or a preview list. PrintReport
 * and RenderReport set up the printer, open or continue the output, reset the fields and then
 * start a layout run. The run sorts the bands by type and stacks them downwards, sharing one
 * vertical position that decides when a page is full. A detail band repeats as long as one of its
 * elements has another record, and detail links compare field values to place group headers and
 * footers around those records.
 */
#include "engine/print/klvrep.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

#include "engine/pages/pagedefinition.h"

#include <cmath>

using namespace Qt::StringLiterals;

// ---- TKLVDetailLink ----

namespace {

// Looks one record ahead without moving the cursor. For the values A, A, B the cursor at 1 gives B
// and the cursor at 2 gives NoValue. A single value counts as repeated for all records.
QString nextValueOf(const TKLVField &field)
{
    const QStringList &values = field.values();
    const int next = field.valueCursor() + 1;
    if (next < values.size())
        return values.at(next);
    if (values.size() == 1)
        return values.first();
    return field.NoValue;
}

// Accepts only an identifier; on failure out keeps its former content and error is filled.
bool asReference(const QString &name, const DefinitionValue &value, QString *out, QString *error)
{
    if (value.kind != DefinitionValue::Kind::Identifier) {
        *error = u"Invalid property value %1 for %2"_s.arg(value.describe(), name);
        return false;
    }
    *out = value.text;
    return true;
}

} // namespace

// Compares the current text with the remembered one and then remembers the current, so a second
// call on the same record returns false. Records A, A, B give true, false, true.
bool TKLVDetailLink::groupStarts()
{
    if (!DataSource)
        return false;
    const QString current = DataSource->GetPrintText();
    const bool starts = m_lastValue != current;
    m_lastValue = current;
    return starts;
}

// Relies on groupStarts having stored this record's value, and has to run before the fields move
// on. With A, A, B it is true on the second A and on B, where NoValue follows.
bool TKLVDetailLink::groupEnds() const
{
    if (!DataSource)
        return false;
    return m_lastValue != nextValueOf(*DataSource);
}

// Keeps only the names of the referenced components; loaded() looks them up on the page later, so
// the order of the definition does not matter here.
bool TKLVDetailLink::setProperty(const QString &name, const DefinitionValue &value, QString *error)
{
    const auto is = [&name](QStringView other) {
        return name.compare(other, Qt::CaseInsensitive) == 0;
    };
    if (is(u"GroupHeader"))
        return asReference(name, value, &m_headerName, error);
    if (is(u"GroupFooter"))
        return asReference(name, value, &m_footerName, error);
    if (is(u"GroupBand"))
        return asReference(name, value, &m_bandName, error);
    if (is(u"DataSource"))
        return asReference(name, value, &m_sourceName, error);
    if (is(u"Left") || is(u"Top"))
        return true; // designer position only
    return TComponent::setProperty(name, value, error);
}

void TKLVDetailLink::writeProperties(QList<DefinitionProperty> &out) const
{
    TComponent::writeProperties(out);
    const auto put = [&out](const QString &name, const QString &reference) {
        if (!reference.isEmpty())
            out.append({name, DefinitionValue::fromIdentifier(reference), 0});
    };
    // A resolved component supplies its present name, so a renaming is followed. A reference that
    // was not resolved is written back with the name it was read with.
    put(u"GroupHeader"_s, GroupHeader ? GroupHeader->Name : m_headerName);
    put(u"GroupFooter"_s, GroupFooter ? GroupFooter->Name : m_footerName);
    put(u"GroupBand"_s, m_groupBand ? m_groupBand->Name : m_bandName);
    put(u"DataSource"_s, DataSource ? DataSource->Name : m_sourceName);
}

void TKLVDetailLink::loaded()
{
    const TPageForm *form = page();
    if (!form)
        return;
    // An empty or unknown name, or a component of the wrong class, leaves a null pointer and
    // reports no error.
    const auto find = [form](const QString &name) -> TComponent * {
        return name.isEmpty() ? nullptr : form->findComponent(name);
    };
    GroupHeader = dynamic_cast<TKLVBand *>(find(m_headerName));
    GroupFooter = dynamic_cast<TKLVBand *>(find(m_footerName));
    setGroupBand(dynamic_cast<TKLVBand *>(find(m_bandName)));
    DataSource = dynamic_cast<TKLVField *>(find(m_sourceName));
}

void RegisterReportClasses()
{
    // The check lets this function be called repeatedly.
    if (!IsComponentClassRegistered(u"TKLVDetailLink"_s))
        RegisterComponentClass(u"TKLVDetailLink"_s,
                               [] { return std::make_unique<TKLVDetailLink>(); });
}

TKLVDetailLink *DetailLinkOf(const TPageForm &form, const TKLVBand *band)
{
    TKLVDetailLink *found = nullptr;
    for (TComponent *component : form.components()) {
        auto *link = dynamic_cast<TKLVDetailLink *>(component);
        if (link && link->groupBand() == band)
            found = link; // the band refers to the link attached last
    }
    return found;
}

// ---- scaling and report operations ----

int ScaleToDevice(int value, int dotsPerInch)
{
    // Multiplied in 64 bits so that the product cannot overflow, then cut towards zero: 10 at 100
    // dpi is 10.4 and gives 10.
    return int(qint64(value) * dotsPerInch / 96);
}

// The added half makes a fraction round up: 10 mm at 600 dpi is 236.22, plus 0.5 is 236.72, which
// gives 237. An offset of 100 leaves 137. A margin of zero or less ignores the offset.
int MarginPixels(int millimetres, int dotsPerInch, int printingOffset)
{
    if (millimetres <= 0)
        return 0;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return int(std::nearbyint(dotsPerInch / 25.4 * millimetres + 0.5 - printingOffset));
}

// Maps sheet pixels to a painter whose origin is the printable corner, shrinking about the sheet's
// centre where the content would not fit. With a sheet 1000 wide, a margin of 20 and a printable
// left edge at 50, the room is 450 for a need of 480. The scale becomes 0.9375, and the content's
// left edge moves from 20 to 50, which is the painter's 0.
QTransform SheetPlacement(const QSizeF &sheet, const QRectF &printable, qreal margin)
{
    const QPointF centre(sheet.width() / 2, sheet.height() / 2);
    const QRectF content = QRectF(QPointF(0, 0), sheet).adjusted(margin, margin, -margin, -margin);
    qreal scale = 1.0;
    const auto limit = [&scale](qreal room, qreal need) {
        // The smallest ratio wins for both axes, which keeps the proportions; negative room counts
        // as none.
        if (need > 0 && room < need)
            scale = std::min(scale, std::max(room, qreal(0)) / need);
    };
    limit(centre.x() - printable.left(), centre.x() - content.left());
    limit(printable.right() - centre.x(), content.right() - centre.x());
    limit(centre.y() - printable.top(), centre.y() - content.top());
    limit(printable.bottom() - centre.y(), content.bottom() - centre.y());
    QTransform placement;
    // Each QTransform call acts before the earlier ones, so a point passes these steps from the
    // last to the first: centre to the origin, scale, back again, then the shift to the printable
    // corner.
    placement.translate(-printable.left(), -printable.top());
    placement.translate(centre.x(), centre.y());
    placement.scale(scale, scale);
    placement.translate(-centre.x(), -centre.y());
    return placement;
}

QTransform SheetPlacementOn(const QPagedPaintDevice &device)
{
    const QPageLayout layout = device.pageLayout();
    const int dpi = device.logicalDpiX();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    // The outer 5 mm of the sheet do not count as content and may fall outside the printable area.
    // A device without margins gets scale 1 and no shift.
    return SheetPlacement(QSizeF(full.size()), QRectF(paint.translated(-full.topLeft())),
                          5.0 * dpi / 25.4);
}

namespace {

template<typename Fn>
void forEachField(TPageForm &form, Fn fn)
{
    for (TComponent *component : form.components()) {
        if (auto *field = dynamic_cast<TKLVField *>(component))
            fn(*field);
    }
}

} // namespace

// A run moves the fields on through NextRecord, so both report functions call this before they
// build pages.
void ResetFields(TPageForm &form)
{
    forEachField(form, [](TKLVField &field) { field.ResetRecords(); });
}

void SetFieldsTransparent(TPageForm &form, bool transparent)
{
    forEachField(form, [transparent](TKLVField &field) { field.Transparent = transparent; });
}

// The first field with the name takes the value, ignoring case; an unknown name is passed over
// silently.
void AddFieldValue(TPageForm &form, const QString &name, const QString &text)
{
    for (TComponent *component : form.components()) {
        auto *field = dynamic_cast<TKLVField *>(component);
        if (field && field->Name.compare(name, Qt::CaseInsensitive) == 0) {
            field->addValue(text);
            return;
        }
    }
}

void ApplyReportOrientation(const TKLVReport &report, TKLVPrinter &printer)
{
    // The paper size goes first, because SetOrientation recalculates the metrics from it.
    printer.setPaperSize(report.Papersize);
    printer.SetOrientation(report.Orientation);
}

// ---- the layout ----

namespace {

// One layout of one form. build() is meant to run once per object, as sortBands appends to the
// lists. The printer's metrics must be current beforehand, since the constructor derives the
// margins from them.
class ReportRun
{
public:
    ReportRun(TPageForm &form, TKLVPrinter &printer) : m_form(form), m_printer(printer)
    {
        if (const TKLVReport *report = form.report()) {
            const int dpiX = printer.resolutionX(), dpiY = printer.resolutionY();
            // On a printer the sheet placement already puts the paper's corner at the origin,
            // so a margin counts from the paper's edge and the printable corner is not taken off
            // twice.
            const bool placed = printer.mode() == TKLVPrinter::Mode::Printer &&
                printer.printerDevice() && printer.printerDevice()->paintDevice();
            const QPoint offset = placed ? QPoint(0, 0) : printer.printingOffset();
            m_leftMargin = MarginPixels(report->leftMarginMM(), dpiX, offset.x());
            m_topMargin = MarginPixels(report->topMarginMM(), dpiY, offset.y());
            m_rightMargin = MarginPixels(report->rightMarginMM(), dpiX, 0);
        }
    }

    ~ReportRun()
    {
        // The second-band growth belongs to one run; a later run of the same report (the
        // printer after the preview) lays it out the same way again.
        for (auto it = m_designed.cbegin(); it != m_designed.cend(); ++it) {
            it.key()->Height = it.value().first;
            it.key()->SecondBandResize = it.value().second;
        }
    }

    void build()
    {
        sortBands();
        int footerHeight = 0;
        // The space for all page footers is reserved at the bottom of every page.
        for (TKLVBand *band : m_pageFooters)
            footerHeight += scaleY(band->Height);
        m_usableHeight = m_printer.PageHeight() - footerHeight;
        // A position far below the page makes the first band open the first page, page headers
        // included.
        m_y = 99999;
        m_firstPage = true;
        for (TKLVBand *band : m_titles)
            printBand(band);
        for (TKLVBand *band : m_details) {
            printTagged(m_detailHeaders, band->Tag);
            printBand(band);
            printTagged(m_detailFooters, band->Tag);
        }
        for (TKLVBand *band : m_reportFooters)
            printBand(band);
        finishPage();
    }

private:
    int scaleX(int v) const { return ScaleToDevice(v, m_printer.resolutionX()); }
    int scaleY(int v) const { return ScaleToDevice(v, m_printer.resolutionY()); }

    void sortBands()
    {
        QList<TKLVBand *> ordered;
        for (TComponent *component : m_form.components()) {
            // The exact class name is compared, so derived band classes take no part in the
            // layout.
            if (component->className() != QLatin1String("TKLVBand"))
                continue;
            auto *band = static_cast<TKLVBand *>(component);
            // Inserting before the first band with a larger Top sorts downwards and keeps the
            // component order for equal positions.
            auto at = std::find_if(ordered.begin(), ordered.end(),
                                   [band](const TKLVBand *b) { return b->Top > band->Top; });
            ordered.insert(at, band);
        }
        TKLVBandType previous = TKLVBandType::klv_Title;
        bool hasPrevious = false;
        int remembered = 0;
        for (int i = 0; i < ordered.size(); ++i) {
            TKLVBand *band = ordered.at(i);
            // Counts from 1, because a tag of 0 means that a band has no partner.
            const int position = i + 1;
            switch (band->BandType) {
            case TKLVBandType::klv_Title:
                m_titles << band;
                break;
            case TKLVBandType::klv_PageHeader:
                m_pageHeaders << band;
                break;
            case TKLVBandType::klv_PageFooter:
                m_pageFooters << band;
                break;
            case TKLVBandType::klv_ReportFooter:
                m_reportFooters << band;
                break;
            case TKLVBandType::klv_DetailHeader:
                band->Tag = position;
                remembered = position;
                m_detailHeaders << band;
                break;
            case TKLVBandType::klv_Detail:
                // A detail directly after its header takes over the header's tag, and a footer
                // directly after the detail does the same. A header at position 3 thus gives all
                // three bands tag 3.
                if (hasPrevious && previous == TKLVBandType::klv_DetailHeader)
                    band->Tag = remembered;
                else
                    remembered = position;
                m_details << band;
                break;
            case TKLVBandType::klv_DetailFooter:
                if (hasPrevious && previous == TKLVBandType::klv_Detail)
                    band->Tag = remembered;
                m_detailFooters << band;
                break;
            case TKLVBandType::klv_NewPage:
                m_details << band;
                break;
            // Group bands are in no list; they are printed only through a detail link.
            case TKLVBandType::klv_GroupHeader:
            case TKLVBandType::klv_GroupFooter:
                break;
            }
            previous = band->BandType;
            hasPrevious = true;
        }
        for (TComponent *component : m_form.components()) {
            if (auto *link = dynamic_cast<TKLVDetailLink *>(component)) {
                link->resetGroup();
                if (link->groupBand())
                    m_links.insert(link->groupBand(), link);
            }
        }
    }

    void printTagged(const QList<TKLVBand *> &list, int tag)
    {
        // Without this test a band without a tag would pull in all untagged bands of the list.
        if (tag == 0)
            return;
        for (TKLVBand *band : list) {
            if (band->Tag == tag)
                printBand(band);
        }
    }

    void finishPage()
    {
        // Places the footers at the start of their reserved space and also leaves the page full,
        // so that the next band with a height opens a new one.
        m_y = m_usableHeight;
        // A page gets its footers once: not before the first page has started, and not again
        // when a new-page band has already closed it.
        if (!m_pageOpen)
            return;
        m_pageOpen = false;
        for (TKLVBand *band : m_pageFooters)
            renderBand(band);
    }

    void startPage()
    {
        // The first page already exists: the caller has opened it, or in preview Canvas creates it
        // with the first drawing.
        if (!m_firstPage)
            m_printer.NewPage();
        m_firstPage = false;
        m_pageOpen = true;
        // Zero tells renderBand to begin at the top margin.
        m_y = 0;
        for (TKLVBand *band : m_pageHeaders)
            renderBand(band);
    }

    void printBand(TKLVBand *band)
    {
        if (!band)
            return;
        // Only closes the page. The next band opens another, so a new-page band at the end leaves
        // no blank page, and two in a row act as one.
        if (band->BandType == TKLVBandType::klv_NewPage) {
            finishPage();
            return;
        }
        const bool detail = band->BandType == TKLVBandType::klv_Detail;
        TKLVDetailLink *link = m_links.value(band);
        for (;;) {
            // An exact fit stays on the page: with 1000 usable, a band of 100 fits at 900 but not
            // at 901. The test runs once per pass, so a band taller than the page is still printed
            // on a fresh one.
            if (m_usableHeight < scaleY(band->Height) + m_y) {
                finishPage();
                startPage();
                if (detail)
                    printTagged(m_detailHeaders, band->Tag);
                if (link) {
                    // Called only to remember the current value; otherwise the check below would
                    // print the group header a second time on the new page.
                    link->groupStarts();
                    printBand(link->GroupHeader);
                }
            }
            if (link && link->groupStarts())
                printBand(link->GroupHeader);
            renderBand(band);
            // Has to come before NextRecord, because it compares this record with the one after
            // the cursor.
            if (link && link->groupEnds())
                printBand(link->GroupFooter);
            if (!detail)
                return;
            bool more = false;
            for (const auto &child : band->children()) {
                // NextRecord stands first so that every element advances; with the operands
                // swapped, the first true would leave the remaining elements behind.
                if (auto *element = dynamic_cast<TKLVControl *>(child.get()))
                    more = element->NextRecord() || more;
            }
            if (!more)
                return;
            // From the second record on the band has its changed height: 40 with a resize of 20
            // prints once at 40, then at 60. The design values are noted for the destructor to
            // restore.
            if (band->SecondBandResize != 0 && !m_designed.contains(band))
                m_designed.insert(band, {band->Height, band->SecondBandResize});
            band->Height += band->SecondBandResize;
            band->SecondBandResize = 0;
        }
    }

    void renderBand(TKLVBand *band)
    {
        // Fetched before the page number is read, since in preview this call may append the page
        // that is counted.
        QPainter &canvas = m_printer.Canvas();
        canvas.save();
        // The placement is combined with the current transform and undone by the restore at the
        // end, so it does not add up from band to band.
        if (m_printer.mode() == TKLVPrinter::Mode::Printer && m_printer.printerDevice() &&
            m_printer.printerDevice()->paintDevice())
            canvas.setWorldTransform(SheetPlacementOn(*m_printer.printerDevice()->paintDevice()),
                                     true);
        if (TPageForm *form = band->page())
            form->PrintPageNumber = m_printer.PageNumber();
        const int left = scaleX(band->Left) + m_leftMargin;
        // The right edge is the band's width less the margin, not counted from the left edge: a
        // width of 794 with margins of 38 runs from 38 to 756 when Left is 0.
        const int right = scaleX(band->Width) - m_rightMargin;
        int top = m_y, bottom = m_y + scaleY(band->Height);
        if (m_y == 0) {
            top = m_topMargin;
            bottom = m_topMargin + scaleY(band->Height);
        }
        // Edges as the layout counts them: right and bottom lie just outside the band.
        QRect bandRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        if (band->AltColor) {
            // A new entry starts as false, so the first printing stays unfilled and the second is
            // filled. The alternation continues across pages.
            bool &toggle = m_alternation[band];
            if (toggle)
                canvas.fillRect(bandRect, Colors::toQColor(band->Color));
            toggle = !toggle;
        }
        for (const auto &child : band->children()) {
            auto *element = dynamic_cast<TKLVControl *>(child.get());
            if (!element)
                continue;
            // Both edges are scaled instead of the width, so that neighbours meet. At 150 dpi an
            // element from 5 to 10 covers 7 to 14, and the next one starts at 15.
            QRect rect(QPoint(scaleX(element->Left), scaleY(element->Top)),
                       QPoint(scaleX(element->Left + element->Width) - 1,
                              scaleY(element->Top + element->Height) - 1));
            rect = element->adjustPrintRect(canvas.device(), rect);
            rect.translate(bandRect.left(), bandRect.top());
            canvas.save();
            switch (band->ClipMode) {
            // Hands the element the part of its rectangle inside the band, and skips it when
            // nothing lies inside.
            case TClipMode::cm_Clip:
                if (rect.intersects(bandRect))
                    element->Print(canvas, rect.intersected(bandRect));
                break;
            // The band grows around the element, so the bands below move down; cm_Overwrite draws
            // the same way but leaves the band's height alone.
            case TClipMode::cm_Expand:
                bandRect = bandRect.united(rect);
                element->Print(canvas, rect);
                break;
            case TClipMode::cm_Overwrite:
                element->Print(canvas, rect);
                break;
            }
            canvas.restore();
        }
        canvas.restore();
        // One pixel below the band's bottom edge (which lies just outside it).
        m_y = bandRect.bottom() + 1 + 1;
    }

    TPageForm &m_form;
    TKLVPrinter &m_printer;
    QList<TKLVBand *> m_titles, m_pageHeaders, m_detailHeaders, m_details, m_detailFooters,
        m_pageFooters, m_reportFooters;
    QHash<const TKLVBand *, TKLVDetailLink *> m_links;
    QHash<const TKLVBand *, bool> m_alternation;
    // Height and SecondBandResize as designed, for the bands changed in this run.
    QHash<TKLVBand *, std::pair<int, int>> m_designed;
    int m_leftMargin = 0, m_topMargin = 0, m_rightMargin = 0;
    int m_usableHeight = 0;
    // Top of the next band in device pixels; 0 stands for a page with nothing on it yet.
    int m_y = 0;
    bool m_firstPage = true;
    bool m_pageOpen = false;
};

bool opensOutput(Continuation continuation)
{
    return continuation == Continuation::Single || continuation == Continuation::First;
}

bool closesOutput(Continuation continuation)
{
    return continuation == Continuation::Single || continuation == Continuation::Last;
}

} // namespace

void BuildPages(TPageForm &form, TKLVPrinter &printer)
{
    // The temporary is destroyed at the end of this statement, also on an exception, which
    // restores the band heights.
    ReportRun(form, printer).build();
}

void PrintReport(TPageForm &form, TKLVPrinter &printer, Continuation continuation)
{
    // The mode comes first, because orientation and title reach the device only in printer mode.
    printer.setMode(TKLVPrinter::Mode::Printer);
    if (const TKLVReport *report = form.report()) {
        ApplyReportOrientation(*report, printer);
        if (opensOutput(continuation))
            printer.SetTitle(report->ReportTitle);
    }
    if (opensOutput(continuation))
        printer.BeginDoc();
    else
        printer.NewPage();
    // Read again because BeginDoc may have changed the device's page size.
    printer.UpdateMetrics();
    ResetFields(form);
    try {
        BuildPages(form, printer);
    } catch (...) {
        // The job is closed whatever the continuation, so no painter stays open on the device
        // after a failure.
        printer.EndDoc();
        throw;
    }
    if (closesOutput(continuation))
        printer.EndDoc();
}

void RenderReport(TPageForm &form, TPages &pages, Continuation continuation, TKLVPrinter &printer)
{
    printer.setMode(TKLVPrinter::Mode::Preview);
    if (const TKLVReport *report = form.report())
        ApplyReportOrientation(*report, printer);
    printer.UpdateMetrics();
    // Has to precede BeginDoc, which empties the list in use: a first or single form clears the
    // caller's list, the later ones append to it.
    printer.setPages(&pages);
    if (opensOutput(continuation))
        printer.BeginDoc();
    else
        printer.NewPage();
    ResetFields(form);
    try {
        BuildPages(form, printer);
    } catch (...) {
        printer.EndDoc();
        printer.setPages(nullptr);
        throw;
    }
    if (closesOutput(continuation))
        printer.EndDoc();
    // The list stays its owner's; the printer must not keep pointing into it.
    printer.setPages(nullptr);
}

// For three forms the indexes 0, 1, 2 give First, Middle, Last; for two there is no Middle.
Continuation ContinuationOf(int index, int count)
{
    if (count <= 1)
        return Continuation::Single;
    if (index == 0)
        return Continuation::First;
    return index == count - 1 ? Continuation::Last : Continuation::Middle;
}

/*
 * Tests a report engine by feeding it small page definitions built as text and checking where each
 * element lands, on which page and with which text. The definitions contain a field class that
 * draws nothing and instead appends its device rectangle, page number and text to a global list. A
 * test builds a form, attaches field values where it needs repeats, renders it into recorded pages
 * or prints it to a PDF-backed device, then compares the list with exact pixel positions. Class
 * registration must come before the first definition is parsed, and the list, pages and printer
 * are renewed before each test.
 */
#include "engine/pages/pagedefinition.h"
#include "engine/print/klvprinter.h"
#include "engine/print/klvrep.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What one element printed: where, on which page, with which text.
struct Printed
{
    QString name;
    QRect rect;
    int page;
    QString text;
};

// Global because the recorders are created by a registered factory while a definition is parsed,
// so a test has no chance to hand them a list of its own. Entries stay in printing order, which
// several tests compare directly.
QList<Printed> g_printed;
// Not owned: it points at the fixture's current printer and has to be set again whenever that
// printer is replaced. While it is null, recorded pages are -1.
TKLVPrinter *g_printer = nullptr;

// A report field that notes every printing instead of drawing.
class TTestRecorder : public TKLVField
{
public:
    // Must equal both the name the factory is registered under and the type that element() writes
    // into the definition.
    QString className() const override { return u"TTestRecorder"_s; }
    void PrintTo(QPainter &painter, const QRect &rect, const QString &text) override
    {
        // Where it lands on the device: the sheet placement of a printer moves the painter.
        g_printed.append({Name, painter.worldTransform().mapRect(rect),
                          g_printer ? g_printer->PageNumber() : -1, text});
    }
};

// A device whose unprintable margin is offset pixels on every side.
class OffsetPdfDevice final : public PrinterDevice
{
public:
    // Converts the offset from device pixels to points, the unit of the page layout: 50 pixels at
    // 600 per inch are 50 * 72 / 600 = 6 points. The minimum margins are zero, so the page layout
    // takes the margins as given.
    OffsetPdfDevice(int dotsPerInch, int offset) : m_writer(&m_buffer)
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_writer.setResolution(dotsPerInch);
        const double points = offset * 72.0 / dotsPerInch;
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                           QMarginsF(points, points, points, points),
                                           QPageLayout::Point, QMarginsF(0, 0, 0, 0)));
    }
    // The writer stays owned by this object, so the returned pointer is valid only as long as the
    // device lives.
    QPagedPaintDevice *paintDevice() override { return &m_writer; }
    void setJobTitle(const QString &title) override { m_title = title; }
    // Public so that a test can read back the title the print job was given.
    QString m_title;

private:
    // Declared before m_writer, which keeps a pointer to it: members are constructed in this order
    // and destroyed in reverse, so the buffer outlives the writer.
    QBuffer m_buffer;
    QPdfWriter m_writer;
};

// One band of a made-up report.
struct Band
{
    QString name;
    QString type;
    // In design pixels at 96 per inch, like the height and the element coordinates; the device
    // position comes from scaling, as ScaleToDevice does.
    int top = 0;
    int height = 100;
    // Each line needs its own newline at the end, because the next property, child or the closing
    // "end" is appended directly behind it.
    QString extra; // further property lines
    QString elements; // child objects
};

// Returns one child object as definition text, with coordinates relative to its band. AutoSize is
// off so that the recorded rectangle follows from the given width and height. As with a band,
// lines in extra must end in a newline.
QString element(const QString &name, int left, int top, int width, int height,
                const QString &extra = {})
{
    return u"object %1: TTestRecorder\nLeft = %2\nTop = %3\nWidth = %4\nHeight = %5\n"
           "AutoSize = False\n%6end\n"_s.arg(name)
               .arg(left)
               .arg(top)
               .arg(width)
               .arg(height)
               .arg(extra);
}

// Wraps the bands, then the text in more, then the report object in one root object and parses the
// result. The order matters to the nesting: each band closes itself with "end", and the last "end"
// closes the root. On a parse failure it logs the reason and returns null, so callers check the
// form before using it.
std::unique_ptr<TPageForm> makeReport(const QList<Band> &bands, const QString &reportExtra = {},
                                      const QString &more = {})
{
    QString text = u"object Rep: TRep\n"_s;
    for (const Band &band : bands)
        text +=
            u"object %1: TKLVBand\nTop = %2\nWidth = 793\nHeight = %3\nBandType = %4\n%5%6end\n"_s
                .arg(band.name)
                .arg(band.top)
                .arg(band.height)
                .arg(band.type, band.extra, band.elements);
    text += more;
    text += u"object KLVReport1: TKLVReport\n%1end\nend\n"_s.arg(reportExtra);
    DefinitionError error;
    auto form = ReadPageDefinitionText(text.toLatin1(), {}, &error);
    if (!form)
        qWarning("%s", qPrintable(error.toString()));
    return form;
}

// Appends the values in order to those the field already has. A detail band prints once for each
// value of its field, so three values give three printings.
void addValues(TPageForm &form, const QString &field, const QStringList &values)
{
    for (const QString &value : values)
        AddFieldValue(form, field, value);
}

// Copies the matching entries in printing order; the list is empty if the element never printed.
// Tests that then call value(0) get a default entry with page 0 in that case, which fails the page
// comparison instead of indexing past the end.
QList<Printed> printedBy(const QString &name)
{
    QList<Printed> found;
    for (const Printed &p : g_printed) {
        if (p.name == name)
            found << p;
    }
    return found;
}

} // namespace

class PrintEngineTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TKLVPrinter> m_printer;
    TPages m_pages;

    // Renders into the shared page list and returns its total count, which with continued reports
    // includes the pages of earlier runs.
    int render(TPageForm &form, Continuation continuation = Continuation::Single)
    {
        RenderReport(form, m_pages, continuation, *m_printer);
        return m_pages.count();
    }

private slots:
    // Runs once before all tests. Parsing creates objects by class name, so both the report
    // classes and the recorder have to be known by then.
    void initTestCase()
    {
        RegisterReportClasses();
        RegisterComponentClass(u"TTestRecorder"_s,
                               [] { return std::make_unique<TTestRecorder>(); });
    }

    // Runs before every test and every data row. The old printer is destroyed by the assignment,
    // so g_printer is refreshed right after it and does not keep pointing at the old one.
    void init()
    {
        g_printed.clear();
        m_pages.clear();
        m_printer = std::make_unique<TKLVPrinter>();
        g_printer = m_printer.get();
    }

    void previewMetricsFollowThePaper_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QSize>("millimetres");
        QTest::newRow("A4") << u"klv_A4"_s << u"poPortrait"_s << QSize(210, 297);
        QTest::newRow("A5") << u"klv_A5"_s << u"poPortrait"_s << QSize(148, 210);
        QTest::newRow("Legal") << u"klv_Legal"_s << u"poPortrait"_s << QSize(215, 355);
        QTest::newRow("Letter landscape") << u"klv_Letter"_s << u"poLandscape"_s << QSize(279, 215);
    }

    void previewMetricsFollowThePaper()
    {
        QFETCH(QString, paper);
        QFETCH(QString, orientation);
        QFETCH(QSize, millimetres);
        auto form = makeReport({{u"B1"_s, u"klv_Detail"_s, 0, 50, {}, {}}},
                               u"Papersize = %1\nOrientation = %2\n"_s.arg(paper, orientation));
        QVERIFY(form);
        QCOMPARE(render(*form), 1);
        const int dpi = m_printer->resolutionX();
        QVERIFY(dpi > 0);
        // The size is cut down, not rounded: at 96 per inch A4 is 210 * 96 / 25.4 = 793.7, so 793
        // pixels wide, and 1122.5, so 1122 pixels high. Rounding here would be off by one for many
        // papers.
        const QSize expected(int(millimetres.width() * dpi / 25.4),
                             int(millimetres.height() * m_printer->resolutionY() / 25.4));
        QCOMPARE(m_pages.at(0)->size(), expected);
        QCOMPARE(m_printer->PageWidth(), expected.width());
        QCOMPARE(m_printer->PageHeight(), expected.height());
    }

    void bandOfAlmostAPageFitsOnOne()
    {
        // The heights below are exact pixel counts for a page of 1122 pixels, which holds only at
        // 96 per inch.
        if (m_printer->resolutionY() != 96)
            QSKIP("the screen does not have 96 pixels per inch here");
        QCOMPARE(m_printer->PageHeight(), 1122);
        // A band advances the position by its height plus one pixel, so 1121 takes exactly the
        // 1122 pixels of the page.
        auto form =
            makeReport({{u"B1"_s, u"klv_Detail"_s, 0, 1121, {}, element(u"f"_s, 0, 0, 10, 10)}});
        QVERIFY(form);
        QCOMPARE(render(*form), 1);
        QCOMPARE(printedBy(u"f"_s).size(), 1);
        // One pixel more and the band still prints, alone, on its first page.
        g_printed.clear();
        auto taller =
            makeReport({{u"B1"_s, u"klv_Detail"_s, 0, 1123, {}, element(u"f"_s, 0, 0, 10, 10)}});
        // Still one page although m_pages already held one from the first run: a Single rendering
        // starts the page list afresh.
        QCOMPARE(render(*taller), 1);
    }

    void bandTallerThanThePageGetsAPageOfItsOwn()
    {
        // At 96 per inch the tall band needs 2000 of 1122 pixels. It leaves page 1 to the first
        // band, takes page 2 alone, and the band after it starts page 3.
        auto form = makeReport({
            {u"A"_s, u"klv_Detail"_s, 0, 100, {}, element(u"a"_s, 0, 0, 10, 10)},
            {u"Tall"_s, u"klv_Detail"_s, 100, 2000, {}, element(u"t"_s, 0, 1900, 10, 10)},
            {u"C"_s, u"klv_Detail"_s, 2100, 100, {}, element(u"c"_s, 0, 0, 10, 10)},
        });
        QVERIFY(form);
        QCOMPARE(render(*form), 3);
        QCOMPARE(printedBy(u"a"_s).value(0).page, 1);
        QCOMPARE(printedBy(u"t"_s).size(), 1);
        QCOMPARE(printedBy(u"t"_s).value(0).page, 2);
        // Never split: the element at the foot of the tall band prints below the page's end.
        QVERIFY(printedBy(u"t"_s).value(0).rect.top() > m_printer->PageHeight());
        QCOMPARE(printedBy(u"c"_s).value(0).page, 3);
    }

    void marginsAndScaling_data()
    {
        QTest::addColumn<int>("millimetres");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("expected");
        // A margin of zero stays zero; taking the offset off would give -50.
        QTest::newRow("no margin, no offset taken off") << 0 << 600 << 50 << 0;
        // 10 * 600 / 25.4 = 236.2, less the offset of 50 is 186.2; adding a half gives 186.7,
        // which rounds to 187.
        QTest::newRow("10 mm at 600 with offset 50") << 10 << 600 << 50 << 187;
        QTest::newRow("10 mm at 96") << 10 << 96 << 0 << 38;
        QTest::newRow("5 mm at 300 with offset 25") << 5 << 300 << 25 << 35;
    }

    void marginsAndScaling()
    {
        QFETCH(int, millimetres);
        QFETCH(int, dpi);
        QFETCH(int, offset);
        QFETCH(int, expected);
        QCOMPARE(MarginPixels(millimetres, dpi, offset), expected);
    }

    void halvesRoundToEven()
    {
        // 2.5 mm at 254 per inch is 25 pixels exactly; with the half added and an offset of 0.5
        // short of it the value sits on a half.
        QCOMPARE(MarginPixels(1, 254, 0), 10); // 10 + 0.5 -> 10 (even)
        QCOMPARE(MarginPixels(3, 254, 0), 30); // 30.5 -> 30
        QCOMPARE(MarginPixels(1, 127, 0), 6); // 5 + 0.5 = 5.5 -> 6
        // Design pixels are multiplied by dpi / 96, here 6.25: 793 gives 4956.25 and so 4956.
        // Negative values round to the nearest as well, -31.25 to -31.
        QCOMPARE(ScaleToDevice(793, 600), 4956);
        QCOMPARE(ScaleToDevice(1, 600), 6);
        QCOMPARE(ScaleToDevice(-5, 600), -31);
    }

    void printerMarginTakesTheUnprintableOffsetOff()
    {
        OffsetPdfDevice device(600, 50);
        // The printer only refers to the device, which is a local of this test, so the pointer is
        // taken back at the end, before the device goes out of scope.
        m_printer->setPrinterDevice(&device);
        auto form =
            makeReport({{u"B1"_s, u"klv_Detail"_s, 0, 100, {}, element(u"f"_s, 16, 8, 32, 16)}},
                       u"LeftMarginMM = 10\nTopMarginMM = 10\nReportTitle = 'Próba'\n"_s);
        QVERIFY(form);
        PrintReport(*form, *m_printer);
        QCOMPARE(m_printer->resolutionX(), 600);
        QCOMPARE(m_printer->printingOffset(), QPoint(50, 50));
        QCOMPARE(device.m_title, u"Próba"_s);
        const QList<Printed> f = printedBy(u"f"_s);
        QCOMPARE(f.size(), 1);
        // Margin plus scaled position: 10 mm less the offset is 187 pixels, and the element's 16
        // and 8 design pixels become 100 and 50 at a factor of 6.25. Its size of 32 by 16 becomes
        // 200 by 100 the same way.
        QCOMPARE(f.at(0).rect.topLeft(), QPoint(187 + 100, 187 + 50));
        QCOMPARE(f.at(0).rect.size(), QSize(200, 100));
        // PrintReport has to close the job itself; the caller makes no closing call.
        QVERIFY(!m_printer->isPrinting());
        m_printer->setPrinterDevice(nullptr);
    }

    // Without margins the sheet lies on a printer's paper where the PDF and the preview put
    // it: the printable corner the painter starts at is taken back, not added to the page.
    void printerPlacesTheSheetAsThePdfDoes_data()
    {
        QTest::addColumn<int>("offset");
        // 3.5 * 600 / 25.4 = 82.7, given as 83 pixels; 1 mm is 23.6, given as 24.
        QTest::newRow("3.5 mm unprintable at 600") << 83;
        QTest::newRow("1 mm unprintable at 600") << 24;
    }

    void printerPlacesTheSheetAsThePdfDoes()
    {
        QFETCH(int, offset);
        OffsetPdfDevice device(600, offset);
        m_printer->setPrinterDevice(&device);
        auto form =
            makeReport({{u"B1"_s, u"klv_Detail"_s, 0, 100, {}, element(u"f"_s, 16, 8, 32, 16)}});
        QVERIFY(form);
        PrintReport(*form, *m_printer);
        const QList<Printed> f = printedBy(u"f"_s);
        QCOMPARE(f.size(), 1);
        // In the printable area's coordinates; on the paper that is 100, 50 as in the PDF.
        QVERIFY(std::abs(m_printer->printingOffset().x() - offset) <= 1);
        // With an offset of 83 the element is recorded at 17, -33, since the painter's origin is
        // the printable corner. Adding the reported offset gives its place on the paper, 100, 50.
        // The reported value is used because the trip through points may shift it by a pixel.
        QCOMPARE(f.at(0).rect.topLeft() + m_printer->printingOffset(), QPoint(100, 50));
        QCOMPARE(f.at(0).rect.size(), QSize(200, 100));
        m_printer->setPrinterDevice(nullptr);
    }

    // A printer whose unprintable edge reaches into the layouts' 5 mm margin gets the sheet
    // scaled down about its centre until the content lies inside the printable area.
    void sheetShrinksIntoANarrowPrintableArea()
    {
        // All rectangles here are in device pixels with the origin at the paper's corner, while
        // the transform under test maps the sheet into coordinates that start at the printable
        // area's corner.
        const QSizeF sheet(4961, 7016); // A4 at 600
        const qreal margin = 5.0 * 600 / 25.4;
        const QRectF content =
            QRectF(QPointF(0, 0), sheet).adjusted(margin, margin, -margin, -margin);
        // 3.5 mm all round: the content already lies inside, nothing but the shift.
        const QRectF wide(83, 83, sheet.width() - 166, sheet.height() - 166);
        const QTransform shift = SheetPlacement(sheet, wide, margin);
        QCOMPARE(shift.m11(), 1.0);
        QCOMPARE(shift.map(QPointF(0, 0)), QPointF(-83, -83));
        // 8 mm at the top, 6 mm at the bottom: scaled, the content whole inside, centred.
        const QRectF narrow(83, 189, sheet.width() - 166, sheet.height() - 189 - 142);
        // The content runs from 118 to 6898 vertically, but only 189 to 6874 can be printed. About
        // the centre at 3508 the top is the tighter side: (3508 - 189) / (3508 - 118) gives a
        // scale of about 0.979, while the bottom would allow 0.993.
        const QTransform t = SheetPlacement(sheet, narrow, margin);
        QVERIFY(t.m11() < 1.0);
        QCOMPARE(t.m11(), t.m22());
        // Moved back by the printable corner so that it can be compared with narrow, which is in
        // paper coordinates.
        const QRectF placed = t.mapRect(content).translated(narrow.topLeft());
        QVERIFY2(narrow.adjusted(-0.5, -0.5, 0.5, 0.5).contains(placed),
                 qPrintable(u"%1,%2 %3x%4"_s.arg(placed.x())
                                .arg(placed.y())
                                .arg(placed.width())
                                .arg(placed.height())));
        // Not smaller than it must be: the content touches the printable area's top.
        QVERIFY(std::abs(placed.top() - narrow.top()) < 1.0);
    }

    void marginsOutOfRangeAreIgnored_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("expected");
        QTest::newRow("297 ignored") << 297 << 7;
        QTest::newRow("296 accepted") << 296 << 296;
        QTest::newRow("negative ignored") << -1 << 7;
    }

    void marginsOutOfRangeAreIgnored()
    {
        QFETCH(int, top);
        QFETCH(int, expected);
        TKLVReport report;
        // Sets a known valid value first, so that a refused one shows up as 7 still being there.
        // The accepted range ends at 296; 297 and -1 leave the margin unchanged.
        report.setTopMarginMM(7);
        report.setTopMarginMM(top);
        QCOMPARE(report.topMarginMM(), expected);
    }

    void repeatedDetailWithOneFooterPerPage()
    {
        auto form = makeReport({
            {u"H"_s, u"klv_PageHeader"_s, 0, 20, {}, element(u"head"_s, 0, 0, 10, 10)},
            {u"D"_s, u"klv_Detail"_s, 20, 40, {}, element(u"value"_s, 0, 0, 100, 20)},
            {u"F"_s, u"klv_PageFooter"_s, 60, 30, {}, element(u"foot"_s, 0, 0, 10, 10)},
        });
        QVERIFY(form);
        // The field is called "value" in the definition; the differing case shows that values find
        // their field regardless of case.
        addValues(*form, u"VALUE"_s, {u"1"_s, u"2"_s, u"3"_s});
        QCOMPARE(render(*form), 1);
        QCOMPARE(printedBy(u"value"_s).size(), 3);
        QCOMPARE(printedBy(u"value"_s).at(2).text, u"3"_s);
        QCOMPARE(printedBy(u"foot"_s).size(), 1);
        QCOMPARE(printedBy(u"head"_s).size(), 1);
        // The footer sits at the foot of the usable height, the header at the top.
        const int usable = m_printer->PageHeight() - ScaleToDevice(30, m_printer->resolutionY());
        QCOMPARE(printedBy(u"foot"_s).at(0).rect.top(), usable);
        QCOMPARE(printedBy(u"head"_s).at(0).rect.top(), 0);
    }

    void repeatsBreakPagesAndEveryPageHasItsFooter()
    {
        // Four repeats of a band a third of a page high: three on the first page, one on the next.
        const int third = m_printer->PageHeight() * 96 / m_printer->resolutionY() / 3 - 20;
        auto form = makeReport({
            {u"D"_s, u"klv_Detail"_s, 0, third, {}, element(u"value"_s, 0, 0, 100, 20)},
            {u"F"_s, u"klv_PageFooter"_s, third, 10, {}, element(u"foot"_s, 0, 0, 10, 10)},
        });
        addValues(*form, u"value"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        QCOMPARE(render(*form), 2);
        const QList<Printed> values = printedBy(u"value"_s);
        QCOMPARE(values.size(), 4);
        QCOMPARE(values.at(2).page, 1);
        QCOMPARE(values.at(3).page, 2);
        QCOMPARE(values.at(3).rect.top(), 0);
        const QList<Printed> feet = printedBy(u"foot"_s);
        QCOMPARE(feet.size(), 2);
        QCOMPARE(feet.at(0).page, 1);
        QCOMPARE(feet.at(1).page, 2);
    }

    void continuationsMakeOneContinuousList()
    {
        // Two leftover pages from an earlier rendering. The First run has to discard them,
        // otherwise five pages would be counted below instead of three.
        m_pages.append(std::make_unique<TDrawMetaFile>(10, 10));
        m_pages.append(std::make_unique<TDrawMetaFile>(10, 10));
        std::vector<std::unique_ptr<TPageForm>> forms;
        for (int i = 0; i < 3; ++i)
            forms.push_back(makeReport(
                {{u"D"_s, u"klv_Detail"_s, 0, 1000, {}, element(u"f%1"_s.arg(i), 0, 0, 10, 10)}}));
        const Continuation order[] = {Continuation::First, Continuation::Middle,
                                      Continuation::Last};
        for (int i = 0; i < 3; ++i)
            RenderReport(*forms[size_t(i)], m_pages, order[i], *m_printer);
        QCOMPARE(m_pages.count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(printedBy(u"f%1"_s.arg(i)).value(0).page, i + 1);
            QVERIFY(m_pages.at(i)->isFinished());
            // The recorder paints nothing, so the picture's bounds cannot come from the element;
            // they have to span the whole page.
            QCOMPARE(m_pages.at(i)->picture().boundingRect().size(), m_pages.at(i)->size());
        }
        // The arguments are a zero-based index and the number of reports. A lone report is Single,
        // not First, and the last index wins over Middle.
        QCOMPARE(ContinuationOf(0, 1), Continuation::Single);
        QCOMPARE(ContinuationOf(0, 2), Continuation::First);
        QCOMPARE(ContinuationOf(1, 2), Continuation::Last);
        QCOMPARE(ContinuationOf(1, 5), Continuation::Middle);
        QCOMPARE(ContinuationOf(299, 300), Continuation::Last);
    }

    void everyBandTypeInItsPlace()
    {
        // Title, page header, detail header / detail / detail footer linked by position, a new
        // page band among the details, report footer, and page footer.
        auto form = makeReport({
            {u"T"_s, u"klv_Title"_s, 0, 30, {}, element(u"title"_s, 0, 0, 10, 10)},
            {u"PH"_s, u"klv_PageHeader"_s, 30, 30, {}, element(u"pagehead"_s, 0, 0, 10, 10)},
            {u"DH"_s, u"klv_DetailHeader"_s, 60, 30, {}, element(u"dethead"_s, 0, 0, 10, 10)},
            {u"D"_s, u"klv_Detail"_s, 90, 30, {}, element(u"detail"_s, 0, 0, 10, 10)},
            {u"DF"_s, u"klv_DetailFooter"_s, 120, 30, {}, element(u"detfoot"_s, 0, 0, 10, 10)},
            {u"NP"_s, u"klv_NewPage"_s, 150, 30, {}, element(u"never"_s, 0, 0, 10, 10)},
            {u"D2"_s, u"klv_Detail"_s, 180, 30, {}, element(u"second"_s, 0, 0, 10, 10)},
            {u"RF"_s, u"klv_ReportFooter"_s, 210, 30, {}, element(u"repfoot"_s, 0, 0, 10, 10)},
            {u"PF"_s, u"klv_PageFooter"_s, 240, 30, {}, element(u"pagefoot"_s, 0, 0, 10, 10)},
            {u"GH"_s, u"klv_GroupHeader"_s, 270, 30, {}, element(u"orphan"_s, 0, 0, 10, 10)},
        });
        QVERIFY(form);
        // The new-page band closes page 1 with its footer and opens page 2 with the header,
        // without printing its own element. The title appears once, the page header comes before
        // it despite lying lower in the design, and the group header that no link refers to does
        // not print.
        QCOMPARE(render(*form), 2);
        QStringList order;
        for (const Printed &p : g_printed)
            order << u"%1@%2"_s.arg(p.name).arg(p.page);
        QCOMPARE(order,
                 QStringList({u"pagehead@1"_s, u"title@1"_s, u"dethead@1"_s, u"detail@1"_s,
                              u"detfoot@1"_s, u"pagefoot@1"_s, u"pagehead@2"_s, u"second@2"_s,
                              u"repfoot@2"_s, u"pagefoot@2"_s}));
        // Linking by position: header at position 3 tags itself and its detail and footer.
        QCOMPARE(form->findComponent(u"DH"_s)->Tag, 3);
        QCOMPARE(form->findComponent(u"D"_s)->Tag, 3);
        QCOMPARE(form->findComponent(u"DF"_s)->Tag, 3);
    }

    void detailHeaderRepeatsAfterAPageBreak()
    {
        // At 96 per inch half is 561, so the detail is 531 high. The header and two details take
        // 21 + 2 * 532 = 1085 of 1122 pixels; the third detail breaks to page 2, where the header
        // has to come first again.
        const int half = m_printer->PageHeight() * 96 / m_printer->resolutionY() / 2;
        auto form = makeReport({
            {u"DH"_s, u"klv_DetailHeader"_s, 0, 20, {}, element(u"dethead"_s, 0, 0, 10, 10)},
            {u"D"_s, u"klv_Detail"_s, 20, half - 30, {}, element(u"v"_s, 0, 0, 10, 10)},
        });
        addValues(*form, u"v"_s, {u"1"_s, u"2"_s, u"3"_s});
        QCOMPARE(render(*form), 2);
        const QList<Printed> heads = printedBy(u"dethead"_s);
        QCOMPARE(heads.size(), 2);
        QCOMPARE(heads.at(1).page, 2);
        QCOMPARE(printedBy(u"v"_s).at(2).page, 2);
    }

    void groupsThroughADetailLink()
    {
        // The link ties the group bands to the detail by name, so their position below the detail
        // does not matter. A change in the value of the DataSource field, here key, ends one group
        // and starts the next.
        const QString link = u"object Link1: TKLVDetailLink\nGroupHeader = GH\nGroupFooter = GF\n"
                             "GroupBand = D\nDataSource = key\nend\n"_s;
        auto form = makeReport(
            {
                {u"D"_s,
                 u"klv_Detail"_s,
                 0,
                 20,
                 {},
                 element(u"key"_s, 0, 0, 10, 10) + element(u"v"_s, 20, 0, 10, 10)},
                {u"GH"_s, u"klv_GroupHeader"_s, 100, 20, {}, element(u"gh"_s, 0, 0, 10, 10)},
                {u"GF"_s, u"klv_GroupFooter"_s, 200, 20, {}, element(u"gf"_s, 0, 0, 10, 10)},
            },
            {}, link);
        QVERIFY(form);
        auto *detailLink = dynamic_cast<TKLVDetailLink *>(form->findComponent(u"Link1"_s));
        QVERIFY(detailLink);
        // The lookup runs from the detail band to the link that names it as GroupBand.
        QCOMPARE(DetailLinkOf(*form, static_cast<TKLVBand *>(form->findComponent(u"D"_s))),
                 detailLink);
        addValues(*form, u"key"_s, {u"A"_s, u"A"_s, u"B"_s});
        addValues(*form, u"v"_s, {u"1"_s, u"2"_s, u"3"_s});
        QCOMPARE(render(*form), 1);
        QStringList order;
        for (const Printed &p : g_printed)
            order << p.name + u'=' + p.text;
        // The first page's break updates the group value and prints the header once; the
        // group A ends before B, whose header follows.
        QCOMPARE(order,
                 QStringList({u"gh="_s, u"key=A"_s, u"v=1"_s, u"key=A"_s, u"v=2"_s, u"gf="_s,
                              u"gh="_s, u"key=B"_s, u"v=3"_s, u"gf="_s}));
    }

    void secondBandResizeGrowsTheRepeatsOnce()
    {
        auto form = makeReport({{u"D"_s, u"klv_Detail"_s, 0, 20, u"SecondBandResize = 10\n"_s,
                                 element(u"v"_s, 0, 0, 10, 10)}});
        addValues(*form, u"v"_s, {u"1"_s, u"2"_s, u"3"_s});
        render(*form);
        const QList<Printed> v = printedBy(u"v"_s);
        QCOMPARE(v.size(), 3);
        const int dpi = m_printer->resolutionY();
        // The second printing is 20 + 10 = 30 design pixels high. The sum is scaled as a whole,
        // then one pixel is added, giving distances of 21 and 31 at 96 per inch.
        const int first = ScaleToDevice(20, dpi) + 1, later = ScaleToDevice(30, dpi) + 1;
        QCOMPARE(v.at(1).rect.top() - v.at(0).rect.top(), first);
        QCOMPARE(v.at(2).rect.top() - v.at(1).rect.top(), later);
        // The growth belongs to the run: the band is as designed again afterwards.
        auto *band = static_cast<TKLVBand *>(form->findComponent(u"D"_s));
        QCOMPARE(band->Height, 20);
        QCOMPARE(band->SecondBandResize, 10);
    }

    void clipModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("prints");
        QTest::addColumn<int>("height"); // of the partly outside element's rectangle
        QTest::addColumn<int>("next"); // design pixels from the first band to the second
        // The first element starts at 10 in a band of 20, so only 10 of its 30 pixels remain; the
        // one starting at 25 is dropped.
        QTest::newRow("clip") << u"cm_Clip"_s << 1 << 10 << 20;
        // The band grows to the lowest element edge, 10 + 30 = 40, so both elements print whole
        // and the next band moves down.
        QTest::newRow("expand") << u"cm_Expand"_s << 2 << 30 << 40;
        // Both elements print whole, but the band keeps its height of 20 and the next band may be
        // printed over.
        QTest::newRow("overwrite") << u"cm_Overwrite"_s << 2 << 30 << 20;
    }

    void clipModes()
    {
        QFETCH(QString, mode);
        QFETCH(int, prints);
        QFETCH(int, height);
        QFETCH(int, next);
        if (m_printer->resolutionY() != 96)
            QSKIP("the screen does not have 96 pixels per inch here");
        // In a band 20 high: one element reaching 20 pixels below it, one wholly outside.
        auto form = makeReport({
            {u"D"_s, u"klv_Detail"_s, 0, 20, u"ClipMode = %1\n"_s.arg(mode),
             element(u"part"_s, 0, 10, 10, 30) + element(u"out"_s, 0, 25, 10, 10)},
            {u"D2"_s, u"klv_Detail"_s, 20, 20, {}, element(u"after"_s, 0, 0, 10, 10)},
        });
        render(*form);
        QCOMPARE(printedBy(u"part"_s).size(), 1);
        QCOMPARE(printedBy(u"part"_s).at(0).rect.height(), height);
        // The first element was just shown to have printed once, so it adds the 1 to the count.
        QCOMPARE(printedBy(u"out"_s).size() + 1, prints);
        QCOMPARE(printedBy(u"after"_s).at(0).rect.top(), next + 1);
    }

    void alternateFillsEverySecondPrinting()
    {
        // The value 255 comes out as pure red, so the red part is in the lowest byte of the
        // number.
        auto form =
            makeReport({{u"D"_s, u"klv_Detail"_s, 0, 20, u"AltColor = True\nColor = 255\n"_s,
                         element(u"v"_s, 0, 0, 10, 10)}});
        addValues(*form, u"v"_s, {u"1"_s, u"2"_s, u"3"_s});
        render(*form);
        QImage image(m_pages.at(0)->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is read.
            QPainter painter(&image);
            m_pages.at(0)->play(painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
        }
        const int dpi = m_printer->resolutionY();
        const int step = ScaleToDevice(20, dpi) + 1;
        // Samples at design column 400, inside the 793 wide band but well clear of the 10 pixel
        // element, so that only the band's fill is seen.
        const int x = ScaleToDevice(400, m_printer->resolutionX());
        QCOMPARE(image.pixelColor(x, 5), QColor(Qt::white));
        QCOMPARE(image.pixelColor(x, step + 5), QColor(Qt::red));
        QCOMPARE(image.pixelColor(x, 2 * step + 5), QColor(Qt::white));
    }

    void canvasWithoutASurfaceIsAnError()
    {
        // Printer mode with no device set leaves nothing to paint on. Both the direct request for
        // a canvas and a whole print run have to report this with the same exception type.
        m_printer->setMode(TKLVPrinter::Mode::Printer);
        try {
            m_printer->Canvas();
            QFAIL("no canvas expected");
        } catch (const KLVPrinterError &error) {
            QCOMPARE(QString::fromLatin1(error.what()),
                     u"KLVPrinter could not assign the Canvas"_s);
        }
        auto form = makeReport({{u"D"_s, u"klv_Detail"_s, 0, 20, {}, {}}});
        QVERIFY_THROWS_EXCEPTION(KLVPrinterError, PrintReport(*form, *m_printer));
    }

    void penWidthsKeepTheirSizeOnPaper()
    {
        // A one-pixel rule of the screen is six device pixels thick at 600 per inch.
        TKLVShape shape;
        QImage image(200, 100, QImage::Format_RGB32);
        // Images store their resolution per metre, so 600 per inch becomes 23622. The shape reads
        // the scale from the painter's device, and 600 / 96 = 6.25 gives a pen of 6 pixels.
        image.setDotsPerMeterX(qRound(600 / 0.0254));
        image.setDotsPerMeterY(qRound(600 / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            shape.PrintTo(painter, QRect(10, 20, 150, 40), {});
        }
        int dark = 0;
        // Counts black pixels down column 80, which lies between the left and right edges. The
        // figure covers rows 20 to 59, so the edges are rows 20 to 25 and 54 to 59.
        for (int y = 0; y < 100; ++y)
            dark += image.pixelColor(80, y) == QColor(Qt::black);
        QCOMPARE(dark, 12); // top and bottom edge, six pixels each, inside the figure
        QCOMPARE(image.pixelColor(80, 19), QColor(Qt::white));
        QCOMPARE(image.pixelColor(80, 20), QColor(Qt::black));
        QCOMPARE(image.pixelColor(80, 25), QColor(Qt::black));
        QCOMPARE(image.pixelColor(80, 26), QColor(Qt::white));
        QCOMPARE(image.pixelColor(80, 59), QColor(Qt::black));
        QCOMPARE(image.pixelColor(80, 60), QColor(Qt::white));
    }

    void recordedPagesAreVectorText()
    {
        // The preview picture keeps text as text: played into a PDF it is findable.
        auto form = makeReport(
            {{u"D"_s,
              u"klv_Detail"_s,
              0,
              50,
              {},
              u"object L: TKLVLabel\nLeft = 10\nTop = 10\nCaption = 'Zażółć 123'\nend\n"_s}});
        render(*form);
        QCOMPARE(m_pages.count(), 1);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // Painter and writer live in an inner scope because the PDF is completed only when
            // painting ends; the buffer is examined after that.
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            QPainter painter(&writer);
            m_pages.at(0)->play(painter, QRectF(0, 0, writer.width(), writer.height()));
        }
        QVERIFY(buffer.data().startsWith("%PDF"));
        QVERIFY(buffer.data().contains("/Font"));
    }
};

QTEST_MAIN(PrintEngineTest)
#include "tst_print_engine.moc"

// Every committed page definition paints on the screen and on the print canvas at 100, 150, 300
// and 600 dots per inch without a single warning and puts ink on the band, and goes through the
// report engine into a PDF at 100, 300 and 600 dots per inch as quietly; its auto-sized labels
// grow on the print canvas by no more than the room the layout kit leaves them, and their stored
// sizes are the ones the painter measures.

#include "engine/forms/catalogue.h"
#include "engine/pages/pagedefinition.h"
#include "engine/pages/painting.h"
#include "engine/print/klvprinter.h"
#include "engine/print/pagetoreport.h"
#include "engine/print/pdfexport.h"
#include "tools/pagerender.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QStringList g_messages;

void collectMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_messages << message;
}

// Room the layout kit keeps for a caption beyond its measured width on the screen: 8 %, and at
// least 4 pixels for the short ones, whose glyphs round up on the canvas.
int roomFor(int width)
{
    return width + std::max(int(std::ceil(width * 0.08)), 4);
}

int inkPixels(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2)
            ink += qGray(line[x]) < 128 ? 1 : 0;
    }
    return ink;
}

} // namespace

class TestPageRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rendersWithoutWarnings_data();
    void rendersWithoutWarnings();
    void printedCaptionsKeepTheirRoom_data();
    void printedCaptionsKeepTheirRoom();
    void printsThroughTheReportEngine_data();
    void printsThroughTheReportEngine();
    void autoSizesAreTheMeasuredOnes_data();
    void autoSizesAreTheMeasuredOnes();
    void valuesAreShownWholeOrMarked_data();
    void valuesAreShownWholeOrMarked();

private:
    void definitionRows();
};

void TestPageRender::initTestCase()
{
    qputenv("FISKALO_DEFINITIONS", FISKALO_SOURCE_DIR "/data/definitions");
    const QDir dir(QStringLiteral(FISKALO_SOURCE_DIR "/data/definitions"));
    QVERIFY(!dir.entryList({u"*.txt"_s}).isEmpty());
}

void TestPageRender::definitionRows()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("dpi");
    for (const PageInfo &info : Pages()) {
        if (!QFileInfo::exists(DefinitionPath(info.nameText())))
            continue;
        for (int dpi : {0, 100, 150, 300, 600})
            QTest::addRow("%s %s", qPrintable(info.nameText()),
                          dpi ? qPrintable(u"print %1 dpi"_s.arg(dpi)) : "screen")
                << info.nameText() << dpi;
    }
}

void TestPageRender::rendersWithoutWarnings_data()
{
    definitionRows();
}

void TestPageRender::rendersWithoutWarnings()
{
    QFETCH(QString, page);
    QFETCH(int, dpi);
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
    QString error;
    std::unique_ptr<TPageForm> form = LoadPageDefinitionFile(page, &error);
    QImage image;
    if (form)
        image = dpi ? RenderPagePrinted(*form->band(), dpi) : RenderPageOnScreen(*form->band());
    qInstallMessageHandler(previous);
    QVERIFY2(form, qPrintable(error));
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u"; "_s)));
    const int scale = dpi ? dpi : 96;
    QCOMPARE(image.width(), int(qint64(form->band()->Width) * scale / 96));
    // A page of frames, captions and values: a blank picture means nothing was drawn.
    QVERIFY(inkPixels(image) > image.width() * image.height() / 400);
}

void TestPageRender::printedCaptionsKeepTheirRoom_data()
{
    definitionRows();
}

void TestPageRender::printedCaptionsKeepTheirRoom()
{
    QFETCH(QString, page);
    QFETCH(int, dpi);
    if (dpi == 0)
        return;
    QString error;
    std::unique_ptr<TPageForm> form = LoadPageDefinitionFile(page, &error);
    QVERIFY2(form, qPrintable(error));
    QImage canvas(8, 8, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    canvas.setDotsPerMeterX(dotsPerMeter);
    canvas.setDotsPerMeterY(dotsPerMeter);
    QStringList overruns;
    for (TComponent *component : form->components()) {
        const auto *label = dynamic_cast<const TKLVLabel *>(component);
        if (!label || !label->autoSize() || label->escapement() != 0 || label->caption().isEmpty())
            continue;
        const QFont font = DeviceFont(label->effectiveFont(), dpi);
        const QSize printed = MeasureText(font, label->caption(), label->WordWrap, 1 << 20);
        const double designWidth = printed.width() * 96.0 / dpi;
        if (designWidth > roomFor(label->Width))
            overruns << u"%1 '%2' (%3 -> %4)"_s.arg(label->Name, label->caption())
                            .arg(label->Width)
                            .arg(designWidth, 0, 'f', 1);
    }
    QVERIFY2(overruns.isEmpty(), qPrintable(overruns.join(u"; "_s)));
}

void TestPageRender::printsThroughTheReportEngine_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("dpi");
    for (const PageInfo &info : Pages())
        for (int dpi : {100, 300, 600})
            QTest::addRow("%s %d dpi", qPrintable(info.nameText()), dpi) << info.nameText() << dpi;
}

// The whole print road of a page: converted into a report and printed to a PDF file.
void TestPageRender::printsThroughTheReportEngine()
{
    QFETCH(QString, page);
    QFETCH(int, dpi);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    std::unique_ptr<TPageForm> form = LoadPageDefinitionFile(page, &error);
    QVERIFY2(form, qPrintable(error));
    for (TKLVEditField *field : form->editFields())
        field->setCaption(field->ClearValue);
    QStringList shown;
    const ConversionMessages messages{[&shown](const QString &m) { shown << m; },
                                      [&shown](const QString &t, const QString &) {
                                          shown << t;
                                      }};
    TLista_Stron list;
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
    PageToReport(*form, list, dir.path() + u'/', messages);
    TKLVPrinter printer;
    const QString pdf = dir.filePath(page + u".pdf"_s);
    const bool written = WriteReportsToPdf(list, pdf, page, printer, &error, dpi);
    qInstallMessageHandler(previous);
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u"; "_s)));
    QCOMPARE(list.count(), 1);
    QVERIFY2(written, qPrintable(error));
    QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join(u"; "_s)));
    QCOMPARE(printer.resolutionX(), dpi);
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

void TestPageRender::autoSizesAreTheMeasuredOnes_data()
{
    QTest::addColumn<QString>("page");
    for (const PageInfo &info : Pages())
        QTest::newRow(qPrintable(info.nameText())) << info.nameText();
}

// The generator writes the size the painter measures for every auto-sized label; an estimate
// left in a definition would put the label a pixel or two off its place.
void TestPageRender::autoSizesAreTheMeasuredOnes()
{
    QFETCH(QString, page);
    QString error;
    std::unique_ptr<TPageForm> form = LoadPageDefinitionFile(page, &error);
    QVERIFY2(form, qPrintable(error));
    QStringList differing;
    int checked = 0;
    for (TComponent *component : form->components()) {
        const auto *label = dynamic_cast<const TKLVLabel *>(component);
        if (!label || !label->autoSize() || label->escapement() != 0)
            continue;
        ++checked;
        const QSize measured = MeasureText(ScreenFont(label->effectiveFont()), label->caption(),
                                           label->WordWrap, label->Width);
        if (measured != QSize(label->Width, label->Height))
            differing << u"%1 '%2' %3x%4, measured %5x%6"_s.arg(label->Name, label->caption())
                             .arg(label->Width)
                             .arg(label->Height)
                             .arg(measured.width())
                             .arg(measured.height());
    }
    QVERIFY(checked > 0 || page == u"PIT2Kb"_s);
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u"; "_s)));
}

// The largest values the boxes must hold: 13 integer digits in a box of a value column, 10 in
// the narrow boxes of the tables; a name of 60 characters with letters that reach below the line.
const QString &wideAmount()
{
    static const QString text = u"8888888888888,88"_s;
    return text;
}

const QString &narrowAmount()
{
    static const QString text = u"8888888888,88"_s;
    return text;
}

const QString &longName()
{
    static const QString text = u"GĄSIOROWSKA-ŁĘCKA PRZYBYSZEWSKA ŻÓŁKIEWSKA WĘGRZYN-JAŚKIEWICZ"_s;
    return text;
}

void TestPageRender::valuesAreShownWholeOrMarked_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("dpi");
    for (const PageInfo &info : Pages()) {
        if (!QFileInfo::exists(DefinitionPath(info.nameText())))
            continue;
        for (int dpi : {0, 300, 600})
            QTest::addRow("%s %s", qPrintable(info.nameText()),
                          dpi ? qPrintable(u"print %1 dpi"_s.arg(dpi)) : "screen")
                << info.nameText() << dpi;
    }
}

namespace {

// Where a field's drawing put ink, and whether the overflow mark is among it.
struct Ink
{
    QRect box; // the field's rectangle in the picture
    QRect ink; // bounding box of the dark pixels
    bool marked = false;
};

Ink paintField(TKLVEditField &field, const QString &text, int dpi)
{
    const int scale = dpi ? dpi : 96;
    const auto px = [scale](int v) {
        return int(qint64(v) * scale / 96);
    };
    // Room on every side for a value drawn across the box's edge.
    const int room = px(field.Width);
    const QRect box(room, room, px(field.Left + field.Width) - px(field.Left),
                    px(field.Top + field.Height) - px(field.Top));
    QImage image(box.width() + 2 * room, box.height() + 2 * room, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (dpi) {
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
    }
    {
        QPainter painter(&image);
        if (dpi) {
            field.ClearValues();
            field.addValue(text);
            field.Print(painter, box);
        } else {
            field.setCaption(text);
            painter.translate(room - field.Left, room - field.Top);
            field.paint(painter);
        }
    }
    Ink result;
    result.box = box;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            if (qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80) {
                result.marked = true;
                continue;
            }
            if (qGray(c) < 128)
                result.ink |= QRect(x, y, 1, 1);
        }
    }
    return result;
}

} // namespace

void TestPageRender::valuesAreShownWholeOrMarked()
{
    QFETCH(QString, page);
    QFETCH(int, dpi);
    QString error;
    std::unique_ptr<TPageForm> form = LoadPageDefinitionFile(page, &error);
    QVERIFY2(form, qPrintable(error));
    QStringList faults;
    for (const auto &child : form->band()->children()) {
        auto *field = dynamic_cast<TKLVEditField *>(child.get());
        if (!field || field->autoSize())
            continue;
        if (field->Tag == 1) {
            const QString &value = field->Width >= 90 ? wideAmount() : narrowAmount();
            const Ink ink = paintField(*field, value, dpi);
            // Whole inside its box, not cut at an edge, and no mark: the box holds its amount.
            // (An amount stands against the box's right edge; a cut shows on its left.)
            if (ink.marked || ink.ink.isEmpty() || ink.ink.left() <= ink.box.left() ||
                ink.ink.right() > ink.box.right() || ink.ink.top() < ink.box.top() ||
                ink.ink.bottom() >= ink.box.bottom())
                faults << u"%1 (%2 wide) does not hold %3"_s.arg(field->Name)
                              .arg(field->Width)
                              .arg(value);
        } else if (field->Tag == 0) {
            const Ink ink = paintField(*field, longName(), dpi);
            // Either all of it inside the box, or the mark says that it is not all.
            const bool inside = ink.ink.left() >= ink.box.left() &&
                ink.ink.right() < ink.box.right() && ink.ink.top() >= ink.box.top() &&
                ink.ink.bottom() < ink.box.bottom();
            if (ink.ink.isEmpty() || (!ink.marked && !inside))
                faults << u"%1 cuts a long name silently"_s.arg(field->Name);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

QTEST_MAIN(TestPageRender)
#include "tst_page_render.moc"

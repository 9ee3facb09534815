// Building the largest PIT-37 page from its definition text, and painting it once on the screen
// sheet and on a print canvas. Prints medians and ratios of one run; asserts nothing.

#include "bench/common/measuring.h"
#include "engine/pages/pagedefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // The platform plugin is chosen while QGuiApplication is constructed, so the variable has to
    // be set before that. A value from the caller's environment wins, which allows a run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    const int runs = quick ? 3 : 30;
    QTextStream out(stdout);

    // The largest of the PIT-37 pages that exist, by number of objects.
    QString chosen;
    QByteArray text;
    // Starts below zero so that a readable file with no objects at all is still chosen over none.
    qsizetype mostObjects = -1;
    for (const QString &page : {u"PIT37a"_s, u"PIT37b"_s, u"PIT37c"_s}) {
        QFile file(QStringLiteral(FISKALO_SOURCE_DIR "/data/definitions/") + page + u".txt"_s);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // Counts the word in the raw text instead of parsing it, which is enough to rank the
        // pages. On a tie the earlier page stays, as the comparison below is strict.
        const qsizetype objects = bytes.count("object ");
        if (objects > mostObjects) {
            mostObjects = objects;
            chosen = page;
            text = bytes;
        }
    }
    if (chosen.isEmpty()) {
        QFile file(QStringLiteral(FISKALO_SOURCE_DIR "/tests/forms_model/data/PIT37c.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            out << "no PIT-37 definition found\n";
            return 1;
        }
        chosen = u"PIT37c (test page)"_s;
        text = file.readAll();
    }
    // Cuts the label back to the page's name: "PIT37c (test page)" becomes "PIT37c", and a name
    // from the loop is six characters long already.
    const QString pageName = chosen.left(6);
    const QStringList handlers = PageHandlerNames(pageName);

    DefinitionError error;
    // Built once outside the timing, so that a broken definition ends the program with its error
    // before any run. This page also serves the writing and painting runs below and must outlive
    // them.
    std::unique_ptr<TPageForm> page = ReadPageDefinitionText(text, handlers, &error);
    if (!page) {
        out << chosen << ": " << error.toString() << '\n';
        return 1;
    }
    const TKLVBand *band = page->band();
    out << "page " << chosen << ": " << page->components().size() << " objects, " << text.size()
        << " bytes\n";

    const std::vector<double> parse = bench::measure(runs, [&] {
        DefinitionError e;
        (void)ParseDefinitionText(text, &e);
    });
    // Each sample also holds the destruction of the page, which goes out of scope at the end of
    // the run.
    const std::vector<double> build = bench::measure(runs, [&] {
        DefinitionError e;
        std::unique_ptr<TPageForm> built = ReadPageDefinitionText(text, handlers, &e);
        Q_ASSERT(built);
    });
    const std::vector<double> write =
        bench::measure(runs, [&] { (void)PageDefinitionBytes(*page); });

    QImage screen(band->Width, band->Height, QImage::Format_RGB32);
    const std::vector<double> paint = bench::measure(runs, [&] {
        QPainter painter(&screen);
        band->paint(painter);
    });

    // The print canvas at 300 per inch, as the report engine hands every element its rectangle.
    const int dpi = 300;
    // Multiplying before dividing keeps the scale in whole numbers: 10 units become 3000 / 96 =
    // 31, whereas 300 / 96 taken first would shrink the factor to 3.
    QImage sheet(band->Width * dpi / 96, band->Height * dpi / 96, QImage::Format_RGB32);
    // The image stores its resolution per metre: 300 / 0.0254 rounds to 11811.
    sheet.setDotsPerMeterX(qRound(dpi / 0.0254));
    sheet.setDotsPerMeterY(qRound(dpi / 0.0254));
    const std::vector<double> print = bench::measure(runs, [&] {
        QPainter painter(&sheet);
        // A new QImage has undefined contents and later runs find the previous print, so every run
        // first clears the sheet.
        painter.fillRect(sheet.rect(), Qt::white);
        for (const auto &child : band->children()) {
            auto *element = dynamic_cast<TKLVControl *>(child.get());
            if (!element)
                continue;
            const QRect rect(element->Left * dpi / 96, element->Top * dpi / 96,
                             element->Width * dpi / 96, element->Height * dpi / 96);
            element->Print(painter, element->adjustPrintRect(&sheet, rect));
        }
    });

    // The divisor of all three ratios: with 2 ms for parsing and 5 ms for building, the parse
    // share prints as 0.400.
    const double b = bench::median(build);
    out << Qt::fixed;
    out.setRealNumberPrecision(3);
    out << "runs " << runs << " (median ms)\n";
    out << "  parse text          " << bench::median(parse) << '\n';
    out << "  build page          " << b << '\n';
    out << "  write text          " << bench::median(write) << '\n';
    out << "  paint screen 96 dpi " << bench::median(paint) << '\n';
    out << "  paint print 300 dpi " << bench::median(print) << '\n';
    out << "ratios to building the page\n";
    out << "  parse share         " << bench::median(parse) / b << '\n';
    out << "  screen paint        " << bench::median(paint) / b << '\n';
    out << "  print paint         " << bench::median(print) / b << '\n';
    return 0;
}

// Building the largest PIT-37 page from its definition text, and painting it once on the screen
// sheet and on a print canvas. Prints medians and ratios of one run; asserts nothing.

#include "forms/model/pagedefinition.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

template<typename F>
std::vector<double> measure(int runs, F &&work)
{
    std::vector<double> out;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        out.push_back(timer.nsecsElapsed() / 1e6);
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool quick = app.arguments().contains(u"--quick"_s);
    const int runs = quick ? 3 : 30;
    QTextStream out(stdout);

    // The largest of the PIT-37 pages that exist, by number of objects.
    QString chosen;
    QByteArray text;
    qsizetype mostObjects = -1;
    for (const QString &page : {u"PIT37a"_s, u"PIT37b"_s, u"PIT37c"_s}) {
        QFile file(QStringLiteral(FISKALO_SOURCE_DIR "/forms/definitions/") + page + u".txt"_s);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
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
    const QString pageName = chosen.left(6);
    const QStringList handlers = PageHandlerNames(pageName);

    DefinitionError error;
    std::unique_ptr<TPageForm> page = ReadPageDefinitionText(text, handlers, &error);
    if (!page) {
        out << chosen << ": " << error.toString() << '\n';
        return 1;
    }
    const TKLVBand *band = page->band();
    out << "page " << chosen << ": " << page->components().size() << " objects, " << text.size()
        << " bytes\n";

    const std::vector<double> parse = measure(runs, [&] {
        DefinitionError e;
        (void)ParseDefinitionText(text, &e);
    });
    const std::vector<double> build = measure(runs, [&] {
        DefinitionError e;
        std::unique_ptr<TPageForm> built = ReadPageDefinitionText(text, handlers, &e);
        Q_ASSERT(built);
    });
    const std::vector<double> write = measure(runs, [&] { (void)PageDefinitionBytes(*page); });

    QImage screen(band->Width, band->Height, QImage::Format_RGB32);
    const std::vector<double> paint = measure(runs, [&] {
        QPainter painter(&screen);
        band->paint(painter);
    });

    // The print canvas at 300 per inch, as the report engine hands every element its rectangle.
    const int dpi = 300;
    QImage sheet(band->Width * dpi / 96, band->Height * dpi / 96, QImage::Format_RGB32);
    sheet.setDotsPerMeterX(qRound(dpi / 0.0254));
    sheet.setDotsPerMeterY(qRound(dpi / 0.0254));
    const std::vector<double> print = measure(runs, [&] {
        QPainter painter(&sheet);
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

    const double b = median(build);
    out << Qt::fixed;
    out.setRealNumberPrecision(3);
    out << "runs " << runs << " (median ms)\n";
    out << "  parse text          " << median(parse) << '\n';
    out << "  build page          " << b << '\n';
    out << "  write text          " << median(write) << '\n';
    out << "  paint screen 96 dpi " << median(paint) << '\n';
    out << "  paint print 300 dpi " << median(print) << '\n';
    out << "ratios to building the page\n";
    out << "  parse share         " << median(parse) / b << '\n';
    out << "  screen paint        " << median(paint) / b << '\n';
    out << "  print paint         " << median(print) / b << '\n';
    return 0;
}

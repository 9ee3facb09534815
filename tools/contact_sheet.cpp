// contact-sheet: renders every page definition to a PNG and joins the pages into contact sheets,
// for reviewing the thirty pages side by side. Each page stands on its A4 sheet with the printable
// margin (5 mm) marked and, in its legend, the share of the sheet left blank below the content;
// --both sets the screen and the print canvas of each page side by side.

#include "engine/forms/catalogue.h"
#include "engine/pages/pagedefinition.h"
#include "tools/pagerender.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Prints the help to stderr and hands back 2, so that main can leave with "return usage()". Status
// 2 stands for a wrong call or an output folder that cannot be made; 1 stands for a page or sheet
// that failed.
int usage()
{
    QTextStream(stderr)
        << "usage: contact-sheet OUTDIR [--print DPI] [--per-sheet N] [--columns C] [--scale S]"
           " [PAGE ...]\n"
           "  writes OUTDIR/<page>.png for every page (all pages of the catalogue by default)\n"
           "  and OUTDIR/sheet-1.png ... with N pages each (default 6, in C columns, default 3),\n"
           "  the pages scaled by S (default 0.5); --print draws them as the print canvas at DPI,\n"
           "  --both draws each page on the screen and on the print canvas (DPI, default 300)\n";
    return 2;
}

// A4 at 96 pixels per inch, and the margin a printer may leave blank.
constexpr int SheetWidth = 793, SheetHeight = 1122, SheetMargin = 19;

// One cell of a contact sheet. The name is the whole caption, with the blank share and the canvas,
// and the image has already been through onSheet, so it is SheetWidth wide and at least
// SheetHeight high. joinSheet relies on that common width.
struct Rendered
{
    QString name;
    QImage image;
};

// The lowest edge of anything the band prints, in design pixels.
int contentBottom(const TKLVBand &band)
{
    // A band with nothing visible keeps this 0 and so counts as blank from the top.
    int bottom = 0;
    for (const auto &child : band.children()) {
        // Children of other types give a null cast and are passed over, as are hidden controls:
        // neither leaves ink on the page.
        const auto *element = dynamic_cast<const TKLVControl *>(child.get());
        if (element && element->visible)
            bottom = std::max(bottom, element->Top + element->Height);
    }
    return bottom;
}

// The share of the printable sheet (A4 less the margin) below the content.
double blankShare(const TKLVBand &band)
{
    const double usable = SheetHeight - 2 * SheetMargin;
    // The usable height is 1122 - 2 * 19 = 1084. Content ending at 561 leaves 1103 - 561 = 542, a
    // share of 0.5. Content that runs into the foot margin or past it would go negative and is
    // held at 0.
    return std::max(0.0, (SheetHeight - SheetMargin - contentBottom(band)) / usable);
}

// The page drawn at 96 per inch on its A4 sheet: what lies past the sheet's foot is tinted red,
// the printable margin is a thin red frame.
QImage onSheet(const QImage &page, int dotsPerInch)
{
    // A print canvas is brought to the width of the screen sheet, its height following in
    // proportion, so that both canvases can be compared in the same pixels and the margins below
    // fit either one.
    const QImage design =
        dotsPerInch == 96 ? page : page.scaledToWidth(SheetWidth, Qt::SmoothTransformation);
    // A page longer than A4 makes the sheet longer instead of being cut: one of 1200 pixels gets a
    // tinted strip 78 pixels high, starting at 1122.
    const int height = std::max(SheetHeight, design.height());
    QImage sheet(SheetWidth, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, design);
    if (height > SheetHeight)
        painter.fillRect(QRect(0, SheetHeight, SheetWidth, height - SheetHeight),
                         QColor(255, 0, 0, 60));
    painter.setPen(QPen(QColor(220, 0, 0), 1, Qt::DashLine));
    // A one pixel pen draws the right and bottom edges at x + width and y + height, hence the
    // extra - 1: the right edge falls on 19 + 754 = 773 and leaves exactly 19 pixels outside it.
    painter.drawRect(QRect(SheetMargin, SheetMargin, SheetWidth - 2 * SheetMargin - 1,
                           SheetHeight - 2 * SheetMargin - 1));
    painter.setPen(QPen(Qt::black, 1));
    // On a sheet of plain A4 height this row lies just outside the image, so the line shows only
    // on pages that run over.
    painter.drawLine(0, SheetHeight, SheetWidth, SheetHeight);
    return sheet;
}

QImage joinSheet(const QList<Rendered> &pages, int columns, double scale)
{
    // Every cell of the sheet gets the height of its tallest page, which keeps the rows aligned
    // when one page runs over A4.
    int tallest = SheetHeight;
    for (const Rendered &r : pages)
        tallest = std::max(tallest, r.image.height());
    const int pageWidth = qRound(SheetWidth * scale), pageHeight = qRound(tallest * scale);
    const int captionHeight = 22, spacing = 12;
    // Rounds up: 7 pages in 3 columns give (7 + 2) / 3 = 3 rows. With fewer pages than columns,
    // the sheet is only as wide as the pages it holds.
    const int rows = int((pages.size() + columns - 1) / columns);
    const int cols = std::min<int>(columns, int(pages.size()));
    QImage sheet(spacing + cols * (pageWidth + spacing),
                 spacing + rows * (pageHeight + captionHeight + spacing), QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font(u"Liberation Sans"_s);
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    for (int i = 0; i < pages.size(); ++i) {
        // Cells fill row by row. At scale 0.5 a cell is 397 by 561, so page index 4 in 3 columns
        // lands in column 1, row 1, at x = 12 + 409 = 421 and y = 12 + 595 = 607.
        const int x = spacing + (i % columns) * (pageWidth + spacing);
        const int y = spacing + (i / columns) * (pageHeight + captionHeight + spacing);
        painter.setPen(Qt::white);
        painter.drawText(QRect(x, y, pageWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         pages.at(i).name);
        const QImage scaled = pages.at(i).image.scaledToWidth(pageWidth, Qt::SmoothTransformation);
        painter.drawImage(x, y + captionHeight, scaled);
    }
    return sheet;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before the application object, which picks its platform plugin on construction.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int printDpi = 0, perSheet = 6, columns = 3;
    bool both = false;
    double scale = 0.5;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option that lacks its value matches none of the value branches and falls through to
        // the "--" test, which shows the usage.
        const bool hasValue = i + 1 < args.size();
        if (a == u"--print"_s && hasValue)
            printDpi = args.at(++i).toInt();
        else if (a == u"--per-sheet"_s && hasValue)
            perSheet = args.at(++i).toInt();
        else if (a == u"--columns"_s && hasValue)
            columns = args.at(++i).toInt();
        else if (a == u"--both"_s)
            both = true;
        else if (a == u"--scale"_s && hasValue)
            scale = args.at(++i).toDouble();
        else if (a.startsWith(u"--"_s))
            return usage();
        else
            positional << a;
    }
    // Text that is no number parses as 0, so the lower bounds catch it for --per-sheet, --columns
    // and --scale. They also keep joinSheet from dividing by zero and the sheet loop from standing
    // still.
    if (positional.isEmpty() || printDpi < 0 || printDpi > 1200 || perSheet < 1 || perSheet > 30 ||
        columns < 1 || scale <= 0 || scale > 4)
        return usage();
    const QDir out(positional.takeFirst());
    if (!out.exists() && !QDir().mkpath(out.path())) {
        QTextStream(stderr) << "contact-sheet: cannot make " << out.path() << '\n';
        return 2;
    }
    QStringList names = positional;
    if (names.isEmpty())
        for (const PageInfo &info : Pages())
            names << info.nameText();

    QTextStream log(stdout);
    QList<Rendered> rendered;
    QStringList missing, failed;
    for (const QString &name : names) {
        // A name may be a page of the catalogue or a path to a definition file. One found neither
        // way is only listed at the end and does not change the exit status.
        if (!QFileInfo::exists(DefinitionPath(name)) && !QFileInfo::exists(name)) {
            missing << name;
            continue;
        }
        QString error;
        std::unique_ptr<TPageForm> page = LoadPageDefinitionFile(name, &error);
        if (!page) {
            QTextStream(stderr) << "contact-sheet: " << error << '\n';
            failed << name;
            continue;
        }
        // The output is named after the loaded page, not the argument, which may be a path.
        const QString pageName = page->Name;
        // --print 200 gives 200 with or without --both, --both alone gives 300, and neither gives
        // 0, which means the screen canvas.
        const int dpi = printDpi > 0 ? printDpi : (both ? 300 : 0);
        // With --both the page's own PNG is the screen canvas; the print canvas appears only on
        // the contact sheet.
        QImage image = dpi > 0 && !both ? RenderPagePrinted(*page->band(), dpi)
                                        : RenderPageOnScreen(*page->band());
        const QString file = out.filePath(pageName + u".png"_s);
        if (!image.save(file, "PNG")) {
            QTextStream(stderr) << "contact-sheet: cannot write " << file << '\n';
            failed << name;
            continue;
        }
        const double blank = blankShare(*page->band());
        // The last percent sign has no digit after it, so arg() leaves it as text: a share of 0.25
        // reads "blank 25 %".
        const QString legend = u"%1  blank %2 %"_s.arg(pageName).arg(qRound(blank * 100));
        log << pageName << '\t' << qRound(blank * 100) << " % blank\n";
        if (both) {
            // Two neighbouring cells for one page. --per-sheet counts cells, so 6 then means three
            // pages.
            rendered.append({legend + u" (screen)"_s, onSheet(image, 96)});
            rendered.append({legend + u" (print %1)"_s.arg(dpi),
                             onSheet(RenderPagePrinted(*page->band(), dpi), dpi)});
        } else {
            rendered.append({legend, onSheet(image, dpi > 0 ? dpi : 96)});
        }
    }
    int sheets = 0;
    // The last sheet takes what is left: 13 cells by 6 make sheets of 6, 6 and 1. With nothing
    // rendered the loop does not run, so joinSheet is never given an empty list.
    for (qsizetype first = 0; first < rendered.size(); first += perSheet) {
        const QImage sheet = joinSheet(rendered.mid(first, perSheet), columns, scale);
        const QString file = out.filePath(u"sheet-%1.png"_s.arg(++sheets));
        if (!sheet.save(file, "PNG")) {
            QTextStream(stderr) << "contact-sheet: cannot write " << file << '\n';
            return 1;
        }
        log << file << ": " << sheet.width() << "x" << sheet.height() << '\n';
    }
    log << rendered.size() << " pages on " << sheets << " sheets";
    if (!missing.isEmpty())
        log << "; no definition yet: " << missing.join(u' ');
    log << '\n';
    return failed.isEmpty() ? 0 : 1;
}

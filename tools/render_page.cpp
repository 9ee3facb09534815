// render-page: paints one page definition to a PNG, as the page window shows it or as the print
// canvas draws it, optionally filled from a section of a set file.

#include "engine/pages/pagedefinition.h"
#include "engine/pages/painting.h"
#include "engine/storage/setfile.h"
#include "tools/pagerender.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

int usage()
{
    QTextStream(stderr)
        << "usage: render-page DEFINITION OUT.png [--zoom Z] [--set FILE --section S]"
           " [--print DPI] [--check-sizes] [--crop X,Y,W,H]\n"
           "  --crop keeps a part of the page, in design pixels\n"
           "  --check-sizes lists the auto-sized labels whose stored size differs from the "
           "measured one\n"
           "  DEFINITION is a definition file or a page name (looked up in "
        << DefinitionDirectory() << ")\n";
    return 2;
}

// Returns the exit code, so that main can report and leave in one statement.
int failWith(const QString &message)
{
    QTextStream(stderr) << "render-page: " << message << '\n';
    return 2;
}

} // namespace

// Reads the options, loads the page, lists label sizes if asked, fills the fields, then renders,
// crops and saves. Filling has to come before rendering, as the picture is taken from the fields'
// current values.
int main(int argc, char *argv[])
{
    // The platform is chosen while the application object is constructed, so this must come first.
    // With the offscreen default no display is needed, and a value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Qt has already taken out the options it handles itself, such as -platform; mid(1) drops the
    // program name.
    QStringList args = app.arguments().mid(1);

    double zoom = 1.0;
    int printDpi = 0;
    bool checkSizes = false;
    QRect crop;
    QString setFile, section;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option that needs a value but stands last matches none of the value branches and ends
        // in the usage text through the "--" test.
        const bool hasValue = i + 1 < args.size();
        if (a == u"--zoom"_s && hasValue)
            zoom = args.at(++i).toDouble();
        else if (a == u"--set"_s && hasValue)
            setFile = args.at(++i);
        else if (a == u"--section"_s && hasValue)
            section = args.at(++i);
        else if (a == u"--print"_s && hasValue)
            printDpi = args.at(++i).toInt();
        else if (a == u"--crop"_s && hasValue) {
            const QStringList parts = args.at(++i).split(u',');
            if (parts.size() != 4)
                return usage();
            crop = QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
        } else if (a == u"--check-sizes"_s)
            checkSizes = true;
        else if (a.startsWith(u"--"_s))
            return usage();
        else
            positional << a;
    }
    // Numbers that do not parse become 0, so "--zoom abc" is turned away here. A printDpi of 0
    // means the screen picture. --set and --section are accepted only together.
    if (positional.size() != 2 || zoom <= 0 || zoom > 16 || printDpi < 0 || printDpi > 1200 ||
        setFile.isEmpty() != section.isEmpty())
        return usage();

    QString loadError;
    std::unique_ptr<TPageForm> page = LoadPageDefinitionFile(positional.at(0), &loadError);
    if (!page)
        return failWith(loadError);
    TKLVBand *band = page->band();

    // The listing does not end the run; the picture is still made afterwards.
    if (checkSizes) {
        QTextStream out(stdout);
        for (TComponent *component : page->components()) {
            auto *label = dynamic_cast<TKLVLabel *>(component);
            if (!label || !label->autoSize())
                continue;
            const QFont font = ScreenFont(label->effectiveFont());
            QSize measured = MeasureText(font, label->caption(), label->WordWrap, label->Width);
            // A rotated label is compared by the size RotatedTextPlacement gives for its turned
            // text, not by the size of the unrotated text.
            if (label->escapement() != 0) {
                const RotatedTextGeometry g =
                    RotatedTextPlacement(measured.width(), measured.height(), label->escapement());
                measured = QSize(g.width, g.height);
            }
            if (measured != QSize(label->Width, label->Height))
                out << label->Name << ": stored " << label->Width << "x" << label->Height
                    << ", measured " << measured.width() << "x" << measured.height() << '\n';
        }
    }

    if (!setFile.isEmpty()) {
        // Checked up front so that a mistyped path is reported instead of giving a page filled
        // with default values.
        if (!QFileInfo::exists(setFile))
            return failWith(u"%1: no such set file"_s.arg(setFile));
        for (TKLVEditField *field : page->editFields()) {
            // Keys are looked up by the field's name in upper case, with the field's ClearValue
            // passed as the default.
            const QString text =
                ReadSetKey(section, field->Name.toUpper(), field->ClearValue, setFile);
            field->setCaption(text);
            // The print canvas prints a field's supplied value, not its caption.
            if (printDpi > 0)
                field->addValue(text);
        }
    }

    // A print resolution takes precedence, and zoom is then ignored.
    QImage image =
        printDpi > 0 ? RenderPagePrinted(*band, printDpi) : RenderPageOnScreen(*band, zoom);
    // Without --crop the rectangle is empty and the whole picture is kept; a width or height of
    // zero or less has the same effect.
    if (!crop.isEmpty()) {
        // Brings design pixels to the scale of the picture just made. At 300 dpi the factor is
        // 3.125, so "--crop 10,20,100,40" cuts 313 by 125 pixels starting at 31,63.
        const double factor = printDpi > 0 ? printDpi / 96.0 : zoom;
        image = image.copy(QRect(qRound(crop.x() * factor), qRound(crop.y() * factor),
                                 qRound(crop.width() * factor), qRound(crop.height() * factor)));
    }
    if (!image.save(positional.at(1), "PNG"))
        return failWith(u"%1: cannot write the picture"_s.arg(positional.at(1)));
    // The size printed is that of the saved picture, after any crop.
    QTextStream(stdout) << positional.at(1) << ": " << image.width() << "x" << image.height()
                        << ", " << page->components().size() << " objects\n";
    return 0;
}

// Reads query lines (UTF-8) and answers each with one line, using the page painter's own font
// set-up, measure and value fitting, so that the kit's tables cannot drift from the painter:
//
//   family TAB pixels TAB bold TAB italic TAB text
//       -> "width height": the size an auto-sized label of that font and caption takes on the page
//   AT TAB dpi TAB family TAB pixels TAB bold TAB italic TAB wrap TAB text
//       -> "width height lines": the text on the canvas of dpi (96: the screen), in its pixels,
//          broken to wrap pixels when wrap is not 0 (a line break in text written as \n)
//   FIT TAB dpi TAB family TAB pixels TAB bold TAB italic TAB width TAB height TAB numeric TAB text
//       -> "fits pixels family": whether a field of that size (design pixels) shows the value
//          without the overflow mark, and the size and face it is drawn in

#include "engine/pages/painting.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

TFont fontOf(const QStringList &parts, int at)
{
    TFont font;
    font.name = parts[at];
    font.height = parts[at + 1].toInt();
    font.bold = parts[at + 2] == u"1"_s;
    font.italic = parts[at + 3] == u"1"_s;
    return font;
}

QFont canvasFont(const TFont &font, int dpi)
{
    return dpi == 96 ? ScreenFont(font) : DeviceFont(font, dpi);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    in.setEncoding(QStringConverter::Utf8);
    out.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(u'\t');
        if (parts.value(0) == u"AT"_s && parts.size() >= 8) {
            const int dpi = parts[1].toInt();
            const QFont font = canvasFont(fontOf(parts, 2), dpi);
            const int wrap = parts[6].toInt();
            // A line break of a text the kit has broken comes as the two characters \n.
            const QString text = parts.mid(7).join(u'\t').replace(u"\\n"_s, u"\n"_s);
            const QSize size = MeasureText(font, text, wrap > 0, wrap);
            const int line = std::max(1, QFontMetrics(font).height());
            out << size.width() << ' ' << size.height() << ' ' << (size.height() + line / 2) / line
                << '\n';
            continue;
        }
        if (parts.value(0) == u"FIT"_s && parts.size() >= 10) {
            const int dpi = parts[1].toInt();
            const QFont font = canvasFont(fontOf(parts, 2), dpi);
            const auto px = [dpi](int v) {
                return int(qint64(v) * dpi / 96);
            };
            const QSize box(px(parts[6].toInt()), px(parts[7].toInt()));
            const bool numeric = parts[8] == u"1"_s;
            const FittedValue fit =
                FitValue(font, parts.mid(9).join(u'\t'), box, !numeric, numeric, dpi / 96.0);
            out << (fit.overflows ? 0 : 1) << ' ' << fit.font.pixelSize() << ' '
                << fit.font.family().replace(u' ', u'_') << '\n';
            continue;
        }
        if (parts.size() < 5) {
            out << "0 0\n";
            continue;
        }
        const QSize size =
            MeasureText(ScreenFont(fontOf(parts, 0)), parts.mid(4).join(u'\t'), false, 0);
        out << size.width() << ' ' << size.height() << '\n';
    }
    return 0;
}

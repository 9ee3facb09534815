// Reads "family TAB pixels TAB bold TAB italic TAB text" lines (UTF-8) and prints "width height"
// per line: the size an auto-sized label of that font and caption takes on the page. The page
// painter's own font set-up and measure do the work, so the size table cannot drift from them.

#include "engine/pages/painting.h"

#include <QGuiApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream in(stdin);
    QTextStream out(stdout);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(u'\t');
        if (parts.size() < 5) {
            out << "0 0\n";
            continue;
        }
        TFont font;
        font.name = parts[0];
        font.height = parts[1].toInt();
        font.bold = parts[2] == u"1"_s;
        font.italic = parts[3] == u"1"_s;
        const QSize size =
            MeasureText(ScreenFont(font), parts.mid(4).join(u'\t'), /*wordWrap=*/false, 0);
        out << size.width() << ' ' << size.height() << '\n';
    }
    return 0;
}

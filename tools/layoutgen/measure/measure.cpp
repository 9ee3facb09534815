// Reads "family TAB pixels TAB bold TAB italic TAB text" lines (UTF-8) and prints "width height"
// per line: the size an auto-sized label of that font and caption takes on the page (the same
// font set-up and flags as the page painter's MeasureText).

#include <QFont>
#include <QFontMetrics>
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
        const QStringList parts = in.readLine().split(QLatin1Char('\t'));
        if (parts.size() < 5) {
            out << "0 0\n";
            continue;
        }
        const QString family =
            parts[0] == u"Arial Narrow"_s ? u"Liberation Sans Narrow"_s : u"Liberation Sans"_s;
        QFont font(family);
        font.setBold(parts[2] == u"1"_s);
        font.setItalic(parts[3] == u"1"_s);
        font.setKerning(false);
        font.setStyleStrategy(QFont::NoFontMerging);
        font.setPixelSize(std::max(1, parts[1].toInt()));
        const QString text = parts.mid(4).join(QLatin1Char('\t'));
        const QRect box = QFontMetrics(font).boundingRect(
            QRect(0, 0, 1 << 20, 1 << 20), Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop,
            text.isEmpty() ? u" "_s : text);
        out << box.width() << ' ' << box.height() << '\n';
    }
    return 0;
}

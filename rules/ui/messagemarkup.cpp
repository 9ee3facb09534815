/*
 * Translates the markup in one pass, keeping only the current position and whether a font tag is
 * open. At each position a known tag is converted whole; otherwise a single character is escaped
 * and copied, so unknown or unfinished tags show up as typed.
 */
#include "rules/ui/messagemarkup.h"

using namespace Qt::StringLiterals;

namespace {

// Ignores case and gives black for an unknown name, so no text from the markup itself reaches the
// colour attribute.
QString colourValue(QStringView name)
{
    static const std::pair<QStringView, QStringView> table[] = {
        {u"clRed", u"#ff0000"},  {u"clNavy", u"#000080"},  {u"clBlack", u"#000000"},
        {u"clBlue", u"#0000ff"}, {u"clGreen", u"#008000"}, {u"clMaroon", u"#800000"},
        {u"clGray", u"#808080"}, {u"clWhite", u"#ffffff"}, {u"clPurple", u"#800080"},
        {u"clTeal", u"#008080"}, {u"clOlive", u"#808000"},
    };
    for (const auto &[colour, value] : table) {
        if (name.compare(colour, Qt::CaseInsensitive) == 0)
            return value.toString();
    }
    return u"#000000"_s;
}

} // namespace

QString MessageMarkupToHtml(const QString &markup)
{
    QString html;
    bool fontOpen = false;
    qsizetype i = 0;
    const auto startsHere = [&](QStringView tag) {
        return QStringView(markup).mid(i).startsWith(tag, Qt::CaseInsensitive);
    };
    while (i < markup.size()) {
        if (startsHere(u"<color=")) {
            const qsizetype close = markup.indexOf(u'>', i);
            if (close > i) {
                if (fontOpen)
                    html += u"</font>"_s;
                // The 7 skips the bracket and "color=". For clRed at i 0, close is 12, so the name
                // takes 12 - 0 - 7 = 5 characters.
                html += u"<font color=\"%1\">"_s.arg(
                    colourValue(QStringView(markup).mid(i + 7, close - i - 7)));
                fontOpen = true;
                i = close + 1;
                continue;
            }
        } else if (startsHere(u"<link=")) {
            const qsizetype close = markup.indexOf(u'>', i);
            if (close > i) {
                const QString target = markup.mid(i + 6, close - i - 6);
                // Escaped so that a quote in the target cannot end the attribute early.
                html += u"<a href=\"%1\">"_s.arg(target.toHtmlEscaped());
                i = close + 1;
                continue;
            }
        } else if (startsHere(u"</link>")) {
            html += u"</a>"_s;
            i += 7;
            continue;
        } else if (startsHere(u"<b>") || startsHere(u"</b>") || startsHere(u"<br>")) {
            const qsizetype close = markup.indexOf(u'>', i);
            html += markup.mid(i, close - i + 1).toLower();
            i = close + 1;
            continue;
        }
        const QChar c = markup.at(i);
        // Only \n makes a break and \r is dropped, so a \r\n pair gives one break, not two.
        if (c == u'\n')
            html += u"<br>"_s;
        else if (c != u'\r')
            html += QString(c).toHtmlEscaped();
        ++i;
    }
    if (fontOpen)
        html += u"</font>"_s;
    return html;
}

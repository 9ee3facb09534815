/*
 * Turns the message markup into HTML in one pass from left to right. Renderer::run collects plain
 * characters in m_text and hands each '<' to tag(), which changes the style, writes a break, or
 * opens or closes an anchor. The collected text has to be flushed before the style or link state
 * changes, as flush() writes it with the state of that moment. Each flush opens and closes its own
 * span, so spans and anchors never overlap.
 */
#include "messagemarkup.h"

using namespace Qt::StringLiterals;

namespace {

// Holds from one tag to the next: a colour stays until another colour tag, as the markup has no
// closing tag for it.
struct Style
{
    QString colour = u"#000000"_s;
    bool bold = false;
};

class Renderer
{
public:
    QString run(const QString &markup);

private:
    void flush();
    void closeLink();
    bool tag(QStringView rest, qsizetype *length);

    QString m_html;
    QString m_text;
    Style m_style;
    bool m_inLink = false;
};

void Renderer::flush()
{
    if (m_text.isEmpty())
        return;
    QString style;
    // Inside a link the anchor's own blue holds.
    if (!m_inLink)
        style += u"color:"_s + m_style.colour + u';';
    if (m_style.bold)
        style += u"font-weight:bold;"_s;
    m_html += (style.isEmpty() ? u"<span>"_s : u"<span style=\""_s + style + u"\">"_s) +
        m_text.toHtmlEscaped() + u"</span>"_s;
    m_text.clear();
}

void Renderer::closeLink()
{
    if (!m_inLink)
        return;
    // Flushed while m_inLink is still true, so the caption goes inside the anchor and without a
    // colour of its own.
    flush();
    m_html += u"</a>"_s;
    m_inLink = false;
}

// Recognises a known tag at the start of rest and acts on it.
bool Renderer::tag(QStringView rest, qsizetype *length)
{
    auto simple = [&](QStringView name) {
        if (!rest.startsWith(name, Qt::CaseInsensitive))
            return false;
        *length = name.size();
        return true;
    };
    if (simple(u"<b>")) {
        flush();
        m_style.bold = true;
        return true;
    }
    if (simple(u"</b>")) {
        flush();
        m_style.bold = false;
        return true;
    }
    if (simple(u"<br>")) {
        flush();
        m_html += u"<br/>"_s;
        return true;
    }
    // A "</link>" with no open link is swallowed without output.
    if (simple(u"</link>")) {
        closeLink();
        return true;
    }
    const qsizetype end = rest.indexOf(u'>');
    if (end < 0)
        return false;
    if (rest.startsWith(u"<color=", Qt::CaseInsensitive)) {
        // In "<color=clRed>" the name starts at 7 and '>' is at 12, which gives five characters.
        // An unknown name falls back to black.
        const QString colour = MarkupColour(rest.mid(7, end - 7).trimmed());
        flush();
        m_style.colour = colour.isEmpty() ? u"#000000"_s : colour;
        *length = end + 1;
        return true;
    }
    if (rest.startsWith(u"<link=", Qt::CaseInsensitive)) {
        // An anchor cannot hold another, so an open link is closed first. The flush after it is
        // for text before the link, because closeLink() does nothing when no link is open.
        closeLink();
        flush();
        const QString parameter = rest.mid(6, end - 6).toString();
        m_html += u"<a href=\""_s + parameter.toHtmlEscaped() + u"\" style=\"color:#0000ff\">"_s;
        m_inLink = true;
        *length = end + 1;
        return true;
    }
    return false;
}

QString Renderer::run(const QString &markup)
{
    const QStringView view(markup);
    for (qsizetype i = 0; i < view.size();) {
        qsizetype length = 0;
        // A true result always comes with a length above zero, so the loop moves on. A '<' that
        // starts no known tag falls through and is escaped as text.
        if (view.at(i) == u'<' && tag(view.mid(i), &length)) {
            i += length;
            continue;
        }
        const QChar c = view.at(i);
        // Line breaks of the texts themselves are shown as breaks too.
        if (c == u'\n') {
            flush();
            m_html += u"<br/>"_s;
        } else if (c != u'\r') {
            m_text += c;
        }
        ++i;
    }
    // Ends a link the text left open; flush() then writes what remains when there was none.
    closeLink();
    flush();
    return m_html;
}

} // namespace

QString MarkupColour(QStringView name)
{
    static const std::pair<const char16_t *, const char16_t *> colours[] = {
        {u"clRed", u"#ff0000"},   {u"clNavy", u"#000080"},  {u"clBlack", u"#000000"},
        {u"clBlue", u"#0000ff"},  {u"clGreen", u"#008000"}, {u"clMaroon", u"#800000"},
        {u"clGray", u"#808080"},  {u"clWhite", u"#ffffff"}, {u"clPurple", u"#800080"},
        {u"clOlive", u"#808000"}, {u"clTeal", u"#008080"}};
    for (const auto &[colourName, value] : colours) {
        if (name.compare(QStringView(colourName), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(value);
    }
    return {};
}

QString MessageMarkupToHtml(const QString &markup)
{
    // A new Renderer for each text, since run() appends to m_html and leaves style and link state
    // behind.
    return Renderer().run(markup);
}

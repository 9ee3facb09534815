// The panel's markup as rich text. Beyond "no crash", every rendering must be what the label can
// be trusted with: only the renderer's own elements, each closed in order; text and link
// parameters escaped, so no '<' of the input becomes a tag of its own; the shown text made of the
// input's characters with only tag-shaped parts left out; the same result every time.
#include "engine/messages/messagemarkup.h"

#include <QSet>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void broken(const char *property, const QString &markup, const QString &html)
{
    std::fprintf(stderr, "markup property broken: %s\n  markup: %s\n  html: %s\n", property,
                 markup.toUtf8().constData(), html.toUtf8().constData());
    std::abort();
}

const QSet<QString> &knownColours()
{
    static const QSet<QString> colours = [] {
        QSet<QString> set{u"#000000"_s};
        for (const char16_t *name :
             {u"clRed", u"clNavy", u"clBlack", u"clBlue", u"clGreen", u"clMaroon", u"clGray",
              u"clWhite", u"clPurple", u"clOlive", u"clTeal"})
            set.insert(MarkupColour(QStringView(name)));
        return set;
    }();
    return colours;
}

// What a rich-text reader makes of the renderer's output: the text it shows (breaks as line
// feeds) and the links it reports. Accepts only the elements the renderer writes.
struct Reading
{
    QString text;
    QStringList links;
    qsizetype breaks = 0;
    bool bold = false;
    bool coloured = false;
    const char *error = nullptr;
};

// Escaped text up to the next '<' (or, inside an attribute, the closing quote).
bool readEscaped(QStringView html, qsizetype &i, QChar stop, QString &out)
{
    static const std::pair<QStringView, QChar> entities[] = {
        {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}};
    while (i < html.size() && html[i] != stop) {
        const QChar c = html[i];
        if (c == u'<' || c == u'>' || c == u'"')
            return false;
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        bool known = false;
        for (const auto &[entity, character] : entities) {
            if (html.sliced(i).startsWith(entity)) {
                out += character;
                i += entity.size();
                known = true;
                break;
            }
        }
        if (!known)
            return false;
    }
    return true;
}

bool readSpanStyle(QStringView style, bool inLink, Reading &reading)
{
    // Outside a link the colour is always given; inside, the anchor's blue holds.
    if (!inLink) {
        if (!style.startsWith(u"color:") || style.size() < 14 || style[13] != u';')
            return false;
        const QString colour = style.sliced(6, 7).toString();
        if (!knownColours().contains(colour))
            return false;
        reading.coloured = reading.coloured || colour != u"#000000"_s;
        style = style.sliced(14);
    }
    if (style == u"font-weight:bold;") {
        reading.bold = true;
        return true;
    }
    return style.isEmpty();
}

Reading read(QStringView html)
{
    Reading reading;
    auto fail = [&](const char *why) {
        reading.error = why;
        return reading;
    };
    bool inLink = false;
    qsizetype i = 0;
    while (i < html.size()) {
        if (html[i] != u'<')
            return fail("text outside a span");
        const QStringView rest = html.sliced(i);
        if (rest.startsWith(u"<br/>")) {
            reading.text += u'\n';
            ++reading.breaks;
            i += 5;
        } else if (rest.startsWith(u"<a href=\"")) {
            if (inLink)
                return fail("link inside a link");
            i += 9;
            QString link;
            if (!readEscaped(html, i, u'"', link))
                return fail("link parameter not escaped");
            const QStringView tail = u"\" style=\"color:#0000ff\">";
            if (!html.sliced(i).startsWith(tail))
                return fail("link element not as written");
            i += tail.size();
            reading.links.append(link);
            inLink = true;
        } else if (rest.startsWith(u"</a>")) {
            if (!inLink)
                return fail("link closed that is not open");
            inLink = false;
            i += 4;
        } else if (rest.startsWith(u"<span")) {
            i += 5;
            if (html.sliced(i).startsWith(u" style=\"")) {
                i += 8;
                const qsizetype end = html.indexOf(u'"', i);
                if (end < 0 || end + 1 >= html.size() || html[end + 1] != u'>')
                    return fail("span style not closed");
                if (!readSpanStyle(html.sliced(i, end - i), inLink, reading))
                    return fail("span style not the renderer's");
                i = end + 1;
            } else if (inLink) {
                // A plain span belongs inside a link only (outside, the colour is always given).
            } else {
                return fail("plain span outside a link");
            }
            if (i >= html.size() || html[i] != u'>')
                return fail("span tag not closed");
            ++i;
            const qsizetype before = reading.text.size();
            if (!readEscaped(html, i, u'<', reading.text))
                return fail("text not escaped");
            if (reading.text.size() == before)
                return fail("empty span");
            if (!html.sliced(i).startsWith(u"</span>"))
                return fail("span not closed before the next element");
            i += 7;
        } else {
            return fail("element the renderer does not write");
        }
    }
    if (inLink)
        return fail("link left open");
    return reading;
}

bool hasKnownOpening(const QString &markup)
{
    for (const char16_t *opening : {u"<b>", u"</b>", u"<br>", u"</link>", u"<color=", u"<link="}) {
        if (markup.contains(QStringView(opening), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// sub can be made from text by leaving characters out.
bool isSubsequence(QStringView sub, QStringView text)
{
    qsizetype k = 0;
    for (qsizetype i = 0; i < text.size() && k < sub.size(); ++i) {
        if (text[i] == sub[k])
            ++k;
    }
    return k == sub.size();
}

QString withoutBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

// A link parameter can only be the text of a "<link=" tag of the input up to its '>'.
bool linkFromMarkup(const QString &link, const QString &markup)
{
    if (link.contains(u'>'))
        return false;
    const QString wanted = link + u'>';
    for (qsizetype at = markup.indexOf(u"<link="_s, 0, Qt::CaseInsensitive); at >= 0;
         at = markup.indexOf(u"<link="_s, at + 1, Qt::CaseInsensitive)) {
        if (QStringView(markup).sliced(at + 6).startsWith(wanted))
            return true;
    }
    return false;
}

void check(const QString &markup)
{
    const QString html = MessageMarkupToHtml(markup);
    // Each input character stands for a bounded piece of output: no blow-up on any input.
    if (html.size() > 64 * (markup.size() + 1))
        broken("output grows with the input only", markup, html);

    const Reading reading = read(html);
    if (reading.error)
        broken(reading.error, markup, html);

    QString typed = markup;
    typed.remove(u'\r');
    // A tag needs its '>' and one of the known openings: without them, everything is shown
    // exactly as typed, any other '<' included.
    if (reading.text != typed && (!markup.contains(u'>') || !hasKnownOpening(markup)))
        broken("text without tags shown as typed", markup, html);
    if (!isSubsequence(withoutBreaks(reading.text), withoutBreaks(markup)))
        broken("only input characters are shown, in their order", markup, html);
    if (reading.breaks > markup.count(u'\n') + markup.count(u"<br>"_s, Qt::CaseInsensitive))
        broken("a break only for a line feed or <br>", markup, html);
    if (reading.links.size() > markup.count(u"<link="_s, Qt::CaseInsensitive))
        broken("a link only for a <link= tag", markup, html);
    for (const QString &link : reading.links) {
        if (!linkFromMarkup(link, markup))
            broken("a link carries its tag's parameter exactly", markup, html);
    }
    if (reading.bold && !markup.contains(u"<b>"_s, Qt::CaseInsensitive))
        broken("bold only after <b>", markup, html);
    if (reading.coloured && !markup.contains(u"<color="_s, Qt::CaseInsensitive))
        broken("colour only after <color=", markup, html);

    // Text after the markup, with no '>' to complete a tag, shows as typed at the end: nothing
    // of the markup leaks into what follows, and nothing is cut off at the end.
    const QString tail = u" <i&\"x'\r\n"_s;
    const QString longer = MessageMarkupToHtml(markup + tail);
    const Reading extended = read(longer);
    if (extended.error)
        broken(extended.error, markup + tail, longer);
    if (extended.text != reading.text + u" <i&\"x'\n"_s)
        broken("text after the markup shown as typed", markup + tail, longer);

    // Nothing of one rendering carries over into the next.
    if (MessageMarkupToHtml(markup) != html)
        broken("the same markup renders the same", markup, html);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    check(QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}

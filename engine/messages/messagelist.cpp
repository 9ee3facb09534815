/*
 * Splits the markup a form check writes into title, text and links, and builds the same markup
 * again from those parts. Message::fromText fills in the value, has parseMessage and the link
 * parsers take the text apart, and keeps the parts only when markup() rebuilds the exact input;
 * otherwise the text goes whole into verbatim. MessageList holds such messages with a count, and
 * lines() and text() put the header before their markup. Parsing and building mirror each other,
 * so a change to one needs the matching change in the other.
 */
#include "messagelist.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString TitleOpen = u"<color=clRed><b>"_s;
const QString TitleClose = u"</b>"_s;
const QString TextColour = u"<color=clNavy>"_s;
const QString LinkOpen = u"<link="_s;
const QString LinkClose = u"</link>"_s;
const QString ShowCaption = u"POKAŻ >>>"_s;
const QString CorrectCaption = u"POPRAW"_s;

// Takes just the two link forms that MessageLink::markup() writes, each with its fixed caption.
// Any other link returns false, which makes fromText keep the whole message verbatim.
bool parseLink(QStringView markup, MessageLink *link)
{
    if (!markup.startsWith(LinkOpen) || !markup.endsWith(LinkClose))
        return false;
    const QStringView inner =
        markup.mid(LinkOpen.size(), markup.size() - LinkOpen.size() - LinkClose.size());
    // The first '>' closes the parameter. In "PIT37b#P87>POKAŻ >>>" it is at index 10, and the
    // later ones belong to the caption.
    const qsizetype end = inner.indexOf(u'>');
    if (end < 0)
        return false;
    const QStringList parts = inner.left(end).toString().split(u'#');
    const QStringView caption = inner.mid(end + 1);
    // A '#' inside the suggested value gives more than four parts, so such a link is refused
    // rather than split in the wrong place.
    if (parts.size() == 4 && parts[0] == u"popraw"_s && caption == CorrectCaption) {
        *link = {MessageLink::Kind::Correct, parts[1], parts[2], parts[3]};
        return true;
    }
    if (parts.size() == 2 && caption == ShowCaption) {
        *link = {MessageLink::Kind::Show, {}, parts[0], parts[1]};
        return true;
    }
    return false;
}

// "(" link ", " link ")" at the end of rest.
bool parseLinkGroup(QStringView group, QList<MessageLink> *links)
{
    if (!group.startsWith(u"(<link") || !group.endsWith(u"</link>)"))
        return false;
    QStringView inner = group.mid(1, group.size() - 2);
    while (!inner.isEmpty()) {
        const qsizetype end = inner.indexOf(LinkClose);
        if (end < 0)
            return false;
        MessageLink link;
        if (!parseLink(inner.left(end + LinkClose.size()), &link))
            return false;
        // Links appended before a later one fails stay in the list; fromText throws the
        // half-filled message away.
        links->append(link);
        inner = inner.mid(end + LinkClose.size());
        if (inner.isEmpty())
            break;
        if (!inner.startsWith(u", "))
            return false;
        inner = inner.mid(2);
    }
    return true;
}

bool parseMessage(const QString &markup, Message *message)
{
    if (!markup.startsWith(TitleOpen))
        return false;
    const qsizetype titleEnd = markup.indexOf(TitleClose, TitleOpen.size());
    if (titleEnd < 0)
        return false;
    message->title = markup.mid(TitleOpen.size(), titleEnd - TitleOpen.size());
    QStringView rest = QStringView(markup).mid(titleEnd + TitleClose.size());
    // The longer ending is tried first: with "<br>" first, one "<br>" of a double break would stay
    // in rest and the '<' check below would refuse the message.
    for (const QString &ending : {u"<br><br>"_s, u"<br>"_s}) {
        if (rest.endsWith(ending)) {
            message->ending = ending;
            rest.chop(ending.size());
            break;
        }
    }
    for (const QString &gap : {u"<br>"_s, u" "_s}) {
        if (rest.startsWith(gap)) {
            message->afterTitle = gap;
            rest = rest.mid(gap.size());
            break;
        }
    }
    // Assigned in both cases, because the field starts as true.
    message->textColour = rest.startsWith(TextColour);
    if (message->textColour)
        rest = rest.mid(TextColour.size());
    // The ending is already cut off, so the group must reach the end of rest; text after the
    // closing bracket makes parseLinkGroup fail.
    const qsizetype group = rest.indexOf(u"(<link");
    if (group >= 0) {
        if (!parseLinkGroup(rest.mid(group), &message->links))
            return false;
        rest = rest.left(group);
        // True only for a second colour tag. In "<color=clNavy>(<link" textColour has already
        // taken the single tag, and this stays false.
        message->linkColour = rest.endsWith(TextColour);
        if (message->linkColour)
            rest.chop(TextColour.size());
    }
    // A tag left over here has no field to hold it, so the message counts as not following the
    // pattern.
    if (rest.contains(u'<'))
        return false;
    message->text = rest.toString();
    return true;
}

// Every bracketed link group "(<link...</link>)" of a text kept as written.
QString withoutLinkGroups(const QString &text)
{
    static const QString open = u"(<link"_s;
    static const QString close = u"</link>)"_s;
    QString result = text;
    qsizetype at = 0;
    while ((at = result.indexOf(open, at)) >= 0) {
        const qsizetype end = result.indexOf(close, at);
        if (end < 0)
            break;
        // The position stays where it is, since the text after the removed group has moved up to
        // it. A group without its closing part ends the loop and is kept.
        result.remove(at, end + close.size() - at);
    }
    return result;
}

} // namespace

QString MessageLink::parameter() const
{
    // The order of the parts is the one parseLink reads back: four parts starting with "popraw",
    // or just page and field.
    if (kind == Kind::Correct)
        return u"popraw#"_s + value + u'#' + page + u'#' + field;
    return page + u'#' + field;
}

QString MessageLink::caption() const
{
    return kind == Kind::Correct ? CorrectCaption : ShowCaption;
}

QString MessageLink::markup() const
{
    return LinkOpen + parameter() + u'>' + caption() + LinkClose;
}

QString Message::markupWithoutLinks() const
{
    // A verbatim text has no separate links, so its groups are cut out of the string; a parsed
    // message simply leaves its group out and keeps its ending.
    if (!verbatim.isEmpty())
        return withoutLinkGroups(verbatim);
    return TitleOpen + title + TitleClose + afterTitle + (textColour ? TextColour : QString()) +
        text + (linkColour ? TextColour : QString()) + ending;
}

QString Message::markup() const
{
    if (!verbatim.isEmpty())
        return verbatim;
    QString group;
    if (!links.isEmpty()) {
        group = u"("_s;
        for (qsizetype i = 0; i < links.size(); ++i) {
            if (i > 0)
                group += u", "_s;
            group += links[i].markup();
        }
        group += u')';
    }
    return TitleOpen + title + TitleClose + afterTitle + (textColour ? TextColour : QString()) +
        text + (linkColour ? TextColour : QString()) + group + ending;
}

Message Message::fromText(const QString &text, const QString &value)
{
    QString filled = text;
    const qsizetype at = filled.indexOf(u"%s"_s);
    if (at >= 0)
        filled.replace(at, 2, value);
    // The checks leave the same few texts in set after set (a register checks thousands), and a
    // message is all its text: each is parsed once per thread. Kept small, as the values vary.
    thread_local QHash<QString, Message> parsed;
    if (const auto known = parsed.constFind(filled); known != parsed.constEnd())
        return *known;
    Message message;
    // The comparison guards against parts that lose something of the input. The message is then
    // reset first, so that no half-parsed title or links remain beside verbatim.
    if (!parseMessage(filled, &message) || message.markup() != filled) {
        message = Message();
        message.verbatim = filled;
    }
    // The whole table is dropped when full, before the insert, so it holds at most 4096 texts.
    if (parsed.size() >= 4096)
        parsed.clear();
    parsed.insert(filled, message);
    return message;
}

QString NoMessagesHeader()
{
    return u"<color=clNavy><b>Brak komunikatów</b>"_s;
}

QString MessagesHeader(int count)
{
    return u"<color=clRed><b>W formularzu występują błędy - liczba komunikatów "
           "(błędów):</b> %1<br>"_s.arg(count);
}

void MessageList::reset()
{
    m_counter = 0;
    m_messages.clear();
    // Nothing sets this back to false, so after the first reset the list keeps its header.
    m_hasHeader = true;
}

void MessageList::add(const QString &text, const QString &value)
{
    add(Message::fromText(text, value));
}

void MessageList::add(const Message &message)
{
    // As the list of lines it stands for: once it has a line, line 0 becomes the counting header,
    // even when that line was a message added before any reset.
    if (m_hasHeader || !m_messages.isEmpty()) {
        // Without a reset, adding A and then B first gives the single line A with count 0; B then
        // raises the count to 1, removes A and leaves the header and B.
        ++m_counter;
        if (!m_hasHeader) {
            m_messages.removeFirst();
            m_hasHeader = true;
        }
    }
    m_messages.append(message);
}

QString MessageList::header() const
{
    if (!m_hasHeader)
        return {};
    return m_messages.isEmpty() && m_counter == 0 ? NoMessagesHeader() : MessagesHeader(m_counter);
}

QStringList MessageList::lines() const
{
    QStringList result;
    result.reserve(m_messages.size() + 1);
    if (m_hasHeader)
        result.append(header());
    for (const Message &message : m_messages)
        result.append(message.markup());
    return result;
}

QString MessageList::text() const
{
    // MessagesHeader ends in "<br>" and the join adds a line break, which MessageMarkupToHtml also
    // turns into a break, so an empty line follows the counting header.
    return lines().join(u'\n');
}

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The messages a form check leaves, held as data. The panel's markup (colours, bold title, links
// to show or correct a box) is produced from that data; nothing reads the markup back.

struct MessageLink
{
    enum class Kind { Show, Correct };

    Kind kind = Kind::Show;
    QString value; // Correct: the suggested text for the box
    QString page; // "PIT37b"
    QString field; // "P87"

    // "PIT37b#P87", or "popraw#" value "#PIT37b#P87".
    QString parameter() const;
    QString caption() const; // "POKAŻ >>>" or "POPRAW"
    QString markup() const; // "<link=" parameter ">" caption "</link>"
};

struct Message
{
    QString title; // the red bold heading: form, position and item
    QString text; // the explanation, empty when the title says it all
    QList<MessageLink> links;

    // How the form texts join the pieces: what follows the title ("<br>", " " or nothing),
    // whether the explanation (and the link group) is opened by its colour, and the closing line
    // breaks.
    QString afterTitle;
    bool textColour = true;
    bool linkColour = false; // the colour set again before the link group
    QString ending;

    // A text that does not follow the message pattern is kept as written, without title or links.
    QString verbatim;

    // The markup the panel shows; without the bracketed link group for the return summary.
    QString markup() const;
    QString markupWithoutLinks() const;

    // A form's message as its check writes it, the first "%s" filled with value.
    static Message fromText(const QString &text, const QString &value = {});
};

// The list of one context. After reset() its header counts the messages; a list that has never
// been reset starts without a header.
class MessageList
{
public:
    // ResetMessageList: count 0, no messages, the no-messages header.
    void reset();
    // AddMessage: the count grows (when there is a header) and the message is appended.
    void add(const QString &text, const QString &value = {});
    void add(const Message &message);

    bool hasHeader() const { return m_hasHeader; }
    int count() const { return m_counter; }
    const QList<Message> &messages() const { return m_messages; }

    // Line 0 (when there is a header), then one line of markup per message.
    QString header() const;
    QStringList lines() const;
    // All lines joined by line breaks.
    QString text() const;

private:
    QList<Message> m_messages;
    bool m_hasHeader = false;
    quint16 m_counter = 0;
};

QString NoMessagesHeader();
QString MessagesHeader(int count);

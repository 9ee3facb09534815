#include "messagelist.h"

using namespace Qt::StringLiterals;

namespace {
QStringList g_lines;
quint16 g_counter = 0;
} // namespace

const QStringList &MessageList()
{
    return g_lines;
}

int MessageCount()
{
    return g_counter;
}

QString MessageListText()
{
    return g_lines.join(u'\n');
}

QString MessagesHeader(int count)
{
    return u"<color=clRed><b>W formularzu występują błędy - liczba komunikatów "
           "(błędów):</b> %1<br>"_s.arg(count);
}

void ResetMessageList()
{
    g_counter = 0;
    g_lines.clear();
    g_lines.append(NoMessagesHeader());
}

void AddMessage(const QString &text, const QString &value)
{
    // An empty list has no header line to rewrite, so a text added before the first reset is
    // appended uncounted.
    if (!g_lines.isEmpty()) {
        ++g_counter;
        g_lines[0] = MessagesHeader(g_counter);
    }
    QString line = text;
    const qsizetype at = line.indexOf(u"%s"_s);
    if (at >= 0)
        line.replace(at, 2, value);
    g_lines.append(line);
}

MessageListSnapshot TakeMessageListSnapshot()
{
    return {g_lines, g_counter};
}

void RestoreMessageList(const MessageListSnapshot &snapshot)
{
    g_lines = snapshot.lines;
    g_counter = snapshot.counter;
}

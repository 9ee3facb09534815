#pragma once

#include <QString>
#include <QStringList>

// The one process-wide list of marked-up messages that every form check fills. Line 0 is the
// header once the list has been reset; every further line is one message.

const QStringList &MessageList();
int MessageCount();
// All lines joined by line breaks.
QString MessageListText();

void ResetMessageList();
// Fills the first "%s" of text with value, appends it and updates the header.
void AddMessage(const QString &text, const QString &value = {});

// Saves and restores the whole list around work that must not disturb it.
struct MessageListSnapshot
{
    QStringList lines;
    quint16 counter = 0;
};
MessageListSnapshot TakeMessageListSnapshot();
void RestoreMessageList(const MessageListSnapshot &snapshot);

inline QString NoMessagesHeader()
{
    using namespace Qt::StringLiterals;
    return u"<color=clNavy><b>Brak komunikatów</b>"_s;
}
QString MessagesHeader(int count);

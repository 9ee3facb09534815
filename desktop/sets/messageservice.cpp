/*
 * Routes message boxes and questions from callers through TKLVMessage to whichever MessageService
 * it was given. TKLVMessage also gathers lines with AddInfo, and the ...ALL requests put them
 * before their own text and empty the store. Exceptions become error boxes by the same route.
 * ScriptedMessageService stands at the far end in tests, logging requests and answering from a
 * queue instead of opening windows.
 */
#include "messageservice.h"

#include <QStringList>

using namespace Qt::StringLiterals;

MessageService::~MessageService() = default;

TKLVMessage::TKLVMessage(MessageService &service) : m_service(service) { }

void TKLVMessage::ShowInfo(const QString &caption, const QString &text, char kind, int number)
{
    m_service.ShowInfo(caption, text, kind, number);
}

void TKLVMessage::ShowEditInfo(const QString &caption, const QString &text, char kind, int number)
{
    m_service.ShowEditInfo(caption, text, kind, number);
}

int TKLVMessage::ShowChoose(const QString &caption, const QString &text, const QString &button1,
                            const QString &button2, const QString &button3)
{
    return m_service.ShowChoose(caption, text, button1, button2, button3);
}

// The first line replaces a blank store, so no line break leads the text. Later calls add one even
// for blank input: "a" and then " " give "a\n".
void TKLVMessage::AddInfo(const QString &text)
{
    const QString line = text.trimmed();
    if (m_text.trimmed().isEmpty())
        m_text = line;
    else
        m_text += u'\n' + line;
}

bool TKLVMessage::IsMessage() const
{
    return !m_text.trimmed().isEmpty();
}

// The store is emptied before the box opens, so lines added while it is on screen are kept for the
// next one. The line break is there even with nothing gathered: "x" alone becomes "\nx".
QString TKLVMessage::takeAccumulated(const QString &text)
{
    QString all = m_text + u'\n' + text;
    m_text.clear();
    return all;
}

void TKLVMessage::ShowInfoALL(const QString &caption, const QString &text, char kind, int number)
{
    ShowInfo(caption, takeAccumulated(text), kind, number);
}

void TKLVMessage::ShowEditInfoALL(const QString &caption, const QString &text, char kind,
                                  int number)
{
    ShowEditInfo(caption, takeAccumulated(text), kind, number);
}

int TKLVMessage::ShowChooseALL(const QString &caption, const QString &text, const QString &button1,
                               const QString &button2, const QString &button3)
{
    return ShowChoose(caption, takeAccumulated(text), button1, button2, button3);
}

void TKLVMessage::ShowError(const std::exception &error)
{
    const QString caption = u"Informacja - Błąd"_s;
    const QString message = QString::fromUtf8(error.what());
    // The date box has a fixed sentence and drops the exception's own text; the other two branches
    // show it.
    if (dynamic_cast<const DateInputError *>(&error)) {
        ShowInfo(caption, u"Błędnie wprowadzona data.\n\rNaciśnij ESC aby przywrócić poprzednią."_s,
                 MessageKind::Error, 10);
    } else if (dynamic_cast<const ConversionError *>(&error)) {
        ShowInfo(caption, u"Błędnie wprowadzona wartość.\n\r"_s + message, MessageKind::Error, 10);
    } else {
        ShowInfo(caption, message, MessageKind::Error, 0);
    }
}

void TKLVMessage::ShowUnknownError()
{
    ShowInfo(u"Informacja - Błąd"_s, u"Nieznany błąd"_s, MessageKind::Error, 0);
}

void ShowInformation(TKLVMessage &messages, const QString &text, const QString &caption, int number)
{
    messages.ShowInfo(caption, text, MessageKind::Information, number);
}

QuestionAnswer AskQuestion(TKLVMessage &messages, const QString &text, const QString &button1,
                           const QString &button2, const QString &button3, const QString &caption)
{
    // A cast without a range check: the enum's underlying type is int, so a number outside the
    // named values survives unchanged.
    return QuestionAnswer(messages.ShowChoose(caption, text, button1, button2, button3));
}

void ScriptedMessageService::record(Call call)
{
    // Appended before the callback runs, so calls() already includes the request the callback is
    // looking at.
    m_calls.append(call);
    if (m_onCall)
        m_onCall(m_calls.last());
}

void ScriptedMessageService::ShowInfo(const QString &caption, const QString &text, char kind,
                                      int number)
{
    // Counted even when the service plays missing, so attempts() can exceed the number of recorded
    // calls.
    ++m_attempts;
    if (m_missing)
        return;
    record({Request::Info, caption, text, kind, number, {}, 0});
}

void ScriptedMessageService::ShowEditInfo(const QString &caption, const QString &text, char kind,
                                          int number)
{
    ++m_attempts;
    if (m_missing)
        return;
    record({Request::EditInfo, caption, text, kind, number, {}, 0});
}

int ScriptedMessageService::ShowChoose(const QString &caption, const QString &text,
                                       const QString &button1, const QString &button2,
                                       const QString &button3)
{
    ++m_attempts;
    // Leaves the queue alone: a queued answer waits for the next question that is really asked.
    if (m_missing)
        return -1;
    QStringList buttons{button1, button2};
    if (!button3.isEmpty())
        buttons.append(button3);
    // With an empty queue, two captions give 2 and three give 3. A queued number is returned as it
    // is, without checking that such a button exists.
    const int answer = m_answers.isEmpty() ? int(buttons.size()) : m_answers.takeFirst();
    record({Request::Choose, caption, text, 0, 0, buttons, answer});
    return answer;
}

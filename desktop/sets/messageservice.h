#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

// The dialog library behind every information box and question of the program: three requests,
// each modal. A service may be "missing" (the program then shows no boxes and every question
// answers -1), which callers treat like a refusal.
class MessageService
{
public:
    virtual ~MessageService();

    virtual void ShowInfo(const QString &caption, const QString &text, char kind, int number) = 0;
    virtual void ShowEditInfo(const QString &caption, const QString &text, char kind,
                              int number) = 0;
    // The 1-based number of the chosen button; an empty button3 means two buttons. -1 when the
    // service is unavailable.
    virtual int ShowChoose(const QString &caption, const QString &text, const QString &button1,
                           const QString &button2, const QString &button3) = 0;
};

// Kinds of box the program passes.
namespace MessageKind {
constexpr char Error = '!'; // 33
constexpr char Information = 'i'; // 105
} // namespace MessageKind

// A wrong number or date typed by the user; the error box prefixes it with its own sentence.
class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A date that does not fit its input mask.
class DateInputError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The one message component of a run: passes requests to its service, collects lines to show
// together later, and shows the errors that reach the event loop.
class TKLVMessage
{
public:
    explicit TKLVMessage(MessageService &service);

    void ShowInfo(const QString &caption, const QString &text, char kind, int number);
    void ShowEditInfo(const QString &caption, const QString &text, char kind, int number);
    int ShowChoose(const QString &caption, const QString &text, const QString &button1,
                   const QString &button2, const QString &button3);

    void AddInfo(const QString &text);
    bool IsMessage() const;
    const QString &accumulatedText() const { return m_text; }

    // The accumulated text, "\n" and the given text; the accumulated text is cleared afterwards.
    void ShowInfoALL(const QString &caption, const QString &text, char kind, int number);
    void ShowEditInfoALL(const QString &caption, const QString &text, char kind, int number);
    int ShowChooseALL(const QString &caption, const QString &text, const QString &button1,
                      const QString &button2, const QString &button3);

    // The box for an error that nobody else handled: "Informacja - Błąd", kind "!".
    void ShowError(const std::exception &error);
    void ShowUnknownError();

    MessageService &service() { return m_service; }

private:
    QString takeAccumulated(const QString &text);

    MessageService &m_service;
    QString m_text;
};

// ShowInfo with kind "i".
void ShowInformation(TKLVMessage &messages, const QString &text, const QString &caption,
                     int number);
// The answer to a question: the button chosen, by its place among the captions, or Unavailable
// when the dialog service is missing (nothing was asked). A service that answers with another
// number gives that number, which is none of the buttons.
enum class QuestionAnswer : int { Unavailable = -1, First = 1, Second = 2, Third = 3 };

// ShowChoose, its button number as a QuestionAnswer.
QuestionAnswer AskQuestion(TKLVMessage &messages, const QString &text, const QString &button1,
                           const QString &button2, const QString &button3, const QString &caption);

// A service for tests: records every request, answers questions from a queue (an empty queue
// answers like a box closed without choosing: the last button), and can play "library missing".
class ScriptedMessageService final : public MessageService
{
public:
    enum class Request { Info, EditInfo, Choose };
    struct Call
    {
        Request request;
        QString caption;
        QString text;
        char kind = 0;
        int number = 0;
        QStringList buttons;
        int answer = 0;
    };

    void ShowInfo(const QString &caption, const QString &text, char kind, int number) override;
    void ShowEditInfo(const QString &caption, const QString &text, char kind, int number) override;
    int ShowChoose(const QString &caption, const QString &text, const QString &button1,
                   const QString &button2, const QString &button3) override;

    void queueAnswer(int button) { m_answers.append(button); }
    void setMissing(bool missing) { m_missing = missing; }
    // Runs while a request is "on screen", before it returns (a test can look at the windows).
    void setOnCall(std::function<void(const Call &)> onCall) { m_onCall = std::move(onCall); }

    const QList<Call> &calls() const { return m_calls; }
    int attempts() const { return m_attempts; }
    void clear() { m_calls.clear(); }

private:
    void record(Call call);

    QList<Call> m_calls;
    QList<int> m_answers;
    std::function<void(const Call &)> m_onCall;
    bool m_missing = false;
    int m_attempts = 0;
};

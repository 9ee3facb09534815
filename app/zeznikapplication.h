#pragma once

#include <QApplication>

class TKLVMessage;

// Loads Qt's own Polish texts into application (the standard dialogs); false when the
// translation files are not installed.
bool InstallQtPolishTranslations(QCoreApplication &application);

// The application object of the program. An error that no handler of the program caught and
// that reaches the event loop is shown in the error box, and the program goes on.
class ZeznikApplication : public QApplication
{
    Q_OBJECT

public:
    ZeznikApplication(int &argc, char **argv);

    // The message component that shows the errors; none: errors are only written to stderr.
    void setMessages(TKLVMessage *messages) { m_messages = messages; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    TKLVMessage *m_messages = nullptr;
};

// Runs fn and shows an error it throws in the error box of messages: the program's own handler,
// used by every action so that no error has to travel through the toolkit.
template<typename Function>
void RunGuarded(TKLVMessage &messages, Function &&fn);

#include "desktop/sets/messageservice.h"

template<typename Function>
void RunGuarded(TKLVMessage &messages, Function &&fn)
{
    try {
        fn();
    } catch (const std::exception &error) {
        messages.ShowError(error);
    } catch (...) {
        messages.ShowUnknownError();
    }
}

#include "zeznikapplication.h"

#include "desktop/sets/messageservice.h"

#include <cstdio>

ZeznikApplication::ZeznikApplication(int &argc, char **argv) : QApplication(argc, argv) { }

bool ZeznikApplication::notify(QObject *receiver, QEvent *event)
{
    auto report = [this](const char *text, const std::exception *error) {
        if (m_messages) {
            if (error)
                m_messages->ShowError(*error);
            else
                m_messages->ShowUnknownError();
        } else {
            std::fprintf(stderr, "%s\n", text);
        }
    };
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        report(error.what(), &error);
    } catch (...) {
        report("unknown error", nullptr);
    }
    return false;
}

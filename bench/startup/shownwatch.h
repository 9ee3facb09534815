#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Watches the whole application for the first showing and the first painting of a widget of one
// class, and writes each moment to standard output as "shown NS" and "painted NS" (nanoseconds
// of the system's monotonic clock, the same in every process). The process ends at the painting:
// the starting process reads the moments and has nothing to close.
class ShownWatch : public QObject
{
public:
    explicit ShownWatch(const char *className, QObject *parent = nullptr)
        : QObject(parent), m_className(className)
    { }

    static long long now()
    {
        using namespace std::chrono;
        return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    }

    static void mark(const char *moment)
    {
        std::printf("%s %lld\n", moment, now());
        std::fflush(stdout);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Paint) || !watched->isWidgetType() ||
            std::strcmp(watched->metaObject()->className(), m_className) != 0)
            return false;
        if (type == QEvent::Show && !m_shown) {
            m_shown = true;
            mark("shown");
        } else if (type == QEvent::Paint && m_shown) {
            mark("painted");
            std::_Exit(0);
        }
        return false;
    }

private:
    const char *m_className;
    bool m_shown = false;
};

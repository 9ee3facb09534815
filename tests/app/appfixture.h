#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs act on the modal window of that object name once it is up (a modal window blocks in its
// own event loop, so the test acts from a timer). A window that is still up after five seconds
// is rejected, so that a failing test cannot hang the run.
inline void whenModalIsUp(const QString &objectName, std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, objectName, act] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool up = modal && modal->objectName() == objectName && modal->isVisible();
        if (!up && clock->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!up) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        modal->activateWindow();
        (void)QTest::qWaitForWindowActive(modal);
        // An action that failed to close the window must not block the run either.
        QTimer::singleShot(5000, qApp, [window = QPointer<QWidget>(modal)] {
            if (auto *dialog = qobject_cast<QDialog *>(window.data());
                dialog && dialog->isVisible())
                dialog->reject();
        });
        act(modal);
    });
    timer->start();
}

/*
 * Shows a small window with moving dots while an order is sent, and passes on the user's wish to
 * stop. It ends nothing by itself: the button and Escape only emit cancelRequested, and the caller
 * aborts the send and hides the window. Showing starts the dot timer and hiding stops it, so the
 * same object serves one send after another.
 */
#include "orderform/upleasewait.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
const QString Title = QStringLiteral("Proszę czekać");
}

TPleaseWait::TPleaseWait(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("PleaseWait"));
    setWindowTitle(QStringLiteral("Informacja"));
    setFixedSize(350, 91);

    m_title = new QLabel(Title, this);
    m_title->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    m_title->setFont(bold);
    m_title->setGeometry(16, 14, 318, 24);

    auto *line = new QLabel(QStringLiteral("Trwa przetwarzanie formularza "), this);
    line->setObjectName(QStringLiteral("Label2"));
    line->setGeometry(16, 50, 226, 20);

    // A send that hangs can be given up, by a click or by Escape.
    m_cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("Anuluj"));
    m_cancel->setGeometry(254, 52, 80, 26);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &TPleaseWait::cancelRequested);

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TPleaseWait::Timer1Timer);
}

QString TPleaseWait::title() const
{
    return m_title->text();
}

void TPleaseWait::Timer1Timer()
{
    // One dot alone is never shown: the count runs 0, 2, 3, 4, 5 and back to 0, one step a second.
    m_dots = m_dots == 0 ? 2 : m_dots + 1;
    if (m_dots > 5)
        m_dots = 0;
    m_title->setText(Title + QString(m_dots, u'.'));
}

void TPleaseWait::reject()
{
    // QDialog::reject is deliberately not called, since it would hide the window while the send
    // may still be ending.
    emit cancelRequested();
}

void TPleaseWait::showOver(QWidget *window)
{
    m_over = window;
    show();
}

void TPleaseWait::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The last send may have stopped at any dot count, so each showing starts afresh.
    m_dots = 0;
    m_title->setText(Title);
    if (m_over) {
        move(m_over->geometry().center() - rect().center());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    m_timer.start();
    m_cancel->setFocus(Qt::ActiveWindowFocusReason);
}

void TPleaseWait::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QDialog::hideEvent(event);
}

/*
 * Shows a modal information box, titled with the application's display name or, when that is
 * empty, the parent window's title.
 */
#include "orderform/messages.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

void QtOrderFormMessages::showMessage(QWidget *parent, const QString &text)
{
    QString caption = QGuiApplication::applicationDisplayName();
    if (caption.isEmpty() && parent)
        caption = parent->window()->windowTitle();
    QMessageBox::information(parent, caption, text);
}

/*
 * Carries out the wizard's desktop requests with Qt's message boxes and its URL opener.
 */
#include "updater/updaterdialogs.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

bool DesktopDialogs::askYesNo(QWidget *parent, const QString &caption, const QString &text)
{
    // The standard buttons would follow the desktop's language; this program speaks Polish.
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(u"&Tak"_s, QMessageBox::YesRole);
    QPushButton *no = box.addButton(u"&Nie"_s, QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Esc or closing the box counts as pressing this button, so the answer is then no. Without it
    // Qt might find no escape button among custom ones.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void DesktopDialogs::showError(QWidget *parent, const QString &caption, const QString &text)
{
    QMessageBox::critical(parent, caption, text);
}

void DesktopDialogs::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

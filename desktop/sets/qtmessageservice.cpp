/*
 * Shows the requests of MessageService as modal Qt windows, each blocking its caller until closed.
 * Texts first have their line breaks normalised, and each window gets its parent from
 * parentWindow. Questions translate the clicked button back to its caption's position.
 */
#include "qtmessageservice.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Pairs must go before single characters: replacing '\r' first would turn "a\r\nb" into "a\n\nb",
// with an extra blank line.
QString MessageTextForDisplay(const QString &text)
{
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    shown.replace(u"\n\r"_s, u"\n"_s);
    shown.replace(u'\r', u'\n');
    return shown;
}

namespace {
QMessageBox::Icon iconOf(char kind)
{
    return kind == MessageKind::Error ? QMessageBox::Warning : QMessageBox::Information;
}
} // namespace

QtMessageService::QtMessageService(QWidget *owner) : m_owner(owner) { }

// An open modal dialog comes first, so a box raised from inside it lies above it. The owner is a
// QPointer and reads as null once that window is destroyed, which leads on to the active window.
QWidget *QtMessageService::parentWindow() const
{
    if (QWidget *active = QApplication::activeModalWidget())
        return active;
    if (m_owner)
        return m_owner;
    return QApplication::activeWindow();
}

void QtMessageService::ShowInfo(const QString &caption, const QString &text, char kind, int)
{
    QMessageBox box(iconOf(kind), caption, MessageTextForDisplay(text), QMessageBox::NoButton,
                    parentWindow());
    // Plain text keeps Qt from reading "<" or "&" in a message as HTML.
    box.setTextFormat(Qt::PlainText);
    box.addButton(u"&OK"_s, QMessageBox::AcceptRole);
    box.exec();
}

void QtMessageService::ShowEditInfo(const QString &caption, const QString &text, char, int)
{
    QDialog dialog(parentWindow());
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *view = new QPlainTextEdit(MessageTextForDisplay(text), &dialog);
    view->setReadOnly(true);
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(u"&OK"_s, QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(480, 320);
    dialog.exec();
}

int QtMessageService::ShowChoose(const QString &caption, const QString &text,
                                 const QString &button1, const QString &button2,
                                 const QString &button3)
{
    QMessageBox box(QMessageBox::Question, caption, MessageTextForDisplay(text),
                    QMessageBox::NoButton, parentWindow());
    box.setTextFormat(Qt::PlainText);
    // The number of a button is its place among the three captions, shown or not.
    QList<std::pair<QPushButton *, int>> buttons;
    const QStringList labels{button1, button2, button3};
    for (int i = 0; i < labels.size(); ++i) {
        // Skipped captions keep their number: "A", "" and "C" give buttons 1 and 3.
        if (!labels.at(i).isEmpty())
            buttons.append({box.addButton(labels.at(i), QMessageBox::ActionRole), i + 1});
    }
    if (buttons.isEmpty())
        return -1;
    box.setDefaultButton(buttons.first().first);
    // Esc or the window's close button then counts as a click on the last button shown.
    box.setEscapeButton(buttons.last().first);
    box.exec();
    for (const auto &[button, number] : buttons) {
        if (box.clickedButton() == button)
            return number;
    }
    // Reached when the clicked button matches none of the list; the answer is again the last one.
    return buttons.last().second;
}

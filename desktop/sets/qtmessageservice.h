#pragma once

#include "desktop/sets/messageservice.h"

#include <QPointer>
#include <QWidget>

// The program's dialog service: modal message boxes over the given window (or the active one).
class QtMessageService final : public MessageService
{
public:
    explicit QtMessageService(QWidget *owner = nullptr);

    void setOwner(QWidget *owner) { m_owner = owner; }

    void ShowInfo(const QString &caption, const QString &text, char kind, int number) override;
    // Like ShowInfo, but the text can be selected and copied (long lists of findings).
    void ShowEditInfo(const QString &caption, const QString &text, char kind, int number) override;
    // Closing the box without a button counts as the last button, which is always a "no".
    int ShowChoose(const QString &caption, const QString &text, const QString &button1,
                   const QString &button2, const QString &button3) override;

private:
    QWidget *parentWindow() const;

    QPointer<QWidget> m_owner;
};

// "\r\n" and "\n\r" in the program's texts are single line breaks on screen.
QString MessageTextForDisplay(const QString &text);

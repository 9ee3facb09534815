#pragma once

#include <QString>

class QWidget;

// The order form's message boxes; replaceable so that a test can record them.
class OrderFormMessages
{
public:
    virtual ~OrderFormMessages() = default;
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
};

// An information box with the application's title.
class QtOrderFormMessages final : public OrderFormMessages
{
public:
    void showMessage(QWidget *parent, const QString &text) override;
};

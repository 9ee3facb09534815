#pragma once

#include "orderform/messages.h"

#include <QDialog>
#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class TKLVEdit;
class TPleaseWait;

// The order window: nine products with their gross prices and a total, the contact data, and the
// order sent to the order endpoint. It cannot be closed while its countdown runs.
class TForm1 : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DefaultCountdown = 5;
    // A send that has not ended by then is given up: a server that never answers must not keep
    // the program from starting.
    static constexpr int DefaultSendTimeoutMs = 30000;

    // tx01.dll is read from programFolder.
    explicit TForm1(const QString &programFolder, QWidget *parent = nullptr);
    ~TForm1() override;

    void setCountdown(int seconds);
    int countdown() const { return m_countdown; }
    bool countdownRunning() const { return m_timer.isActive(); }
    // The order endpoint; an empty or non-HTTP address makes every order fail.
    void setOrderUrl(const QUrl &url) { m_orderUrl = url; }
    void setSendTimeout(int milliseconds) { m_sendTimeoutMs = milliseconds; }
    int sendTimeout() const { return m_sendTimeoutMs; }
    // Not owned; the window uses its own information boxes when none is set.
    void setMessages(OrderFormMessages *messages) { m_messages = messages; }

    TPleaseWait *pleaseWait() const { return m_pleaseWait.get(); }
    bool sending() const { return m_sending; }

    // Whether a close would be accepted now.
    bool canClose() const;

    // The handlers, named after their component and event.
    void Timer1Timer();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void FormActivate();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Row
    {
        QLabel *name = nullptr;
        TKLVEdit *quantity = nullptr;
        QLabel *netLabel = nullptr;
        QLineEdit *gross = nullptr;
    };

    void buildWindow();
    void loadText(const QString &programFolder);
    void quantityChanged(int row);
    void contactChanged();
    QString grossOf(int row) const;
    int quantityOf(int row) const;
    void updateTotal();
    void updatePaymentMethod();
    void disableOtherWindows();
    void enableOtherWindows();
    enum class PostResult { Delivered, Failed, Cancelled };
    // Posts the body and waits while window events keep flowing, at most the send time-out, or
    // until the user cancels in the wait window.
    PostResult postOrder(const QByteArray &body, QByteArray &reply);
    void showMessage(const QString &text);

    QList<Row> m_rows; // index 0 is row 1
    QStringList m_productNames;
    QLineEdit *m_nazwisko = nullptr;
    QLineEdit *m_firma = nullptr;
    QLineEdit *m_adres = nullptr;
    QLineEdit *m_miasto = nullptr;
    QLineEdit *m_telefon = nullptr;
    QLineEdit *m_mail = nullptr;
    QLineEdit *m_nip = nullptr;
    QLineEdit *m_metoda = nullptr;
    QLineEdit *m_razem = nullptr;
    QTextEdit *m_richEdit = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_closeButton = nullptr;

    QTimer m_timer;
    int m_countdown = DefaultCountdown;
    bool m_pricesShown = false;
    bool m_centred = false;
    bool m_sending = false;
    int m_sendTimeoutMs = DefaultSendTimeoutMs;
    QUrl m_orderUrl;
    OrderFormMessages *m_messages = nullptr;
    QtOrderFormMessages m_ownMessages;
    QNetworkAccessManager m_http;
    std::unique_ptr<TPleaseWait> m_pleaseWait;
    QList<QPointer<QWidget>> m_disabledWindows;
};

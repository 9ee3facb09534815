#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

struct HttpCredentials
{
    QString userName;
    QString password;
};

// One kind of transfer of the updater (login, list, files), each with its own user agent. The
// caller waits in a local event loop, so window events and "Przerwij" keep working meanwhile.
class HttpTransfer : public QObject
{
    Q_OBJECT

public:
    enum class Status { Done, Failed, Aborted, Mismatch };
    struct Result
    {
        Status status = Status::Failed;
        QByteArray body; // the reply of a text request
        QString errorText; // for the developer; never holds a credential
        bool timedOut = false; // the whole transfer took longer than its time limit
    };

    HttpTransfer(QNetworkAccessManager &manager, QString userAgent, QObject *parent = nullptr);

    void setCredentials(const HttpCredentials &credentials) { m_credentials = credentials; }
    // Inactivity: a transfer that receives nothing for this long fails.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    // The whole transfer: a server that keeps sending a trickle never ends the inactivity wait,
    // so every transfer also fails once it has lasted this long. 0: no such limit.
    void setTotalTimeLimit(int milliseconds) { m_totalLimit = milliseconds; }

    // POST with the form body when one is given, GET otherwise.
    Result requestText(const QUrl &url, const std::optional<QByteArray> &formBody = std::nullopt);
    // Saves the body to targetPath; the file on disk changes only when the whole transfer
    // succeeded and, when a digest is given, the bytes match it.
    Result downloadFile(const QUrl &url, const QString &targetPath,
                        const QString &expectedSha256 = {});

    void abort();
    bool isRunning() const { return m_reply != nullptr; }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);

private:
    QNetworkRequest makeRequest(const QUrl &url) const;
    Result wait(QNetworkReply *reply, const std::function<bool(QNetworkReply *)> &onData);

    QNetworkAccessManager &m_manager;
    QString m_userAgent;
    HttpCredentials m_credentials;
    int m_timeout = 5000;
    int m_totalLimit = 0;
    QPointer<QNetworkReply> m_reply;
    bool m_aborted = false;
};

// application/x-www-form-urlencoded: UTF-8, unreserved characters kept, space as "+".
QByteArray FormEncode(const QString &value);

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the updater's tests: fixed replies per path (or a
// sequence of replies for repeated requests), basic authentication, and replies that break off
// or stall half-way to stand for a dropped connection or a slow one.
class TestHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        enum class Mode { Complete, DropHalfway, StallHalfway, Trickle };
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Complete;
        int pieces = 25; // Trickle: the body goes out in this many parts, a few ms apart
        int interval = 5; // Trickle: milliseconds between two parts
    };
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit TestHttpServer(QObject *parent = nullptr);
    // Serves https with the test's own certificate for 127.0.0.1 (a self-signed one).
    explicit TestHttpServer(const QByteArray &certificatePem, const QByteArray &keyPem,
                            QObject *parent = nullptr);
    ~TestHttpServer() override;

    bool listen();
    QString baseUrl() const; // "http://127.0.0.1:PORT/" or "https://..."
    quint16 port() const { return m_server->serverPort(); }

    void setCredentials(const QString &user, const QString &password);
    void serve(const QByteArray &path, const QByteArray &body)
    {
        serve(path, Response{200, body, {}, 25});
    }
    void serve(const QByteArray &path, const Response &response) { m_routes[path] = {response}; }
    // Answers requests for path with "302 Found" and this Location.
    void redirect(const QByteArray &path, const QByteArray &location)
    {
        m_redirects[path] = location;
    }
    // Successive requests get successive replies; the last one repeats.
    void serveSequence(const QByteArray &path, const QList<Response> &responses)
    {
        m_routes[path] = responses;
    }

    const QList<Request> &requests() const { return m_requests; }
    int requestCount(const QByteArray &path) const;
    const Request *lastRequest(const QByteArray &path) const;

Q_SIGNALS:
    void stalled(const QByteArray &path);

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QByteArray m_authorization;
    QHash<QByteArray, QList<Response>> m_routes;
    QHash<QByteArray, QByteArray> m_redirects;
    QHash<QByteArray, int> m_served;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

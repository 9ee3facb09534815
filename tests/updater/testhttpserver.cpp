/*
 * Answers HTTP requests from fixed tables, in the thread and event loop of the test. A new
 * connection gets a buffer, onReadable gathers bytes there until a whole request has come, records
 * it and hands it to respond. That picks the reply by credentials, then redirect, then route, and
 * sends it whole, broken off, stalled or in slow pieces. Requests are recorded before they are
 * judged, so refused ones count too.
 */
#include "testhttpserver.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

TestHttpServer::TestHttpServer(QObject *parent)
    : QObject(parent), m_server(std::make_unique<QTcpServer>())
{
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &TestHttpServer::onConnection);
}

TestHttpServer::TestHttpServer(const QByteArray &certificatePem, const QByteArray &keyPem,
                               QObject *parent)
    : QObject(parent), m_tls(true)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificatePem, QSsl::Pem));
    configuration.setPrivateKey(QSslKey(keyPem, QSsl::Rsa, QSsl::Pem));
    // The server asks the client for no certificate of its own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(configuration);
    m_server = std::move(server);
    // A QSslServer queues a connection after its handshake, so a client that rejects the
    // certificate does not reach onConnection.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &TestHttpServer::onConnection);
}

TestHttpServer::~TestHttpServer()
{
    // A copy of the keys, and the handlers cut before the abort: the disconnected handler would
    // otherwise change m_buffers during the loop or after its destruction.
    const QList<QTcpSocket *> sockets = m_buffers.keys();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
    }
}

bool TestHttpServer::listen()
{
    // Port 0 lets the system choose a free one, so baseUrl is of use after this call.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::baseUrl() const
{
    return (m_tls ? u"https://127.0.0.1:%1/"_s : u"http://127.0.0.1:%1/"_s)
        .arg(m_server->serverPort());
}

void TestHttpServer::setCredentials(const QString &user, const QString &password)
{
    // The whole header value is kept for comparison: user a with password b gives "Basic YTpi".
    m_authorization = "Basic " + (user + u':' + password).toUtf8().toBase64();
}

int TestHttpServer::requestCount(const QByteArray &path) const
{
    int count = 0;
    for (const Request &request : m_requests)
        count += request.path == path ? 1 : 0;
    return count;
}

const TestHttpServer::Request *TestHttpServer::lastRequest(const QByteArray &path) const
{
    // Searches from the newest back. The pointer holds until another request is recorded.
    for (qsizetype i = m_requests.size() - 1; i >= 0; --i) {
        if (m_requests.at(i).path == path)
            return &m_requests.at(i);
    }
    return nullptr;
}

void TestHttpServer::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void TestHttpServer::onReadable(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    // A request may arrive in several reads; until it is complete the bytes wait here.
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    // Names are lowered for lookup, and of a repeated header the last value stays.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
    }
    // Without a Content-Length this is 0, and the request ends at its blank line.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    // Done before respond, whose abort can remove this very buffer through the disconnected
    // handler.
    buffer.clear();
    m_requests.append(request);
    respond(socket, request);
}

void TestHttpServer::respond(QTcpSocket *socket, const Request &request)
{
    Response response;
    // A refused request does not use up a step of a reply sequence.
    if (!m_authorization.isEmpty() && request.headers.value("authorization") != m_authorization) {
        response.status = 401;
        response.body = "no";
    } else if (m_redirects.contains(request.path)) {
        response.status = 302;
    } else if (const auto route = m_routes.constFind(request.path); route != m_routes.cend()) {
        const int served = m_served.value(request.path);
        // With two replies, the third request gets the second again. The list must not be empty.
        response = route->at(qMin<qsizetype>(served, route->size() - 1));
        m_served[request.path] = served + 1;
    } else {
        response.status = 404;
        response.body = "not found";
    }

    // Content-Length tells the full size even where less is sent, which lets the client notice a
    // broken transfer.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) +
        (response.status == 200 ? " OK" : " Error") +
        "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
        "\r\nConnection: close\r\n";
    if (response.status == 401)
        head += "WWW-Authenticate: Basic realm=\"upd\"\r\n";
    if (response.status == 302)
        head += "Location: " + m_redirects.value(request.path) + "\r\n";
    head += "\r\n";
    socket->write(head);

    const QByteArray half = response.body.left(response.body.size() / 2);
    switch (response.mode) {
    case Response::Mode::Complete:
        socket->write(response.body);
        socket->disconnectFromHost();
        break;
    case Response::Mode::DropHalfway:
        socket->write(half);
        // Lets the half leave first, as abort throws away unsent bytes.
        socket->waitForBytesWritten(2000);
        socket->abort();
        break;
    case Response::Mode::StallHalfway:
        socket->write(half);
        socket->flush();
        // A little more after a pause, so that the client's throttled progress report shows it.
        QTimer::singleShot(
            150, socket,
            [this, socket,
             more = response.body.mid(
                 half.size(), qMin<qsizetype>(16, (response.body.size() - half.size()) / 2)),
             path = request.path] {
                socket->write(more);
                socket->flush();
                // Another pause gives the client time to read the extra bytes before a test acts;
                // the rest of the body is not sent.
                QTimer::singleShot(50, this, [this, path] { Q_EMIT stalled(path); });
            });
        break;
    case Response::Mode::Trickle: {
        // Division rounds down, to at least 1: 60 bytes in 25 pieces gives 2 bytes each and so 30
        // parts.
        const qsizetype piece = qMax<qsizetype>(1, response.body.size() / response.pieces);
        for (int i = 0; i * piece < response.body.size(); ++i) {
            const bool last = (i + 1) * piece >= response.body.size();
            // The timers are set together with growing delays; tied to the socket, they lapse when
            // it is deleted.
            QTimer::singleShot(response.interval * (i + 1), socket,
                               [socket, part = response.body.mid(i * piece, piece), last] {
                                   socket->write(part);
                                   socket->flush();
                                   if (last)
                                       socket->disconnectFromHost();
                               });
        }
        break;
    }
    }
}

/*
 * Turns asynchronous network replies into calls that return a finished Result. requestText and
 * downloadFile build a request with makeRequest, start it and hand the reply to wait, which feeds
 * arriving bytes to their callback and sorts out how the transfer ended. m_reply and m_aborted
 * belong to the transfer in progress: wait sets both at its start, and abort, called from an event
 * handled meanwhile, acts on them. One object therefore carries one transfer at a time.
 */
#include "updater/httptransfer.h"

#include "net/makerrequest.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

QByteArray FormEncode(const QString &value)
{
    // The space is exempted from percent encoding so that the next step can turn it into "+"; a
    // real plus has become %2B by then, so the two stay apart: "a b+c" gives "a+b%2Bc".
    QByteArray encoded = value.toUtf8().toPercentEncoding(QByteArray("*-._ "));
    encoded.replace(' ', '+');
    return encoded;
}

HttpTransfer::HttpTransfer(QNetworkAccessManager &manager, QString userAgent, QObject *parent)
    : QObject(parent), m_manager(manager), m_userAgent(std::move(userAgent))
{ }

QNetworkRequest HttpTransfer::makeRequest(const QUrl &url) const
{
    QNetworkRequest request = MakerRequest(url, m_userAgent.toUtf8());
    // The credentials go with every request, so they must not follow a redirect to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(m_timeout);
    if (!m_credentials.userName.isEmpty() || !m_credentials.password.isEmpty()) {
        const QByteArray pair = (m_credentials.userName + u':' + m_credentials.password).toUtf8();
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    return request;
}

HttpTransfer::Result HttpTransfer::wait(QNetworkReply *reply,
                                        const std::function<bool(QNetworkReply *)> &onData)
{
    m_reply = reply;
    m_aborted = false;
    bool sinkFailed = false;
    bool timedOut = false;
    QEventLoop loop;
    QTimer limit;
    if (m_totalLimit > 0) {
        limit.setSingleShot(true);
        // timedOut is set before abort(), which ends the reply with an error; the flag is what
        // later tells the time limit from a network failure.
        connect(&limit, &QTimer::timeout, reply, [&timedOut, reply] {
            timedOut = true;
            reply->abort();
        });
        limit.start(m_totalLimit);
    }
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpTransfer::progress);
    if (onData) {
        // The loop is the context object, so the connection, whose lambda refers to local
        // variables, goes with it. After a failed write no more data reaches the sink.
        connect(reply, &QIODevice::readyRead, &loop, [&] {
            if (!sinkFailed && !onData(reply)) {
                sinkFailed = true;
                reply->abort();
            }
        });
    }
    // A reply that has already finished would give no further signal to quit the loop.
    if (!reply->isFinished())
        loop.exec();
    // The loop also ends when the application quits; the transfer then counts as stopped.
    if (!reply->isFinished()) {
        m_aborted = true;
        reply->abort();
    }
    // Bytes still buffered at the end, as when the reply finished before the loop started, go to
    // the sink here.
    if (onData && !sinkFailed && reply->bytesAvailable() > 0 && !onData(reply))
        sinkFailed = true;

    limit.stop();
    Result result;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The causes are tested before the reply's own error, because aborting the reply leaves an
    // error there too, which would hide them. Without a status code toInt() gives 0, which fails
    // just as 304 does.
    if (m_aborted) {
        result.status = Status::Aborted;
    } else if (timedOut) {
        result.timedOut = true;
        result.errorText = u"the transfer took too long"_s;
    } else if (sinkFailed) {
        result.errorText = u"cannot write the downloaded data"_s;
    } else if (reply->error() != QNetworkReply::NoError) {
        result.errorText = reply->errorString();
    } else if (status < 200 || status > 299) {
        result.errorText = u"HTTP status %1"_s.arg(status);
    } else {
        result.status = Status::Done;
    }
    m_reply = nullptr;
    reply->deleteLater();
    return result;
}

HttpTransfer::Result HttpTransfer::requestText(const QUrl &url,
                                               const std::optional<QByteArray> &formBody)
{
    // QNetworkAccessManager also opens other schemes, such as file:, so they are turned away here.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return {Status::Failed, {}, u"not a web address"_s};
    QNetworkRequest request = makeRequest(url);
    QNetworkReply *reply = nullptr;
    if (formBody) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          u"application/x-www-form-urlencoded"_s);
        reply = m_manager.post(request, *formBody);
    } else {
        reply = m_manager.get(request);
    }
    QByteArray body;
    Result result = wait(reply, [&body](QNetworkReply *r) {
        body += r->readAll();
        return true;
    });
    result.body = body;
    return result;
}

HttpTransfer::Result HttpTransfer::downloadFile(const QUrl &url, const QString &targetPath,
                                                const QString &expectedSha256)
{
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return {Status::Failed, {}, u"not a web address"_s};
    QSaveFile file(targetPath);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a short write shows at once instead of passing in commit().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {Status::Failed, {}, file.errorString()};

    QCryptographicHash digest(QCryptographicHash::Sha256);
    Result result = wait(m_manager.get(makeRequest(url)), [&](QNetworkReply *r) {
        const QByteArray chunk = r->readAll();
        digest.addData(chunk);
        return file.write(chunk) == chunk.size();
    });
    if (result.status != Status::Done) {
        file.cancelWriting();
        return result;
    }
    // toHex() gives lower case, so the expected digest must be lower case as well; an empty one
    // skips the check.
    if (!expectedSha256.isEmpty() &&
        QString::fromLatin1(digest.result().toHex()) != expectedSha256) {
        file.cancelWriting();
        result.status = Status::Mismatch;
        return result;
    }
    if (!file.commit())
        return {Status::Failed, {}, file.errorString()};
    return result;
}

void HttpTransfer::abort()
{
    if (m_reply) {
        // Set first, since aborting the reply can end the loop in wait, which then reads this
        // flag.
        m_aborted = true;
        m_reply->abort();
    }
}

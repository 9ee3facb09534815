/*
 * Takes an update from login to finished run over three transfers: the login, the server's list
 * and the program files. The login reply supplies the base and path from which addressOf() builds
 * the later addresses, so the login has to come first. sendLogin() goes through the steps in
 * order; a login or list that fails puts its message in the view and ends the sequence with its
 * own End value. After that the run object takes over, calling back into addressOf() for
 * addresses.
 */
#include "updater/updatesession.h"

#include "engine/storage/textcodec.h"
#include "updater/updateview.h"

#include <QFile>

using namespace Qt::StringLiterals;

// The lambda reads the base and path when it is called, so the run can be built before a login has
// set them.
UpdateSession::UpdateSession(const QString &updaterDir, const UpdaterSettings &settings,
                             UpdateView &view, QObject *parent)
    : QObject(parent), m_dir(updaterDir), m_settings(settings), m_view(view),
      m_login(m_manager, u"KLV"_s), m_list(m_manager, u"KLV2"_s), m_files(m_manager, u"KLV1"_s),
      m_run(view, m_files, [this](const QString &name) { return addressOf(name); })
{
    // The run makes its list paths by appending file names to this folder, hence the closing
    // slash.
    if (!m_dir.endsWith(u'/'))
        m_dir += u'/';
    m_run.setUpdaterDir(m_dir);
    m_run.setMaxRedownloads(m_settings.maxRedownloads);
    const HttpCredentials credentials{m_settings.userName, m_settings.password};
    for (HttpTransfer *transfer : {&m_login, &m_list, &m_files}) {
        transfer->setCredentials(credentials);
        transfer->setTimeout(5000);
        // The setting is in seconds: 1800 becomes 1,800,000.
        transfer->setTotalTimeLimit(m_settings.fileTimeLimitSeconds * 1000);
    }
    // The signal gives the received count first, while onProgress() takes the total first. Only
    // the file transfer passes true and so moves the progress bar.
    connect(&m_login, &HttpTransfer::progress, this,
            [this](qint64 r, qint64 t) { onProgress(t, r, false); });
    connect(&m_list, &HttpTransfer::progress, this,
            [this](qint64 r, qint64 t) { onProgress(t, r, false); });
    connect(&m_files, &HttpTransfer::progress, this,
            [this](qint64 r, qint64 t) { onProgress(t, r, true); });
}

QByteArray UpdateSession::LoginBody(const QString &mail, const QString &password, bool checkOnly)
{
    QByteArray body = "mail=" + FormEncode(mail) + "&haslo=" + FormEncode(password);
    if (checkOnly)
        body += "&test=1";
    return body;
}

bool UpdateSession::LoginRefused(const QString &reply)
{
    // The two words must be the whole reply, whereas "html" anywhere in it is enough, as when a
    // web page comes back instead.
    return reply == u"BLOK" || reply == u"ERROR" || reply.contains(u"html");
}

void UpdateSession::ParseServerReply(const QString &reply, QString &base, QString &path)
{
    const qsizetype marker = reply.indexOf(u"KLV");
    if (marker < 0)
        return;
    // A field without its closing bar reads as empty, and nothing is dropped after it.
    const auto beforeBar = [](const QString &text) {
        const qsizetype bar = text.indexOf(u'|');
        return bar < 0 ? QString() : text.left(bar);
    };
    // Skips the marker and the one character after it: "KLV|host/|dir/|" gives the base "host/"
    // and the path "dir/".
    QString rest = reply.mid(marker + 4);
    base = beforeBar(rest);
    if (const qsizetype bar = rest.indexOf(u'|'); bar >= 0)
        rest = rest.mid(bar + 1);
    path = beforeBar(rest);
}

QUrl UpdateSession::addressOf(const QString &name) const
{
    QString text = m_serverBase + m_serverPath;
    if (text.isEmpty())
        return {};
    text += name;
    text.replace(u'\\', u'/');
    // Like the update script's address, a base without a scheme starts with the host.
    const bool hasScheme = text.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
        text.startsWith(u"https://"_s, Qt::CaseInsensitive);
    if (!hasScheme) {
        if (text.contains(u"://"_s))
            return {};
        text.prepend(u"http://"_s);
    }
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

void UpdateSession::onProgress(qint64 total, qint64 received, bool fileDownload)
{
    // An unknown or zero total shows 0 and avoids the division; 50 of 200 gives 25.
    if (fileDownload)
        m_view.SetProgress(total > 0 ? static_cast<int>(received * 100 / total) : 0);
    // The dots run 0, 2, 3 and so on up to 20, then start again at 0.
    m_dots = m_dots == 0 ? 2 : m_dots + 1;
    if (m_dots > 20)
        m_dots = 0;
    m_view.SetPageTexts(u"Aktualizacja"_s + QString(m_dots, u'.'), u"-"_s);
}

void UpdateSession::abortAll()
{
    // Marked before the transfers are stopped, so that whatever reacts to their end already finds
    // the run aborted.
    m_run.markAborted();
    m_login.abort();
    m_list.abort();
    m_files.abort();
}

void UpdateSession::reportAborted()
{
    m_view.AddProgressLine(u"Proces aktualizacji przerwany"_s);
    m_view.SetPageTexts(u"Aktualizacja przerwana."_s, QString());
    m_view.SetButtons(u"< Wstecz"_s, QString(), u"Zakończ"_s);
}

UpdateSession::End UpdateSession::SendLogin(bool checkOnly, const QString &mail,
                                            const QString &password)
{
    // The busy flag is handled in this wrapper because sendLogin() returns from several places.
    m_busy = true;
    const End end = sendLogin(checkOnly, mail, password);
    m_busy = false;
    return end;
}

UpdateSession::End UpdateSession::sendLogin(bool checkOnly, const QString &mail,
                                            const QString &password)
{
    m_checkOnly = checkOnly;
    m_view.ClearProgressLines();
    // A mark left by an earlier abort would otherwise carry over into this attempt.
    m_run.aborted = false;
    m_view.SetProgress(0);

    m_view.AddProgressLine(u"Autoryzacja..."_s);
    const HttpTransfer::Result login =
        m_login.requestText(m_settings.scriptAddress(), LoginBody(mail, password, checkOnly));
    // Tested before the general failure below, since an abort is not Done either and would be
    // reported as a broken connection.
    if (login.status == HttpTransfer::Status::Aborted) {
        reportAborted();
        return End::Aborted;
    }
    if (login.status != HttpTransfer::Status::Done) {
        m_run.reportTransferError();
        return End::TransferError;
    }

    const QString reply = TextCodec::fromWindows1250(login.body);
    if (LoginRefused(reply)) {
        m_view.AddProgressLine(u"Brak autoryzacji"_s);
        m_view.AddProgressLine(u"Wprowadź poprawne dane"_s);
        m_view.SetPageTexts(u"Aktualizacja przerwana."_s, QString());
        m_view.SetButtons(u"< Wstecz"_s, QString(), u"Zakończ"_s);
        return End::Refused;
    }

    m_view.AddProgressLine(u"Pobieranie danych ..."_s);
    ParseServerReply(reply, m_serverBase, m_serverPath);
    const HttpTransfer::Result list =
        m_list.downloadFile(addressOf(u"data41.dat"_s), m_run.serverListPath());
    if (list.status == HttpTransfer::Status::Aborted) {
        reportAborted();
        return End::Aborted;
    }
    if (list.status != HttpTransfer::Status::Done) {
        m_run.reportTransferError();
        return End::TransferError;
    }

    m_view.SetPageTexts(u"-"_s, u"Proszę czekać, trwa pobieranie plików..."_s);
    if (m_run.UpdateRun(checkOnly) == TNetGet::RunEnd::Fatal)
        return End::Fatal;
    // A run can get past the fatal check and still carry the failed mark, which is told apart
    // here.
    return m_run.failed ? End::Failed : End::Completed;
}

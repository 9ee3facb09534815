#pragma once

#include "updater/httptransfer.h"
#include "updater/netget.h"
#include "updater/settings.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

class UpdateView;

// The conversation with the update service: login, the address of the update files, the
// server's list, then the update run. Every step waits for its transfer while events flow.
class UpdateSession : public QObject
{
    Q_OBJECT

public:
    enum class End { Refused, TransferError, Aborted, Failed, Completed, Fatal };

    UpdateSession(const QString &updaterDir, const UpdaterSettings &settings, UpdateView &view,
                  QObject *parent = nullptr);

    End SendLogin(bool checkOnly, const QString &mail = {}, const QString &password = {});
    // "Przerwij": stops every transfer and marks the run aborted and failed.
    void abortAll();
    bool isBusy() const { return m_busy; }
    bool checkOnly() const { return m_checkOnly; }

    const QString &serverBase() const { return m_serverBase; }
    const QString &serverPath() const { return m_serverPath; }
    // ServerBase + ServerPath + name; without a scheme it is an http address, host first.
    QUrl addressOf(const QString &name) const;
    TNetGet &run() { return m_run; }
    const QString &updaterDir() const { return m_dir; }

    static QByteArray LoginBody(const QString &mail, const QString &password, bool checkOnly);
    static bool LoginRefused(const QString &reply);
    static void ParseServerReply(const QString &reply, QString &base, QString &path);

private:
    void onProgress(qint64 total, qint64 received, bool fileDownload);
    End sendLogin(bool checkOnly, const QString &mail, const QString &password);
    void reportAborted();

    QString m_dir;
    UpdaterSettings m_settings;
    UpdateView &m_view;
    QNetworkAccessManager m_manager;
    HttpTransfer m_login;
    HttpTransfer m_list;
    HttpTransfer m_files;
    TNetGet m_run;
    QString m_serverBase;
    QString m_serverPath;
    bool m_checkOnly = false;
    bool m_busy = false;
    int m_dots = 0;
};

#pragma once

#include <QString>
#include <QUrl>

// What the updater needs to know about the maker's server. Read from "odnowik.ini" beside the
// program, or else from fiskalo/odnowik.ini in the user's configuration folder:
//   [Odnowik]
//   ScriptUrl=www.example.com/aktualizacja/login.php   (no scheme means http://)
//   User=...
//   Password=...
//   WebSite=www.example.com
//   MaxRedownloads=3
//   FileTimeLimit=1800   (seconds one transfer may last in all)
struct UpdaterSettings
{
    QString scriptUrl;
    QString userName;
    QString password;
    QString webSite;
    int maxRedownloads = 3;
    // Even a dial-up line brings the largest program file in well under half an hour.
    int fileTimeLimitSeconds = 1800;

    QUrl scriptAddress() const;
    QUrl webSiteAddress() const;

    static UpdaterSettings fromFile(const QString &path);
    // The settings file that applies to a program in `updaterDir`, or empty when there is none.
    static QString locate(const QString &updaterDir);
    static UpdaterSettings load(const QString &updaterDir);
};

// "host/path" without a scheme is an http address; only http and https are accepted.
QUrl WebAddress(const QString &text);

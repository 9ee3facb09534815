/*
 * Reads the updater's settings from an INI file and turns the addresses in it into URLs. load()
 * asks locate() for the file and keeps the defaults when there is none; fromFile() replaces a
 * default number only with one that parses and is in range. Addresses stay plain text until asked
 * for, so a bad one shows up as an empty URL and not as a failed load.
 */
#include "updater/settings.h"

#include "engine/storage/inifile.h"

#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QUrl WebAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const bool hasScheme = trimmed.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
        trimmed.startsWith(u"https://"_s, Qt::CaseInsensitive);
    if (!hasScheme && trimmed.contains(u"://"_s))
        return {};
    QUrl url(hasScheme ? trimmed : u"http://"_s + trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

QUrl UpdaterSettings::scriptAddress() const
{
    return WebAddress(scriptUrl);
}

QUrl UpdaterSettings::webSiteAddress() const
{
    return WebAddress(webSite);
}

UpdaterSettings UpdaterSettings::fromFile(const QString &path)
{
    UpdaterSettings settings;
    const IniDocument ini = IniFileIo::load(path);
    const QString section = u"Odnowik"_s;
    settings.scriptUrl = ini.value(section, u"ScriptUrl").value_or(QString());
    settings.userName = ini.value(section, u"User").value_or(QString());
    settings.password = ini.value(section, u"Password").value_or(QString());
    settings.webSite = ini.value(section, u"WebSite").value_or(QString());
    bool ok = false;
    const int retries = ini.value(section, u"MaxRedownloads").value_or(QString()).toInt(&ok);
    // Zero is a valid count here, unlike for the time limit below; "-1" or "abc" leaves the
    // default of 3.
    if (ok && retries >= 0)
        settings.maxRedownloads = retries;
    const int limit = ini.value(section, u"FileTimeLimit").value_or(QString()).toInt(&ok);
    if (ok && limit > 0)
        settings.fileTimeLimitSeconds = limit;
    return settings;
}

QString UpdaterSettings::locate(const QString &updaterDir)
{
    // The folder must end with a separator, as the name is simply appended.
    const QString beside = updaterDir + u"odnowik.ini"_s;
    if (QFileInfo::exists(beside))
        return beside;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString user = config + u"/fiskalo/odnowik.ini"_s;
    if (!config.isEmpty() && QFileInfo::exists(user))
        return user;
    return {};
}

UpdaterSettings UpdaterSettings::load(const QString &updaterDir)
{
    const QString path = locate(updaterDir);
    return path.isEmpty() ? UpdaterSettings() : fromFile(path);
}

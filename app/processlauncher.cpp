/*
 * Starts programs detached and opens web addresses, the latter only after a search for a browser.
 * The search goes from the cheapest sign to the dearest: the BROWSER variable, known commands on
 * PATH, then a query to xdg-mime.
 */
#include "processlauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

ProcessLauncher::~ProcessLauncher() = default;

bool DesktopProcessLauncher::startDetached(const QString &program, const QStringList &arguments,
                                           const QProcessEnvironment &environment)
{
    // The detached child outlives this object, which only carries the settings for the start.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

bool WebBrowserAvailable()
{
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    // The commands xdg-open and the desktop's own openers fall back to.
    static const char16_t *const browsers[] = {
        u"x-www-browser", u"www-browser", u"firefox",
        u"firefox-esr",   u"chromium",    u"chromium-browser",
        u"google-chrome", u"epiphany",    u"epiphany-browser",
        u"konqueror",     u"falkon",      u"midori",
        u"opera",         u"links2",      u"elinks",
        u"links",         u"lynx",        u"w3m"};
    for (const char16_t *name : browsers) {
        if (!QStandardPaths::findExecutable(QString::fromUtf16(name)).isEmpty())
            return true;
    }
    const QString xdgMime = QStandardPaths::findExecutable(u"xdg-mime"_s);
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(xdgMime, {u"query"_s, u"default"_s, u"x-scheme-handler/https"_s});
    // The wait blocks the caller for up to 3 seconds; a query that does not finish is killed and
    // counts as no browser.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    // xdg-mime can succeed and print nothing when no handler is set, so output is required too.
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

bool DesktopProcessLauncher::openUrl(const QUrl &url)
{
    if (!WebBrowserAvailable())
        return false;
    return QDesktopServices::openUrl(url);
}

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

// Starting other programs and opening web addresses, replaceable in tests.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher();
    // Starts program without waiting for it; false when it could not be started.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QProcessEnvironment &environment) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
};

// Whether a web browser can be started at all: $BROWSER, a browser command on PATH, or a handler
// of web addresses known to xdg-mime. The desktop's opener itself (xdg-open) reports nothing when
// it finds no browser, so a failure would otherwise go unseen.
bool WebBrowserAvailable();

class DesktopProcessLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &environment) override;
    // False, without trying, when no browser is there.
    bool openUrl(const QUrl &url) override;
};

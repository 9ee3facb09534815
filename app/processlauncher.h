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

class DesktopProcessLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &environment) override;
    bool openUrl(const QUrl &url) override;
};

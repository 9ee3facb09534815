#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// The few places where the wizard needs the desktop: a yes/no question, an error box and the
// web browser. Tests put a scripted one in its place.
class UpdaterDialogs
{
public:
    virtual ~UpdaterDialogs() = default;
    virtual bool askYesNo(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual void showError(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual void openUrl(const QUrl &url) = 0;
};

class DesktopDialogs final : public UpdaterDialogs
{
public:
    bool askYesNo(QWidget *parent, const QString &caption, const QString &text) override;
    void showError(QWidget *parent, const QString &caption, const QString &text) override;
    void openUrl(const QUrl &url) override;
};

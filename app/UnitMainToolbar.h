#pragma once

#include <QHash>
#include <QMdiSubWindow>
#include <QWidget>

class QAction;
class QToolButton;

// The toolbar window "Menu": one column of buttons, each showing its action's caption and hint
// and shown only while its action is visible.
class TFormMainToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit TFormMainToolbar(const QHash<QString, QAction *> &actions, QWidget *parent = nullptr);

    // The button of an action ("ActionPITM" gives xpbPITM).
    QToolButton *button(const QString &actionName) const { return m_buttons.value(actionName); }

private:
    QHash<QString, QToolButton *> m_buttons;
};

// The MDI child that holds the toolbar window: it cannot be closed by the user.
class ToolbarSubWindow : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit ToolbarSubWindow(QWidget *parent = nullptr);
    // Lets the window go when the main window ends.
    void allowClose() { m_closeAllowed = true; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closeAllowed = false;
};

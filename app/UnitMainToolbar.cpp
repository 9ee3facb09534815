/*
 * Turns a table of actions into a narrow column of text buttons and supplies the MDI child that
 * frames it. Each button follows its action through the changed signal, so whoever shows or hides
 * an action need not know of the buttons. The frame refuses every close request until allowClose
 * has been called.
 */
#include "UnitMainToolbar.h"

#include "mainactions.h"

#include <QAction>
#include <QCloseEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormMainToolbar::TFormMainToolbar(const QHash<QString, QAction *> &actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"FormMainToolbarForm"_s);
    setWindowTitle(u"Menu"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    const QStringList column =
        FormButtonNames() + QStringList{u"|4"_s, u"ActionTestZezn"_s,   u"|4"_s, u"ActionCalc"_s,
                                        u"|1"_s, u"ActionRazemOsobno"_s};
    for (const QString &entry : column) {
        // An entry made of a bar and a number is a gap in pixels: "|4" adds 4.
        if (entry.startsWith(u'|')) {
            layout->addSpacing(entry.mid(1).toInt());
            continue;
        }
        QAction *action = actions.value(entry);
        if (!action)
            continue;
        auto *button = new QToolButton(this);
        // mid(6) drops the word Action, so ActionCalc becomes xpbCalc.
        button->setObjectName(entry == u"ActionPITM"_s ? u"xpbPITM"_s : u"xpb"_s + entry.mid(6));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFixedHeight(25);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setVisible(action->isVisible());
        // The button is the connection's context, so the handler goes when the button does.
        connect(action, &QAction::changed, button,
                [button, action] { button->setVisible(action->isVisible()); });
        layout->addWidget(button);
        m_buttons.insert(entry, button);
    }
    layout->addStretch(1);
    setFixedWidth(104);
}

ToolbarSubWindow::ToolbarSubWindow(QWidget *parent) : QMdiSubWindow(parent)
{
    setObjectName(u"FormMainToolbar"_s);
    setWindowTitle(u"Menu"_s);
    // A tool window without border icons: no close, no minimise, no maximise.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void ToolbarSubWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeAllowed)
        QMdiSubWindow::closeEvent(event);
    else
        event->ignore();
}

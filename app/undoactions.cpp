#include "undoactions.h"

#include "mainwindowparts.h"
#include "zeznikapplication.h"

#include "desktop/pages/setactionhistory.h"
#include "desktop/sets/messageservice.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>

using namespace Qt::StringLiterals;

void InstallUndoActions(PageFrame &frame, SetHost &set, QUndoStack &stack)
{
    QWidget &window = frame.frameWidget();
    auto *undo = new QAction(u"Cofnij"_s, &window);
    undo->setObjectName(u"ActionCofnij"_s);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(stack.canUndo());
    auto *redo = new QAction(u"Ponów"_s, &window);
    redo->setObjectName(u"ActionPonow"_s);
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setEnabled(stack.canRedo());
    QObject::connect(&stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    QObject::connect(&stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // A set that cannot be written back reaches the user as every other failed write does.
    QObject::connect(undo, &QAction::triggered, &window,
                     [&set, &stack] { RunGuarded(set.messages(), [&] { stack.undo(); }); });
    QObject::connect(redo, &QAction::triggered, &window,
                     [&set, &stack] { RunGuarded(set.messages(), [&] { stack.redo(); }); });

    // The stack belongs to the set's action history, which says when a step left keys alone.
    if (auto *history = qobject_cast<SetActionHistory *>(stack.parent())) {
        QObject::connect(
            history, &SetActionHistory::keysLeftAlone, &window, [&set](const QStringList &keys) {
                ShowInformation(set.messages(),
                                u"Te pola zmieniono w międzyczasie poza programem, więc "
                                "zostały tak, jak są teraz: %1."_s.arg(keys.join(u", "_s)),
                                u"Informacja"_s, 0);
            });
    }

    QMenu *menu = frame.ActionMainMenuBar1()->addMenu(u"&Edycja"_s);
    menu->addAction(undo);
    menu->addAction(redo);
    QToolBar *toolbar = frame.ActionToolBarFormularz01();
    toolbar->addSeparator();
    toolbar->addAction(undo);
    toolbar->addAction(redo);
    // The shortcuts work whether or not the toolbar is shown.
    window.addAction(undo);
    window.addAction(redo);
}

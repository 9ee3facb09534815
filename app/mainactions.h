#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QAction;
class QObject;

// The actions of the main window, made from one table: name, category, caption (the caption the
// bars show, with its access letter), shortcuts and hint. The action's own caption, where the
// bars show another one, is kept in the property "caption"; the category in "category".
QHash<QString, QAction *> CreateMainActions(QObject *owner);

// The form actions with a button, from the form kinds' table: "ActionPIT28" ... "ActionPIT28B",
// in the order of the form mask's positions 0..11.
const QStringList &FormActionNames();
// The same actions in the order of their buttons in the Menu window, top to bottom.
const QStringList &FormButtonNames();
// The entries of the pop-up that the button of a form with a spouse's copy drops down, in order:
// "ActionPITM_P", "ActionPITM_M".
const QStringList &FormPopupNames();
// The position in NazwyGlowne of the form kind a form action opens ("ActionPITM_M" gives 12);
// -1 for any other action, and for a button that drops down the pop-up ("ActionPITM").
int FormKindOpenedBy(const QString &actionName);

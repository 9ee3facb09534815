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

// The twelve form actions in the order of the form mask's positions 0..11.
const QStringList &FormActionNames();

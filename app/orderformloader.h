#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class TKLVMessage;

// Shows the order form of the library "ofertix" (libofertix.so), looked for in folder first and
// then where the system looks for libraries. The library is loaded for the call and unloaded after
// it. A library that cannot be loaded, or that lacks FormRej, gets the box "No DLL " under
// "Informacja - błąd"; the result is then false and the program ends. beforeShowing, when given,
// runs once the library is loaded (or failed to load) and before either window is shown.
bool ShowOrderForm(TKLVMessage &messages, const QString &folder, quintptr windowHandle,
                   const QString &libraryName = QStringLiteral("ofertix"),
                   const std::function<void()> &beforeShowing = {});

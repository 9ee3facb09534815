#pragma once

#include <QtGlobal>

// The order-form library's only export. Shows the order window modally inside the calling
// application and returns when the user leaves it. applicationHandle is the native handle of the
// caller's main window, or 0. Loaded by name ("ofertix") and resolved at run time.
extern "C" Q_DECL_EXPORT void FormRej(quintptr applicationHandle);
using FormRejFunction = void (*)(quintptr applicationHandle);

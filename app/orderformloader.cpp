/*
 * Loads a library at run time, calls its FormRej with the window handle and unloads it; a failed
 * load or lookup ends in a message and false.
 */
#include "orderformloader.h"

#include "desktop/sets/messageservice.h"

#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace {
using FormRejFunction = void (*)(quintptr applicationHandle);
}

bool ShowOrderForm(TKLVMessage &messages, const QString &folder, quintptr windowHandle,
                   const QString &libraryName, const std::function<void()> &beforeShowing)
{
    QLibrary library;
    // folder is joined as it is, so it must end with a separator.
    const QString beside = folder + u"lib"_s + libraryName + u".so"_s;
    library.setFileName(QFileInfo::exists(beside) ? beside : libraryName);
    FormRejFunction formRej = nullptr;
    if (library.load())
        formRej = reinterpret_cast<FormRejFunction>(library.resolve("FormRej"));
    if (beforeShowing)
        beforeShowing();
    if (!formRej) {
        if (library.isLoaded())
            library.unload();
        messages.ShowInfo(u"Informacja - błąd"_s, u"No DLL "_s, MessageKind::Error, 0);
        return false;
    }
    formRej(windowHandle);
    // Unloaded only after FormRej returns, since its code lives in the library.
    library.unload();
    return true;
}

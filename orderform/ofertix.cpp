#include "orderform/ofertix.h"

#include "engine/forms/amount.h"
#include "engine/forms/edittext.h"
#include "engine/storage/programstate.h"
#include "orderform/orderwindow.h"
#include "orderform/upleasewait.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

#include <dlfcn.h>

namespace {

// The network library comes in with this one when the program has no network use of its own,
// and it leaves hooks on the application object; it must outlive the unloading of this library.
const bool g_networkPinned = [] {
    Dl_info info{};
    const void *inNetwork = &QNetworkAccessManager::staticMetaObject;
    if (dladdr(inNetwork, &info) == 0 || !info.dli_fname)
        return false;
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}();

QPointer<TForm1> g_orderWindow;

// The library is one of the program's own files and its text lies beside it, in the folder the
// program is installed in, wherever the user's data are kept ("--dir", FISKALO_DIR).
QString libraryFolder()
{
    static const char here = 0;
    Dl_info info{};
    if (dladdr(&here, &info) == 0 || !info.dli_fname)
        return WithTrailingSeparator(QCoreApplication::applicationDirPath());
    return WithTrailingSeparator(QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath());
}

// The caller's window with the given native handle; never creates a native window.
QWidget *windowOfHandle(quintptr handle)
{
    if (handle == 0)
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->internalWinId() == static_cast<WId>(handle))
            return window;
    }
    return nullptr;
}

// Shortens the countdown for tests of the program start; it can never be made longer.
int startCountdown()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("OFERTIX_COUNTDOWN", &ok);
    return ok && seconds >= 0 && seconds < TForm1::DefaultCountdown ? seconds
                                                                    : TForm1::DefaultCountdown;
}

} // namespace

extern "C" Q_DECL_EXPORT void FormRej(quintptr applicationHandle)
{
    Q_UNUSED(g_networkPinned);
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (g_orderWindow) {
        g_orderWindow->show();
        return;
    }

    auto window = std::make_unique<TForm1>(libraryFolder(), windowOfHandle(applicationHandle));
    g_orderWindow = window.get();
    window->setCountdown(startCountdown());
    window->setOrderUrl(QUrl(qEnvironmentVariable("FISKALO_ORDER_URL")));
    window->exec();
    // The window and its wait window go before the call returns, so the library can be unloaded.
    window.reset();
}

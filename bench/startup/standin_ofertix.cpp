// An order-form library for timing the program's start: FormRej returns at once, so the order
// form's countdown and its window take no time, and it leaves a watch in the program that reports
// when the set dialog is shown and painted. The program unloads the library when FormRej returns,
// so the library keeps itself loaded for the watch's code.
#include "shownwatch.h"

#include <dlfcn.h>

extern "C" Q_DECL_EXPORT void FormRej(quintptr applicationHandle)
{
    Q_UNUSED(applicationHandle);
    ShownWatch::mark("orderform");
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&FormRej), &info) == 0 || !info.dli_fname ||
        !dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
        const char *error = dlerror();
        std::printf("unwatched %s\n", error ? error : "(no path of the library)");
        std::fflush(stdout);
        return;
    }
    QCoreApplication::instance()->installEventFilter(
        new ShownWatch("TFormHis", QCoreApplication::instance()));
}

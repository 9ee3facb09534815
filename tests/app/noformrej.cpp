// A library that loads but has no FormRej.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT int NotTheOrderForm()
{
    return 1;
}

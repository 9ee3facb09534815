// An order form that returns at once, as if the user had left it.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT void FormRej(quintptr applicationHandle)
{
    Q_UNUSED(applicationHandle);
}

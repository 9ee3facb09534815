// The order-form library the page-opening benchmark starts the program with: FormRej returns at
// once, as if the user had left the order form.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT void FormRej(quintptr applicationHandle)
{
    Q_UNUSED(applicationHandle);
}

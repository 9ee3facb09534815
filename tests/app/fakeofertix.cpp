// A stand-in for the order-form library: FormRej appends the handle it was given to the file
// named by FAKE_OFERTIX_LOG, so a test sees that the start called it, and with what.
#include <QFile>
#include <QtGlobal>

extern "C" Q_DECL_EXPORT void FormRej(quintptr applicationHandle)
{
    QFile log(qEnvironmentVariable("FAKE_OFERTIX_LOG"));
    if (log.open(QIODevice::Append))
        log.write(QByteArray::number(applicationHandle) + '\n');
}

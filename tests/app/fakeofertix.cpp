// A stand-in for the order-form library: FormRej appends to the file named by FAKE_OFERTIX_LOG one
// line with the handle it was given, the window of the application that handle belongs to (its
// object name and whether it is shown, "-" for none) and the classes of every top-level window
// of the application at the call, so a test sees that the start called it, with what, and when.
#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QWidget>

using namespace Qt::StringLiterals;

extern "C" Q_DECL_EXPORT void FormRej(quintptr applicationHandle)
{
    QString owner = u"-"_s;
    QStringList windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        windows.append(QString::fromLatin1(window->metaObject()->className()));
        if (applicationHandle != 0 &&
            window->internalWinId() == static_cast<WId>(applicationHandle))
            owner = window->objectName() + (window->isVisible() ? u":shown"_s : u":hidden"_s);
    }
    windows.sort();
    QFile log(qEnvironmentVariable("FAKE_OFERTIX_LOG"));
    if (log.open(QIODevice::Append))
        log.write(QByteArray::number(applicationHandle) + ' ' + owner.toUtf8() + ' ' +
                  windows.join(u',').toUtf8() + '\n');
}

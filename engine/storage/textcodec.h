#pragma once

#include <QByteArray>
#include <QString>

// Every text file the system exchanges (set files, list files, the version file, the order
// form's text) is windows-1250 on disk. A table of our own keeps this independent of the ICU
// build and fast enough for a set file parsed on every access.
namespace TextCodec {

QString fromWindows1250(QByteArrayView bytes);
// Characters outside windows-1250 are written as '?', as the Polish desktop's ANSI conversion does.
QByteArray toWindows1250(QStringView text);

} // namespace TextCodec

// A writer for the kill test: from START on, writes the count into two keys of one set in one
// batch, again and again, and reports every write that has returned on stdout.
#include "engine/storage/setfile.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const QString path = arguments.at(1);
    for (qint64 count = arguments.at(2).toLongLong();; ++count) {
        const QString value = QString::number(count);
        SetFile file(path);
        withSetFileBatch(file, [&] {
            file.writeKey(u"PIT37a"_s, u"P9"_s, value);
            // A longer value makes the file span several blocks.
            file.writeKey(u"PIT37a"_s, u"P10"_s, value + QString(3000, u'x'));
            file.writeKey(u"PIT37a"_s, u"P11"_s, value);
        });
        std::printf("%lld\n", static_cast<long long>(count));
        std::fflush(stdout);
    }
}

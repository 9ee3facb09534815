/*
 * Sets the toolkit up for a Polish program and stops exceptions at the edge of event delivery. The
 * constructor loads the translations as soon as the base class exists, and missing ones cost only
 * a line on stderr. From then on notify wraps event delivery and hands a caught exception to the
 * message component or, while none is set, to stderr.
 */
#include "zeznikapplication.h"

#include "desktop/sets/messageservice.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

using namespace Qt::StringLiterals;

bool InstallQtPolishTranslations(QCoreApplication &application)
{
    // The program speaks Polish whatever the system's locale, so the toolkit's own dialogs (files,
    // printing, page set-up) and the buttons of its boxes must too.
    auto *translator = new QTranslator(&application);
    const bool loaded =
        translator->load(QLocale(QLocale::Polish, QLocale::Poland), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        std::fprintf(stderr,
                     "zeznik: Qt's Polish translations (qtbase_pl.qm) are missing; "
                     "install qt6-translations-l10n\n");
        // The application is the parent and would otherwise keep the unused object until it ends
        // itself.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

ZeznikApplication::ZeznikApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallQtPolishTranslations(*this);
}

bool ZeznikApplication::notify(QObject *receiver, QEvent *event)
{
    auto report = [this](const char *text, const std::exception *error) {
        if (m_messages) {
            if (error)
                m_messages->ShowError(*error);
            else
                m_messages->ShowUnknownError();
        } else {
            std::fprintf(stderr, "%s\n", text);
        }
    };
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        report(error.what(), &error);
    } catch (...) {
        report("unknown error", nullptr);
    }
    // The receiver was interrupted by the exception, so the event is reported as not handled.
    return false;
}

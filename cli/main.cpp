/*
 * Turns the command line into one command call and its exit status. The application object comes
 * first, then the requests that need no program state (help, version), then the state, and last
 * the lookup in the command table. A handler's return value becomes the exit status, and the two
 * exception types caught here both end in status 2.
 */
#include "cliutil.h"
#include "commands.h"
#include "helptext.h"

#include "engine/storage/programstate.h"
#include "engine/storage/setfile.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Printing paints pages, which needs a GUI application; it runs on the offscreen platform
// unless another one is asked for. The other commands stay console-only.
bool wantsPainting(int argc, char *argv[])
{
    // Every argument is looked at, not just the first, because the command may follow "--dir DIR".
    // This reads raw argv since the application object does not exist yet.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "pdf") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared outside the try block so that it outlives the program state and every handler.
    std::unique_ptr<QCoreApplication> app;
    if (wantsPainting(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList arguments = app->arguments().mid(1);
    if (arguments.isEmpty()) {
        PrintUsage(err());
        return 2;
    }
    // Found anywhere, so "recalc --help" prints the help and recalculates nothing.
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        PrintUsage(out());
        return 0;
    }
    // "--version" alone, or after "--dir DIR": nothing else is read and no folder is made.
    if (arguments.endsWith(u"--version"_s) &&
        (arguments.size() == 1 || (arguments.size() == 3 && arguments.first() == u"--dir"_s))) {
        PrintVersion(out());
        return 0;
    }
    try {
        const qsizetype dirAt = arguments.indexOf(u"--dir"_s);
        if (dirAt >= 0 && dirAt + 1 >= arguments.size())
            throw CliError(u"--dir needs a folder"_s);
        const ProgramState program = ProgramState::fromArguments(arguments);
        // The list was not empty above, so an empty one here means fromArguments consumed
        // everything, leaving no command word.
        if (arguments.isEmpty())
            throw CliError(u"no command given"_s);
        const QString name = arguments.takeFirst();
        for (const CliCommand &command : CliCommands()) {
            if (name == QLatin1String(command.name))
                return command.run(program, arguments);
        }
        throw CliError(u"unknown command \"%1\""_s.arg(name));
    } catch (const CliError &error) {
        err() << "zeznik-cli: " << error.message() << '\n';
        PrintUsage(err());
        return 2;
    } catch (const SetFileWriteError &error) {
        // A failed write is no usage mistake, so the help is not repeated.
        err() << "zeznik-cli: " << error.what() << Qt::endl;
        return 2;
    }
}

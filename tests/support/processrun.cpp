/*
 * Runs a child process to its end or its time limit and copies its exit state and output into a
 * ProcessRun.
 */
#include "tests/support/processrun.h"

#include <QProcess>

using namespace Qt::StringLiterals;

ProcessRun runProcess(const QString &program, const QStringList &arguments, int timeoutMs,
                      const QProcessEnvironment &environment, ErrorOutput errors)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (errors == ErrorOutput::Forwarded)
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    ProcessRun run;
    run.finished = process.waitForFinished(timeoutMs);
    // A program that could not be started lands here too, because waitForFinished is then false as
    // well.
    if (!run.finished) {
        process.kill();
        // Waits for the killed child to go before the QProcess is destroyed.
        process.waitForFinished();
        run.crashed = true;
        return run;
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    // An exit code means something only after a normal exit, so a crash leaves status at -1.
    if (!run.crashed)
        run.status = process.exitCode();
    run.outBytes = process.readAllStandardOutput();
    run.errBytes = process.readAllStandardError();
    run.out = QString::fromUtf8(run.outBytes);
    run.err = QString::fromUtf8(run.errBytes);
    return run;
}

QString zeznikCliProgram()
{
    return QStringLiteral(FISKALO_BINARY_DIR "/bin/zeznik-cli");
}

QProcessEnvironment environmentWithoutProgramDir()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"FISKALO_DIR"_s);
    return environment;
}

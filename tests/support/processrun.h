#pragma once

// Runs another program of the build (or a tool) to its end, the way the tests drive zeznik-cli,
// the page renderer, the corpus generator and the installer.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProcessRun
{
    // Ended within the time allowed. One that did not is killed, and what it wrote is dropped, so
    // that a hang never passes for an answer.
    bool finished = false;
    bool crashed = false; // ended by a signal
    int status = -1; // the exit code; -1 unless it finished and exited normally
    QByteArray outBytes;
    QByteArray errBytes;
    QString out; // the same, decoded as UTF-8
    QString err;
};

enum class ErrorOutput {
    Captured, // into ProcessRun::err
    Forwarded, // onto the test's own stderr, where a failing run explains itself
};

ProcessRun
runProcess(const QString &program, const QStringList &arguments, int timeoutMs,
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
           ErrorOutput errors = ErrorOutput::Captured);

// zeznik-cli of this build.
QString zeznikCliProgram();
// The caller's environment without FISKALO_DIR, so that only --dir can pick the program folder.
QProcessEnvironment environmentWithoutProgramDir();

#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// The service programs as the build made them, run as processes.
inline QString servicePrograms(const QString &name)
{
    return QStringLiteral(MERKAN_PROGRAM_OUTPUT_DIR "/") + name;
}

struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end.
inline ProgramRun runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

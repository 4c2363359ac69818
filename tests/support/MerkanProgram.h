#pragma once
#include "core/files/SuitePrograms.h"
#include "shell/MerkanIniKeys.h"
#include "tests/support/TempProgramFolder.h"

#include <QList>
#include <QPair>
#include <QProcess>

// The program as the build made it, run without a display over a program
// folder "Merkan" of its own, in a suite folder that holds the ERP program:
// it logs in with the remembered administrator password (its first start
// creates the company and file databases in the data folder, which it makes
// itself, as for a customer), reaches the main form and serves the gateway
// and the data service on ports nobody else uses.
class MerkanProgram
{
public:
    MerkanProgram();
    // A program still running is killed.
    ~MerkanProgram();

    const TempProgramFolder &folder() const { return m_folder; }
    // The data folder the program makes: "Database_FB/" beside it.
    QString dataFolder() const;
    quint16 gatewayPort() const { return m_ports[0]; }
    quint16 dataServicePort() const { return m_ports[1]; }

    // Puts a stand-in of a suite program at its minimum version beside the
    // program, which then counts it as installed.
    void installProgram(const NkSuiteProgram &program) const;
    // Writes values into merkan.ini the way the program keeps them.
    void setSettings(const QList<QPair<MerkanIniKey, QString>> &values) const;
    // A variable of the environment the program starts with.
    void setEnvironment(const QString &name, const QString &value);
    // Starts the program and waits until its main form runs; false when it
    // ended before (output() tells why).
    bool start();
    // Starts it without waiting; false when it did not start.
    bool launch();
    // Asks it to end; true when it ended with code 0.
    bool endCleanly();
    // Waits until it ends by itself: its exit code, or -1 when it crashed or
    // still runs after `ms`.
    int waitForEnd(int ms);
    // SIGKILL to it and the tools it runs, and waits for its end.
    void kill();
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // What it printed since the last call.
    QByteArray output() { return m_process.readAll(); }

private:
    TempProgramFolder m_folder;
    // the gateway's and the data service's
    QList<quint16> m_ports;
    QProcess m_process;
};

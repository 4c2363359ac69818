#pragma once
#include "core/files/ServiceSettingsFiles.h"
#include "service/ServiceLog.h"
#include "tests/service/ServicePrograms.h"
#include "tests/support/ChildSignal.h"
#include "tests/support/CompanyDatabase.h"
#include "tests/support/FreePorts.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestCreation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <memory>

// The real service program on a temporary program folder "Merkan" whose
// company database (Database_FB/SIRKET.FDB beside it) is a fresh one on the
// private server, listening on 127.0.0.1.
class ServiceProcess
{
public:
    ServiceProcess() : m_folder(QStringLiteral("Merkan")) {}
    ~ServiceProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }

    void createCompanyDatabase()
    {
        m_database.create();
        const QString folder = m_folder.suitePath() + QStringLiteral("Database_FB/");
        // The server reaches the database through the link, as the firebird user.
        openFolderToServer(folder, m_folder.suitePath());
        QFile::link(m_database.database().path(), folder + QStringLiteral("SIRKET.FDB"));
    }
    const CompanyDatabase &database() const { return m_database; }

    // Settings as the main program writes them, for this database.
    NkServiceSettings settings() const
    {
        NkServiceSettings s;
        s.userName = TestDatabase::user();
        s.password = TestDatabase::password();
        s.charSet = TestCharSet{}.name;
        s.port = QString::number(nkFreePort());
        return s;
    }
    void writeSettings(const NkServiceSettings &settings) const
    {
        QDir().mkpath(settingsFolder());
        ServisAyarlariniYaz(settingsFolder(), settings);
    }
    QString settingsFolder() const { return m_folder.path() + QStringLiteral("Settings/Ini/"); }
    const TempProgramFolder &folder() const { return m_folder; }

    // Started without the client library's fallback credentials, so that it
    // uses only what its settings say.
    void start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("ISC_USER"));
        environment.remove(QStringLiteral("ISC_PASSWORD"));
        environment.insert(QStringLiteral("MERKAN_SVC_LISTEN_ADDRESS"), QStringLiteral("127.0.0.1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(servicePrograms(QStringLiteral("MerkanSvc")), {});
        m_process.waitForStarted(-1);
    }
    void terminate() { signalChild(m_process, SIGTERM); }
    // The exit code once it ended by itself; -1 when it crashed.
    int waitForEnd()
    {
        m_process.waitForFinished(-1);
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    bool running() const { return m_process.state() == QProcess::Running; }

    QString logText() const
    {
        QFile file(settingsFolder() + QStringLiteral("ServiceLog/") + NkServiceLog::fileName(QDate::currentDate()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The texts of the log lines, without their time stamps.
    QStringList logLines() const
    {
        QStringList lines;
        for (const QString &line : logText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines << line.mid(line.indexOf(QStringLiteral(" : ")) + 3);
        return lines;
    }

private:
    TempProgramFolder m_folder;
    CompanyDatabase m_database;
    QProcess m_process;
};

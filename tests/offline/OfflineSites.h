#pragma once
#include "gateway/NkDataService.h"
#include "gateway/NkGatewayHost.h"
#include "gateway/NkGatewayServer.h"
#include "offline/NkOfflineBaglanti.h"
#include "offline/NkOfflinePaketBaglami.h"
#include "offline/NkOfflinePaketKaydi.h"
#include "tests/support/CompanyDatabase.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>

class NkOfflinePaketHatti;

// A centre in this process, for the tests that script what a package request
// does on its worker (the lines, their cadence, a client gone mid-build): its
// company database on the private Firebird server with users, the gateway on
// loopback whose OFFLINEDBGONDER starts the scripted work on a thread of its
// own, the data service serving the packages, and the register of finished
// packages in a temporary folder of its own; also a centre database for the
// main form's exchange tick. The real centre is OfflinePackageSites.
class OfflineCentre : public NkGatewayHost
{
public:
    // The package work of one request, on its worker thread: what to build
    // and the way its lines take.
    using PaketIsi = std::function<void(const NkOfflinePaketIstegi &istek, std::shared_ptr<NkOfflinePaketHatti> hat)>;

    explicit OfflineCentre(std::chrono::milliseconds expiry = std::chrono::minutes(60));
    ~OfflineCentre() override;

    quint16 gatewayPort() const { return m_gateway->serverPort(); }
    quint16 downloadPort() const { return m_service->Port(); }
    QString tempFolder() const { return m_temp.path() + QStringLiteral("/"); }
    NkOfflinePaketKaydi &kayit() { return *m_kayit; }
    NkGatewayServer &gateway() { return *m_gateway; }
    TNkAdConnection &connection() { return *m_connection; }
    void runSql(const QStringList &statements);
    // The exchange's tables of the centre's company database, empty.
    void addExchangeTables();
    // Waits until every package work has ended.
    bool waitForBuilds();

    PaketIsi paketIsi;
    QStringList log;

    // NkGatewayHost
    void LogEkle(const QString &text, bool withTime) override;
    TNkAdConnection *GatewayDatabase() override { return m_connection.get(); }
    NkDataSet *GatewayTerminals() override;
    NkGatewayLoginSettings GatewayLoginSettings() override { return m_settings; }
    QString GatewayTempFolder() override { return tempFolder(); }
    void OtomatikOfflineGonder(TTcpSrvClient &) override {}
    void OfflinePaketHazirla(TTcpSrvClient &client) override;
    void GirisSmsGonder(TTcpSrvClient &) override {}

    // Users: the administrator (the server's), "ali" and "li" with the
    // password "parola".
    static QString parola() { return QStringLiteral("parola"); }

private:
    QTemporaryDir m_temp;
    CompanyDatabase m_company;
    std::unique_ptr<TNkAdConnection> m_connection;
    std::unique_ptr<NkDataSet> m_terminals;
    NkGatewayLoginSettings m_settings;
    std::unique_ptr<NkGatewayServer> m_gateway;
    std::unique_ptr<NkDataService> m_service;
    std::unique_ptr<NkOfflinePaketKaydi> m_kayit;
    QList<QThread *> m_builds;
};

// A branch's connection to a centre's gateway on loopback with every signal
// recorded.
class OfflineBranch
{
public:
    explicit OfflineBranch(quint16 gatewayPort);

    // Connects and logs in; true once the log-in reply has come.
    bool logIn(const QString &user, const QString &password);
    // Asks for a package and waits for its end (|FILEDOWNLOAD or |ERROR);
    // the lines as the branch read them: "MSG=...", "|PRGMAX=n", ...
    QStringList requestPackage(bool dbDosya = false);
    // Fetches the announced package into the folder; its local path, empty
    // when the download failed.
    QString download(const QString &folder);
    // The lines read since the last request.
    const QStringList &lines() const { return m_lines; }

    NkOfflineBaglanti baglanti;
    NkOfflineProtocol::PaketDosyasi announced;

private:
    quint16 m_gatewayPort;
    QStringList m_lines;
    bool m_ended = false;
};

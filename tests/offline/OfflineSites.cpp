/*
 * Runs both ends of a package exchange inside the test process: a centre with its database,
 * gateway and data service, and a branch that logs in and records what it is told. A package
 * request reaches OfflinePaketHazirla, which starts the scripted work on a new thread; the branch
 * receives the outcome as signals and keeps it as text lines. The waits use QTest::qWaitFor, which
 * goes on processing events, so signals are still delivered while a test blocks. A log-in comes
 * first, then a request, then the download of the file it announced.
 */
#include "tests/offline/OfflineSites.h"

#include "core/NkErrors.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/text/NkTextEncodings.h"
#include "gateway/TTcpSrvClient.h"
#include "offline/NkOfflinePaketHatti.h"
#include "tests/support/DbTestStatements.h"

#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {
// Bounds a wait (a build on a loaded machine may take minutes); the
// condition ends it long before.
constexpr int WaitMs = 240'000;
} // namespace

OfflineCentre::OfflineCentre(std::chrono::milliseconds expiry)
{
    m_company.create();
    m_connection = m_company.database().connection();
    m_connection->Open();
    dbRun(*m_connection, {
        u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) VALUES (1, 'Ali', 'Kaya', 'ali', '%1', 1)"_s
            .arg(NkText::Md5Metni(parola())),
        u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, USERNAME, USERPWD, AKTIF) VALUES (2, 'Li', 'Su', 'li', '%1', 1)"_s
            .arg(NkText::Md5Metni(parola())),
    });
    auto terminals = std::make_unique<TNkAdQuery>();
    terminals->SetConnection(m_connection.get());
    terminals->SetSQL(u"SELECT * FROM CLIENTS"_s);
    // With cached updates, posted terminal rows stay in memory until they are applied. The key is
    // made optional below so that a row can be posted without one.
    terminals->SetCachedUpdates(true);
    terminals->Open();
    terminals->FieldByName(u"BLCLIENTKODU"_s).Required = false;
    m_terminals = std::move(terminals);

    m_settings.dbUserName = TestDatabase::user();
    m_settings.dbPassword = TestDatabase::password();
    m_settings.dbCollate = TestCharSet{}.collation;
    m_settings.dbCharSet = TestCharSet{}.name;
    m_settings.dbPath = TestDatabase::folder();
    m_settings.aliases = {u"%sSIRKET.FDB"_s,    u"%sPELMAR.FDB"_s, u"%sGMUHASEBE.FDB"_s, u"%sIKAYNAK.FDB"_s,
                          u"%sIMUHASEBE.FDB"_s, u"%sDOSYA.FDB"_s,  u"%sDOSYA_2.FDB"_s};
    m_settings.installed = {true, true, false, false, false, false, false};
    m_settings.dbVersions = {u"137"_s, u"41"_s, u"11"_s, u"34"_s};
    m_settings.dbInstance = u"(local)"_s;
    m_settings.dbOsAuthent = u"No"_s;
    m_settings.kpVersion = u"7.03.69"_s;

    m_service = std::make_unique<NkDataService>(NkDataServiceLimits{});
    if (!m_service->Start(QHostAddress::LocalHost, 0))
        throw NkError(u"The data service cannot listen: "_s + m_service->ErrorString());
    // Port 0 lets the system choose a free port, so the number is known only after Start. The
    // log-in settings carry it to the branch, where logIn counts an empty value as a failure.
    m_settings.updatePort = QString::number(m_service->Port());
    m_kayit = std::make_unique<NkOfflinePaketKaydi>(m_service->Indirmeler(), expiry);
    m_gateway = std::make_unique<NkGatewayServer>(*this);
    // Started last, because its callbacks into this object use the terminals, the settings and the
    // register prepared above.
    m_gateway->Start(QHostAddress::LocalHost, 0);
}

OfflineCentre::~OfflineCentre()
{
    // Each build holds a line object opened on the register, so the builds are waited for before
    // anything is released. The explicit order matters: by declaration order the register and the
    // service would go before the gateway that calls back into this object.
    waitForBuilds();
    m_gateway.reset();
    m_kayit.reset();
    m_service.reset();
    m_terminals.reset();
    m_connection.reset();
}

void OfflineCentre::runSql(const QStringList &statements)
{
    dbRun(*m_connection, statements);
}

// To be called once per centre: a second run would fail on the existing generators and tables.
void OfflineCentre::addExchangeTables()
{
    runSql({
        u"CREATE GENERATOR OFFLINE_VERIGOND_GEN"_s,
        u"CREATE TABLE OFFLINE_VERIGOND (BLKODU BIGINT NOT NULL PRIMARY KEY, BLSIRKETKODU BIGINT, BLPERSKODU BIGINT, "
        "IP_ADRESI VARCHAR(20), SON_VERIALMA_ZAMANI TIMESTAMP, SON_GONDERIM_ZAMANI TIMESTAMP)"_s,
        u"CREATE GENERATOR OFFLINE_LOG_GEN"_s,
        u"CREATE TABLE OFFLINE_LOG (BLKODU BIGINT NOT NULL PRIMARY KEY, BLSIRKETKODU BIGINT, BLPERSKODU BIGINT, "
        "IP_ADRESI VARCHAR(20), ISLEM_TIPI VARCHAR(30), BASLAMA_ZAMANI TIMESTAMP, BITIS_ZAMANI TIMESTAMP, "
        "MESAJ VARCHAR(100))"_s,
    });
}

bool OfflineCentre::waitForBuilds()
{
    // With no builds in the list the condition holds at once and the result is true.
    const bool ended = QTest::qWaitFor(
        [this] { return std::all_of(m_builds.cbegin(), m_builds.cend(), [](QThread *t) { return t->isFinished(); }); },
        WaitMs);
    // After a timeout the threads stay in the list, so a later call can wait for them again.
    if (ended) {
        qDeleteAll(m_builds);
        m_builds.clear();
        // the lines the last builds queued
        QCoreApplication::sendPostedEvents();
    }
    return ended;
}

void OfflineCentre::LogEkle(const QString &text, bool withTime)
{
    log << text;
}

NkDataSet *OfflineCentre::GatewayTerminals()
{
    return m_terminals.get();
}

void OfflineCentre::OfflinePaketHazirla(TTcpSrvClient &client)
{
    if (!paketIsi)
        return;
    // The captures are evaluated on the calling thread, so the request is read from the client
    // before the worker starts. The work is copied as well, so a test may replace paketIsi while a
    // build runs.
    QThread *build = QThread::create([isi = paketIsi, istek = NkOfflinePaketIstegi::FromClient(client, m_settings.dbUserName),
                                      hat = NkOfflinePaketHatti::Ac(client, *m_kayit)] { isi(istek, hat); });
    m_builds << build;
    build->start();
}

// Progress and end signals are turned back into the form of reply lines: a maximum of 12 is kept
// as "|PRGMAX=12". Only a failure or an announced file sets m_ended, the flag requestPackage waits
// for.
OfflineBranch::OfflineBranch(quint16 gatewayPort) : m_gatewayPort(gatewayPort)
{
    QObject::connect(&baglanti, &NkOfflineBaglanti::Mesaj, &baglanti,
                     [this](const QString &text, bool) { m_lines << u"MSG="_s + text; });
    QObject::connect(&baglanti, &NkOfflineBaglanti::IlerlemeMax, &baglanti,
                     [this](qint64 n) { m_lines << u"|PRGMAX=%1"_s.arg(n); });
    QObject::connect(&baglanti, &NkOfflineBaglanti::IlerlemePoz, &baglanti,
                     [this](qint64 n) { m_lines << u"|PRGPOS=%1"_s.arg(n); });
    QObject::connect(&baglanti, &NkOfflineBaglanti::Hata, &baglanti, [this](const QString &text) {
        m_lines << u"|ERROR="_s + text;
        m_ended = true;
    });
    QObject::connect(&baglanti, &NkOfflineBaglanti::DosyaHazir, &baglanti,
                     [this](const NkOfflineProtocol::PaketDosyasi &dosya) {
                         announced = dosya;
                         m_lines << u"|FILEDOWNLOAD="_s + dosya.fileName;
                         m_ended = true;
                     });
}

bool OfflineBranch::logIn(const QString &user, const QString &password)
{
    bool answered = false;
    // Both outcomes end the wait, so a refused connection does not use up the whole time limit;
    // the result is then taken from the connection's state.
    const auto done = [&answered] { answered = true; };
    const QMetaObject::Connection a = QObject::connect(&baglanti, &NkOfflineBaglanti::GirisCevabi, &baglanti, done);
    const QMetaObject::Connection b = QObject::connect(&baglanti, &NkOfflineBaglanti::Baglanamadi, &baglanti, done);
    baglanti.Baglan(u"127.0.0.1"_s, m_gatewayPort, user, password, u"Merkan"_s);
    const bool ok = QTest::qWaitFor([&answered] { return answered; }, WaitMs) && baglanti.Bagli()
        && !baglanti.Merkez().updatePort.isEmpty();
    // The handlers refer to a local variable, so they must be gone before this method returns.
    QObject::disconnect(a);
    QObject::disconnect(b);
    return ok;
}

QStringList OfflineBranch::requestPackage(bool dbDosya)
{
    // Cleared before the request goes out: an m_ended left from an earlier request would end the
    // wait at once, and an old announced file could be downloaded after a failed request. On a
    // timeout the lines read so far are returned.
    m_lines.clear();
    m_ended = false;
    announced = {};
    baglanti.PaketIste(dbDosya);
    (void)QTest::qWaitFor([this] { return m_ended; }, WaitMs);
    return m_lines;
}

QString OfflineBranch::download(const QString &folder)
{
    QString local;
    bool done = false;
    const QMetaObject::Connection a = QObject::connect(&baglanti, &NkOfflineBaglanti::Indirildi, &baglanti,
                                                       [&](const QString &path, qint64) {
                                                           local = path;
                                                           done = true;
                                                       });
    // A failure only ends the wait and leaves the path empty, as a timeout does.
    const QMetaObject::Connection b = QObject::connect(&baglanti, &NkOfflineBaglanti::IndirmeHatasi, &baglanti,
                                                       [&](const QString &) { done = true; });
    baglanti.Indir(announced, folder);
    (void)QTest::qWaitFor([&done] { return done; }, WaitMs);
    QObject::disconnect(a);
    QObject::disconnect(b);
    return local;
}

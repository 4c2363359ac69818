// An ordinary user's keyed look-ups against the administrator's same
// requests: get_carilist with ekSart on BLKODU and on OFFLINE_GUID over
// 200,000 accounts in three branches, ALI limited to two of them. The
// administrator's condition reaches the server as sent; ALI's is tested
// inside his limits, and only an index on the keyed part keeps his answer
// from reading the whole table.
// Ratio: ALI's requests per second divided by the administrator's, by the
// median request of each, asked in turn (higher is better).
#include "bench/dataservice/DataServiceKeyedRatio.h"
#include "bench/dataservice/DataServiceDbRatio.h"

#include "bench/support/BenchMedian.h"
#include "bench/support/BenchServer.h"
#include "bench/support/KeepAliveClient.h"
#include "core/db/NkAdConnection.h"
#include "core/text/NkTextEncodings.h"
#include "tests/gateway/DataServiceErpYear.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QUuid>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int KeyedAccounts = 200000;
constexpr int KeyedLoops = 200; // of each look-up

// A third of the accounts in each branch, each with its own offline key.
const QStringList keyedYearRows{
    u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
    "INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU, OFFLINE_GUID) VALUES (:I, 'C' || :I, "
    "'Cari ' || :I, DECODE(MOD(:I, 3), 0, 'MERKEZ', 1, 'DEPO', 'UZAK'), 'G' || :I); I = I + 1; END END"_s.arg(
        KeyedAccounts),
};

// The administrator's and ALI's look-ups in turn, on a client thread while
// this thread serves, so that both meet the same load of the machine; the
// seconds each request took, by party.
struct Latencies
{
    std::vector<double> administrator;
    std::vector<double> user;
};

Latencies serveLookups(quint16 port, const QList<QByteArray> &administrator, const QList<QByteArray> &user)
{
    Latencies latencies;
    QEventLoop wait;
    std::unique_ptr<QThread> thread(QThread::create([port, &administrator, &user, &latencies] {
        KeepAliveClient client(port);
        const auto ask = [&client](const QByteArray &lookup, std::vector<double> &seconds) {
            QElapsedTimer timer;
            timer.start();
            if (QByteArray::fromBase64(client.ask(lookup)).count("<row>") != 1)
                qFatal("a keyed look-up did not answer its one row");
            seconds.push_back(nkSeconds(timer));
        };
        for (int loop = 0; loop < KeyedLoops; ++loop)
            for (qsizetype i = 0; i < administrator.size(); ++i) {
                ask(administrator[i], latencies.administrator);
                ask(user[i], latencies.user);
            }
    }));
    QObject::connect(thread.get(), &QThread::finished, &wait, &QEventLoop::quit);
    thread->start();
    wait.exec();
    thread->wait();
    return latencies;
}

QList<QByteArray> keyedLookups(const QString &token)
{
    // accounts of DEPO (MOD 3 = 1) and MERKEZ (MOD 3 = 0), open to ALI
    QList<QByteArray> requests;
    for (const QString &condition : {u"BLKODU=123457"_s, u"OFFLINE_GUID='G123459'"_s})
        requests << u"command=get_carilist&tPwd=%1&sirketKodu=ABC&calismaYili=2024&ekSart=%2"_s.arg(token, condition)
                        .toUtf8()
                        .toBase64();
    return requests;
}

} // namespace

void dataServiceKeyedRatio(QTextStream &out)
{
    if (!nkBenchServerReady(u"dataservice_keyed_ratio skipped: "_s))
        return;
    DataServiceFixture f;
    const QString folder = TestDatabase::folder() + u"/bdk_"_s + QUuid::createUuid().toString(QUuid::Id128);
    auto year = dataServiceErpYear(f, folder, dataServiceBenchCompanyRows(folder), keyedYearRows);

    const QList<QByteArray> administrator = keyedLookups(f.adminLogin());
    const QList<QByteArray> user = keyedLookups(f.login(u"ALI"_s, NkText::Md5Metni(u"parola"_s)));
    serveLookups(f.port(), administrator, user); // the caches warm for both
    const Latencies latencies = serveLookups(f.port(), administrator, user);
    // the middle request of each: a stall of the machine moves it least
    const double userRate = 1 / nkBenchMedian(latencies.user);
    const double administratorRate = 1 / nkBenchMedian(latencies.administrator);
    out << u"keyed look-ups: ALI %1 requests/s, administrator %2 requests/s"_s.arg(userRate, 0, 'f', 1)
               .arg(administratorRate, 0, 'f', 1)
        << Qt::endl;
    year.reset();
    f.service.reset(); // lets the year database go before its folder
    QDir(folder).removeRecursively();
    out << u"dataservice_keyed_ratio=%1"_s.arg(userRate / administratorRate, 0, 'f', 3) << Qt::endl;
}

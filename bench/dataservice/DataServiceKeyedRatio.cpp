// An ordinary user's keyed look-ups against the administrator's same
// requests: get_carilist with ekSart on BLKODU and on OFFLINE_GUID over
// 200,000 accounts in three branches, ALI limited to two of them. The
// administrator's condition reaches the server as sent; ALI's is tested
// inside his limits, and only an index on the keyed part keeps his answer
// from reading the whole table.
// Ratio: ALI's requests per second divided by the administrator's (higher is better).
#include "bench/dataservice/DataServiceKeyedRatio.h"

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

using namespace Qt::StringLiterals;

namespace {

constexpr int Accounts = 200000;
constexpr int Loops = 200; // of each look-up

// ALI may open MERKEZ (open to all) and DEPO, not UZAK.
QStringList companyRows(const QString &folder)
{
    return {
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU) "
        "VALUES (1, 'ABC', 'Abc', 1, 1, '%1')"_s.arg(folder),
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (1, 1, 'MERKEZ', NULL)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (2, 1, 'DEPO', '|ALI|')"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (3, 1, 'UZAK', '|VELI|')"_s,
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (7, 'ALI', '%1', 1)"_s.arg(
            NkText::Md5Metni(u"parola"_s)),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) "
        "VALUES (1, 7, 1, 'PO' || ASCII_CHAR(13) || ASCII_CHAR(10))"_s,
    };
}

// A third of the accounts in each branch, each with its own offline key.
const QStringList yearRows{
    u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
    "INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU, OFFLINE_GUID) VALUES (:I, 'C' || :I, "
    "'Cari ' || :I, DECODE(MOD(:I, 3), 0, 'MERKEZ', 1, 'DEPO', 'UZAK'), 'G' || :I); I = I + 1; END END"_s.arg(
        Accounts),
};

// The look-ups of one session on a client thread while this thread serves;
// requests per second.
double serve(quint16 port, const QList<QByteArray> &lookups)
{
    QEventLoop wait;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QThread> thread(QThread::create([port, lookups] {
        KeepAliveClient client(port);
        for (int loop = 0; loop < Loops; ++loop)
            for (const QByteArray &lookup : lookups)
                if (QByteArray::fromBase64(client.ask(lookup)).count("<row>") != 1)
                    qFatal("a keyed look-up did not answer its one row");
    }));
    QObject::connect(thread.get(), &QThread::finished, &wait, &QEventLoop::quit);
    thread->start();
    wait.exec();
    const double seconds = nkSeconds(timer);
    thread->wait();
    return Loops * lookups.size() / seconds;
}

QList<QByteArray> lookups(const QString &token)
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
    auto year = dataServiceErpYear(f, folder, companyRows(folder), yearRows);

    const QList<QByteArray> administrator = lookups(f.adminLogin());
    const QList<QByteArray> user = lookups(f.login(u"ALI"_s, NkText::Md5Metni(u"parola"_s)));
    serve(f.port(), administrator + user); // the cache warm for both
    const double administratorRate = serve(f.port(), administrator);
    const double userRate = serve(f.port(), user);
    out << u"keyed look-ups: ALI %1 requests/s, administrator %2 requests/s"_s.arg(userRate, 0, 'f', 1)
               .arg(administratorRate, 0, 'f', 1)
        << Qt::endl;
    year.reset();
    f.service.reset(); // lets the year database go before its folder
    QDir(folder).removeRecursively();
    out << u"dataservice_keyed_ratio=%1"_s.arg(userRate / administratorRate, 0, 'f', 3) << Qt::endl;
}

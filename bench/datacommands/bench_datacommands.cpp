// get_stoklist under load: a working year with 2,000 priced stock cards; 4
// keep-alive clients of an ordinary user each loop the list of 200 of them
// over loopback, while the service runs on this thread's loop and its worker.
// Reference in the same run: the request's statements (the company, year and
// rights reads, then the list as the service ran it) back to back on one
// thread, on connections opened once, every value read as text.
// Ratio: our requests per second divided by the reference's (higher is better).
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST and MERKAN_TEST_FB_DIR;
// without them the run is skipped. The databases are made and dropped here.
#include "bench/support/BenchMedian.h"
#include "bench/support/BenchServer.h"
#include "bench/support/KeepAliveClient.h"
#include "core/db/NkAdConnection.h"
#include "core/text/NkTextEncodings.h"
#include "tests/gateway/DataServiceErpYear.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QThread>
#include <QUuid>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Clients = 4;
constexpr int Loops = 40;
constexpr int Rounds = 3;
constexpr int StockCards = 2000;
constexpr int Listed = 200;

QTextStream out(stdout);

QStringList companyRows(const QString &folder)
{
    return {
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU) "
        "VALUES (1, 'ABC', 'Abc', 1, 1, '%1')"_s.arg(folder),
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s,
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (7, 'ALI', '%1', 1)"_s.arg(
            NkText::Md5Metni(u"parola"_s)),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) "
        "VALUES (1, 7, 1, 'PO' || ASCII_CHAR(13) || ASCII_CHAR(10))"_s,
    };
}

const QStringList yearRows{
    u"DELETE FROM AYAR"_s,
    u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI, PARA_BIRIMI) VALUES (1, 'TL', 'Lira')"_s,
    u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
    "INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI, SUBE_KODU) VALUES (:I, 'S' || :I, 'Stok ' || :I, 'MERKEZ'); "
    "INSERT INTO STOK_FIYAT (BLKODU, BLSTKODU, HESAP, ALIS_SATIS, FIYAT_NO, FIYATI) "
    "VALUES (:I, :I, 'TL', '2', 1, :I * 1.5); I = I + 1; END END"_s.arg(StockCards),
};

// Runs the clients against the port while this thread serves; requests per second.
double serve(quint16 port, const QByteArray &query)
{
    std::vector<std::unique_ptr<QThread>> threads;
    QEventLoop wait;
    int running = Clients;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Clients; ++i) {
        threads.push_back(std::unique_ptr<QThread>(QThread::create([port, query] {
            KeepAliveClient client(port);
            for (int loop = 0; loop < Loops; ++loop)
                if (QByteArray::fromBase64(client.ask(query)).count("<row>") != Listed)
                    qFatal("the list did not hold its rows");
        })));
        QObject::connect(threads.back().get(), &QThread::finished, &wait, [&] {
            if (--running == 0)
                wait.quit();
        });
        threads.back()->start();
    }
    wait.exec();
    const double seconds = nkSeconds(timer);
    for (auto &thread : threads)
        thread->wait();
    return Clients * Loops / seconds;
}


// The request's statements on connections opened once; requests per second.
double reference(TNkAdConnection &company, TNkAdConnection &year, const QString &list)
{
    QSqlQuery onCompany(company.Database());
    QSqlQuery onYear(year.Database());
    onCompany.setForwardOnly(true);
    onYear.setForwardOnly(true);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Clients * Loops; ++i) {
        nkReadAllAsText(onCompany, u"SELECT * FROM SIRKET WHERE SIRKETKODU=?"_s, {u"ABC"_s});
        nkReadAllAsText(onCompany, u"SELECT * FROM SIRKET_YIL WHERE BLMASKODU=? AND CALISMA_YILI=?"_s, {1, 2024});
        nkReadAllAsText(onCompany,
                u"SELECT YETKILER, CALISMA_YILI_YETKISI FROM PERSONEL_YETKI WHERE BLPERSONELKODU=? AND BLSIRKETKODU=?"_s,
                {7, 1});
        if (nkReadAllAsText(onYear, list, {}) != Listed)
            qFatal("the reference list did not hold its rows");
    }
    return Clients * Loops / nkSeconds(timer);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!nkBenchServerReady(u"skipped: "_s))
        return 0;

    DataServiceFixture f;
    const QString folder = TestDatabase::folder() + u"/bdc_"_s + QUuid::createUuid().toString(QUuid::Id128);
    auto year = dataServiceErpYear(f, folder, companyRows(folder), yearRows);
    auto company = f.company.database().connection();
    company->Open();

    // a session of its own for each round: one idles out while the reference runs
    const auto stockList = [&f] {
        return u"command=get_stoklist&tPwd=%1&sirketKodu=ABC&calismaYili=2024&ekSart= AND S.BLKODU<=%2"_s
            .arg(f.login(u"ALI"_s, NkText::Md5Metni(u"parola"_s)))
            .arg(Listed);
    };
    // the list as the service ran it, from its document
    const QString first = f.ask(stockList());
    const QString list = QRegularExpression(u"<executeSQL><!\\[CDATA\\[(.*?)\\]\\]></executeSQL>"_s,
                                            QRegularExpression::DotMatchesEverythingOption)
                             .match(first)
                             .captured(1);
    if (list.isEmpty())
        qFatal("no statement in the reply: %s", qPrintable(first.left(500)));

    std::vector<double> ours, theirs;
    for (int round = 0; round < Rounds; ++round) {
        ours.push_back(serve(f.port(), stockList().toUtf8().toBase64()));
        theirs.push_back(reference(*company, *year, list));
        out << u"round %1: ours %2 requests/s, reference %3 requests/s"_s.arg(round + 1)
                   .arg(ours.back(), 0, 'f', 1)
                   .arg(theirs.back(), 0, 'f', 1)
            << Qt::endl;
    }
    year.reset();
    f.service.reset(); // lets the year database go before its folder
    QDir(folder).removeRecursively();
    out << u"datacommands_ratio=%1"_s.arg(nkBenchMedian(ours) / nkBenchMedian(theirs), 0, 'f', 3) << Qt::endl;
    return 0;
}

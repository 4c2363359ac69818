// Requests that read a database against their own statements: one keep-alive
// client of ALI's kept session asks get_carilist and get_companylist in turn
// while this thread serves; the reference runs the statements those two
// requests run on the company and year databases, back to back on
// connections opened once, every value read as text.
// Ratio: our requests per second divided by the reference's (higher is better).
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
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int DbLoops = 300; // of each command, per round
constexpr int DbRounds = 3;
constexpr int Accounts = 60;
constexpr int Listed = 40; // the accounts of ALI's branches

// A third of the accounts in each branch.
const QStringList yearRows{
    u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
    "INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (:I, 'C' || :I, 'Cari ' || :I, "
    "DECODE(MOD(:I, 3), 0, 'MERKEZ', 1, 'DEPO', 'UZAK')); I = I + 1; END END"_s.arg(Accounts),
};

struct Statement
{
    QSqlQuery *query;
    QString sql;
    QVariantList values;
};

int readAll(const Statement &statement)
{
    return nkReadAllAsText(*statement.query, statement.sql, statement.values);
}

// The client's loop on a thread of its own while this thread serves; requests per second.
double serve(quint16 port, const QByteArray &accounts, const QByteArray &companies)
{
    QEventLoop wait;
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QThread> thread(QThread::create([port, accounts, companies] {
        KeepAliveClient client(port);
        for (int loop = 0; loop < DbLoops; ++loop) {
            if (QByteArray::fromBase64(client.ask(accounts)).count("<row>") != Listed)
                qFatal("the account list did not hold its rows");
            if (!QByteArray::fromBase64(client.ask(companies)).contains("<sube><![CDATA[DEPO]]></sube>"))
                qFatal("the company list did not hold its branches");
        }
    }));
    QObject::connect(thread.get(), &QThread::finished, &wait, &QEventLoop::quit);
    thread->start();
    wait.exec();
    const double seconds = nkSeconds(timer);
    thread->wait();
    return 2 * DbLoops / seconds;
}

// The two requests' statements; requests per second.
double reference(TNkAdConnection &company, TNkAdConnection &year)
{
    QSqlQuery onCompany(company.Database());
    QSqlQuery onYear(year.Database());
    onCompany.setForwardOnly(true);
    onYear.setForwardOnly(true);
    const QVariantList branches{u"DEPO"_s, u"MERKEZ"_s};
    const std::vector<Statement> accounts{
        {&onYear, u"SELECT * FROM CARI WHERE BLKODU > 0  AND SUBE_KODU IN (?,?)"_s, branches},
    };
    const std::vector<Statement> companies{
        {&onCompany,
         u"SELECT S.*, P.YETKILER, P.CALISMA_YILI_YETKISI FROM SIRKET S JOIN PERSONEL_YETKI P ON "
         "S.BLKODU=P.BLSIRKETKODU WHERE S.AKTIF=1 AND P.BLPERSONELKODU=?"_s,
         {7}},
        {&onCompany, u"SELECT CALISMA_YILI FROM SIRKET_YIL WHERE BLMASKODU=? ORDER BY CALISMA_YILI"_s, {1}},
        {&onCompany, u"SELECT SUBE_KODU, KULLANICILAR FROM SUBE WHERE BLSRKODU=? ORDER BY SUBE_KODU"_s, {1}},
    };
    QElapsedTimer timer;
    timer.start();
    for (int loop = 0; loop < DbLoops; ++loop) {
        for (const Statement &statement : accounts)
            readAll(statement);
        for (const Statement &statement : companies)
            readAll(statement);
    }
    return 2 * DbLoops / nkSeconds(timer);
}

} // namespace

QStringList dataServiceBenchCompanyRows(const QString &folder)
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

void dataServiceDbRatio(QTextStream &out)
{
    if (!nkBenchServerReady(u"dataservice_db_ratio skipped: "_s))
        return;
    DataServiceFixture f;
    const QString folder = TestDatabase::folder() + u"/bds_"_s + QUuid::createUuid().toString(QUuid::Id128);
    auto year = dataServiceErpYear(f, folder, dataServiceBenchCompanyRows(folder), yearRows);
    auto company = f.company.database().connection();
    company->Open();

    std::vector<double> ours, theirs;
    for (int round = 0; round < DbRounds; ++round) {
        // a session of its own for each round: one idles out while the reference runs
        const QString token = f.login(u"ALI"_s, NkText::Md5Metni(u"parola"_s));
        const QByteArray accounts =
            u"command=get_carilist&tPwd=%1&sirketKodu=ABC&calismaYili=2024"_s.arg(token).toUtf8().toBase64();
        const QByteArray companies = u"command=get_companylist&tPwd=%1"_s.arg(token).toUtf8().toBase64();
        ours.push_back(serve(f.port(), accounts, companies));
        theirs.push_back(reference(*company, *year));
        out << u"db round %1: ours %2 requests/s, reference %3 requests/s"_s.arg(round + 1)
                   .arg(ours.back(), 0, 'f', 1)
                   .arg(theirs.back(), 0, 'f', 1)
            << Qt::endl;
    }
    year.reset();
    f.service.reset(); // lets the year database go before its folder
    QDir(folder).removeRecursively();
    out << u"dataservice_db_ratio=%1"_s.arg(nkBenchMedian(ours) / nkBenchMedian(theirs), 0, 'f', 3) << Qt::endl;
}

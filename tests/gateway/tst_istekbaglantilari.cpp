// The worker's kept connections on SQLite files: which request gets which
// connection, the limit, the sessions' end and the requests' transactions.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "gateway/NkIstekBaglantilari.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Opens SQLite files of the folder and counts how many it opened.
struct Kurucu
{
    // The tests declare their Kurucu before the connections. Locals are destroyed in reverse
    // order, so the connections go before the folder with their files is removed.
    QTemporaryDir dir;
    int acilan = 0;

    // The returned function keeps a pointer to this object, which must therefore outlive it. It
    // raises acilan only after Open returns, so an opening that throws is not counted.
    NkIstekBaglantilari::Kurucu operator()(const QString &file)
    {
        return [this, file](TNkAdConnection &connection) {
            connection.SetDriverName(u"SQLite"_s);
            connection.Params().SetValue(u"Database"_s, dir.filePath(file));
            connection.Open();
            ++acilan;
        };
    }
};

} // namespace

// Two signs tell whether a connection was kept or made anew: the address of the returned object
// and acilan, which grows only when the maker function runs. Yil and Sirket are given a maker on
// every call but may run it only when no kept connection serves. IstekBitti marks the end of a
// request, and Temizle is the sweep between requests.
class TestIstekBaglantilari : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aSessionsYearIsReused()
    {
        Kurucu kur;
        NkIstekBaglantilari baglantilar;
        TNkAdConnection *first = &baglantilar.Yil(u"AB"_s, u"a.db"_s, kur(u"a.db"_s));
        QCOMPARE(&baglantilar.Yil(u"ab"_s, u"a.db"_s, kur(u"a.db"_s)), first); // tokens ignore case
        // The token and the second argument pick the connection together, so another session gets
        // its own even on the same file.
        QVERIFY(&baglantilar.Yil(u"CD"_s, u"a.db"_s, kur(u"a.db"_s)) != first);
        QVERIFY(&baglantilar.Yil(u"AB"_s, u"b.db"_s, kur(u"b.db"_s)) != first);
        QCOMPARE(kur.acilan, 3);
        QCOMPARE(baglantilar.Sayi(), 3);
    }

    // Beyond the limit the least recently used year connection closes.
    void theLeastRecentlyUsedGoes()
    {
        Kurucu kur;
        NkIstekBaglantilari baglantilar;
        // With room for two, a and b fill it, a is fetched again and c pushes b out. Three files
        // have been opened by then; a comes back without a fourth opening, b needs one.
        baglantilar.YilEnFazla = 2;
        baglantilar.Yil(u"A"_s, u"a.db"_s, kur(u"a.db"_s));
        baglantilar.Yil(u"A"_s, u"b.db"_s, kur(u"b.db"_s));
        baglantilar.Yil(u"A"_s, u"a.db"_s, kur(u"a.db"_s)); // a is the most recent now
        baglantilar.Yil(u"A"_s, u"c.db"_s, kur(u"c.db"_s));
        QCOMPARE(kur.acilan, 3);
        QCOMPARE(baglantilar.Sayi(), 2);
        baglantilar.Yil(u"A"_s, u"a.db"_s, kur(u"a.db"_s));
        QCOMPARE(kur.acilan, 3);
        baglantilar.Yil(u"A"_s, u"b.db"_s, kur(u"b.db"_s));
        QCOMPARE(kur.acilan, 4);
    }

    void endedSessionsClose()
    {
        Kurucu kur;
        NkIstekBaglantilari baglantilar;
        baglantilar.Sirket([](const TNkAdConnection &) { return true; }, kur(u"sirket.db"_s));
        baglantilar.Yil(u"A"_s, u"a.db"_s, kur(u"a.db"_s));
        baglantilar.Yil(u"B"_s, u"a.db"_s, kur(u"a.db"_s));
        // The function says which sessions are still alive: B's connection stays and A's closes.
        // The company connection belongs to no session and stays too.
        baglantilar.Temizle([](const QString &token) { return token == u"B"_s; });
        QCOMPARE(baglantilar.Sayi(), 2); // the company's and B's
        baglantilar.Yil(u"B"_s, u"a.db"_s, kur(u"a.db"_s));
        // These are the company's, A's and B's first openings; B's second call adds none.
        QCOMPARE(kur.acilan, 3);
        baglantilar.Kapat();
        QCOMPARE(baglantilar.Sayi(), 0);
    }

    // A request's transaction ends with it; the connection stays.
    void requestsEndTheirTransactions()
    {
        Kurucu kur;
        NkIstekBaglantilari baglantilar;
        TNkAdConnection &yil = baglantilar.Yil(u"A"_s, u"a.db"_s, kur(u"a.db"_s));
        // Made before the transaction starts, since SQLite would roll back the table's creation
        // too.
        yil.ExecuteDirect(u"CREATE TABLE T (A INTEGER)"_s);
        yil.StartTransaction();
        yil.ExecuteDirect(u"INSERT INTO T VALUES (1)"_s);
        baglantilar.IstekBitti();
        QVERIFY(!yil.InTransaction());
        // A count of 0 shows a rollback, not a commit; the -1 keeps a missing value from passing
        // as 0.
        QCOMPARE(yil.ReadInteger(u"SELECT COUNT(*) FROM T"_s).value_or(-1), 0);
        QCOMPARE(&baglantilar.Yil(u"A"_s, u"a.db"_s, kur(u"a.db"_s)), &yil);
    }

    // The company connection's transaction serves the requests that come
    // within its time, then ends like any other; a year's ends with each.
    void theCompanyTransactionServesForItsTime_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("kept");
        QTest::newRow("no time: each request ends it") << 0 << false;
        QTest::newRow("within its time") << 3600 << true;
    }
    void theCompanyTransactionServesForItsTime()
    {
        QFETCH(int, seconds);
        QFETCH(bool, kept);
        Kurucu kur;
        NkIstekBaglantilari baglantilar;
        baglantilar.SirketIslemi = std::chrono::seconds(seconds);
        TNkAdConnection &sirket = baglantilar.Sirket([](const TNkAdConnection &) { return true; },
                                                     kur(u"sirket.db"_s));
        TNkAdConnection &yil = baglantilar.Yil(u"A"_s, u"a.db"_s, kur(u"a.db"_s));
        for (int request = 0; request < 2; ++request) {
            // When the transaction is kept, the second pass starts one on a connection that
            // already has it, so StartTransaction must accept that.
            sirket.StartTransaction();
            yil.StartTransaction();
            baglantilar.IstekBitti();
            QCOMPARE(sirket.InTransaction(), kept);
            QVERIFY(!yil.InTransaction());
        }
        // The new time counts at once for the transaction already open, not only for the next one.
        baglantilar.SirketIslemi = std::chrono::seconds(0);
        baglantilar.IstekBitti();
        QVERIFY(!sirket.InTransaction());
        QCOMPARE(kur.acilan, 2);
    }

    // Between requests the sweep ends the company connection's transaction
    // once its time is up; the connection stays.
    void theSweepEndsTheCompanyTransaction()
    {
        Kurucu kur;
        NkIstekBaglantilari baglantilar;
        baglantilar.SirketIslemi = std::chrono::hours(1);
        const auto hepsi = [](const QString &) { return true; };
        const auto gecerli = [](const TNkAdConnection &) { return true; };
        // Taken before the transaction starts, so the end time must lie between this moment and
        // that of the check, each plus the hour.
        const auto once = std::chrono::steady_clock::now();
        TNkAdConnection &sirket = baglantilar.Sirket(gecerli, kur(u"sirket.db"_s));
        QVERIFY(!baglantilar.SirketIslemiBitisi());
        sirket.StartTransaction();
        baglantilar.IstekBitti();
        const auto bitis = baglantilar.SirketIslemiBitisi();
        QVERIFY(bitis && *bitis >= once + baglantilar.SirketIslemi
                && *bitis <= std::chrono::steady_clock::now() + baglantilar.SirketIslemi);
        // Keeps every session, so only the transaction's time can decide.
        baglantilar.Temizle(hepsi);
        QVERIFY(sirket.InTransaction());
        baglantilar.SirketIslemi = std::chrono::milliseconds(0);
        baglantilar.Temizle(hepsi);
        QVERIFY(!sirket.InTransaction());
        QVERIFY(!baglantilar.SirketIslemiBitisi());
        QCOMPARE(&baglantilar.Sirket(gecerli, kur(u"sirket.db"_s)), &sirket);
        QCOMPARE(kur.acilan, 1);
    }

    // The company connection is made again once it no longer fits.
    void theCompanyConnectionFollowsItsParameters()
    {
        Kurucu kur;
        NkIstekBaglantilari baglantilar;
        bool gecerli = true;
        // Captures gecerli by reference, so setting it to false below makes the kept connection
        // stop fitting.
        const auto uyar = [&](const TNkAdConnection &) { return gecerli; };
        TNkAdConnection *first = &baglantilar.Sirket(uyar, kur(u"sirket.db"_s));
        QCOMPARE(&baglantilar.Sirket(uyar, kur(u"sirket.db"_s)), first);
        gecerli = false;
        baglantilar.Sirket(uyar, kur(u"sirket.db"_s));
        // Counts openings instead of comparing addresses, as a replacement may sit where the old
        // object was.
        QCOMPARE(kur.acilan, 2);
        QCOMPARE(baglantilar.Sayi(), 1);
    }

    // A connection that cannot be made is not kept.
    void aFailedConnectionIsNotKept()
    {
        NkIstekBaglantilari baglantilar;
        // The maker's error must reach the caller as an NkError, and nothing entered for the
        // connection may be left behind for a later call.
        QVERIFY_THROWS_EXCEPTION(NkError, baglantilar.Yil(u"A"_s, u"a.db"_s, [](TNkAdConnection &) {
            throw NkError(u"refused"_s);
        }));
        QCOMPARE(baglantilar.Sayi(), 0);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestIstekBaglantilari)
#include "tst_istekbaglantilari.moc"

// A live session follows the company and working-year rows as they change:
// it answers what a session logged in after the change answers.
#include "core/databases/DatabaseBackup.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/db/NkAdConnection.h"
#include "core/text/NkTextEncodings.h"
#include "platform/FirebirdServices.h"
#include "tests/gateway/DataServiceErpYear.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestCreation.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Company ABC with year 2024 in `folder`; ALI holds the right PO in it.
QStringList yearCompany(const QString &folder)
{
    return {
        u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, AKTIF, VERIYOLU_KUL, VERIYOLU) "
        "VALUES (1, 'ABC', 'Abc', 1, 1, '%1')"_s.arg(folder),
        u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2024)"_s,
        u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (1, 1, 'MERKEZ', NULL)"_s,
        u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (7, 'ALI', '%1', 1)"_s.arg(
            NkText::Md5Metni(u"parola"_s)),
        u"INSERT INTO PERSONEL_YETKI (BLKODU, BLPERSONELKODU, BLSIRKETKODU, YETKILER) "
        "VALUES (1, 7, 1, 'PO' || ASCII_CHAR(13) || ASCII_CHAR(10))"_s,
    };
}

QStringList account(const QString &code)
{
    return {u"INSERT INTO CARI (BLKODU, CARIKODU, SUBE_KODU) VALUES (1, '%1', 'MERKEZ')"_s.arg(code)};
}

// The year of ABC in two folders: the first holds account A1 and is where the
// company row points, the second holds B1.
struct YearsFixture
{
    ServerWritableFolder first{u"dy_"_s};
    ServerWritableFolder second{u"dy_"_s};
    DataServiceFixture f;

    YearsFixture()
    {
        dataServiceErpYear(f, first.path, yearCompany(first.path), account(u"A1"_s));
        dataServiceErpYear(f, second.path, {}, account(u"B1"_s));
    }

    QString token(bool admin) const
    {
        return admin ? f.adminLogin() : f.login(u"ALI"_s, NkText::Md5Metni(u"parola"_s));
    }
    // The account list of the token; the time it took left out.
    QString carilist(const QString &token) const
    {
        static const QRegularExpression time(u"<totalTime>[0-9]+ ms\\.</totalTime>"_s);
        return f.ask(u"command=get_carilist&tPwd=%1&sirketKodu=ABC&calismaYili=2024"_s.arg(token))
            .remove(time);
    }
};

bool listsAccount(const QString &reply, const QString &code)
{
    return reply.contains(u"<CARIKODU><![CDATA[%1]]></CARIKODU>"_s.arg(code));
}

const QString failed = u"ERROR : 1002\r\n"_s;

// The year's database made from a backup and swapped in, as the program's
// restore does, once the service has let go of it.
void restoreYear(const QString &database, const QString &backup)
{
    {
        platform::FirebirdServiceConnection service(u"localhost"_s, TestDatabase::user(), TestDatabase::password());
        nkWaitUntilDetached(service, database, QDeadlineTimer(WorkWaitMs));
    }
    nkYedekleGeriYukle({dbtFirebird, TestDatabase::password()}, YedekIslemGeriYukle, database, backup, nullptr, {},
                       false, false, true);
}

} // namespace

class TestDataServiceYearChanges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
    }

    // One session asks before and after a change of the company or year rows,
    // and answers as a session made after the change does.
    void keptSessionFollowsTheRows_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("moveFolder");
        QTest::addColumn<QString>("answer"); // an account code, or the error's text
        for (const bool admin : {false, true}) {
            const char *const who = admin ? "administrator" : "user";
            QTest::addRow("%s: company moved to another folder", who)
                << admin << u"UPDATE SIRKET SET VERIYOLU='{second}' WHERE SIRKETKODU='ABC'"_s << false << u"B1"_s;
            QTest::addRow("%s: year row deleted", who)
                << admin << u"DELETE FROM SIRKET_YIL"_s << false << failed + u"Çalışma yılı bulunamadı : ABC 2024"_s;
            QTest::addRow("%s: year and company rows deleted", who)
                << admin
                << u"DELETE FROM SIRKET_YIL; DELETE FROM PERSONEL_YETKI; DELETE FROM SUBE; DELETE FROM SIRKET"_s
                << false << failed + u"Şirket bulunamadı : ABC"_s;
            QTest::addRow("%s: year deleted, its folder moved aside", who)
                << admin << u"DELETE FROM SIRKET_YIL"_s << true << failed + u"Çalışma yılı bulunamadı : ABC 2024"_s;
        }
    }
    void keptSessionFollowsTheRows()
    {
        QFETCH(bool, admin);
        QFETCH(QString, change);
        QFETCH(bool, moveFolder);
        QFETCH(QString, answer);
        YearsFixture x;
        const QString kept = x.token(admin);
        QVERIFY(listsAccount(x.carilist(kept), u"A1"_s));

        if (moveFolder)
            QVERIFY(QDir().rename(x.first.path + u"/ABC/2024"_s, x.first.path + u"/ABC/2024_silindi"_s));
        x.f.run(change.replace(u"{second}"_s, x.second.path).split(u"; "_s));

        const QString keptAnswer = x.carilist(kept);
        const QString newAnswer = x.carilist(x.token(admin));
        QCOMPARE(keptAnswer, newAnswer);
        if (answer.startsWith(failed))
            QCOMPARE(keptAnswer, answer);
        else
            QVERIFY2(listsAccount(keptAnswer, answer) && !listsAccount(keptAnswer, u"A1"_s), qPrintable(keptAnswer));
        // asked again, the kept session stays with the rows
        QCOMPARE(x.carilist(kept), newAnswer);
    }

    // A year restored at its path under the running service, from backups
    // whose catalogs were written in the same transactions: the user's
    // statement keeps a part on a column that has become text inside the
    // limits, where no row of a branch closed to the user is tested, and puts
    // it beside them again once the column is a number.
    void restoredYearIsReadAnew()
    {
        YearsFixture x;
        // connections close after each request, so that a restore finds the year free
        x.f.kpHttp.Baglantilar.Bosta = std::chrono::milliseconds(0);
        x.f.run({u"INSERT INTO SUBE (BLKODU, BLSRKODU, SUBE_KODU, KULLANICILAR) VALUES (2, 1, 'UZAK', '|VELI|')"_s});
        const QString year = x.first.path + u"/ABC/2024/PELMAR.FDB"_s;
        const QString numbers = x.first.path + u"/ABC/numbers.fbk"_s;
        const QString texts = x.first.path + u"/ABC/texts.fbk"_s;
        const NkBackupLogin login{dbtFirebird, TestDatabase::password()};
        nkYedekleGeriYukle(login, YedekIslemYedekle, year, numbers, nullptr, {}, false, false, true);
        {
            auto connection = TestDatabase::connectionTo(year);
            connection->Open();
            dbRun(*connection, {u"ALTER TABLE CARI ALTER ISKONTO TYPE VARCHAR(50)"_s,
                                u"INSERT INTO CARI (BLKODU, CARIKODU, SUBE_KODU, ISKONTO) VALUES (2, 'Z1', 'UZAK', "
                                "'Zed')"_s});
        }
        nkYedekleGeriYukle(login, YedekIslemYedekle, year, texts, nullptr, {}, false, false, true);

        const QString user = x.token(false);
        // how often the part stands in the statement: beside the limits and
        // inside them, or inside alone
        const auto partsShown = [&] {
            const QString reply =
                x.f.ask(u"command=get_carilist&tPwd=%1&sirketKodu=ABC&calismaYili=2024&ekSart=ISKONTO = 5"_s.arg(user));
            return reply.startsWith(failed) ? -1 : int(reply.count(u"(ISKONTO = 5)"_s));
        };
        const std::pair<QString, int> restores[]{{numbers, 2}, {texts, 1}, {numbers, 2}, {texts, 1}};
        for (const auto &[backup, shown] : restores) {
            restoreYear(year, backup);
            QCOMPARE(partsShown(), shown);
        }
    }

    // A year database the server cannot open is answered with the company
    // and year, never with the driver's text naming the server's folders.
    void unopenedYearNamesNoPath()
    {
        YearsFixture x;
        // connections close after each request, as idle ones do
        x.f.kpHttp.Baglantilar.Bosta = std::chrono::milliseconds(0);
        const QString kept = x.token(false);
        QVERIFY(listsAccount(x.carilist(kept), u"A1"_s));
        QVERIFY(QDir().rename(x.first.path + u"/ABC/2024"_s, x.first.path + u"/ABC/2024_tasindi"_s));
        const QString expected = failed + u"Çalışma yılı veritabanına bağlanılamadı : ABC 2024"_s;
        QCOMPARE(x.carilist(kept), expected);
        QCOMPARE(x.carilist(x.token(false)), expected);
        QCOMPARE(x.carilist(x.token(true)), expected);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestDataServiceYearChanges)
#include "tst_dataservice_yearchanges.moc"

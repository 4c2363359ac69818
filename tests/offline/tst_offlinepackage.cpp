#include "dblife/ZipArchive.h"
#include "offline/NkOfflinePaketHatti.h"
#include "offline/NkOfflinePaketHazirlayici.h"
#include "tests/offline/OfflinePackageSites.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The gateway's package work: the real builder on what the main form copies.
void useBuilder(OfflinePackageSites &sites)
{
    sites.centre().paketIsi = [ayarlar = sites.ayarlar()](const QString &user, const QString &key, bool dbDosya,
                                                           std::shared_ptr<NkOfflinePaketHatti> hat) {
        NkOfflinePaketIstegi istek;
        istek.userName = user;
        istek.personelKodu = key;
        istek.peerAddress = u"127.0.0.1"_s;
        istek.dbDosya = dbDosya;
        istek.isAdmin = user == ayarlar.dbUserName;
        NkOfflinePaketHazirlayici(ayarlar, istek, hat).Calistir();
    };
}

} // namespace

class TestOfflinePackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
    }

    void userPackage()
    {
        OfflinePackageSites sites;
        useBuilder(sites);
        OfflineBranch branch(sites.centre());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        const QStringList lines = branch.requestPackage();
        QVERIFY2(lines.constLast().startsWith(u"|FILEDOWNLOAD="_s), qPrintable(lines.join(u'\n')));
        QCOMPARE(lines.constFirst(), u"MSG=Şirket bilgileri oluşturuluyor."_s);
        QVERIFY(lines.contains(u"MSG=\"DEMO\" kodlu şirketten veri transferine başlanıldı."_s));
        QVERIFY(lines.contains(u"MSG=\"DEMO\" kodlu şirketten veri transferi tamamlandı."_s));
        QVERIFY(!lines.contains(u"MSG=\"IKI\" kodlu şirketten veri transferine başlanıldı."_s));

        const QString zip = branch.announced.fileName;
        QStringList entries = NkZipOkuyucu(zip).Girisler();
        entries.sort();
        QCOMPARE(entries, (QStringList{u"DEMO/2026/GMUHASEBE.FDB"_s, u"DEMO/2026/PELMAR.FDB"_s, u"DOSYA.FDB"_s,
                                       u"SIRKET.FDB"_s}));
        // nothing of the build is left beside the zip
        QVERIFY(sites.centre().waitForBuilds());
        QCOMPARE(QDir(sites.workFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

        QTemporaryDir branchTemp;
        QVERIFY(!branch.download(branchTemp.path()).isEmpty());

        const QString erp = sites.extract(zip, u"DEMO/2026/PELMAR.FDB"_s);
        // the user's branch S1 only, every row the centre's
        QCOMPARE(OfflinePackageSites::rows(erp, u"SELECT CARIKODU, OFFLINE_DURUM FROM CARI ORDER BY BLKODU"_s),
                 QStringList{u"C1|10"_s});
        // balances: one row per positive side, foreign currency on its own row
        QCOMPARE(OfflinePackageSites::rows(
                     erp, u"SELECT BLCRKODU, KPB_BTUT, KPB_ATUT, DVZ_BTUT, DOVIZ_KULLAN, DOVIZ_BIRIMI, SUBE_KODU, "
                          "OFFLINE_DURUM, KAYDEDEN FROM CARIHR ORDER BY DOVIZ_KULLAN, KPB_BTUT DESC"_s),
                 (QStringList{u"1|100|||0||S1|10|ali"_s,
                              u"1||30||0||S1|10|ali"_s, u"1|||50|1|USD|S1|10|ali"_s}));
        QCOMPARE(OfflinePackageSites::rows(erp, u"SELECT GEN_ID(GEN_IDT_GEN,0) FROM RDB$DATABASE"_s),
                 QStringList{u"77"_s});

        const QString company = sites.extract(zip, u"SIRKET.FDB"_s);
        QCOMPARE(OfflinePackageSites::rows(company, u"SELECT SIRKETKODU, YETKILI_CEPTEL_3 FROM SIRKET"_s),
                 QStringList{u"DEMO|OL"_s});
        QCOMPARE(OfflinePackageSites::rows(company, u"SELECT CALISMA_YILI FROM SIRKET_YIL"_s), QStringList{u"2026"_s});
        QCOMPARE(OfflinePackageSites::rows(company, u"SELECT SUBE_KODU FROM SUBE ORDER BY SUBE_KODU"_s),
                 (QStringList{QString(), u"S1"_s}));
        QCOMPARE(OfflinePackageSites::rows(company, u"SELECT COUNT(*) FROM CLIENTS"_s), QStringList{u"0"_s});

        QCOMPARE(OfflinePackageSites::rows(sites.centre().company().database().path(),
                                           u"SELECT BLSIRKETKODU, BLPERSKODU, IP_ADRESI FROM OFFLINE_VERIGOND"_s),
                 QStringList{u"1|1|127.0.0.1"_s});
        QCOMPARE(OfflinePackageSites::rows(sites.centre().company().database().path(),
                                           u"SELECT BLSIRKETKODU, BLPERSKODU, ISLEM_TIPI FROM OFFLINE_LOG"_s),
                 QStringList{u"1|1|Veri Al (Manuel)"_s});

        branch.baglanti.DosyaSil(zip);
        QTRY_VERIFY(!QFileInfo::exists(zip));
    }

    void noRightNoZip()
    {
        OfflinePackageSites sites;
        useBuilder(sites);
        OfflineBranch branch(sites.centre());
        QVERIFY(branch.logIn(u"li"_s, OfflineCentre::parola()));
        QCOMPARE(branch.requestPackage().constLast(),
                 u"|ERROR=Offline sisteminde kullanılan şirket kaydı bulunamadı."_s);
        QVERIFY(sites.centre().waitForBuilds());
        QCOMPARE(QDir(sites.centre().tempFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(QDir(sites.workFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestOfflinePackage)
#include "tst_offlinepackage.moc"

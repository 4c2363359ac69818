/*
 * Has a branch log in to a test centre, ask for its offline package, and compares the databases
 * inside the announced zip with what that user may take. The centre's own side is checked as well:
 * the recorded receive, the log rows and what stays in the package folder. The failing cases
 * expect a last line beginning with |ERROR= and no package left. A build may still be tidying up
 * when its last line arrives, so waitForBuilds() comes before the folder is looked at.
 */
#include "dblife/ZipArchive.h"
#include "offline/NkOfflinePaketHatti.h"
#include "offline/NkOfflinePaketHazirlayici.h"
#include "offline/NkOfflinePaketIsi.h"
#include "tests/offline/OfflinePackageSites.h"
#include "tests/support/FailingReads.h"
#include "tests/support/ImmutableFile.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test function makes its own sites, so rights and rows changed in one don't reach the next
// and a function can be run alone.
class TestOfflinePackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // QtTest calls initTestCase() first and runs none of the tests if it fails or skips.
        REQUIRE_TEST_DATABASE();
    }

    // The plain case from login to removal of the zip: "ali" has the company DEMO and the branch
    // S1, so IKI must appear neither in the messages nor in the zip.
    void userPackage()
    {
        OfflinePackageSites sites;
        OfflineBranch branch(sites.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        const QStringList lines = branch.requestPackage();
        // The last line is either the announcement or the error, so the whole conversation is
        // printed when it isn't the expected one.
        QVERIFY2(lines.constLast().startsWith(u"|FILEDOWNLOAD="_s), qPrintable(lines.join(u'\n')));
        QCOMPARE(lines.constFirst(), u"MSG=Şirket bilgileri oluşturuluyor."_s);
        QVERIFY(lines.contains(u"MSG=\"DEMO\" kodlu şirketten veri transferine başlanıldı."_s));
        QVERIFY(lines.contains(u"MSG=\"DEMO\" kodlu şirketten veri transferi tamamlandı."_s));
        QVERIFY(!lines.contains(u"MSG=\"IKI\" kodlu şirketten veri transferine başlanıldı."_s));

        const QString zip = branch.announced.fileName;
        QStringList entries = NkZipOkuyucu(zip).Girisler();
        // Sorted because the order of the entries within the zip is no part of the check.
        entries.sort();
        QCOMPARE(entries, (QStringList{u"DEMO/2026/GMUHASEBE.FDB"_s, u"DEMO/2026/PELMAR.FDB"_s, u"DOSYA.FDB"_s,
                                       u"SIRKET.FDB"_s}));
        // nothing of the build is left beside the zip
        QVERIFY(sites.waitForBuilds());
        QCOMPARE(sites.packageEntries(), QStringList{QFileInfo(zip).fileName()});

        QTemporaryDir branchTemp;
        // download() gives an empty result when the file can't be had, so a non-empty one means
        // that the package arrived.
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
        // A step of 0 reads the generator without moving it.
        QCOMPARE(OfflinePackageSites::rows(erp, u"SELECT GEN_ID(GEN_IDT_GEN,0) FROM RDB$DATABASE"_s),
                 QStringList{u"77"_s});

        const QString company = sites.extract(zip, u"SIRKET.FDB"_s);
        QCOMPARE(OfflinePackageSites::rows(company, u"SELECT SIRKETKODU, YETKILI_CEPTEL_3 FROM SIRKET"_s),
                 QStringList{u"DEMO|OL"_s});
        QCOMPARE(OfflinePackageSites::rows(company, u"SELECT CALISMA_YILI FROM SIRKET_YIL"_s), QStringList{u"2026"_s});
        // The branch without a code stays beside the user's own S1 and sorts before it.
        QCOMPARE(OfflinePackageSites::rows(company, u"SELECT SUBE_KODU FROM SUBE ORDER BY SUBE_KODU"_s),
                 (QStringList{QString(), u"S1"_s}));
        QCOMPARE(OfflinePackageSites::rows(company, u"SELECT COUNT(*) FROM CLIENTS"_s), QStringList{u"0"_s});

        // These two reads go to the centre's own company database, not to the extracted copy: the
        // receive and its log row are kept there under company 1 and person 1. The address is the
        // local one because the test's branch connects from the same machine.
        QCOMPARE(OfflinePackageSites::rows(sites.paths().companyDatabase,
                                           u"SELECT BLSIRKETKODU, BLPERSKODU, IP_ADRESI FROM OFFLINE_VERIGOND"_s),
                 QStringList{u"1|1|127.0.0.1"_s});
        QCOMPARE(OfflinePackageSites::rows(sites.paths().companyDatabase,
                                           u"SELECT BLSIRKETKODU, BLPERSKODU, ISLEM_TIPI FROM OFFLINE_LOG"_s),
                 QStringList{u"1|1|Veri Al (Manuel)"_s});

        // The zip outlives its download, as the extracts above still read it; it goes when the
        // branch asks for that. The request is answered by the centre in its own time, hence the
        // waiting check.
        branch.baglanti.DosyaSil(zip);
        QTRY_VERIFY(!QFileInfo::exists(zip));
    }

    // The centre's moments reach the branch as stored, also where the
    // machine's zone skips their reading.
    void readingsTheZoneSkipsTravelAsStored()
    {
        // Set before the sites are made, so that whatever they start comes after it, and kept to
        // the end of the function.
        const MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        OfflinePackageSites sites;
        // In that night Istanbul's clocks went from 03:00 to 04:00, so 03:30 is a reading the zone
        // doesn't have. Code that took it through a local date and time would hand on another
        // hour.
        OfflinePackageSites::run(sites.erpPath(u"DEMO"_s, 2026),
                                 {u"UPDATE CARI SET DEGISTIRME_TARIHI='2016-03-27 03:30:00' WHERE BLKODU=1"_s});
        OfflineBranch branch(sites.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        const QStringList lines = branch.requestPackage();
        QVERIFY2(lines.constLast().startsWith(u"|FILEDOWNLOAD="_s), qPrintable(lines.join(u'\n')));
        const QString erp = sites.extract(branch.announced.fileName, u"DEMO/2026/PELMAR.FDB"_s);
        // The cast lets the server write the text, so the test's own reading of a timestamp can't
        // shift the value or hide a shift. The four zeros are the server's fraction of a second.
        QCOMPARE(OfflinePackageSites::rows(erp, u"SELECT CARIKODU, CAST(DEGISTIRME_TARIHI AS VARCHAR(30)) FROM CARI"_s),
                 QStringList{u"C1|2016-03-27 03:30:00.0000"_s});
    }

    // The administrator takes every company, offline or not, and every right.
    void administratorPackage()
    {
        OfflinePackageSites sites;
        OfflineBranch branch(sites.gatewayPort());
        // The administrator is the database's own user, not a person of the company database.
        QVERIFY(branch.logIn(TestDatabase::user(), TestDatabase::password()));
        const QStringList lines = branch.requestPackage();
        QVERIFY2(lines.constLast().startsWith(u"|FILEDOWNLOAD="_s), qPrintable(lines.join(u'\n')));
        QVERIFY(lines.contains(u"MSG=\"DEMO\" kodlu şirketten veri transferi tamamlandı."_s));
        QVERIFY(lines.contains(u"MSG=\"IKI\" kodlu şirketten veri transferi tamamlandı."_s));
        // The second company has to be in the zip itself, not just in the messages; for "ali" it
        // was in neither.
        QVERIFY(NkZipOkuyucu(branch.announced.fileName).Girisler().contains(u"IKI/2026/PELMAR.FDB"_s));
        const QString company = sites.extract(branch.announced.fileName, u"SIRKET.FDB"_s);
        QCOMPARE(OfflinePackageSites::rows(company, u"SELECT SIRKETKODU FROM SIRKET ORDER BY BLKODU"_s),
                 (QStringList{u"DEMO"_s, u"IKI"_s}));
        // listed in no branch: only the branches without a code stay
        QCOMPARE(OfflinePackageSites::rows(company, u"SELECT SUBE_KODU FROM SUBE"_s), QStringList{QString()});
        // The administrator's log row carries no person key, where the one of "ali" carries 1.
        QCOMPARE(OfflinePackageSites::rows(sites.paths().companyDatabase,
                                           u"SELECT COUNT(*) FROM OFFLINE_LOG WHERE BLPERSKODU IS NULL"_s),
                 QStringList{u"1"_s});
    }

    // With the whole-database right the ERP copy is the real database with
    // every exchanged row the centre's, no change log, and no areas on top.
    void wholeDatabase()
    {
        OfflinePackageSites sites;
        // The right is one line of the person's text, so it is added with its own line end.
        // Joining to NULL gives NULL in SQL, so this relies on the person already having rights
        // text.
        sites.runCompany({u"UPDATE PERSONEL_YETKI SET YETKILER = YETKILER || 'OFFLINE_PELFULLDDB' || ASCII_CHAR(13) "
                               "|| ASCII_CHAR(10) WHERE BLKODU=1"_s});
        // a row of every exchanged table, one marked sent
        const QStringList exchanged{u"CARI"_s,      u"CARIHR"_s,      u"STOK"_s,        u"STOKHR"_s,   u"BANKAHR"_s,
                                    u"KREDI_KARTI"_s, u"FATURA"_s,    u"IRSALIYE"_s,    u"SIPARIS"_s,  u"TEKLIF"_s,
                                    u"CEK_SENET"_s, u"CEK_SENET_BORDRO"_s, u"KASAHR"_s, u"ADISYONFIS"_s, u"SERI_NO"_s,
                                    u"BANKA_ADI"_s, u"BONUSHR"_s,     u"KREDILIKART"_s, u"KREDILIKARTHR"_s};
        // A row is put into the change log first, or the later count of 0 would hold without
        // anything having been emptied.
        QStringList rows{u"INSERT INTO OFFLINE_UPDATE_LOG (BLKODU, MODUL, DURUMU) VALUES (1, 'CARI', 'U')"_s};
        // Key 900 with state 20 goes into every listed table, so that the change to 10 can be seen
        // table by table.
        for (const QString &table : exchanged)
            rows << u"INSERT INTO %1 (BLKODU, OFFLINE_DURUM) VALUES (900, 20)"_s.arg(table);
        OfflinePackageSites::run(sites.erpPath(u"DEMO"_s, 2026), rows);
        OfflineBranch branch(sites.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        const QStringList lines = branch.requestPackage();
        QVERIFY2(lines.constLast().startsWith(u"|FILEDOWNLOAD="_s), qPrintable(lines.join(u'\n')));
        // This message belongs to the build that copies area by area, which must not run on top of
        // the whole copy.
        QVERIFY(!lines.contains(u"MSG=Cari bilgileri oluşturuluyor"_s));
        const QStringList entries = NkZipOkuyucu(branch.announced.fileName).Girisler();
        // The whole ERP database travels as a BCK entry, while the company database doesn't take
        // that form.
        QVERIFY(entries.contains(u"DEMO/2026/PELMAR.BCK"_s));
        QVERIFY(!entries.contains(u"SIRKET.BCK"_s));
        const QString erp = sites.extract(branch.announced.fileName, u"DEMO/2026/PELMAR.FDB"_s);
        // C2, which the package by areas leaves out for this user, is here too; the last row is
        // the added 900, which has no account code.
        QCOMPARE(OfflinePackageSites::rows(erp, u"SELECT CARIKODU, OFFLINE_DURUM FROM CARI ORDER BY BLKODU"_s),
                 (QStringList{u"C1|10"_s, u"C2|10"_s, u"|10"_s}));
        // The added row 900 is one of the six. The package by areas has three balance rows in this
        // table instead.
        QCOMPARE(OfflinePackageSites::rows(erp, u"SELECT COUNT(*) FROM CARIHR WHERE OFFLINE_DURUM=10"_s),
                 QStringList{u"6"_s});
        QCOMPARE(OfflinePackageSites::rows(erp, u"SELECT COUNT(*) FROM OFFLINE_UPDATE_LOG"_s), QStringList{u"0"_s});
        // Two questions per table: did row 900 arrive once with state 10, and is there no row in
        // any other state. IS DISTINCT FROM also counts rows whose state is NULL, which a plain <>
        // would pass over.
        for (const QString &table : exchanged)
            QVERIFY2(OfflinePackageSites::rows(erp, u"SELECT COUNT(*) FROM %1 WHERE BLKODU=900 AND OFFLINE_DURUM=10"_s.arg(table))
                         == QStringList{u"1"_s}
                         && OfflinePackageSites::rows(
                                erp, u"SELECT COUNT(*) FROM %1 WHERE OFFLINE_DURUM IS DISTINCT FROM 10"_s.arg(table))
                                == QStringList{u"0"_s},
                     qPrintable(table));
        // the branch's own change log triggers
        QCOMPARE(OfflinePackageSites::rows(erp, u"SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING "
                                                "WITH 'OFLNTRG_'"_s),
                 QStringList{u"5"_s});
    }

    // A current-account condition that would add a statement ends the build.
    void cariRightsWithSemicolon()
    {
        OfflinePackageSites sites;
        // The condition stands between its two marks in the person's extra rights. Its first half
        // is a usable filter, and the second would empty the accounts if the text were run as it
        // is.
        sites.runCompany({u"UPDATE PERSONEL_YETKI SET EK_YETKILER = '<[CARI_YETKI]>' || ASCII_CHAR(13) || "
                               "ASCII_CHAR(10) || 'CARI.AKTIF=1; DELETE FROM CARI' || ASCII_CHAR(13) || ASCII_CHAR(10) "
                               "|| '</[CARI_YETKI]>' WHERE BLKODU=1"_s});
        OfflineBranch branch(sites.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        QVERIFY(branch.requestPackage().constLast().startsWith(u"|ERROR="_s));
        QVERIFY(sites.waitForBuilds());
        QCOMPARE(sites.packageEntries(), QStringList());
        // Both accounts are still at the centre, so the DELETE was run on no row of it.
        QCOMPARE(OfflinePackageSites::rows(sites.erpPath(u"DEMO"_s, 2026), u"SELECT COUNT(*) FROM CARI"_s),
                 QStringList{u"2"_s});
    }

    // "li" is part of "ali" but never his: none of his registers or counters.
    void listsMatchWholeNames_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("registers");
        QTest::addColumn<QStringList>("counters");
        // K1 and F1 name "ali" in their lists, while K3 and F3 have no list and so are open to
        // both users of the branch.
        QTest::newRow("ali") << u"ali"_s << QStringList{u"K1"_s, u"K3"_s} << QStringList{u"F1"_s, u"F3"_s};
        QTest::newRow("li") << u"li"_s << QStringList{u"K3"_s} << QStringList{u"F3"_s};
    }

    // Runs once for each user on the same registers and counters, so a difference in the result
    // comes from the name alone.
    void listsMatchWholeNames()
    {
        QFETCH(QString, user);
        QFETCH(QStringList, registers);
        QFETCH(QStringList, counters);
        OfflinePackageSites sites;
        // Both persons of company 1 get the same rights and both are listed in branch S1. Without
        // this "li" would get no package at all, as noRightNoZip() shows.
        sites.runCompany({u"UPDATE PERSONEL_YETKI SET YETKILER = 'PO' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                               "'OFFLINE_VERIGONAL' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'OFFLINE_KASA' || "
                               "ASCII_CHAR(13) || ASCII_CHAR(10) WHERE BLSIRKETKODU=1"_s,
                               u"UPDATE SUBE SET KULLANICILAR='ali|li|' WHERE BLKODU=1"_s});
        // Each row is a trap for a comparison by part of the text. '|mali|' ends in "ali" but is
        // neither user's, 'veli|ali|' holds "li" twice but only "ali" as a name of these two, and
        // 'ali_x|' merely begins like one. K4 has no list but belongs to S2, so neither user gets
        // it. PELMAR_1 has no list and is in S1, yet it is expected in neither result.
        OfflinePackageSites::run(
            sites.erpPath(u"DEMO"_s, 2026),
            {u"INSERT INTO KASA (BLKODU, KASA_ADI, AKTIF, SUBE_KODU, KULLANICILAR) VALUES (1, 'K1', 1, 'S1', '|ali|')"_s,
             u"INSERT INTO KASA (BLKODU, KASA_ADI, AKTIF, SUBE_KODU, KULLANICILAR) VALUES (2, 'K2', 1, 'S1', '|mali|')"_s,
             u"INSERT INTO KASA (BLKODU, KASA_ADI, AKTIF, SUBE_KODU) VALUES (3, 'K3', 1, 'S1')"_s,
             u"INSERT INTO KASA (BLKODU, KASA_ADI, AKTIF, SUBE_KODU) VALUES (4, 'K4', 1, 'S2')"_s,
             u"INSERT INTO FATURAFISSAYAC (BLKODU, SAYACKODU, SUBE_KODU, KULLANICILAR) VALUES (1, 'F1', 'S1', 'veli|ali|')"_s,
             u"INSERT INTO FATURAFISSAYAC (BLKODU, SAYACKODU, SUBE_KODU, KULLANICILAR) VALUES (2, 'F2', 'S1', 'ali_x|')"_s,
             u"INSERT INTO FATURAFISSAYAC (BLKODU, SAYACKODU, SUBE_KODU) VALUES (3, 'F3', 'S1')"_s,
             u"INSERT INTO FATURAFISSAYAC (BLKODU, SAYACKODU, SUBE_KODU) VALUES (4, 'PELMAR_1', 'S1')"_s});
        OfflineBranch branch(sites.gatewayPort());
        QVERIFY(branch.logIn(user, OfflineCentre::parola()));
        const QStringList lines = branch.requestPackage();
        QVERIFY2(lines.constLast().startsWith(u"|FILEDOWNLOAD="_s), qPrintable(lines.join(u'\n')));
        const QString erp = sites.extract(branch.announced.fileName, u"DEMO/2026/PELMAR.FDB"_s);
        QCOMPARE(OfflinePackageSites::rows(erp, u"SELECT KASA_ADI FROM KASA ORDER BY KASA_ADI"_s), registers);
        QCOMPARE(OfflinePackageSites::rows(erp, u"SELECT SAYACKODU FROM FATURAFISSAYAC ORDER BY SAYACKODU"_s), counters);
    }

    // Two builds begun in one millisecond (two requests in one write start
    // their threads together): two names, two packages, two structure-update
    // logs, both built. A pair that straddled a millisecond is asked again; a
    // machine too busy to start a pair within one still has two builds at
    // once checked (the names of one millisecond are tst_offlinechannel's).
    void twoBuildsInOneMillisecond()
    {
        OfflinePackageSites sites;
        OfflineBranch branch(sites.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        QStringList zips, errors;
        // Both signals are gathered here because two packages are announced on one connection, and
        // an answer may be an error instead of a file.
        QObject::connect(&branch.baglanti, &NkOfflineBaglanti::DosyaHazir, &branch.baglanti,
                         [&zips](const NkOfflineProtocol::PaketDosyasi &dosya) { zips << dosya.fileName; });
        QObject::connect(&branch.baglanti, &NkOfflineBaglanti::Hata, &branch.baglanti,
                         [&errors](const QString &text) { errors << text; });
        // The file name begins with the moment of the build, so two equal beginnings mean one
        // millisecond.
        const auto stamp = [](const QString &zip) { return QFileInfo(zip).fileName().left(18); };
        int pairs = 0;
        // At most three pairs are asked for, and the loop stops at the first whose beginnings are
        // equal. The counter rises after the last pair too, so after the loop it tells how many
        // pairs were built: 1 if the first one matched.
        for (; pairs < 3 && (zips.size() < 2 || stamp(zips.at(0)) != stamp(zips.at(1))); ++pairs) {
            // The pair before is removed at the centre and forgotten here, so that the size check
            // below counts the new answers alone.
            for (const QString &zip : std::as_const(zips))
                branch.baglanti.DosyaSil(zip);
            zips.clear();
            // Sent one right after the other without returning to the event loop, which gives the
            // two builds their chance to begin together.
            branch.baglanti.PaketIste(false);
            branch.baglanti.PaketIste(false);
            // Errors count as answers, so a failed build ends the wait at once instead of using up
            // the twenty minutes.
            QVERIFY(QTest::qWaitFor([&] { return zips.size() + errors.size() == 2; }, 1'200'000));
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        }
        QCOMPARE(zips.size(), 2);
        // No matching pair is told but doesn't fail the test, since it depends on the machine's
        // speed; the checks below hold for any two builds at once.
        if (stamp(zips.at(0)) != stamp(zips.at(1)))
            qInfo("no pair of builds began in one millisecond on this machine");
        QVERIFY(zips.at(0) != zips.at(1));
        for (const QString &zip : std::as_const(zips)) {
            QStringList entries = NkZipOkuyucu(zip).Girisler();
            entries.sort();
            QCOMPARE(entries, (QStringList{u"DEMO/2026/GMUHASEBE.FDB"_s, u"DEMO/2026/PELMAR.FDB"_s, u"DOSYA.FDB"_s,
                                           u"SIRKET.FDB"_s}));
        }
        QVERIFY(sites.waitForBuilds());
        // each build's update log went with its own folder, no line having failed
        const QString logs = sites.centre().folder().path() + u"Settings/Ini/DBUpdate/FB/"_s;
        // Looked at after the builds have ended, as a folder still in use would be taken for one
        // left behind.
        QCOMPARE(QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        // Each finished build writes one log row, including those of the pairs that were removed:
        // one pair gives 2 rows, three give 6.
        QCOMPARE(OfflinePackageSites::rows(sites.paths().companyDatabase, u"SELECT COUNT(*) FROM OFFLINE_LOG"_s),
                 QStringList{QString::number(2 * pairs)});
    }

    // A year whose ERP or general-ledger database the structure update has
    // not reached answers what to do before anything is copied.
    void yearBehindTheStructureNoZip_data()
    {
        QTest::addColumn<bool>("generalLedger");
        QTest::addColumn<QString>("message");
        // The two rows lower one database each, and the message must name that one with both
        // numbers: 0 against 137 for the ERP database, 40 against 41 for the general ledger. The
        // second shows that being a single version behind is enough.
        QTest::newRow("ERP") << false
                             << u"|ERROR=\"DEMO\" şirketinin 2026 çalışma yılına ait \"PELMAR.FDB\" veritabanı "
                                "programın yapısına getirilmemiş (yapı sürümü 0, programın 137)."_s;
        QTest::newRow("general ledger")
            << true
            << u"|ERROR=\"DEMO\" şirketinin 2026 çalışma yılına ait \"GMUHASEBE.FDB\" veritabanı programın yapısına "
               "getirilmemiş (yapı sürümü 40, programın 41)."_s;
    }

    void yearBehindTheStructureNoZip()
    {
        QFETCH(bool, generalLedger);
        QFETCH(QString, message);
        OfflinePackageSites sites;
        // The structure version is a row of GEN_IDT, so lowering its value makes an up-to-date
        // database look like one the update hasn't reached.
        OfflinePackageSites::run(generalLedger ? sites.paths().gm(u"DEMO"_s, 2026) : sites.erpPath(u"DEMO"_s, 2026),
                                 {u"UPDATE GEN_IDT SET GEN_VALUE=%1 WHERE GEN_NAME='VERSION_ID_GEN'"_s.arg(
                                     generalLedger ? 40 : 0)});
        OfflineBranch branch(sites.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        const QString last = branch.requestPackage().constLast();
        // The message is compared from its beginning, and the rest has to name the command that
        // brings the database up to date.
        QVERIFY2(last.startsWith(message) && last.contains(u"\"Veritabanı Güncelle\""_s), qPrintable(last));
        QVERIFY(sites.waitForBuilds());
        QCOMPARE(sites.packageEntries(), QStringList());
    }

    // A read of the centre's rows that the server fails, at the first row or
    // a later one, ends the build with the error and leaves no package.
    // the user's branch holds the accounts 1 and 3
    void failedReadNoZip_data() { addFailingReadRows({3, 1, 3}); }
    // Each data row picks a kind of failing read and the account it fails at. With key 1 the read
    // breaks on the first row, with key 3 after one row has already been read.
    void failedReadNoZip()
    {
        QFETCH(int, read);
        QFETCH(qint64, key);
        const FailingRead failing = failingReads().at(read);
        OfflinePackageSites sites;
        // Account 3 is put into S1 because the user otherwise has just one account there, and a
        // failure at a later row needs a second.
        OfflinePackageSites::run(
            sites.erpPath(u"DEMO"_s, 2026),
            {u"INSERT INTO CARI (BLKODU, CARIKODU, TICARI_UNVANI, SUBE_KODU) VALUES (3, 'C3', 'Üç', 'S1')"_s,
             failing.addTo(u"CARI"_s, key)});
        OfflineBranch branch(sites.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        const QStringList lines = branch.requestPackage();
        // The server's own message has to reach the branch; its case may differ.
        QVERIFY2(lines.constLast().startsWith(u"|ERROR="_s)
                     && lines.constLast().contains(failing.message, Qt::CaseInsensitive),
                 qPrintable(lines.join(u'\n')));
        // A company whose read broke off must not be reported as transferred.
        QVERIFY(!lines.contains(u"MSG=\"DEMO\" kodlu şirketten veri transferi tamamlandı."_s));
        QVERIFY(sites.waitForBuilds());
        QCOMPARE(sites.packageEntries(), QStringList());
    }

    // A build that fails once its copies are made (no zip can be written)
    // leaves the time the branch's next receive starts from as it was, and
    // no log row of a package the branch never got.
    void failedZipKeepsTheReceiveTime()
    {
        OfflinePackageSites sites;
        const QString companyDatabase = sites.paths().companyDatabase;
        // An earlier receive is entered, so there is a time that the failing build could move.
        sites.runCompany({u"INSERT INTO OFFLINE_VERIGOND (BLKODU, BLSIRKETKODU, BLPERSKODU, IP_ADRESI, "
                          "SON_VERIALMA_ZAMANI) VALUES (1, 1, 1, '127.0.0.1', '2026-01-02 03:04:05')"_s});
        const QString receive = u"SELECT BLSIRKETKODU, BLPERSKODU, SON_VERIALMA_ZAMANI FROM OFFLINE_VERIGOND"_s;
        const QStringList before = OfflinePackageSites::rows(companyDatabase, receive);
        // Without this, two empty results would compare as equal at the end and prove nothing.
        QCOMPARE(before.size(), 1);
        // The folder must exist before it can be made immutable.
        QVERIFY(QDir().mkpath(sites.paths().tempFolder));
        // While this object lives no file can be made in the folder, so the build gets as far as
        // its zip and fails there. It has to stay in scope until the request is answered.
        const ImmutableFile zipsRefused(sites.paths().tempFolder);
        if (!zipsRefused.isSet())
            QSKIP("this file system or process cannot make a folder immutable");
        OfflineBranch branch(sites.gatewayPort());
        QVERIFY(branch.logIn(u"ali"_s, OfflineCentre::parola()));
        const QStringList lines = branch.requestPackage();
        // The error has to name a zip and the company's transfer has to be reported as complete;
        // together they show that the build failed at the zip and not earlier.
        QVERIFY2(lines.constLast().startsWith(u"|ERROR="_s) && lines.constLast().contains(u".zip"_s),
                 qPrintable(lines.join(u'\n')));
        QVERIFY(lines.contains(u"MSG=\"DEMO\" kodlu şirketten veri transferi tamamlandı."_s));
        QVERIFY(sites.waitForBuilds());
        QCOMPARE(sites.packageEntries(), QStringList());
        // If the time moved without a package, the branch's next receive would start after changes
        // it never got.
        QCOMPARE(OfflinePackageSites::rows(companyDatabase, receive), before);
        QCOMPARE(OfflinePackageSites::rows(companyDatabase, u"SELECT COUNT(*) FROM OFFLINE_LOG"_s), QStringList{u"0"_s});
    }

    // The login of "li" succeeds and the request is what fails, so being known to the centre isn't
    // enough to get a package. The same user gets one in listsMatchWholeNames(), once the rights
    // and the branch are given.
    void noRightNoZip()
    {
        OfflinePackageSites sites;
        OfflineBranch branch(sites.gatewayPort());
        QVERIFY(branch.logIn(u"li"_s, OfflineCentre::parola()));
        QCOMPARE(branch.requestPackage().constLast(),
                 u"|ERROR=Offline sisteminde kullanılan şirket kaydı bulunamadı."_s);
        QVERIFY(sites.waitForBuilds());
        QCOMPARE(sites.packageEntries(), QStringList());
    }
};

// The class is declared in a source file, so its moc output has to be included here, after the
// class.
MERKAN_TEST_GUILESS_MAIN(TestOfflinePackage)
#include "tst_offlinepackage.moc"

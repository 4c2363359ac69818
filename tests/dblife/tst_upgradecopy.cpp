/*
 * Tests the copy of a company's data from a database of the previous structure into one of the
 * current structure. The value rules (mapping entries, smallint codes, joined dates, file keys)
 * are checked as plain functions with data rows. The other cases open a Pair of Firebird
 * databases, change structure or rows on either side, and only then run an NkUpgradeCopy on it,
 * mostly through TabloAktar with a parsed entry. They read the target back as text joined with |
 * and compare it, along with the problems the copy has collected.
 */
#include "core/NkErrors.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkUpgradeCopy.h"
#include "dblife/NkUpgradeTables.h"
#include "dblife/NkUpgradeValues.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestDatabasePair.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The previous version's tables as far as the rules need them.
const QStringList sourceStructure{
    u"CREATE TABLE STOKHR (BLKODU BIGINT NOT NULL PRIMARY KEY, BLSTKODU BIGINT, TARIHI DATE, SAATI TIME, "
    "MIKTARI DOUBLE PRECISION, ACIKLAMA VARCHAR(40), AKTIF VARCHAR(5), DURUM VARCHAR(10))"_s,
    u"CREATE TABLE CARI (BLKODU BIGINT NOT NULL PRIMARY KEY, TICARI_UNVANI VARCHAR(40), KPB_KREDI_LMUYAR SMALLINT, "
    "KPB_KREDI_LIMITI DOUBLE PRECISION, ADI_SOYADI VARCHAR(40))"_s,
    u"CREATE TABLE PERSONEL (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(30), CINSIYETI VARCHAR(10), "
    "MEDENI_DRM VARCHAR(10))"_s,
    u"CREATE TABLE SUBE (BLKODU BIGINT NOT NULL PRIMARY KEY, BLSRKODU BIGINT, SUBE_ADI VARCHAR(30))"_s,
    u"CREATE TABLE DOSYA (BLKODU BIGINT NOT NULL PRIMARY KEY, BAGKODU VARCHAR(60), DOSYAADI VARCHAR(60), "
    "ACIKLAMA VARCHAR(60), OZELKODU VARCHAR(20), FILEDATA BLOB SUB_TYPE 0)"_s,
    u"CREATE TABLE ESKI_TABLO (BLKODU BIGINT NOT NULL PRIMARY KEY)"_s,
    u"CREATE TABLE OZELALANGRUP (BLKODU BIGINT NOT NULL PRIMARY KEY, MODUL VARCHAR(30))"_s,
    u"CREATE TABLE OZELALANTANIM (BLKODU BIGINT NOT NULL PRIMARY KEY, BLGRUPKODU BIGINT, VERITIPI INTEGER, "
    "UZUNLUK INTEGER)"_s,
    u"CREATE TABLE AYAR (BLKODU BIGINT NOT NULL PRIMARY KEY, SIPARIS_GELISMIS_SYSTEM SMALLINT)"_s,
    u"CREATE SEQUENCE STOKHR_GEN"_s,
    u"CREATE SEQUENCE YALNIZ_KAYNAK_GEN"_s,
    u"CREATE SEQUENCE VERSION_ID_GEN"_s,
};

// The values are picked to meet particular rules: DURUM '40000' is past a smallint, 'X' is no
// number, 'a~b!' holds the two signs the Azerbaijani conversion replaces, CARI 5 has a credit
// limit and CARI 6 has 0, and SUBE 2 has a key the target already uses. Several cases share these
// rows, so a changed value or an added row also changes their expected texts and counts.
const QStringList sourceRows{
    u"INSERT INTO STOKHR VALUES (1, 10, '2024-03-05', '14:25:30', 2.5, 'bir', 'X', '40000')"_s,
    u"INSERT INTO STOKHR VALUES (2, 10, '2024-03-06', NULL, 1, 'a~b!', NULL, 'X')"_s,
    u"INSERT INTO STOKHR VALUES (3, 11, NULL, NULL, 4, NULL, '0', '7')"_s,
    u"INSERT INTO CARI VALUES (5, 'Alıcı', 1, 1500, 'gizli')"_s,
    u"INSERT INTO CARI VALUES (6, 'Satıcı', NULL, 0, NULL)"_s,
    u"INSERT INTO PERSONEL VALUES (1, 'Ayşe', 'K', 'Evli')"_s,
    u"INSERT INTO PERSONEL VALUES (2, 'Ali', 'E', 'Bekar')"_s,
    u"INSERT INTO SUBE VALUES (1, 4, 'Merkez')"_s,
    u"INSERT INTO SUBE VALUES (2, 4, 'Depo')"_s,
    u"INSERT INTO SUBE VALUES (3, 4, 'Şube')"_s,
    u"INSERT INTO DOSYA VALUES (1, 'KP_SRLG_5', 'a.txt', NULL, NULL, 'AAA')"_s,
    u"INSERT INTO DOSYA VALUES (2, 'PO_TEKLIF1_5', 'b.txt', NULL, NULL, 'BBB')"_s,
    u"INSERT INTO DOSYA VALUES (3, 'PO_STLOGO_15', 'c.txt', NULL, NULL, NULL)"_s,
    u"INSERT INTO ESKI_TABLO VALUES (1)"_s,
    u"INSERT INTO OZELALANGRUP VALUES (1, 'STOKHR')"_s,
    u"INSERT INTO OZELALANGRUP VALUES (2, 'MRP_EMIRLERI_KALITE')"_s,
    u"INSERT INTO OZELALANTANIM VALUES (7, 1, 1, 25)"_s,
    u"INSERT INTO OZELALANTANIM VALUES (8, 2, 2, 0)"_s,
    u"INSERT INTO AYAR VALUES (1, 0)"_s,
    u"ALTER SEQUENCE STOKHR_GEN RESTART WITH 77"_s,
    u"ALTER SEQUENCE YALNIZ_KAYNAK_GEN RESTART WITH 9"_s,
    u"ALTER SEQUENCE VERSION_ID_GEN RESTART WITH 120"_s,
};

// The current structure: dates and times joined, codes as numbers, new tables.
const QStringList targetStructure{
    u"CREATE TABLE STOKHR (BLKODU BIGINT NOT NULL PRIMARY KEY, BLSTKODU BIGINT, TARIHI TIMESTAMP, "
    "MIKTARI DOUBLE PRECISION, ACIKLAMA VARCHAR(40), AKTIF SMALLINT, DURUM SMALLINT, YENI_ALAN INTEGER)"_s,
    u"CREATE TABLE CARI (BLKODU BIGINT NOT NULL PRIMARY KEY, TICARI_UNVANI VARCHAR(40), KREDI_LIMIT_UYARI SMALLINT, "
    "ADI_SOYADI VARCHAR(40), AKTIF SMALLINT)"_s,
    u"CREATE TABLE CARI_DOVIZ (BLKODU BIGINT NOT NULL PRIMARY KEY, BLCRKODU BIGINT, KREDI_LIMITI DOUBLE PRECISION, "
    "DOVIZ_BIRIMI VARCHAR(5))"_s,
    u"CREATE TABLE PERSONEL (BLKODU BIGINT NOT NULL PRIMARY KEY, ADI VARCHAR(30), CINSIYETI SMALLINT, "
    "MEDENI_DRM SMALLINT, EGITIM_SURECINDE SMALLINT)"_s,
    u"CREATE TABLE SUBE (BLKODU BIGINT NOT NULL PRIMARY KEY, BLSRKODU BIGINT, SUBE_ADI VARCHAR(30))"_s,
    u"CREATE TABLE DOSYA (BLKODU BIGINT NOT NULL PRIMARY KEY, BAGKODU VARCHAR(60), DOSYAADI VARCHAR(60), "
    "ACIKLAMA VARCHAR(60), OZELKODU VARCHAR(20), FILEDATA BLOB SUB_TYPE 0, ZIPLI_DOSYA SMALLINT)"_s,
    u"CREATE TABLE OZELALANGRUP (BLKODU BIGINT NOT NULL PRIMARY KEY, MODUL VARCHAR(30))"_s,
    u"CREATE TABLE OZELALANTANIM (BLKODU BIGINT NOT NULL PRIMARY KEY, BLGRUPKODU BIGINT, VERITIPI INTEGER, "
    "UZUNLUK INTEGER)"_s,
    u"CREATE TABLE SIPARIS (BLKODU BIGINT NOT NULL PRIMARY KEY, SIPARIS_DURUMU SMALLINT)"_s,
    u"CREATE TABLE SIPARISHR (BLKODU BIGINT NOT NULL PRIMARY KEY, BLMASKODU BIGINT, BLSTKODU BIGINT, "
    "MIKTARI DOUBLE PRECISION, MIKTARI_TESLIM DOUBLE PRECISION, MIKTARI_KALAN DOUBLE PRECISION)"_s,
    u"CREATE TABLE SIPARIS_TESLIM_DETAY (BLKODU BIGINT NOT NULL PRIMARY KEY, MODUL VARCHAR(20), SIPHRBLKODU BIGINT, "
    "BLSPKODU BIGINT, MIKTARI DOUBLE PRECISION, AKTIF SMALLINT, BLSTKODU BIGINT)"_s,
    u"CREATE SEQUENCE STOKHR_GEN"_s,
    u"CREATE SEQUENCE CARI_DOVIZ_GEN"_s,
    u"CREATE SEQUENCE DOSYA_GEN"_s,
    u"CREATE SEQUENCE SIPARIS_TESLIM_DETAY_GEN"_s,
    u"ALTER SEQUENCE DOSYA_GEN RESTART WITH 100"_s,
    u"ALTER SEQUENCE VERSION_ID_GEN RESTART WITH 200"_s,
    u"INSERT INTO SUBE VALUES (2, 1, 'Var olan')"_s,
};

// The two databases with the structures above, and the TNkGenelCmp handed to the copy along with
// them. Cases declare the pair before the copy, so the copy is destroyed first, while both
// connections still exist.
struct Pair : TestDatabasePair
{
    TNkGenelCmp genel;

    // Has to run before copy(), which dereferences the two connections. The source gets its rows
    // here; apart from one SUBE row the target's tables start empty, so what a case finds there
    // was put there by the copy or by the case itself.
    void open(const TestCharSet &charSet = {})
    {
        openBoth(charSet);
        dbRun(*source, sourceStructure);
        dbRun(*source, sourceRows);
        // keys are drawn the way the program draws them, through the base objects
        nkInstallFirebirdBaseObjects(*target, charSet.name, charSet.collation);
        // This list restarts VERSION_ID_GEN without creating it, so the sequence has to exist by
        // now; the base objects therefore go in first.
        dbRun(*target, targetStructure);
        genel.DatabaseType = dbtFirebird;
        genel.DBCollate = charSet.collation;
    }

    // Builds a copy with a fixed context: company key 4, year 2024, the known company keys 4 and
    // 1, and TL as the currency sign. The expected rows lean on these values, for example the TL
    // in CARI_DOVIZ and the 4 that is put into the offer's file key.
    std::unique_ptr<NkUpgradeCopy> copy()
    {
        auto copy = std::make_unique<NkUpgradeCopy>(genel, *source, *target);
        copy->row.blKodu = 4;
        copy->row.srKodu = u"FIRMA"_s;
        copy->row.srKoduOrj = u"FIRMA"_s;
        copy->row.cYili = u"2024"_s;
        copy->sirketAnahtarlari = {u"4"_s, u"1"_s};
        copy->kpbSimgesi = u"TL"_s;
        return copy;
    }
};

// Reads one text per row. The cases join columns with || in SQL, and there one null part makes the
// whole text null; hence the COALESCE around columns that may be empty. A column joined without it
// is thereby also checked to hold a value.
QStringList targetRows(TNkAdConnection &target, const QString &sql)
{
    return dbColumn(target, sql);
}

// Reduces a problem to table|key|column and leaves its message out, so that most cases do not
// depend on the wording. An empty part means the problem is not tied to a row or a column:
// ESKI_TABLO|| is about a whole table, SUBE|2| about a whole row.
QStringList problemLines(const NkUpgradeCopy &copy)
{
    QStringList lines;
    for (const NkTransferProblem &problem : copy.Problems())
        lines << problem.table + u'|' + problem.key + u'|' + problem.column;
    return lines;
}

} // namespace

// Cases that need the server begin with REQUIRE_TEST_DATABASE and build their own Pair, so they
// share no rows and do not depend on the order they run in.
class TestUpgradeCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An entry is written TABLE[target columns][source expressions]. Both lists are split at
    // commas and belong together by position, and a plus inside a source expression names two
    // columns that are joined into one. A table without brackets gives two empty lists, which
    // means it has no renamed or joined columns.
    void parsesEntries_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QStringList>("sources");
        QTest::newRow("plain") << u"AYAR"_s << u"AYAR"_s << QStringList() << QStringList();
        QTest::newRow("one") << u"CARI[KREDI_LIMIT_UYARI][KPB_KREDI_LMUYAR]"_s << u"CARI"_s
                             << QStringList{u"KREDI_LIMIT_UYARI"_s} << QStringList{u"KPB_KREDI_LMUYAR"_s};
        QTest::newRow("two") << u"IRSALIYE[TARIHI,TRS_HEDEF_TARIHI][TARIHI+SAATI,TRS_HEDEF_TARIHI+TRS_HEDEF_SAATI]"_s
                             << u"IRSALIYE"_s << QStringList{u"TARIHI"_s, u"TRS_HEDEF_TARIHI"_s}
                             << QStringList{u"TARIHI+SAATI"_s, u"TRS_HEDEF_TARIHI+TRS_HEDEF_SAATI"_s};
        // The blanks around the table name have to go, or the name would match no table.
        QTest::newRow("blank before bracket") << u" TUPSU_DT [STOKKODU][STOK_KODU]"_s << u"TUPSU_DT"_s
                                              << QStringList{u"STOKKODU"_s} << QStringList{u"STOK_KODU"_s};
    }
    void parsesEntries()
    {
        QFETCH(QString, line);
        const NkUpgradeEntry entry = NkUpgradeEntry::Parse(line);
        QTEST(entry.table, "table");
        QTEST(entry.targetColumns, "targets");
        QTEST(entry.sourceExpressions, "sources");
    }

    // Pins the order of the kinds and the number of tables in four of them, so that an entry lost,
    // doubled or moved by accident shows. Whoever adds a table to IK, OM, GM or IM on purpose has
    // to change the number here as well.
    void listsEveryKindInOrder()
    {
        QStringList kinds;
        for (const auto &item : nkUpgradeTableLists())
            kinds << item.first;
        QCOMPARE(kinds, QStringList({u"IK"_s, u"OM"_s, u"GM"_s, u"IM"_s, u"D2"_s, u"SRK"_s, u"SRK_GENEL"_s, u"D1"_s}));
        QCOMPARE(nkUpgradeEntries(u"IK"_s).size(), 60);
        QCOMPARE(nkUpgradeEntries(u"OM"_s).size(), 181);
        QCOMPARE(nkUpgradeEntries(u"GM"_s).size(), 20);
        QCOMPARE(nkUpgradeEntries(u"IM"_s).size(), 11);
        QCOMPARE(nkUpgradeEntries(u"SRK"_s).first().table, u"SIRKET"_s);
        // the custom-field definitions come first, before the tables that carry their columns
        QCOMPARE(nkUpgradeEntries(u"OM"_s).first().table, u"OZELALANTANIM"_s);
        const QList<NkUpgradeEntry> om = nkUpgradeEntries(u"OM"_s);
        const auto stokhr = std::find_if(om.begin(), om.end(), [](const auto &e) { return e.table == u"STOKHR"_s; });
        // The cases below write the STOKHR mapping out by hand; this line ties their source
        // expression to the one in the real list.
        QCOMPARE(stokhr->sourceExpressions, QStringList{u"TARIHI+SAATI"_s});
    }

    // The batch size is the number behind LIMIT= in UpgLimit.txt. Without the file, or with a text
    // that is no number, it is 100; lines with other names are passed over.
    void readsTheBatchSize_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("limit");
        QTest::newRow("no file") << QByteArray() << 100;
        QTest::newRow("one") << QByteArray("LIMIT=1\r\n") << 1;
        QTest::newRow("not a number") << QByteArray("LIMIT=abc\r\n") << 100;
        QTest::newRow("other names") << QByteArray("X=3\r\nLIMIT=250\r\n") << 250;
    }
    void readsTheBatchSize()
    {
        QFETCH(QByteArray, file);
        TempProgramFolder folder;
        // The empty array stands for a missing file, so nothing is written at all; an empty file
        // would be another case.
        if (!file.isEmpty())
            folder.writeFile(u"UpgLimit.txt"_s, file);
        QTEST(nkUpgradeLimit(folder.path()), "limit");
    }

    // Codes that used to be texts become smallints. In general a number above the range is held at
    // 32767 and a text that is no number gives 0; AKTIF and the two PERSONEL codes have rules of
    // their own, and some fields pass through unchanged.
    void convertsValues_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("source");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("clamped") << u"STOKHR"_s << u"DURUM"_s << QVariant(u"40000"_s) << QVariant(32767);
        // AKTIF turns a text that is no number, and a null, into 1, so such a row stays active.
        // The same 'X' in DURUM gives 0.
        QTest::newRow("AKTIF from a letter") << u"STOKHR"_s << u"AKTIF"_s << QVariant(u"X"_s) << QVariant(1);
        QTest::newRow("AKTIF null") << u"STOKHR"_s << u"AKTIF"_s << QVariant() << QVariant(1);
        QTest::newRow("other from a letter") << u"STOKHR"_s << u"DURUM"_s << QVariant(u"X"_s) << QVariant(0);
        QTest::newRow("sex E") << u"PERSONEL"_s << u"CINSIYETI"_s << QVariant(u"E"_s) << QVariant(1);
        QTest::newRow("sex K") << u"PERSONEL"_s << u"CINSIYETI"_s << QVariant(u"K"_s) << QVariant(2);
        QTest::newRow("single") << u"PERSONEL"_s << u"MEDENI_DRM"_s << QVariant(u"Bekar"_s) << QVariant(1);
        QTest::newRow("married") << u"PERSONEL"_s << u"MEDENI_DRM"_s << QVariant(u"Evli"_s) << QVariant(2);
        // This field is outside the PERSONEL word rules: the text comes back as it went in, still
        // a text.
        QTest::newRow("kept as is") << u"PERSONEL"_s << u"TAHSILI_2"_s << QVariant(u"5"_s) << QVariant(u"5"_s);
        // A null stays null here, while a null AKTIF becomes 1.
        QTest::newRow("cancel kept") << u"ADISYONHAREKET"_s << u"IPTAL"_s << QVariant() << QVariant();
    }
    void convertsValues()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, source);
        QFETCH(QVariant, expected);
        const QVariant value = nkUpgradeSmallint(table, field, source);
        // Null is compared separately because a null and an empty text both give an empty
        // toString(). Comparing the rest as text leaves the integer type of the result open.
        QCOMPARE(value.isNull(), expected.isNull());
        QCOMPARE(value.toString(), expected.toString());
    }

    // The first argument chooses between joining a date with a time and joining plain values; the
    // fourth switches the Azerbaijani letters on.
    void joinsMappedColumns()
    {
        const QDate day(2024, 3, 5);
        QCOMPARE(nkUpgradeMapped(true, day, QTime(14, 25, 30), false), QVariant(QDateTime(day, QTime(14, 25, 30))));
        // A date without a time becomes midnight of that day, not null.
        QCOMPARE(nkUpgradeMapped(true, day, QVariant(), false), QVariant(QDateTime(day, QTime(0, 0))));
        QVERIFY(nkUpgradeMapped(true, QVariant(), QVariant(), false).isNull());
        QCOMPARE(nkUpgradeMapped(false, 7, QVariant(), false), QVariant(7));
        // Plain texts are appended, 'ab' and 'c~' to 'abc~', and with the flag set the ~ comes out
        // as Ə.
        QCOMPARE(nkUpgradeMapped(false, u"ab"_s, u"c~"_s, true).toString(), u"abcƏ"_s);
        // For plain values the first part decides: when it is null the result is null, and the 3
        // does not move up into its place.
        QVERIFY(nkUpgradeMapped(false, QVariant(), 3, false).isNull());
        // ~ gives the capital Ə and ! the small ə. With the flag off the text has to stay
        // untouched, since both signs are also ordinary characters.
        QCOMPARE(AzeriHarfCevir(u"a~b!"_s, true), u"aƏbə"_s);
        QCOMPARE(AzeriHarfCevir(u"a~b!"_s, false), u"a~b!"_s);
    }

    // A date-plus-time mapping reads each part as a moment: a date, a time, a
    // date and time, or a text of the writers' moment and time forms; a part
    // that reads as none counts as none and is told.
    void joinsMomentParts_data()
    {
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("second");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QList<int>>("unread");
        const QDate day(2024, 3, 5);
        // The day given to a time that has no readable date, so that the time itself is kept.
        const QDate noDay(1899, 12, 30);
        const auto at = [](const QDate &date, int hour, int minute, int second = 0) {
            return QVariant(QDateTime(date, QTime(hour, minute, second)));
        };
        const QList<int> none;
        QTest::newRow("date and time texts") << QVariant(u"05.03.2024"_s) << QVariant(u"10:30"_s) << at(day, 10, 30)
                                             << none;
        QTest::newRow("ISO date text, time") << QVariant(u" 2024-03-05 "_s) << QVariant(QTime(9, 5, 7))
                                             << at(day, 9, 5, 7) << none;
        QTest::newRow("date, one-digit hour text") << QVariant(day) << QVariant(u"9:05:07"_s) << at(day, 9, 5, 7)
                                                   << none;
        // With no second part to set the time, the 08:15 inside the first text stands and is not
        // reset to midnight.
        QTest::newRow("moment text alone keeps its time") << QVariant(u"2024-03-05T08:15"_s) << QVariant()
                                                          << at(day, 8, 15) << none;
        QTest::newRow("time alone") << QVariant(QTime(11, 0)) << QVariant() << at(noDay, 11, 0) << none;
        QTest::newRow("time text alone") << QVariant(u"11:00"_s) << QVariant() << at(noDay, 11, 0) << none;
        QTest::newRow("no date, a time") << QVariant() << QVariant(u"11:00"_s) << at(noDay, 11, 0) << none;
        // February has no 31st, so part 0 is reported as unread. The time still reads and lands on
        // the dateless day: 1899-12-30 10:30.
        QTest::newRow("no such day") << QVariant(u"31.02.2024"_s) << QVariant(u"10:30"_s) << at(noDay, 10, 30)
                                     << QList<int>{0};
        QTest::newRow("a word for the time") << QVariant(day) << QVariant(u"öğle"_s) << at(day, 0, 0)
                                             << QList<int>{1};
        // Hour 24 is refused, not rolled over to the next day: the date stays at midnight and part
        // 1 is reported.
        QTest::newRow("hour 24") << QVariant(day) << QVariant(u"24:00"_s) << at(day, 0, 0) << QList<int>{1};
        QTest::newRow("neither reads") << QVariant(u"dün"_s) << QVariant(u"öğle"_s) << QVariant()
                                       << QList<int>{0, 1};
        // Blank texts count as absent, like null, so they are not reported; only a text with
        // something in it can be unread.
        QTest::newRow("blank texts") << QVariant(u" "_s) << QVariant(u""_s) << QVariant() << none;
    }
    void joinsMomentParts()
    {
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(QVariant, expected);
        // Receives the positions of the parts that could not be read, 0 for the first and 1 for
        // the second; it stays empty when both were read or absent.
        QList<int> unread;
        const QVariant value = nkUpgradeMapped(true, first, second, false, &unread);
        QCOMPARE(value.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(value.toDateTime(), expected.toDateTime());
        QTEST(unread, "unread");
    }

    // An earlier structure that kept the date and the time as texts: each part
    // is read by the writers' forms; a part that reads as none is named.
    void readsDateAndTimeKeptAsText()
    {
        REQUIRE_TEST_DATABASE();
        Pair pair;
        pair.open();
        // Only the source's columns become texts. TARIHI in the target is still a TIMESTAMP, so
        // the copy has to read the texts itself.
        dbRun(*pair.source, {u"DELETE FROM STOKHR"_s, u"ALTER TABLE STOKHR ALTER TARIHI TYPE VARCHAR(30)"_s,
                             u"ALTER TABLE STOKHR ALTER SAATI TYPE VARCHAR(30)"_s});
        // Row 2 has a one-digit hour and a fraction, and '9:05:07.25' must arrive as
        // 09:05:07.2500. Row 4 has a one-digit day and month with a word for its time, so its day
        // is kept at midnight.
        dbRun(*pair.source, {u"INSERT INTO STOKHR (BLKODU, TARIHI, SAATI) VALUES (1, '05.03.2024', '10:30')"_s,
                             u"INSERT INTO STOKHR (BLKODU, TARIHI, SAATI) VALUES (2, '2024-03-06', '9:05:07.25')"_s,
                             u"INSERT INTO STOKHR (BLKODU, TARIHI, SAATI) VALUES (3, '31.02.2024', '10:30')"_s,
                             u"INSERT INTO STOKHR (BLKODU, TARIHI, SAATI) VALUES (4, '7.3.2024', 'öğle')"_s,
                             u"INSERT INTO STOKHR (BLKODU, TARIHI, SAATI) VALUES (5, NULL, '11:00')"_s,
                             u"INSERT INTO STOKHR (BLKODU, TARIHI, SAATI) VALUES (6, '08.03.2024', NULL)"_s});
        auto copy = pair.copy();
        copy->TabloAktar(NkUpgradeEntry::Parse(u"STOKHR[TARIHI][TARIHI+SAATI]"_s));
        QCOMPARE(targetRows(*pair.target, u"SELECT BLKODU||'|'||COALESCE(CAST(TARIHI AS VARCHAR(30)),'-') FROM "
                                          "STOKHR ORDER BY BLKODU"_s),
                 QStringList({u"1|2024-03-05 10:30:00.0000"_s, u"2|2024-03-06 09:05:07.2500"_s,
                              u"3|1899-12-30 10:30:00.0000"_s, u"4|2024-03-07 00:00:00.0000"_s,
                              u"5|1899-12-30 11:00:00.0000"_s, u"6|2024-03-08 00:00:00.0000"_s}));
        // The problem names the source column that could not be read, TARIHI for row 3 and SAATI
        // for row 4, although both go into the target's TARIHI. The null parts of rows 5 and 6 are
        // not problems.
        QCOMPARE(copy->Problems(), (QList<NkTransferProblem>{{u"STOKHR"_s, u"3"_s, u"TARIHI"_s, u"değer bir tarih değil"_s},
                                                             {u"STOKHR"_s, u"4"_s, u"SAATI"_s, u"değer bir tarih değil"_s}}));
    }

    void reworksFileKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("zipli");
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("kept") << u"KP_SRLG_5"_s << u"KP_SRLG_5"_s << false << QStringList();
        // The current company key 4 goes in behind TEKLIF1, and this is the one key here that
        // comes back marked zipli.
        QTest::newRow("offer") << u"PO_TEKLIF1_5"_s << u"PO_TEKLIF14_5"_s << true << QStringList();
        // The digits behind the last underscore hold the company key and the record key run
        // together. 1 is a known company key, so 15 is split into 1 and 5.
        QTest::newRow("company key") << u"PO_STLOGO_15"_s << u"PO_STLOGO_1_5"_s << false << QStringList();
        QTest::newRow("contract") << u"PO_SRVSOZ3_8"_s << u"PO_SRVSOZ3_8"_s << false << QStringList();
        // With a single underscore there is no key part to split, so the text is kept.
        QTest::newRow("one underscore") << u"PO_X"_s << u"PO_X"_s << false << QStringList();
        // 415 can be company 4 with record 15 or company 41 with record 5, and both companies are
        // known. The first reading becomes the key and the second is handed back in extraKeys, so
        // neither is lost.
        QTest::newRow("longer key") << u"PO_STLOGO_415"_s << u"PO_STLOGO_4_15"_s << false
                                    << QStringList{u"PO_STLOGO_41_5"_s};
    }
    void reworksFileKeys()
    {
        QFETCH(QString, key);
        const NkUpgradeFileKey reworked = nkUpgradeFileKey(key, {u"1"_s, u"4"_s, u"41"_s}, u"4"_s, true);
        QTEST(reworked.bagKodu, "expected");
        QTEST(reworked.zipli, "zipli");
        QTEST(reworked.extraKeys, "extra");
    }

    void copiesTablesByTheirRules()
    {
        REQUIRE_TEST_DATABASE();
        Pair pair;
        // the Azerbaijani letters the copy writes are held by a UTF8 installation's databases
        pair.open(UnicodeCharSet);
        // Remembers the source's rows for the comparison at the end: the copy may read the source
        // but must not change it.
        QHash<QString, QStringList> before;
        for (const QString &table : {u"STOKHR"_s, u"CARI"_s, u"PERSONEL"_s, u"SUBE"_s, u"DOSYA"_s})
            before.insert(table, dbTableRows(*pair.source, table));
        auto copy = pair.copy();
        copy->azeri = true;
        // ESKI_TABLO is in the source alone and OLMAYAN_TABLO in neither database. Neither stops
        // the run: the first is reported as a problem, the second only gets a line in the log.
        for (const QString &line : {u"STOKHR[TARIHI][TARIHI+SAATI]"_s, u"CARI[KREDI_LIMIT_UYARI][KPB_KREDI_LMUYAR]"_s,
                                    u"PERSONEL"_s, u"SUBE"_s, u"DOSYA"_s, u"ESKI_TABLO"_s, u"OLMAYAN_TABLO"_s}) {
            // A database error becomes a failed check here, so that the statement behind it is
            // shown with the message.
            try {
                copy->TabloAktar(NkUpgradeEntry::Parse(line));
            } catch (const NkDbError &error) {
                QFAIL(qPrintable(error.message() + u" : "_s + error.statement()));
            }
        }

        TNkAdConnection &target = *pair.target;
        // Row 1 joins its date and time, and its 40000 is held at 32767. Row 2 has no time and
        // gets midnight, its null AKTIF becomes 1 and its DURUM 'X' becomes 0. Row 3 has no date
        // and stays null, and its AKTIF '0' stays 0. YENI_ALAN has no source column and stays
        // null.
        QCOMPARE(targetRows(target, u"SELECT BLKODU||'|'||COALESCE(CAST(TARIHI AS VARCHAR(30)),'-')||'|'||"
                                    "COALESCE(ACIKLAMA,'-')||'|'||AKTIF||'|'||DURUM||'|'||COALESCE(YENI_ALAN,'-') "
                                    "FROM STOKHR ORDER BY BLKODU"_s),
                 QStringList({u"1|2024-03-05 14:25:30.0000|bir|1|32767|-"_s,
                              u"2|2024-03-06 00:00:00.0000|aƏbə|1|0|-"_s, u"3|-|-|0|7|-"_s}));
        // ADI_SOYADI exists on both sides, yet the 'gizli' of row 5 must not arrive. AKTIF has no
        // column in the source's CARI and is filled with 1.
        QCOMPARE(targetRows(target, u"SELECT BLKODU||'|'||COALESCE(KREDI_LIMIT_UYARI,'-')||'|'||"
                                    "COALESCE(ADI_SOYADI,'-')||'|'||AKTIF FROM CARI ORDER BY BLKODU"_s),
                 QStringList({u"5|1|-|1"_s, u"6|-|-|1"_s}));
        // The credit limit leaves CARI and becomes a CARI_DOVIZ row in the copy's own currency.
        // Row 6 has a limit of 0 and gets no such row.
        QCOMPARE(targetRows(target, u"SELECT BLCRKODU||'|'||CAST(KREDI_LIMITI AS INTEGER)||'|'||DOVIZ_BIRIMI FROM CARI_DOVIZ"_s),
                 QStringList({u"5|1500|TL"_s}));
        // EGITIM_SURECINDE is new in the target and is filled with 0.
        QCOMPARE(targetRows(target, u"SELECT ADI||'|'||CINSIYETI||'|'||MEDENI_DRM||'|'||EGITIM_SURECINDE FROM "
                                    "PERSONEL ORDER BY BLKODU"_s),
                 QStringList({u"Ayşe|2|2|0"_s, u"Ali|1|1|0"_s}));
        // the branch whose key the target has is left out, the ones before and after it move
        QCOMPARE(targetRows(target, u"SELECT BLKODU||'|'||BLSRKODU||'|'||SUBE_ADI FROM SUBE ORDER BY BLKODU"_s),
                 QStringList({u"1|4|Merkez"_s, u"2|1|Var olan"_s, u"3|4|Şube"_s}));
        // Rows with file data get new keys from DOSYA_GEN, which was restarted at 100: 101 and
        // 102. Row 3 has no data, so it keeps both its key 3 and its BAGKODU unsplit, and its
        // missing FILEDATA is reported.
        QCOMPARE(targetRows(target, u"SELECT BLKODU||'|'||BAGKODU||'|'||COALESCE(ZIPLI_DOSYA,0)||'|'||"
                                    "COALESCE(CAST(FILEDATA AS VARCHAR(10)),'-') FROM DOSYA ORDER BY BLKODU"_s),
                 QStringList({u"3|PO_STLOGO_15|0|-"_s, u"101|KP_SRLG_5|0|AAA"_s, u"102|PO_TEKLIF14_5|1|BBB"_s}));
        // the smallint rule's 0 for a text that is no number is named
        QCOMPARE(problemLines(*copy),
                 QStringList({u"STOKHR|2|DURUM"_s, u"SUBE|2|"_s, u"DOSYA|3|FILEDATA"_s, u"ESKI_TABLO||"_s}));
        QVERIFY(copy->Log().contains(u"OLMAYAN_TABLO Tablosu kaynak veritabanında yok"_s));
        // Counts the rows moved from STOKHR, CARI, PERSONEL, SUBE and DOSYA, 12 in all. The SUBE
        // row left out is not counted, and neither is the CARI_DOVIZ row made from a limit.
        QCOMPARE(copy->KayitSayaci(), 3 + 2 + 2 + 2 + 3);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(dbTableRows(*pair.source, it.key()), it.value());
    }

    // Dates and times join, and moments and texts naming one move, as the
    // source holds them, also where the machine's zone skips the reading.
    void readingsTheZoneSkipsMoveAsStored()
    {
        REQUIRE_TEST_DATABASE();
        // Set before the gap check and before the copy, since both depend on the zone in force.
        // The object lives to the end of the case and keeps the zone that long.
        const MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        Pair pair;
        pair.open();
        dbRun(*pair.source, {u"ALTER TABLE STOKHR ADD KAYIT TIMESTAMP"_s, u"ALTER TABLE STOKHR ADD DEGISTI VARCHAR(20)"_s});
        // Istanbul's clocks jumped from 03:00 to 04:00 on both March days, and from midnight to
        // 01:00 on 1964-05-15, which row 2 reaches because it has no time. None of these readings
        // exists as local time there, so a copy going through local time would shift them by an
        // hour.
        dbRun(*pair.source, {u"UPDATE STOKHR SET TARIHI='2016-03-27', SAATI='03:30:00', KAYIT='2015-03-29 03:30:00', "
                              "DEGISTI='29.03.2015 03:45' WHERE BLKODU=1"_s,
                              u"UPDATE STOKHR SET TARIHI='1964-05-15', SAATI=NULL WHERE BLKODU=2"_s});
        // DEGISTI is a text in the source and a TIMESTAMP in the target, so this column also tests
        // a moment read from text.
        dbRun(*pair.target, {u"ALTER TABLE STOKHR ADD KAYIT TIMESTAMP"_s, u"ALTER TABLE STOKHR ADD DEGISTI TIMESTAMP"_s});
        auto copy = pair.copy();
        QVERIFY(copy->TabloAktar(NkUpgradeEntry::Parse(u"STOKHR[TARIHI][TARIHI+SAATI]"_s)));
        QCOMPARE(targetRows(*pair.target, u"SELECT BLKODU||'|'||COALESCE(CAST(TARIHI AS VARCHAR(30)),'-')||'|'||"
                                          "COALESCE(CAST(KAYIT AS VARCHAR(30)),'-')||'|'||"
                                          "COALESCE(CAST(DEGISTI AS VARCHAR(30)),'-') FROM STOKHR ORDER BY BLKODU"_s),
                 QStringList({u"1|2016-03-27 03:30:00.0000|2015-03-29 03:30:00.0000|2015-03-29 03:45:00.0000"_s,
                              u"2|1964-05-15 00:00:00.0000|-|-"_s, u"3|-|-|-"_s}));
    }

    // A stamp keeps its 1/10000 s where it is copied as it stands, the last
    // moment and a reading the machine's zone skips too.
    void stampsKeepTheirTenThousandths()
    {
        REQUIRE_TEST_DATABASE();
        const MachineZone zone(IstanbulZone);
        Pair pair;
        pair.open();
        dbRun(*pair.source, {u"ALTER TABLE STOKHR ADD KAYIT TIMESTAMP"_s});
        // A QDateTime holds whole milliseconds, so .3456 passed through one would lose its last
        // digit. 9999-12-31 23:59:59.9999 is the last moment Firebird can store, and rounding it
        // up would leave the range.
        dbRun(*pair.source, {u"UPDATE STOKHR SET KAYIT='2024-03-05 10:11:12.3456' WHERE BLKODU=1"_s,
                             u"UPDATE STOKHR SET KAYIT='9999-12-31 23:59:59.9999' WHERE BLKODU=2"_s,
                             u"UPDATE STOKHR SET KAYIT='2015-03-29 03:30:00.0001' WHERE BLKODU=3"_s,
                             u"INSERT INTO STOKHR (BLKODU, BLSTKODU) VALUES (4, 11)"_s});
        // KAYIT has the same type on both sides and is not named in the mapping, so it takes the
        // path of a column copied as it stands.
        dbRun(*pair.target, {u"ALTER TABLE STOKHR ADD KAYIT TIMESTAMP"_s});
        auto copy = pair.copy();
        QVERIFY(copy->TabloAktar(NkUpgradeEntry::Parse(u"STOKHR[TARIHI][TARIHI+SAATI]"_s)));
        QCOMPARE(targetRows(*pair.target, u"SELECT BLKODU||'|'||COALESCE(CAST(KAYIT AS VARCHAR(24)),'-') FROM STOKHR "
                                          "ORDER BY BLKODU"_s),
                 QStringList({u"1|2024-03-05 10:11:12.3456"_s, u"2|9999-12-31 23:59:59.9999"_s,
                              u"3|2015-03-29 03:30:00.0001"_s, u"4|-"_s}));
    }

    // A number the target's integer column cannot hold stops the copy naming
    // it; it is never stored as another number.
    void refusesNumbersTheTargetCannotHold_data()
    {
        QTest::addColumn<QStringList>("prepared"); // on the source
        QTest::addColumn<QString>("error");
        // The smallint rule holds only large numbers: 40000 becomes 32767, but -99999 passes
        // through it and is refused when it is to be stored.
        QTest::newRow("smallint below its range")
            << QStringList{u"UPDATE STOKHR SET DURUM='-99999' WHERE BLKODU=2"_s}
            << u"STOKHR.DURUM sütunu -99999 değerini tutamaz (-32768 - 32767 arası; kayıt: 2)"_s;
        // YENI_ALAN is a BIGINT in the source and an INTEGER in the target, and the value is the
        // largest one the source can hold.
        QTest::newRow("integer above its range")
            << QStringList{u"ALTER TABLE STOKHR ADD YENI_ALAN BIGINT"_s,
                           u"UPDATE STOKHR SET YENI_ALAN=9223372036854775807 WHERE BLKODU=3"_s}
            << u"STOKHR.YENI_ALAN sütunu 9223372036854775807 değerini tutamaz (-2147483648 - 2147483647 arası; "
               "kayıt: 3)"_s;
        // Twenty digits fit no 64-bit integer, so the value can only come from a text column. The
        // message must show it digit for digit.
        QTest::newRow("bigint beyond 64 bits")
            << QStringList{u"ALTER TABLE STOKHR ALTER BLSTKODU TYPE VARCHAR(30)"_s,
                           u"UPDATE STOKHR SET BLSTKODU='-99999999999999999999' WHERE BLKODU=2"_s}
            << u"STOKHR.BLSTKODU sütunu -99999999999999999999 değerini tutamaz"_s;
    }
    void refusesNumbersTheTargetCannotHold()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QStringList, prepared);
        QFETCH(QString, error);
        Pair pair;
        pair.open();
        dbRun(*pair.source, prepared);
        auto copy = pair.copy();
        try {
            copy->TabloAktar(NkUpgradeEntry::Parse(u"STOKHR[TARIHI][TARIHI+SAATI]"_s));
            // Reached only when the copy took the number. It ends the case, so the count below is
            // read only after a refusal.
            QFAIL("the copy must stop");
        } catch (const NkError &refused) {
            // Compares only the beginning, because the expected text of the BIGINT row stops
            // before the end of the message.
            QVERIFY2(refused.message().startsWith(error), qPrintable(refused.message()));
        }
        // the rows of the refused one's batch are not there either
        QCOMPARE(targetRows(*pair.target, u"SELECT COUNT(*) FROM STOKHR"_s), QStringList{u"0"_s});
    }

    // A text holding NUL arrives whole, not cut at the NUL.
    void keepsTextsHoldingNul()
    {
        REQUIRE_TEST_DATABASE();
        Pair pair;
        pair.open();
        // ASCII_CHAR(0) lets the server make the NUL, so the statement itself holds none.
        dbRun(*pair.source, {u"UPDATE STOKHR SET ACIKLAMA='b' || ASCII_CHAR(0) || 'ir' WHERE BLKODU=1"_s});
        pair.copy()->TabloAktar(NkUpgradeEntry::Parse(u"STOKHR[TARIHI][TARIHI+SAATI]"_s));
        // The literal carries its own length, so the expected text really has four characters.
        // Built from a plain pointer it would end after the b, and a cut text would pass.
        QCOMPARE(targetRows(*pair.target, u"SELECT ACIKLAMA FROM STOKHR WHERE BLKODU=1"_s),
                 QStringList{QString(u"b\0ir"_s)});
    }

    void savesEveryLimitRows_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("each row") << 1;
        // Five rows do not divide by two, so the last one is left in a batch that never fills; the
        // final count shows that it arrives too.
        QTest::newRow("two rows") << 2;
    }
    void savesEveryLimitRows()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(int, limit);
        Pair pair;
        pair.open();
        // Adds two rows to the three the source starts with, which makes the five used below.
        dbRun(*pair.source, {u"INSERT INTO STOKHR (BLKODU) VALUES (4)"_s, u"INSERT INTO STOKHR (BLKODU) VALUES (5)"_s});
        // A second connection sees committed rows only. The copy's own connection would also count
        // rows still waiting for their commit, and the batches could not be told apart.
        auto observer = pair.targetDb.connection();
        observer->Open();
        auto copy = pair.copy();
        copy->limit = limit;
        QStringList seen;
        copy->progress = [&](NkUpgradeGauge gauge, qint64 position, qint64, const QString &) {
            // Other gauges report through the same function, and position 0 comes before the first
            // row; neither says anything about a batch.
            if (gauge != NkUpgradeGauge::Kayitlar || position == 0)
                return;
            // Each look gets its own transaction, closed at once, so that a view taken earlier
            // cannot hide rows committed since.
            observer->StartTransaction();
            seen << u"%1:%2"_s.arg(position).arg(dbScalar(*observer, u"SELECT COUNT(*) FROM STOKHR"_s).toInt());
            observer->Commit();
        };
        copy->TabloAktar(NkUpgradeEntry::Parse(u"STOKHR[TARIHI][TARIHI+SAATI]"_s));
        // a row's gauge step comes before the row: the batches before it are committed
        QStringList expected;
        // With limit 2 this gives 2:0 and 4:2, and row 5 has no step of its own; with limit 1 it
        // runs from 1:0 to 5:4.
        for (int position = limit; position <= 5; position += limit)
            expected << u"%1:%2"_s.arg(position).arg(position - limit);
        QCOMPARE(seen, expected);
        QCOMPARE(dbScalar(*pair.target, u"SELECT COUNT(*) FROM STOKHR"_s).toInt(), 5);
    }

    void addsCustomFieldColumnsBeforeTheRows()
    {
        REQUIRE_TEST_DATABASE();
        Pair pair;
        pair.open();
        auto copy = pair.copy();
        // Only the definitions are copied, and the target's OZELALANGRUP is still empty, so the
        // module a definition belongs to has to come from the source's groups. Definition 7 is in
        // group 1, whose module is STOKHR, and that table gets the column OZELALANTANIM_7.
        copy->TabloAktar(NkUpgradeEntry::Parse(u"OZELALANTANIM"_s));
        QCOMPARE(dbScalar(*pair.target, u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='STOKHR' "
                                        "AND RDB$FIELD_NAME='OZELALANTANIM_7'"_s)
                     .toInt(),
                 1);
        // Definition 8 belongs to MRP_EMIRLERI_KALITE, a table the target structure does not have.
        // That is reported, but the definition's row is still copied, hence the two rows below.
        QCOMPARE(problemLines(*copy), QStringList({u"OZELALANTANIM|8|MODUL"_s}));
        QCOMPARE(dbScalar(*pair.target, u"SELECT COUNT(*) FROM OZELALANTANIM"_s).toInt(), 2);
    }

    void copiesGenerators()
    {
        REQUIRE_TEST_DATABASE();
        Pair pair;
        pair.open();
        auto copy = pair.copy();
        copy->GeneratorAktar();
        // The sequence exists on both sides and takes over the source's value.
        QCOMPARE(copy->GeneratorDegeri(u"STOKHR_GEN"_s), 77);
        // the structure version stays the target's own
        QCOMPARE(copy->GeneratorDegeri(u"VERSION_ID_GEN"_s), 200);
        // A sequence the target lacks is reported by its name and does not stop the others.
        QCOMPARE(problemLines(*copy), QStringList({u"RDB$GENERATORS||YALNIZ_KAYNAK_GEN"_s}));
        // Sets a sequence to the highest key of a table: 0 while SIPARIS is empty, and 40 once a
        // row has that key. The sequence is named separately, so it need not be the table's own.
        copy->GeneratorSonDegerAyarla(u"SIPARIS"_s, u"BLKODU"_s, 0, u"CARI_DOVIZ_GEN"_s);
        QCOMPARE(copy->GeneratorDegeri(u"CARI_DOVIZ_GEN"_s), 0);
        dbRun(*pair.target, {u"INSERT INTO SIPARIS VALUES (40, 1)"_s});
        copy->GeneratorSonDegerAyarla(u"SIPARIS"_s, u"BLKODU"_s, 0, u"CARI_DOVIZ_GEN"_s);
        QCOMPARE(copy->GeneratorDegeri(u"CARI_DOVIZ_GEN"_s), 40);
    }

    void convertsTheOrderSystem()
    {
        REQUIRE_TEST_DATABASE();
        Pair pair;
        pair.open();
        dbRun(*pair.target, {u"INSERT INTO SIPARIS VALUES (1, 2)"_s, u"INSERT INTO SIPARIS VALUES (2, 1)"_s,
                             u"INSERT INTO SIPARIS VALUES (3, 6)"_s,
                             u"INSERT INTO SIPARISHR VALUES (10, 1, 100, 5, NULL, NULL)"_s,
                             u"INSERT INTO SIPARISHR VALUES (11, 2, 100, 3, 1, 2)"_s,
                             u"INSERT INTO SIPARISHR VALUES (12, 3, 101, 4, NULL, NULL)"_s});
        auto copy = pair.copy();
        // The source's AYAR row holds 0 for the advanced system, so the conversion runs and
        // returns true.
        QVERIFY(copy->SiparisSistemiDuzenle(*pair.source));
        QCOMPARE(targetRows(*pair.target, u"SELECT BLKODU||'|'||CAST(MIKTARI_TESLIM AS INTEGER)||'|'||CAST(MIKTARI_KALAN AS INTEGER) FROM SIPARISHR "
                                          "ORDER BY BLKODU"_s),
                 QStringList({u"10|5|0"_s, u"11|0|3"_s, u"12|4|0"_s}));
        QCOMPARE(targetRows(*pair.target, u"SELECT MODUL||'|'||SIPHRBLKODU||'|'||BLSPKODU||'|'||BLSTKODU FROM "
                                          "SIPARIS_TESLIM_DETAY ORDER BY SIPHRBLKODU"_s),
                 QStringList({u"UPGRADE|10|1|100"_s, u"UPGRADE|12|3|101"_s}));
        // a source on the advanced system is left alone
        dbRun(*pair.source, {u"UPDATE AYAR SET SIPARIS_GELISMIS_SYSTEM=1"_s});
        QVERIFY(!copy->SiparisSistemiDuzenle(*pair.source));
    }
};

MERKAN_TEST_MAIN(TestUpgradeCopy)
#include "tst_upgradecopy.moc"

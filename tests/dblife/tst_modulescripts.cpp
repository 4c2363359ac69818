/*
 * Checks the script holders of the modules as text, without a database: which versions they have,
 * which item creates which table, and how their lines read for Firebird and for SQL Server. A
 * holder is fetched by name through nkModuleHolder; "_FB" and "_MS" mark the engine holders, and a
 * name without suffix is the generic one whose lines serve both engines. Lines are compared either
 * as stored or after nkStructureStatement or SQLTokenCevir has turned them into an engine's
 * statement. The last tests feed short descriptions to the functions that build a holder or the
 * creation text from them.
 */
#include "core/NkErrors.h"
#include "core/databases/DatabaseCreation.h"
#include "core/files/CommonRoutines.h"
#include "dblife/ModuleSchemas.h"
#include "dblife/SchemaDescription.h"
#include "dblife/StructureHolders.h"
#include "dblife/StructureStatements.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the holder's order, so a comparison also notices swapped or repeated items. A name that is
// no number becomes 0, which no expected list contains.
QList<int> versions(const NkScriptHolder &holder)
{
    QList<int> numbers;
    for (const NkScriptItem &item : holder.items)
        numbers << item.Name.toInt();
    return numbers;
}

// Both ends are included: range(6, 41, {7}) gives 6, 8, 9 and so on up to 41. The list is empty
// when from is greater than to.
QList<int> range(int from, int to, QList<int> without = {})
{
    QList<int> numbers;
    for (int number = from; number <= to; ++number) {
        if (!without.contains(number))
            numbers << number;
    }
    return numbers;
}

// A missing version throws instead of returning an empty list, because an item without lines is
// valid (StrDosya2_MS has one) and the two must not look alike.
QStringList itemLines(const NkScriptHolder &holder, int version)
{
    for (const NkScriptItem &item : holder.items) {
        if (item.Name.toInt() == version)
            return item.Strings;
    }
    throw NkError(u"%1 has no item %2"_s.arg(holder.name).arg(version));
}

// Every statement of a SQL Server holder as the update runs it.
QStringList sqlServerStatements(const QString &holderName, bool withTokens, bool unicode)
{
    // The settings are fixed except for the Unicode switch, so the collation in an expected
    // statement is the one given here.
    const NkStatementSettings settings{dbtSQLServer, u"Turkish_CI_AS"_s, unicode, u"C:\\Utils\\"_s};
    QStringList statements;
    for (const NkScriptItem &item : nkModuleHolder(holderName).items) {
        // Each line is converted on its own and stays a separate entry, so callers search for
        // pieces of text within single lines.
        for (const QString &line : item.Strings)
            statements << nkStructureStatement(line, settings, withTokens);
    }
    return statements;
}

// The versions are lost here; use itemLines where it matters which item a line belongs to.
QStringList allLines(const NkScriptHolder &holder)
{
    QStringList lines;
    for (const NkScriptItem &item : holder.items)
        lines << item.Strings;
    return lines;
}

} // namespace

class TestModuleScripts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The generic holder has the lowest versions and the engine holders carry on after it: StrON
    // ends at 7, StrON_FB and StrON_MS start at 8. StrIM_FB and StrIM_MS start at 2 themselves. A
    // new item in a holder means a new end of its range here.
    void itemNumbersPerHolder_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("StrON") << u"StrON"_s << range(2, 7);
        QTest::newRow("StrON_FB") << u"StrON_FB"_s << range(8, 137);
        QTest::newRow("StrON_MS") << u"StrON_MS"_s << range(8, 137);
        // Version 3 is absent, so the numbers are listed and not given as a range.
        QTest::newRow("StrGM") << u"StrGM"_s << QList<int>{2, 4, 5};
        // Firebird goes from 6 straight to 8, while SQL Server has an item 7. The two engines of a
        // kind need not have the same items as long as they end at the same version.
        QTest::newRow("StrGM_FB") << u"StrGM_FB"_s << range(6, 41, {7});
        QTest::newRow("StrGM_MS") << u"StrGM_MS"_s << range(6, 41);
        // A holder without items is still found by its name and returns an empty list.
        QTest::newRow("StrID") << u"StrID"_s << QList<int>{};
        QTest::newRow("StrIM_FB") << u"StrIM_FB"_s << range(2, 11);
        QTest::newRow("StrIM_MS") << u"StrIM_MS"_s << range(2, 11);
        QTest::newRow("StrIK") << u"StrIK"_s << range(2, 4);
        QTest::newRow("StrIK_FB") << u"StrIK_FB"_s << range(5, 34);
        QTest::newRow("StrIK_MS") << u"StrIK_MS"_s << range(5, 34);
        QTest::newRow("StrDosya2_FB") << u"StrDosya2_FB"_s << QList<int>{2};
        QTest::newRow("StrDosya2_MS") << u"StrDosya2_MS"_s << QList<int>{2};
    }

    void itemNumbersPerHolder()
    {
        QFETCH(QString, holder);
        QFETCH(QList<int>, expected);
        const NkScriptHolder read = nkModuleHolder(holder);
        // The name is compared as well, so a lookup that returned another holder with the same
        // versions would fail.
        QCOMPARE(read.name, holder);
        QCOMPARE(versions(read), expected);
    }

    // Ties the version constants of the program to the last item of both engine holders. Raising a
    // constant without adding the item on both engines fails here, and so does adding an item to
    // one engine alone. The constants are text, hence the conversion before the comparison.
    void engineHoldersEndAtTheProgramsVersions()
    {
        const QList<std::pair<QString, QString>> ends{{u"StrON"_s, OnMuhasebeDBSurum}, {u"StrGM"_s, GMuhasebeDBSurum},
                                                      {u"StrIM"_s, IMuhasebeDBSurum}, {u"StrIK"_s, IKaynakDBSurum},
                                                      {u"StrDosya2"_s, Dosya2DBSurum}};
        for (const auto &[kind, version] : ends) {
            for (const QString &engine : {u"_FB"_s, u"_MS"_s})
                QCOMPARE(nkModuleHolder(kind + engine).lastVersion(), version.toInt());
        }
        // The SQL Server item has no lines and still counts: it brings that holder to the same
        // last version as the Firebird one.
        QCOMPARE(nkModuleHolder(u"StrDosya2_MS"_s).items.first().Strings, QStringList{});
    }

    void tablesAreCreatedByTheirItem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<bool>("temporary");
        // holder ("StrON_": both engine holders), the version creating them,
        // the tables, Firebird temporary tables
        struct Created
        {
            // A trailing underscore stands for two holders: "StrON_" is tested as StrON_FB and
            // StrON_MS, while "StrON" is looked up as it is.
            QString kind;
            int version;
            QStringList tables;
            // Applies to the whole row, so a version that creates both permanent and temporary
            // tables has two rows, as StrON_ 68 and 73 do.
            bool temporary;
        };
        // A table name may return under another kind with another version: DEMIRBAS_ZIMMET belongs
        // to item 10 of StrGM_ and to item 2 of StrIM_. The version is therefore checked per kind
        // and never by table name alone.
        const Created created[] = {
            {u"StrON"_s, 3, {u"STOK_MRP_KK"_s}, false},
            {u"StrON"_s, 6, {u"DEPO_LOKASYON_TANIM"_s}, false},
            {u"StrON"_s, 6, {u"DEPO_LOKASYONHR"_s}, false},
            {u"StrON"_s, 6, {u"STOK_SIPARIS_LISTESI"_s}, false},
            {u"StrON_"_s, 9, {u"FATURA_KESINTI_TANIM"_s}, false},
            {u"StrON_"_s, 11, {u"STOK_ISKONTO"_s, u"STOK_ISKONTO_DETAY"_s}, false},
            {u"StrON_"_s, 17, {u"BASIT_URETIM_PRC"_s, u"BASIT_URETIM_PRC_KAYNAK"_s, u"BASIT_URETIM_PRC_HEDEF"_s, u"MAIL_SMS_SABLON"_s, u"MAIL_SMS_LOG"_s}, false},
            {u"StrON_"_s, 21, {u"ANKET"_s, u"ANKET_DT"_s, u"ANKET_DTCVP"_s, u"ANKET_SONUC"_s}, false},
            {u"StrON_"_s, 25, {u"BANKA_KREDI_KUL"_s, u"BANKA_KREDI_KUL_DETAY"_s, u"BANKA_KREDI_KUL_DETAY_ODEME"_s}, false},
            {u"StrON_"_s, 28, {u"OTEL_UYANDIRMA"_s}, false},
            {u"StrON_"_s, 36, {u"SERVIS_ARAC"_s}, false},
            {u"StrON_"_s, 39, {u"OTEL_PANSIYON_KONSEPT_STOK"_s, u"OTEL_PANSIYON_KONSEPT"_s}, false},
            {u"StrON_"_s, 41, {u"URETIM_SERILOT"_s, u"SERILOT_NUMARA_TANIM"_s}, false},
            {u"StrON_"_s, 48, {u"MRP_DURUS_TANIMLARI"_s}, false},
            {u"StrON_"_s, 54, {u"BONUSHR"_s, u"ADISYONMUTFAKPRINT"_s}, false},
            {u"StrON_"_s, 56, {u"SUBE_AYAR"_s}, false},
            {u"StrON_"_s, 57, {u"BANKA_POS_DETAY_VADE"_s}, false},
            {u"StrON_"_s, 58, {u"OTEL_KONUMLANDIRICI"_s, u"OTEL_YEMEK_HIZMET"_s, u"OTEL_MESAJ"_s, u"OTEL_KIMBIL"_s, u"OTEL_KIMBILHR"_s, u"OTEL_BLOKAJ"_s, u"OTEL_BLOKAJHR"_s, u"OTEL_BLOKAJ_ODA"_s}, false},
            {u"StrON_"_s, 61, {u"STOK_FIYAT_LISTE"_s, u"STOK_FIYAT_LISTE_DT"_s, u"STOK_FIYAT_LISTE_VARSAYILAN"_s}, false},
            {u"StrON_"_s, 62, {u"STOK_BARKOD"_s}, false},
            {u"StrON_"_s, 64, {u"OTEL_ETKINLIK"_s, u"OTEL_SALONHR"_s, u"OTEL_SALON"_s, u"OTEL_SALON_DUZEN"_s, u"OTEL_SALON_FIYAT"_s, u"OTEL_SALON_BAKIM"_s, u"OTEL_SALON_ILETISIM"_s, u"OTEL_ENVANTER"_s, u"OTEL_ENVANTER_FIYAT"_s, u"OTEL_ENVANTER_HAREKET"_s, u"OTEL_SANTRAL_AYAR"_s, u"OTEL_DEPHABER_TANIM"_s, u"OTEL_DEPHABER_HR"_s}, false},
            {u"StrON_"_s, 65, {u"TEKLIF_DURUM_TANIM"_s, u"UYARI_HATIRLATMA"_s}, false},
            {u"StrON_"_s, 66, {u"OTEL_HARCAMA"_s, u"OTEL_HARCAMAHR"_s, u"OTEL_AKSIYON"_s, u"OTEL_ODAUCRETHR"_s}, false},
            {u"StrON_"_s, 68, {u"STOK_EK_DETAY"_s, u"STOK_DETAY_HAREKET"_s}, false},
            {u"StrON_"_s, 71, {u"STOKDEPO_SAYIM"_s}, false},
            {u"StrON_"_s, 72, {u"OTEL_LOG"_s}, false},
            {u"StrON_"_s, 73, {u"CARI_MANUEL_YASLANDIRMA"_s}, false},
            {u"StrON_"_s, 77, {u"OTEL_ADISYONHR"_s}, false},
            {u"StrON_"_s, 79, {u"STOK_ALTERNATIF"_s}, false},
            {u"StrON_"_s, 82, {u"KREDILIKART"_s, u"KREDILIKARTHR"_s, u"ADISYON_DISKO_FIYAT"_s}, false},
            {u"StrON_"_s, 85, {u"OTEL_ACENTA_KONTENJAN"_s, u"OTEL_ACENTA_STOPSALE"_s}, false},
            {u"StrON_"_s, 87, {u"MMERKEZI_HR"_s}, false},
            {u"StrON_"_s, 89, {u"OTEL_SERVIS"_s, u"OTEL_KAPIKILIT"_s}, false},
            {u"StrON_"_s, 90, {u"SATINALMA_ENTEGRASYON"_s, u"OTEL_DOVIZ_HAREKET"_s}, false},
            {u"StrON_"_s, 92, {u"STOK_ISK_KIST"_s, u"STOK_ISK_KIST_DETAY"_s, u"MLYMUH_GENEL_GIDER"_s, u"MLYMUH_GENEL_GIDER_HESKODU"_s, u"MLYMUH_DONEM"_s, u"MLYMUH_DAGITIM"_s, u"MLYMUH_DAGITIM_DETAY"_s, u"BEKLEME_LISTESI"_s}, false},
            {u"StrON_"_s, 97, {u"SERVIS_DISSRV"_s, u"DEGISIM_LOG"_s, u"STOK_SAYIM_SONUC"_s, u"STOK_SAYIM_SONUC_DT"_s}, false},
            {u"StrON_"_s, 100, {u"STOK_UYUMLU_MARKALAR"_s, u"BANKAHR_GMDETAY"_s, u"CARI_ADRES"_s, u"PROMOSYON_SATIS"_s, u"PROMOSYON_SATIS_DT"_s, u"ROTA_PLANLAMA"_s, u"ROTA_HAREKET"_s, u"PROMOSYON_TANIM"_s, u"PROMOSYON_TANIM_SATIS_SART"_s, u"PROMOSYON_TANIM_URUN"_s}, false},
            {u"StrON_"_s, 102, {u"KREDILIKARTKONTOR"_s}, false},
            {u"StrON_"_s, 108, {u"EFATURA_FIRMA"_s}, false},
            {u"StrON_"_s, 111, {u"ADISYONCARIHR"_s}, false},
            {u"StrON_"_s, 115, {u"BONUS_TANIM_KADEME"_s, u"EFATURA_AYAR"_s, u"EFATURA_ESLESTIRME"_s, u"EFATURA_ESL_DETAY1"_s, u"EFATURA_ESL_DETAY2"_s}, false},
            {u"StrON_"_s, 117, {u"EFATURA_OPSALAN"_s}, false},
            {u"StrON_"_s, 120, {u"OFFLINE_UPDATE_LOG"_s}, false},
            {u"StrON_"_s, 129, {u"SEVKIYAT"_s, u"SEVKIYAT_DETAY"_s, u"SEVKIYAT_SAYIM"_s, u"DOKUMAN_KAYIT"_s}, false},
            {u"StrON_"_s, 131, {u"OTEL_DONEM_UCRET"_s}, false},
            {u"StrON_"_s, 8, {u"PTMP_STOKHR_SATIRBAKIYE"_s}, true},
            {u"StrON_"_s, 32, {u"PTMP_OTEL_REZERVASYON_LISTE"_s}, true},
            {u"StrON_"_s, 68, {u"PTMP_STOK_KZ_OZEL"_s}, true},
            {u"StrON_"_s, 73, {u"PTMP_CARI_MANYASL"_s, u"PTMP_CARI_MANYASL_BRC"_s}, true},
            {u"StrON_"_s, 78, {u"PTMP_CARI_OTOYASL_CARI"_s, u"PTMP_CARI_OTOYASL_HRK"_s}, true},
            {u"StrON_"_s, 79, {u"PTMP_STOK_ISLEM_GORMEYEN"_s, u"PTMP_STOK_YETERLILIK"_s}, true},
            {u"StrON_"_s, 100, {u"PTMP_DEPO_SIPARIS_LISTESI"_s}, true},
            {u"StrON_"_s, 127, {u"PTMP_STOK_FIFO_KALANLAR"_s}, true},
            {u"StrGM"_s, 2, {u"TEMP_FIRMA_KAYIT"_s}, false},
            {u"StrGM_"_s, 10, {u"DEMIRBAS_ZIMMET"_s}, false},
            {u"StrGM_"_s, 15, {u"DEMIRBAS_YENIDEN_DEGERLEME"_s}, false},
            {u"StrGM_"_s, 16, {u"HIZLI_FIS_TANIM"_s, u"DOVIZ"_s, u"DOVIZ_HAREKET"_s}, false},
            {u"StrGM_"_s, 18, {u"BEYANNAME_SABLON"_s, u"BEYANNAME_HES_TIPI"_s}, false},
            {u"StrGM_"_s, 20, {u"STOK"_s, u"STOKHR"_s}, false},
            {u"StrGM_"_s, 23, {u"OZELALANGRUP"_s, u"OZELALANTANIM"_s}, false},
            {u"StrGM_"_s, 25, {u"ZRAPORU"_s, u"ZRAPORU_DT"_s, u"ZRAPORU_ISLM"_s, u"ZRAPORU_ISLMDT"_s}, false},
            {u"StrGM_"_s, 29, {u"MMERKEZI"_s, u"MMERKEZI_HR"_s, u"TEMP_MMERKEZI_HR"_s, u"MMERKEZI_SABLON"_s, u"MMERKEZI_SABLONDT"_s}, false},
            {u"StrGM_"_s, 31, {u"DEMIRBAS_EKMALIYET"_s}, false},
            {u"StrGM_"_s, 37, {u"EDEFTER_AYAR"_s}, false},
            {u"StrGM_"_s, 38, {u"OFFLINE_UPDATE_LOG"_s}, false},
            {u"StrGM_"_s, 39, {u"BANKA_EKSTRE"_s, u"BANKA_EKSTRE_DT"_s}, false},
            {u"StrGM_"_s, 20, {u"PTMP_STOK_ENVANTER"_s}, true},
            {u"StrGM_"_s, 27, {u"PTMP_YEVMIYE_DEFTERI3"_s}, true},
            {u"StrIM_"_s, 2, {u"DEMIRBAS_ZIMMET"_s}, false},
            {u"StrIM_"_s, 6, {u"TEMP_HAREKET"_s}, false},
            {u"StrIM_"_s, 7, {u"FIRMA_KAYIT"_s}, false},
            {u"StrIM_"_s, 9, {u"OZELALANGRUP"_s, u"OZELALANTANIM"_s}, false},
            {u"StrIM_"_s, 10, {u"DEMIRBAS_EKMALIYET"_s}, false},
            {u"StrIK"_s, 3, {u"BASVURU_DEGERLENDIR"_s}, false},
            {u"StrIK_"_s, 5, {u"SQLCREATE"_s, u"CALISMA_PLANI_PERSONEL"_s}, false},
            {u"StrIK_"_s, 8, {u"PERSONEL_AYLIK_YETKI"_s}, false},
            {u"StrIK_"_s, 9, {u"PERSONEL_UST_PERSONEL"_s}, false},
            {u"StrIK_"_s, 13, {u"PUANTAJ_CETVELI"_s}, false},
            {u"StrIK_"_s, 19, {u"BIO_CIHAZ"_s, u"DR_RAPOR"_s, u"ICRA"_s, u"ICRA_HRK"_s}, false},
            {u"StrIK_"_s, 25, {u"ZORUNLU_ALANLAR"_s}, false},
            {u"StrIK_"_s, 28, {u"PERSONEL_TRANSFER_LOG"_s, u"ERP_KESINTI_KOD"_s}, false},
            {u"StrON_"_s, 8, {u"PTMP_DEPO_LOKASYON"_s}, true},
        };
        // The first table is part of the row name because kind and version are not enough to tell
        // rows apart: StrON 6 has three rows, StrON_ 68 has two.
        for (const Created &each : created) {
            QTest::addRow("%s %d %s", qPrintable(each.kind), each.version, qPrintable(each.tables.first()))
                << each.kind << each.version << each.tables << each.temporary;
        }
    }

    // Looks up the item of the given version in each holder and searches its lines for the
    // creation of each table. Permanent tables must be created on both engines together with a
    // source for their keys; temporary ones must exist on Firebird and be absent from SQL Server.
    void tablesAreCreatedByTheirItem()
    {
        QFETCH(QString, kind);
        QFETCH(int, version);
        QFETCH(QStringList, tables);
        QFETCH(bool, temporary);
        const QStringList holders = kind.endsWith(u'_') ? QStringList{kind + u"FB"_s, kind + u"MS"_s} : QStringList{kind};
        for (const QString &holderName : holders) {
            const NkScriptHolder holder = nkModuleHolder(holderName);
            // Throws when the holder has no such version, so a renumbered item fails the row
            // instead of being passed over.
            const QStringList lines = itemLines(holder, version);
            const bool sqlServer = holderName.endsWith(u"_MS"_s);
            for (const QString &table : tables) {
                // The bracket right after the name keeps a shorter name from matching a longer
                // one: item 20 of StrGM_ creates both STOK and STOKHR, and "CREATE TABLE STOK("
                // finds only the first.
                const QString create = (temporary ? u"CREATE GLOBAL TEMPORARY TABLE "_s : u"CREATE TABLE "_s) + table + u'(';
                // Exactly one line has to match; a table created twice in the item counts as not
                // created and fails as well.
                const bool created = lines.filter(create).size() == 1;
                // The right side is false only for a temporary table on SQL Server. There the
                // statement must be missing, and in the other three cases it must be present.
                QVERIFY2(created == !(temporary && sqlServer), qPrintable(holderName + u' ' + table));
                if (temporary && sqlServer) {
                    // Searches the whole holder, not just this item, so no later line may use a
                    // table that SQL Server does not have. An underscore counts as a word
                    // character, so the boundary keeps PTMP_CARI_MANYASL from matching inside
                    // PTMP_CARI_MANYASL_BRC.
                    QVERIFY2(allLines(holder).filter(QRegularExpression(u"\\b"_s + table + u"\\b"_s)).isEmpty(),
                             qPrintable(table));
                    continue;
                }
                // Temporary tables are not checked for a generator.
                if (temporary)
                    continue;
                // its generator in the same item: Firebird's own, else a GEN_IDT row
                const bool generator = lines.contains(u"CREATE GENERATOR %1_GEN;"_s.arg(table))
                    || lines.contains(u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES ('%1_GEN', 0);"_s.arg(table))
                    || lines.filter(u"CREATE TABLE %1(BLKODU BIGINT IDENTITY(1,1)"_s.arg(table)).size() == 1;
                QVERIFY2(generator, qPrintable(holderName + u' ' + table));
            }
        }
    }

    void quotedSqlServerStatements_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QString>("statement");
        // Statements as SQL Server receives them, each tested with and without Unicode types. The
        // two blanks in "CEP_TEL  VARCHAR(20)" are intended: the generic line has the token |002
        // between them, which becomes nothing on this engine, while |001 becomes COLUMN.
        const QList<std::pair<QString, QString>> quoted{
            {u"StrON_MS"_s, u"CREATE TABLE DEGISIM_LOG(BLKODU BIGINT IDENTITY(1,1) NOT NULL PRIMARY KEY);"_s},
            {u"StrON_MS"_s, u"CREATE TABLE MAIL_SMS_LOG(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s},
            {u"StrON_MS"_s, u"ALTER TABLE TAKSITHR ALTER COLUMN ACIKLAMA VARCHAR(100);"_s},
            {u"StrON_MS"_s, u"ALTER TABLE AYAR DROP COLUMN SERINO_FAT_LIMITKONTROL;"_s},
            {u"StrON_MS"_s, u"UPDATE GEN_IDT SET GEN_VALUE=0 WHERE GEN_NAME='EFATURA_FIRMA_GEN';"_s},
            {u"StrON_MS"_s, u"INSERT INTO EFATURA_AYAR (BLKODU) VALUES(1);"_s},
            {u"StrON_MS"_s, u"UPDATE GEN_IDT SET GEN_VALUE=COALESCE((SELECT MAX(BLKODU) FROM BONUSHR),0) WHERE GEN_NAME='BONUSHR_GEN';"_s},
            {u"StrON_MS"_s, u"EXECUTE SP_GEN_ID @GEN_NAME=BONUSHR_GEN,@INCREMENT=1,@GEN_VALUE=@GEN_VALUE2 OUTPUT"_s},
            {u"StrON_MS"_s, u"ROW_NUMBER() OVER (ORDER BY (SELECT TOP 1 DATABASE_ID FROM SYS.DATABASES)) + @GEN_VALUE2"_s},
            {u"StrON_MS"_s, u"CREATE TABLE OFFLINE_UPDATE_LOG(BLKODU BIGINT IDENTITY(1,1) NOT NULL PRIMARY KEY);"_s},
            {u"StrON"_s, u"ALTER TABLE AYAR DROP COLUMN MRP_KALITE_OZELALAN;"_s},
            {u"StrIK"_s, u"ALTER TABLE IK_BASVURU ALTER COLUMN CEP_TEL  VARCHAR(20);"_s},
        };
        for (const auto &[holder, statement] : quoted) {
            QTest::addRow("%s %s", qPrintable(holder), qPrintable(statement.left(40))) << holder << false << statement;
            // The expected text goes through nkUnicodeTypes too, so one quoted statement serves
            // both settings.
            QTest::addRow("%s %s unicode", qPrintable(holder), qPrintable(statement.left(40)))
                << holder << true << nkUnicodeTypes(statement);
        }
        // The collated column is written out by hand for both settings, which pins VARCHAR against
        // NVARCHAR and the collation's name without relying on nkUnicodeTypes for the expected
        // text.
        QTest::newRow("collated column") << u"StrON_MS"_s << false
                                         << u"ALTER TABLE MAIL_SMS_LOG ADD MODUL VARCHAR(30) COLLATE Turkish_CI_AS;"_s;
        QTest::newRow("collated column unicode") << u"StrON_MS"_s << true
                                                 << u"ALTER TABLE MAIL_SMS_LOG ADD MODUL NVARCHAR(30) COLLATE Turkish_CI_AS;"_s;
    }

    void quotedSqlServerStatements()
    {
        QFETCH(QString, holder);
        QFETCH(bool, unicode);
        QFETCH(QString, statement);
        // Only the generic holders, whose names have no underscore, have their tokens translated;
        // the engine holders are converted with that step off.
        const bool generic = !holder.contains(u'_');
        const QStringList statements = sqlServerStatements(holder, generic, unicode);
        // A match within a line is enough, which lets the rows quote fragments such as the
        // ROW_NUMBER expression.
        QVERIFY2(!statements.filter(statement).isEmpty(), qPrintable(statement));
    }

    // These lines are quoted as the holders store them, before any conversion: the tokens |001 and
    // |002 and the collation mark *** must still be in the text. Compare the generic drop with its
    // SQL Server form above, where |001 has become COLUMN.
    void quotedFirebirdAndGenericLines_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("line");
        QTest::newRow("generic drop") << u"StrON"_s << u"ALTER TABLE AYAR DROP |001 MRP_KALITE_OZELALAN;"_s;
        QTest::newRow("generic type") << u"StrIK"_s << u"ALTER TABLE IK_BASVURU ALTER COLUMN CEP_TEL |002 VARCHAR(20);"_s;
        QTest::newRow("type") << u"StrON_FB"_s << u"ALTER TABLE TAKSITHR ALTER COLUMN ACIKLAMA TYPE VARCHAR(100);"_s;
        QTest::newRow("rename") << u"StrON_FB"_s << u"ALTER TABLE SERVIS_URUN ALTER COLUMN URUN_ADI_2 TO URUN_ADI;"_s;
        QTest::newRow("drop") << u"StrON_FB"_s << u"ALTER TABLE AYAR DROP SERINO_FAT_LIMITKONTROL;"_s;
        QTest::newRow("generator") << u"StrON_FB"_s << u"CREATE GENERATOR DEGISIM_LOG_GEN;"_s;
        QTest::newRow("flag value") << u"StrON"_s << u"UPDATE SIPARIS SET ONODEMELI_SATIS=0;"_s;
        QTest::newRow("column") << u"StrON_FB"_s << u"ALTER TABLE MAIL_SMS_LOG ADD MODUL VARCHAR(30) COLLATE ***;"_s;
        // The two kinds of Firebird temporary table differ in how long rows last: DELETE ROWS
        // empties the table at each commit, PRESERVE ROWS keeps the rows until the connection
        // ends. Mixing them up would lose rows at a commit or leave old ones behind.
        QTest::newRow("temporary") << u"StrON_FB"_s
                                   << u"CREATE GLOBAL TEMPORARY TABLE PTMP_STOK_YETERLILIK(USERID BIGINT) ON COMMIT DELETE ROWS;"_s;
        QTest::newRow("kept rows") << u"StrON_FB"_s
                                   << u"CREATE GLOBAL TEMPORARY TABLE PTMP_DEPO_LOKASYON(USERID BIGINT) ON COMMIT PRESERVE ROWS;"_s;
        QTest::newRow("new keys") << u"StrON_FB"_s << u"(SELECT GEN_VALUE FROM SP_GEN_ID('BONUSHR_GEN',1))"_s;
        // The two engines are pinned to different values here, 0 in the Firebird holder and 1 in
        // the SQL Server one.
        QTest::newRow("reminders") << u"StrON_FB"_s << u"CALLPROC=0"_s;
        QTest::newRow("templates") << u"StrON_MS"_s << u"CALLPROC=1"_s;
    }

    void quotedFirebirdAndGenericLines()
    {
        QFETCH(QString, holder);
        QFETCH(QString, line);
        // Searches the lines of the whole holder, so a quoted line may move to another version
        // without failing here.
        QVERIFY2(!allLines(nkModuleHolder(holder)).filter(line).isEmpty(), qPrintable(line));
    }

    // A fresh database fails nothing: no statement twice in a kind's holders,
    // none of the other engine, no "GO".
    void noRepeatedOrForeignStatements()
    {
        // Marks of Firebird's dialect. The last alternative catches a column rename, as in "ALTER
        // COLUMN URUN_ADI_2 TO URUN_ADI;", where a name and the semicolon follow the word TO.
        static const QRegularExpression firebirdOnly(u"GLOBAL TEMPORARY|CREATE GENERATOR|BLOB SUB_TYPE|\\bTYPE\\b|"
                                                     "\\bTIMESTAMP\\b|\\bTO\\b [A-Z_]+;"_s);
        // Marks of SQL Server's dialect. DROP COLUMN belongs here because the Firebird lines drop
        // a column without the word COLUMN, and a lone @ is enough to give away a variable or
        // parameter.
        static const QRegularExpression sqlServerOnly(u"IDENTITY|sp_rename|EXECUTE SP_GEN_ID|\\bDATETIME\\b|"
                                                      "VARBINARY|\\bDROP COLUMN\\b|@"_s);
        for (const NkModuleSchema &schema : nkModuleSchemas()) {
            for (const QString &engine : {u"FB"_s, u"MS"_s}) {
                const bool sqlServer = engine == u"MS";
                QStringList lines = allLines(nkModuleHolder(sqlServer ? schema.sqlServerHolder : schema.firebirdHolder));
                // The generic lines are translated for the engine and joined to its own before the
                // checks. A statement present in both holders is thus found as a repeat, and a
                // token that turns into the wrong dialect is found as foreign. A kind without a
                // generic holder skips this.
                if (!schema.genericHolder.isEmpty()) {
                    for (const QString &line : allLines(nkModuleHolder(schema.genericHolder)))
                        lines << SQLTokenCevir(line, sqlServer ? dbtSQLServer : dbtFirebird);
                }
                // A set keeps equal lines once, so any repeated line makes it smaller than the
                // list. The comparison is by exact text: two lines that differ in a blank count as
                // different.
                QCOMPARE(QSet<QString>(lines.cbegin(), lines.cend()).size(), lines.size());
                for (const QString &line : std::as_const(lines)) {
                    // GO separates batches in SQL Server's client tools and is no statement the
                    // server itself understands.
                    QVERIFY2(line.trimmed() != u"GO", qPrintable(schema.file));
                    // server functions are the other engine's dialect by nature
                    if (line.contains(u"FUNCTION"_s) || line.contains(u"TRIGGER"_s))
                        continue;
                    // Each engine's lines are searched for the marks of the other one.
                    const auto &foreign = sqlServer ? firebirdOnly : sqlServerOnly;
                    QVERIFY2(!foreign.match(line).hasMatch(), qPrintable(engine + u": "_s + line));
                }
            }
        }
    }

    // Each line describes something the two engines write differently or that one of them lacks,
    // so it has no place in a holder meant for both. A binary column, for one, is BLOB SUB_TYPE on
    // Firebird and VARBINARY on SQL Server.
    void genericHoldersRefuseOneEnginesLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("temporary") << u"temp T delete"_s;
        QTest::newRow("engine line") << u"fb CREATE GENERATOR X;"_s;
        QTest::newRow("rename") << u"rename T A B"_s;
        QTest::newRow("function") << u"function SLEEP"_s;
        QTest::newRow("binary") << u"add T C blob"_s;
    }

    void genericHoldersRefuseOneEnginesLines()
    {
        QFETCH(QString, line);
        // The header makes item 2 a generic one, and the line under it must then be refused while
        // the description is read, before there is a holder that could run.
        QVERIFY_THROWS_EXCEPTION(NkError, nkGenericHolderFromDescription(u"X"_s, u"item 2 generic\n"_s + line));
    }

    void baseStructureIsCreationText()
    {
        // Only item 0 reaches the text; the column C that item 2 adds to T is left out. The add
        // lines are gathered into their table's CREATE statement, and the index comes last
        // although it is described before table W. T receives the key BLKODU and a generator,
        // while the temporary W receives USERID and no generator. The type words are translated on
        // the way: "ctext 20" becomes VARCHAR(20) with a collation and "stamp" becomes TIMESTAMP.
        const QString text = nkBaseStructureFromDescription(
            u"item 0\ntable T\nadd T A ctext 20\nadd T B stamp\nindex T_A T A\ntemp W preserve\nadd W C smallint\n"
            "item 2\nadd T C smallint\n"_s);
        QCOMPARE(text, u"CREATE GENERATOR T_GEN;\nCREATE TABLE T (\n  BLKODU BIGINT NOT NULL PRIMARY KEY,\n  A VARCHAR(20) "
                        "COLLATE PXW_TURK,\n  B TIMESTAMP\n);\nCREATE GLOBAL TEMPORARY TABLE W (\n  USERID BIGINT,\n  "
                        "C SMALLINT\n) ON COMMIT PRESERVE ROWS;\nCREATE INDEX T_A ON T (A);\n"_s);
    }
};

// No window is needed, since the tests here work on text alone.
MERKAN_TEST_GUILESS_MAIN(TestModuleScripts)
#include "tst_modulescripts.moc"

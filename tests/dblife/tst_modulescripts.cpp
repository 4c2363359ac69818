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

QList<int> versions(const NkScriptHolder &holder)
{
    QList<int> numbers;
    for (const NkScriptItem &item : holder.items)
        numbers << item.Name.toInt();
    return numbers;
}

QList<int> range(int from, int to, QList<int> without = {})
{
    QList<int> numbers;
    for (int number = from; number <= to; ++number) {
        if (!without.contains(number))
            numbers << number;
    }
    return numbers;
}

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
    const NkStatementSettings settings{dbtSQLServer, u"Turkish_CI_AS"_s, unicode, u"C:\\Utils\\"_s};
    QStringList statements;
    for (const NkScriptItem &item : nkModuleHolder(holderName).items) {
        for (const QString &line : item.Strings)
            statements << nkStructureStatement(line, settings, withTokens);
    }
    return statements;
}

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
    void itemNumbersPerHolder_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("StrON") << u"StrON"_s << range(2, 7);
        QTest::newRow("StrON_FB") << u"StrON_FB"_s << range(8, 137);
        QTest::newRow("StrON_MS") << u"StrON_MS"_s << range(8, 137);
        QTest::newRow("StrGM") << u"StrGM"_s << QList<int>{2, 4, 5};
        QTest::newRow("StrGM_FB") << u"StrGM_FB"_s << range(6, 41, {7});
        QTest::newRow("StrGM_MS") << u"StrGM_MS"_s << range(6, 41);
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
        QCOMPARE(read.name, holder);
        QCOMPARE(versions(read), expected);
    }

    void engineHoldersEndAtTheProgramsVersions()
    {
        const QList<std::pair<QString, QString>> ends{{u"StrON"_s, OnMuhasebeDBSurum}, {u"StrGM"_s, GMuhasebeDBSurum},
                                                      {u"StrIM"_s, IMuhasebeDBSurum}, {u"StrIK"_s, IKaynakDBSurum},
                                                      {u"StrDosya2"_s, u"2"_s}};
        for (const auto &[kind, version] : ends) {
            for (const QString &engine : {u"_FB"_s, u"_MS"_s})
                QCOMPARE(nkModuleHolder(kind + engine).lastVersion(), version.toInt());
        }
        QCOMPARE(nkModuleHolder(u"StrDosya2_MS"_s).items.first().Strings, QStringList{});
    }

    void tablesAreCreatedByTheirItem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<bool>("temporary");
        const auto row = [](const char *name, const QString &kind, int version, const QStringList &tables,
                            bool temporary = false) { QTest::newRow(name) << kind << version << tables << temporary; };
        row("ERP 3 generic", u"StrON"_s, 3, {u"STOK_MRP_KK"_s});
        row("ERP 6 generic", u"StrON"_s, 6, {u"DEPO_LOKASYON_TANIM"_s, u"DEPO_LOKASYONHR"_s, u"STOK_SIPARIS_LISTESI"_s});
        row("ERP 8 moved temporary", u"StrON_"_s, 8, {u"PTMP_DEPO_LOKASYON"_s, u"PTMP_STOKHR_SATIRBAKIYE"_s}, true);
        row("ERP 17", u"StrON_"_s, 17, {u"BASIT_URETIM_PRC"_s, u"BASIT_URETIM_PRC_KAYNAK"_s, u"BASIT_URETIM_PRC_HEDEF"_s,
                                        u"MAIL_SMS_SABLON"_s, u"MAIL_SMS_LOG"_s});
        row("ERP 21", u"StrON_"_s, 21, {u"ANKET"_s, u"ANKET_DT"_s, u"ANKET_DTCVP"_s, u"ANKET_SONUC"_s});
        row("ERP 58", u"StrON_"_s, 58, {u"OTEL_KONUMLANDIRICI"_s, u"OTEL_BLOKAJ_ODA"_s});
        row("ERP 65", u"StrON_"_s, 65, {u"TEKLIF_DURUM_TANIM"_s, u"UYARI_HATIRLATMA"_s});
        row("ERP 79 temporary", u"StrON_"_s, 79, {u"PTMP_STOK_ISLEM_GORMEYEN"_s, u"PTMP_STOK_YETERLILIK"_s}, true);
        row("ERP 97", u"StrON_"_s, 97, {u"SERVIS_DISSRV"_s, u"DEGISIM_LOG"_s, u"STOK_SAYIM_SONUC"_s, u"STOK_SAYIM_SONUC_DT"_s});
        row("ERP 100", u"StrON_"_s, 100, {u"STOK_UYUMLU_MARKALAR"_s, u"PROMOSYON_TANIM_URUN"_s});
        row("ERP 115", u"StrON_"_s, 115, {u"BONUS_TANIM_KADEME"_s, u"EFATURA_AYAR"_s, u"EFATURA_ESLESTIRME"_s,
                                          u"EFATURA_ESL_DETAY1"_s, u"EFATURA_ESL_DETAY2"_s});
        row("ERP 120", u"StrON_"_s, 120, {u"OFFLINE_UPDATE_LOG"_s});
        row("ERP 127 temporary", u"StrON_"_s, 127, {u"PTMP_STOK_FIFO_KALANLAR"_s}, true);
        row("ERP 131", u"StrON_"_s, 131, {u"OTEL_DONEM_UCRET"_s});
        row("GL 2 generic", u"StrGM"_s, 2, {u"TEMP_FIRMA_KAYIT"_s});
        row("GL 29", u"StrGM_"_s, 29, {u"MMERKEZI"_s, u"MMERKEZI_HR"_s, u"TEMP_MMERKEZI_HR"_s, u"MMERKEZI_SABLON"_s,
                                       u"MMERKEZI_SABLONDT"_s});
        row("GL 20 temporary", u"StrGM_"_s, 20, {u"PTMP_STOK_ENVANTER"_s}, true);
        row("GL 38", u"StrGM_"_s, 38, {u"OFFLINE_UPDATE_LOG"_s});
        row("BL 7", u"StrIM_"_s, 7, {u"FIRMA_KAYIT"_s});
        row("BL 9", u"StrIM_"_s, 9, {u"OZELALANGRUP"_s, u"OZELALANTANIM"_s});
        row("HR 3 generic", u"StrIK"_s, 3, {u"BASVURU_DEGERLENDIR"_s});
        row("HR 19", u"StrIK_"_s, 19, {u"BIO_CIHAZ"_s, u"DR_RAPOR"_s, u"ICRA"_s, u"ICRA_HRK"_s});
    }

    void tablesAreCreatedByTheirItem()
    {
        QFETCH(QString, kind);
        QFETCH(int, version);
        QFETCH(QStringList, tables);
        QFETCH(bool, temporary);
        const QStringList holders = kind.endsWith(u'_') ? QStringList{kind + u"FB"_s, kind + u"MS"_s} : QStringList{kind};
        for (const QString &holderName : holders) {
            const NkScriptHolder holder = nkModuleHolder(holderName);
            const QStringList lines = itemLines(holder, version);
            const bool sqlServer = holderName.endsWith(u"_MS"_s);
            for (const QString &table : tables) {
                const QString create = (temporary ? u"CREATE GLOBAL TEMPORARY TABLE "_s : u"CREATE TABLE "_s) + table + u'(';
                const bool created = lines.filter(create).size() == 1;
                QVERIFY2(created == !(temporary && sqlServer), qPrintable(holderName + u' ' + table));
                if (temporary && sqlServer) {
                    QVERIFY2(allLines(holder).filter(QRegularExpression(u"\\b"_s + table + u"\\b"_s)).isEmpty(),
                             qPrintable(table));
                    continue;
                }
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
            QTest::addRow("%s %s unicode", qPrintable(holder), qPrintable(statement.left(40)))
                << holder << true << nkUnicodeTypes(statement);
        }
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
        const bool generic = !holder.contains(u'_');
        const QStringList statements = sqlServerStatements(holder, generic, unicode);
        QVERIFY2(!statements.filter(statement).isEmpty(), qPrintable(statement));
    }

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
        QTest::newRow("temporary") << u"StrON_FB"_s
                                   << u"CREATE GLOBAL TEMPORARY TABLE PTMP_STOK_YETERLILIK(USERID BIGINT) ON COMMIT DELETE ROWS;"_s;
        QTest::newRow("kept rows") << u"StrON_FB"_s
                                   << u"CREATE GLOBAL TEMPORARY TABLE PTMP_DEPO_LOKASYON(USERID BIGINT) ON COMMIT PRESERVE ROWS;"_s;
        QTest::newRow("new keys") << u"StrON_FB"_s << u"(SELECT GEN_VALUE FROM SP_GEN_ID('BONUSHR_GEN',1))"_s;
        QTest::newRow("reminders") << u"StrON_FB"_s << u"CALLPROC=0"_s;
        QTest::newRow("templates") << u"StrON_MS"_s << u"CALLPROC=1"_s;
    }

    void quotedFirebirdAndGenericLines()
    {
        QFETCH(QString, holder);
        QFETCH(QString, line);
        QVERIFY2(!allLines(nkModuleHolder(holder)).filter(line).isEmpty(), qPrintable(line));
    }

    // A fresh database fails nothing: no statement twice in a kind's holders,
    // none of the other engine, no "GO".
    void noRepeatedOrForeignStatements()
    {
        static const QRegularExpression firebirdOnly(u"GLOBAL TEMPORARY|CREATE GENERATOR|BLOB SUB_TYPE|\\bTYPE\\b|"
                                                     "\\bTIMESTAMP\\b|\\bTO\\b [A-Z_]+;"_s);
        static const QRegularExpression sqlServerOnly(u"IDENTITY|sp_rename|EXECUTE SP_GEN_ID|\\bDATETIME\\b|"
                                                      "VARBINARY|\\bDROP COLUMN\\b|@"_s);
        for (const NkModuleSchema &schema : nkModuleSchemas()) {
            for (const QString &engine : {u"FB"_s, u"MS"_s}) {
                const bool sqlServer = engine == u"MS";
                QStringList lines = allLines(nkModuleHolder(sqlServer ? schema.sqlServerHolder : schema.firebirdHolder));
                if (!schema.genericHolder.isEmpty()) {
                    for (const QString &line : allLines(nkModuleHolder(schema.genericHolder)))
                        lines << SQLTokenCevir(line, sqlServer ? dbtSQLServer : dbtFirebird);
                }
                QCOMPARE(QSet<QString>(lines.cbegin(), lines.cend()).size(), lines.size());
                for (const QString &line : std::as_const(lines)) {
                    QVERIFY2(line.trimmed() != u"GO", qPrintable(schema.file));
                    // server functions are the other engine's dialect by nature
                    if (line.contains(u"FUNCTION"_s) || line.contains(u"TRIGGER"_s))
                        continue;
                    const auto &foreign = sqlServer ? firebirdOnly : sqlServerOnly;
                    QVERIFY2(!foreign.match(line).hasMatch(), qPrintable(engine + u": "_s + line));
                }
            }
        }
    }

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
        QVERIFY_THROWS_EXCEPTION(NkError, nkGenericHolderFromDescription(u"X"_s, u"item 2 generic\n"_s + line));
    }

    void baseStructureIsCreationText()
    {
        const QString text = nkBaseStructureFromDescription(
            u"item 0\ntable T\nadd T A ctext 20\nadd T B stamp\nindex T_A T A\nitem 2\nadd T C smallint\n"_s);
        QCOMPARE(text, u"CREATE GENERATOR T_GEN;\nCREATE TABLE T (\n  BLKODU BIGINT NOT NULL PRIMARY KEY,\n  A VARCHAR(20) "
                        "COLLATE PXW_TURK,\n  B TIMESTAMP\n);\nCREATE INDEX T_A ON T (A);\n"_s);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestModuleScripts)
#include "tst_modulescripts.moc"

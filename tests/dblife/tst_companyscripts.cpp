#include "core/NkErrors.h"
#include "dblife/SchemaDescription.h"
#include "dblife/StructureHolders.h"
#include "dblife/ServerObjects.h"
#include "dblife/StructureStatements.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList companyVersions(const NkScriptHolder &holder)
{
    QStringList names;
    for (const NkScriptItem &item : holder.items)
        names << item.Name;
    return names;
}

const NkScriptItem &item(const NkScriptHolder &holder, const QString &name)
{
    for (const NkScriptItem &each : holder.items) {
        if (each.Name == name)
            return each;
    }
    throw NkError(u"no item "_s + name);
}

// The lines of an item as the structure update runs them on SQL Server.
QStringList sqlServerText(const QString &version, bool unicode)
{
    const NkStatementSettings settings{dbtSQLServer, u"Turkish_CI_AS"_s, unicode, u"C:\\Utils\\"_s};
    const NkScriptHolder holder = SirketStr(dbtSQLServer);
    QStringList lines;
    for (const QString &line : item(holder, version).Strings)
        lines << nkStructureStatement(line, settings, false);
    return lines;
}

} // namespace

class TestCompanyScripts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holdersAndVersions()
    {
        const NkScriptHolder firebird = SirketStr(dbtFirebird);
        const NkScriptHolder sqlServer = SirketStr(dbtSQLServer);
        QCOMPARE(firebird.name, u"SirketStrFB"_s);
        QCOMPARE(sqlServer.name, u"SirketStrMS"_s);
        QCOMPARE(firebird.items.size(), 35);
        QCOMPARE(sqlServer.items.size(), 34);
        QCOMPARE(companyVersions(firebird).first(), u"2"_s);
        QCOMPARE(firebird.lastVersion(), 36);
        QCOMPARE(sqlServer.lastVersion(), 36);
        QVERIFY(!companyVersions(sqlServer).contains(u"10"_s));
        for (const QString &empty : {u"7"_s, u"8"_s, u"10"_s, u"15"_s, u"22"_s, u"25"_s, u"32"_s})
            QVERIFY2(item(firebird, empty).Strings.isEmpty(), qPrintable(empty));
        for (const QString &empty : {u"7"_s, u"15"_s, u"22"_s, u"25"_s})
            QVERIFY2(item(sqlServer, empty).Strings.isEmpty(), qPrintable(empty));

        QCOMPARE(companyVersions(StrDosya(dbtFirebird)), (QStringList{u"2"_s, u"3"_s}));
        QCOMPARE(StrDosya(dbtSQLServer).name, u"StrDosya_MS"_s);
        const NkScriptHolder rights = SirketYetki();
        QCOMPARE(companyVersions(rights), (QStringList{u"6"_s, u"7"_s, u"10"_s, u"12"_s, u"15"_s, u"22"_s, u"23"_s, u"25"_s,
                                                u"27"_s, u"38"_s}));
        int lines = 0;
        for (const NkScriptItem &each : rights.items)
            lines += each.Strings.size();
        QCOMPARE(lines, 28);
        QCOMPARE(item(rights, u"25"_s).Strings, QStringList{u"PO|PMOBIL"_s});
    }

    void sqlServerTexts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("2") << u"2"_s << true
                           << QStringList{u"ALTER TABLE SIRKET ADD OFFLINE_KULLAN SMALLINT;"_s,
                                          u"UPDATE SIRKET SET OFFLINE_KULLAN=0;"_s};
        QTest::newRow("8") << u"8"_s << false
                           << QStringList{u"ALTER TABLE PERSONEL ALTER COLUMN USERNAME VARCHAR(20) COLLATE TURKISH_CS_AI;"_s};
        QTest::newRow("11 unicode") << u"11"_s << true
                                    << QStringList{u"CREATE TABLE SIRKET_BEYANNAME(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s,
                                                   u"ALTER TABLE SIRKET_BEYANNAME ADD BLMASKODU BIGINT;"_s,
                                                   u"ALTER TABLE SIRKET_BEYANNAME ADD DEGERLER TEXT;"_s};
        QTest::newRow("14 unicode") << u"14"_s << true
                                    << QStringList{u"ALTER TABLE AYAR ADD GM_SMM_BELGETURUKODU NVARCHAR(10);"_s,
                                                   u"ALTER TABLE AYAR ADD GM_KIRA_BELGETURUKODU NVARCHAR(10);"_s,
                                                   u"CREATE TABLE BELGE_TURU(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s,
                                                   u"ALTER TABLE BELGE_TURU ADD BELGETURU_KODU NVARCHAR(10) COLLATE Turkish_CI_AS NOT NULL;"_s,
                                                   u"ALTER TABLE BELGE_TURU ADD BELGETURU_ADI NVARCHAR(50) COLLATE Turkish_CI_AS;"_s,
                                                   u"ALTER TABLE BELGE_TURU ADD MUHTASAR SMALLINT;"_s,
                                                   u"CREATE UNIQUE INDEX BELGE_TURU_KODU ON BELGE_TURU(BELGETURU_KODU);"_s};
        QTest::newRow("24") << u"24"_s << false
                            << QStringList{u"ALTER TABLE EDEFTER_DETAY ALTER COLUMN KONTROL_NO_YEVMIYE VARCHAR(15);"_s,
                                           u"ALTER TABLE EDEFTER_DETAY ALTER COLUMN KONTROL_NO_KEBIR VARCHAR(15);"_s};
        QTest::newRow("32 unicode")
            << u"32"_s << true
            << QStringList{u"DECLARE @S NVARCHAR(MAX) = ''; SELECT @S = @S + 'ALTER TABLE ' + QUOTENAME(TABLE_NAME) + "
                           "' ALTER COLUMN ' + QUOTENAME(COLUMN_NAME) + ' NVARCHAR(MAX); ' FROM "
                           "INFORMATION_SCHEMA.COLUMNS WHERE DATA_TYPE = 'text'; EXEC(@S);"_s};
    }

    void sqlServerTexts()
    {
        QFETCH(QString, version);
        QFETCH(bool, unicode);
        QFETCH(QStringList, expected);
        QCOMPARE(sqlServerText(version, unicode), expected);
    }

    void identityTables()
    {
        const QStringList firebird = item(SirketStr(dbtFirebird), u"28"_s).Strings;
        QVERIFY(firebird.contains(u"CREATE TABLE OFFLINE_LOG(BLKODU BIGINT NOT NULL PRIMARY KEY);"_s));
        QVERIFY(firebird.contains(u"CREATE GENERATOR OFFLINE_LOG_GEN;"_s));
        QVERIFY(firebird.contains(u"ALTER TABLE OFFLINE_LOG ADD BASLAMA_ZAMANI TIMESTAMP;"_s));
        QVERIFY(firebird.contains(u"ALTER TABLE AYAR ADD OFFLINE_OTM_TABLOLAR BLOB SUB_TYPE TEXT;"_s));
        const QStringList sqlServer = item(StrDosya(dbtSQLServer), u"3"_s).Strings;
        QCOMPARE(sqlServer.first(), u"CREATE TABLE OFFLINE_UPDATE_LOG(BLKODU BIGINT IDENTITY(1,1) NOT NULL PRIMARY KEY);"_s);
        QVERIFY(sqlServer.filter(u"GENERATOR"_s).isEmpty());
        QCOMPARE(item(SirketStr(dbtFirebird), u"24"_s).Strings.first(),
                 u"ALTER TABLE EDEFTER_DETAY ALTER COLUMN KONTROL_NO_YEVMIYE TYPE VARCHAR(15);"_s);
    }

    void unreadableDescriptions_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("no item") << u"add T C smallint"_s;
        QTest::newRow("bad version") << u"item x"_s;
        QTest::newRow("bad type") << u"item 2\nadd T C money"_s;
        QTest::newRow("bad command") << u"item 2\nremove T"_s;
    }

    void unreadableDescriptions()
    {
        QFETCH(QString, description);
        QVERIFY_THROWS_EXCEPTION(NkError, nkHolderFromDescription(u"X"_s, description, dbtFirebird));
    }

    void sqlServerFunctionsAreCreatedOrAltered()
    {
        const QStringList statements = nkSqlServerObjectStatements();
        QVERIFY(statements.filter(u"CREATE FUNCTION"_s).isEmpty());
        QVERIFY(!statements.filter(u"CREATE OR ALTER FUNCTION dbo.SAYIYUVARLA1("_s).isEmpty());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestCompanyScripts)
#include "tst_companyscripts.moc"

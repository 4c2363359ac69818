#include "core/ErrorLog.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NKOzelAlan.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkScalarQuery.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList definitionTables{
    u"CREATE TABLE OZELALANGRUP (BLKODU BIGINT NOT NULL PRIMARY KEY, BASLIK VARCHAR(25), AKTIF SMALLINT, "
    "MODUL VARCHAR(30), SIRALAMA INTEGER)"_s,
    u"CREATE TABLE OZELALANTANIM (BLKODU BIGINT NOT NULL PRIMARY KEY, BLGRUPKODU BIGINT, BASLIK VARCHAR(25), "
    "AKTIF SMALLINT, SIRALAMA INTEGER, VERITIPI INTEGER, SECENEKLER BLOB SUB_TYPE 1, FILTRELEMEAKTIF SMALLINT, "
    "UZUNLUK INTEGER, DISPLAYFORMAT VARCHAR(30))"_s,
    u"CREATE TABLE STOK (BLKODU BIGINT NOT NULL PRIMARY KEY)"_s,
    u"CREATE TABLE FATURA_SERINO (BLKODU BIGINT NOT NULL PRIMARY KEY)"_s,
    u"CREATE TABLE IRSALIYE_SERINO (BLKODU BIGINT NOT NULL PRIMARY KEY)"_s,
    u"CREATE TABLE SIPARIS_SERINO (BLKODU BIGINT NOT NULL PRIMARY KEY)"_s,
    u"CREATE TABLE SERVIS_SERINO (BLKODU BIGINT NOT NULL PRIMARY KEY)"_s,
};

// Groups: a module table, the serial numbers, a module with no table and a name that is no table name.
const QStringList definitions{
    u"INSERT INTO OZELALANGRUP (BLKODU, MODUL, AKTIF) VALUES (1, 'STOK', 1)"_s,
    u"INSERT INTO OZELALANGRUP (BLKODU, MODUL, AKTIF) VALUES (2, 'SERI_NO', 1)"_s,
    u"INSERT INTO OZELALANGRUP (BLKODU, MODUL, AKTIF) VALUES (3, 'KASA', 0)"_s,
    u"INSERT INTO OZELALANGRUP (BLKODU, MODUL, AKTIF) VALUES (4, 'STOK; DROP TABLE STOK', 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (10, 1, 1, 40, 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (11, 1, 2, 0, 0)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (12, 1, 3, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (13, 1, 4, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (14, 1, 5, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (15, 1, 6, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (16, 1, 7, 5, 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (17, 1, 9, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (18, 1, 1, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (20, 2, 2, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (30, 3, 2, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES (40, 4, 2, 0, 1)"_s,
};

const QStringList serialTables{u"FATURA_SERINO"_s, u"IRSALIYE_SERINO"_s, u"SIPARIS_SERINO"_s, u"SERVIS_SERINO"_s};

// Firebird's type code and character length of a column; null when the column is missing.
QVariantList columnType(TNkAdConnection &connection, const QString &table, const QString &column)
{
    const QVariant type = nkReadScalarDirect(
        &connection, u"SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                     "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '%1' AND "
                     "RF.RDB$FIELD_NAME = '%2'"_s.arg(table, column));
    if (type.isNull())
        return {};
    const QVariant length = nkReadScalarDirect(
        &connection, u"SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                     "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '%1' AND "
                     "RF.RDB$FIELD_NAME = '%2'"_s.arg(table, column));
    return {type.toInt(), length.isNull() ? 0 : length.toInt()};
}

QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decode("windows-1254");
    return QString(decode(file.readAll())).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

int linesNaming(const QStringList &lines, const QString &part)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(part); }));
}

} // namespace

class TestOzelAlan : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString logPath() const { return m_folder.filePath(u"Error_Stack.Ini"_s); }

private Q_SLOTS:
    void init()
    {
        QFile::remove(logPath());
        HataLogAc(logPath());
    }
    void cleanup() { HataLogKapat(); }

    // Every definition of a Firebird database gets its column; the ones that
    // cannot are logged, and a second run adds nothing and logs no existing column.
    void firebirdColumns()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase database;
        database.create();
        auto connection = database.connection();
        connection->Open();
        dbRun(*connection, definitionTables);
        dbRun(*connection, definitions);
        TNkGenelCmp genel;
        genel.DatabaseType = dbtFirebird;
        genel.DBCollate = TestCharSet{}.collation;

        for (int run = 0; run < 2; ++run) {
            TNKOzelAlan::CreateAllFieldA(genel, connection.get());
            TNKOzelAlan::CreateAllFieldB(genel, connection.get(), serialTables, u"SERI_NO"_s);
        }

        struct Case
        {
            const char *name;
            QString table;
            QString column;
            QVariantList type; // Firebird type code and character length; empty: no column
        };
        std::vector<Case> cases{
            {"text", u"STOK"_s, u"OZELALANTANIM_10"_s, {37, 40}},
            {"inactive whole number", u"STOK"_s, u"OZELALANTANIM_11"_s, {8, 0}},
            {"decimal", u"STOK"_s, u"OZELALANTANIM_12"_s, {27, 0}},
            {"date", u"STOK"_s, u"OZELALANTANIM_13"_s, {35, 0}},
            {"time", u"STOK"_s, u"OZELALANTANIM_14"_s, {35, 0}},
            {"yes/no", u"STOK"_s, u"OZELALANTANIM_15"_s, {7, 0}},
            {"multiple choice", u"STOK"_s, u"OZELALANTANIM_16"_s, {37, 5}},
            {"unknown type", u"STOK"_s, u"OZELALANTANIM_17"_s, {}},
            {"length 0", u"STOK"_s, u"OZELALANTANIM_18"_s, {}},
            {"serial number group only in its tables", u"STOK"_s, u"OZELALANTANIM_20"_s, {}},
        };
        for (const QString &table : serialTables)
            cases.push_back({"serial number table", table, u"OZELALANTANIM_20"_s, {8, 0}});
        for (const Case &c : cases)
            QVERIFY2(columnType(*connection, c.table, c.column) == c.type, qPrintable(c.table + u' ' + c.name));
        QVERIFY(nkReadScalarDirect(connection.get(), u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='STOK'"_s).toInt() == 1);

        const QStringList lines = logLines(logPath());
        for (const char *skipped : {"STOK.OZELALANTANIM_17)", "STOK.OZELALANTANIM_18)", "KASA.OZELALANTANIM_30)",
                                    "SERI_NO.OZELALANTANIM_20)", "DROP TABLE STOK.OZELALANTANIM_40)"})
            QVERIFY2(linesNaming(lines, QString::fromLatin1(skipped)) == 2, skipped);
        QCOMPARE(linesNaming(lines, u"STOK.OZELALANTANIM_10"_s), 0);
        QCOMPARE(linesNaming(lines, u"_SERINO.OZELALANTANIM_20"_s), 0);
    }

    void noDefinitionsRunNothing()
    {
        RecordingSqlServer server;
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Open();
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        TNKOzelAlan::CreateAllFieldB(genel, &connection, serialTables, u"SERI_NO"_s);
        const QStringList statements = server.statements();
        QCOMPARE(statements.size(), 1);
        QVERIFY(statements.first().contains(u"OG.BLKODU=OT.BLGRUPKODU AND MODUL="_s));
        QCOMPARE(server.boundValues().first(), QVariantList{u"SERI_NO"_s});
    }

    // The statement text a SQL Server database receives, by type and Unicode switch.
    void sqlServerStatements_data()
    {
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QString>("collate");
        QTest::addColumn<int>("veriTipi");
        QTest::addColumn<int>("uzunluk");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text, Unicode") << true << u"Turkish_CI_AI"_s << 1 << 40
                                       << u"ALTER TABLE STOK ADD OZELALANTANIM_5  NVARCHAR(40) COLLATE Turkish_CI_AI;"_s;
        QTest::newRow("choice, not Unicode, default collation")
            << false << u"  "_s << 7 << 12 << u"ALTER TABLE STOK ADD OZELALANTANIM_5  VARCHAR(12) COLLATE Turkish_CI_AS;"_s;
        QTest::newRow("whole number") << false << QString() << 2 << 0
                                      << u"ALTER TABLE STOK ADD OZELALANTANIM_5  INTEGER;"_s;
        QTest::newRow("date") << false << QString() << 4 << 0 << u"ALTER TABLE STOK ADD OZELALANTANIM_5  DATETIME;"_s;
        QTest::newRow("time") << false << QString() << 5 << 0 << u"ALTER TABLE STOK ADD OZELALANTANIM_5  DATETIME;"_s;
        QTest::newRow("yes/no") << false << QString() << 6 << 0 << u"ALTER TABLE STOK ADD OZELALANTANIM_5  SMALLINT;"_s;
    }
    void sqlServerStatements()
    {
        QFETCH(bool, unicode);
        QFETCH(QString, collate);
        QFETCH(int, veriTipi);
        QFETCH(int, uzunluk);
        QFETCH(QString, expected);
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        genel.SetDBIsUnicode(unicode);
        genel.DBCollate = collate;
        QCOMPARE(TNKOzelAlan::OddFieldStatement(genel, u"5"_s, u"STOK"_s, uzunluk, veriTipi), expected);

        RecordingSqlServer server;
        server.answer(u"INFORMATION_SCHEMA.TABLES"_s, {{1}});
        server.answer(u"INFORMATION_SCHEMA.COLUMNS"_s, {{0}});
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Open();
        TNKOzelAlan::CreateOddField(genel, &connection, u"5"_s, u"STOK"_s, uzunluk, veriTipi);
        QVERIFY2(server.statements().contains(expected), qPrintable(server.statements().join(u'\n')));
        QVERIFY(server.statements().endsWith(u"COMMIT"_s));
    }

    // Nothing is run for a column that is there, a table that is not, or a
    // text length SQL Server does not take; only the column that is there goes unlogged.
    void sqlServerSkips_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("uzunluk");
        QTest::addColumn<int>("tables");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("logged");
        QTest::newRow("column exists") << u"STOK"_s << 10 << 1 << 1 << false;
        QTest::newRow("no such table") << u"KASA"_s << 10 << 0 << 0 << true;
        QTest::newRow("bracketed name") << u"[STOK]"_s << 10 << 1 << 0 << true;
        QTest::newRow("Unicode text above 4000") << u"STOK"_s << 4001 << 1 << 0 << true;
        QTest::newRow("negative length") << u"STOK"_s << -3 << 1 << 0 << true;
    }
    void sqlServerSkips()
    {
        QFETCH(QString, table);
        QFETCH(int, uzunluk);
        QFETCH(int, tables);
        QFETCH(int, columns);
        QFETCH(bool, logged);
        RecordingSqlServer server;
        server.answer(u"INFORMATION_SCHEMA.TABLES"_s, {{tables}});
        server.answer(u"INFORMATION_SCHEMA.COLUMNS"_s, {{columns}});
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Open();
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        genel.SetDBIsUnicode(true);
        TNKOzelAlan::CreateOddField(genel, &connection, u"8"_s, table, uzunluk, 1);
        for (const QString &statement : server.statements())
            QVERIFY2(!statement.contains(u"ALTER TABLE"_s), qPrintable(statement));
        QCOMPARE(linesNaming(logLines(logPath()), table + u".OZELALANTANIM_8)"_s), logged ? 1 : 0);
    }
};

MERKAN_TEST_MAIN(TestOzelAlan)
#include "tst_ozelalan.moc"

/*
 * Copies a small database between Firebird and SQL Server in both directions and checks the exact
 * statements sent. The Firebird end is a real test database, while the SQL Server end is a
 * recorder that replies from scripted rules and keeps each statement with its bound values.
 * Towards SQL Server the recorded writes are the result; towards Firebird the recorded reads are
 * checked, and then the rows and the sequence in the target. The rules are set before the
 * connection is opened and the copier runs.
 */
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkTransferCopier.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shared by both directions: the Firebird database gets this structure whether it is source or
// target. STOK has no custom field columns here, so the ALTER TABLE statements in the first test
// stem from the definitions alone.
const QStringList structure{
    u"CREATE TABLE OZELALANGRUP (BLKODU BIGINT NOT NULL PRIMARY KEY, MODUL VARCHAR(30), AKTIF SMALLINT)"_s,
    u"CREATE TABLE OZELALANTANIM (BLKODU BIGINT NOT NULL PRIMARY KEY, BLGRUPKODU BIGINT, VERITIPI INTEGER, "
    "UZUNLUK INTEGER, AKTIF SMALLINT)"_s,
    u"CREATE TABLE STOK (BLKODU BIGINT NOT NULL PRIMARY KEY, STOKKODU VARCHAR(20))"_s,
    u"CREATE SEQUENCE STOK_GEN"_s,
};

// One definition per data type, all on STOK.
const QStringList definitions{
    u"INSERT INTO OZELALANGRUP VALUES (1, 'STOK', 1)"_s,
    u"INSERT INTO OZELALANTANIM VALUES (10, 1, 1, 40, 1)"_s,
    u"INSERT INTO OZELALANTANIM VALUES (11, 1, 2, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM VALUES (12, 1, 3, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM VALUES (13, 1, 4, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM VALUES (14, 1, 5, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM VALUES (15, 1, 6, 0, 1)"_s,
    u"INSERT INTO OZELALANTANIM VALUES (16, 1, 7, 5, 1)"_s,
    u"INSERT INTO STOK VALUES (-1, 'EKSI')"_s,
    u"INSERT INTO STOK VALUES (7, 'YEDI')"_s,
    u"ALTER SEQUENCE STOK_GEN RESTART WITH 3"_s,
};

// The SQL Server side's catalogue and counts, as the Firebird side holds them.
void answerCatalogue(RecordingSqlServer &server)
{
    // Rules match on a part of the statement, so "TABLE_NAME='STOK'" answers the full column query
    // for that table. GEN_IDT is listed among the tables but must not be copied like one; it holds
    // the sequence values on this side.
    server.answer(u"INFORMATION_SCHEMA.TABLES"_s,
                  {{u"GEN_IDT"_s}, {u"OZELALANGRUP"_s}, {u"OZELALANTANIM"_s}, {u"STOK"_s}});
    // Each pair is a column name and its text length, with 0 for columns that are not text.
    server.answer(u"TABLE_NAME='OZELALANGRUP'"_s, {{u"BLKODU"_s, 0}, {u"MODUL"_s, 30}, {u"AKTIF"_s, 0}});
    server.answer(u"TABLE_NAME='OZELALANTANIM'"_s, {{u"BLKODU"_s, 0}, {u"BLGRUPKODU"_s, 0}, {u"VERITIPI"_s, 0},
                                                    {u"UZUNLUK"_s, 0}, {u"AKTIF"_s, 0}});
    server.answer(u"TABLE_NAME='STOK'"_s, {{u"BLKODU"_s, 0}, {u"STOKKODU"_s, 20}});
    // The counts equal the rows in the definitions above: one group, seven fields, two STOK rows.
    // The highest STOK key is 7.
    server.answer(u"SELECT COUNT(*) FROM OZELALANGRUP"_s, {{1}});
    server.answer(u"SELECT COUNT(*) FROM OZELALANTANIM"_s, {{7}});
    server.answer(u"SELECT COUNT(*) FROM STOK"_s, {{2}});
    server.answer(u"SELECT MAX(BLKODU) FROM STOK"_s, {{7}});
}

std::unique_ptr<TNkAdConnection> sqlServerConnection()
{
    auto connection = std::make_unique<TNkAdConnection>();
    connection->SetDriverName(u"MSSQL"_s);
    connection->Params().SetValue(u"Database"_s, u"PELMAR7_ABC_2025_PELMAR"_s);
    connection->Open();
    return connection;
}

// The statements after the catalogue reads, with their bound values written after a " | ".
QStringList writes(const RecordingSqlServer &server)
{
    // Statements and bound values are matched by index. Reads are skipped, while transaction and
    // IDENTITY_INSERT statements stay in, so the order of writes around them is checked too.
    QStringList lines;
    const QStringList statements = server.statements();
    const QList<QVariantList> values = server.boundValues();
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (statements[i].startsWith(u"SELECT"_s))
            continue;
        QStringList bound;
        for (const QVariant &value : values.value(i))
            bound << value.toString();
        lines << statements[i] + (bound.isEmpty() ? QString() : u" | "_s + bound.join(u", "_s));
    }
    return lines;
}

} // namespace

class TestTransferSqlServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firebirdToSqlServer_data()
    {
        QTest::addColumn<bool>("unicode");
        QTest::addColumn<QString>("text");
        // The flag changes only the text type of the added columns; the other statements are
        // expected to be the same for both rows.
        QTest::newRow("unicode") << true << u"NVARCHAR"_s;
        QTest::newRow("not unicode") << false << u"VARCHAR"_s;
    }

    void firebirdToSqlServer()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(bool, unicode);
        QFETCH(QString, text);
        TestDatabase sourceDb;
        sourceDb.create();
        auto source = sourceDb.connection();
        source->Open();
        dbRun(*source, structure);
        dbRun(*source, definitions);
        RecordingSqlServer server;
        // Marks STOK as a table with an identity column, which is why it alone is wrapped in SET
        // IDENTITY_INSERT further down.
        server.answer(u"'IsIdentity'"_s, {{u"STOK"_s}});
        answerCatalogue(server);
        auto target = sqlServerConnection();
        TNkGenelCmp genel;
        genel.DatabaseType = dbtSQLServer;
        genel.SetDBIsUnicode(unicode);

        NkTransferCopier copier(genel, *source, *target, 250);
        copier.Copy({});

        QVERIFY2(copier.Problems().isEmpty(), qPrintable(copier.Problems().value(0).reason));
        const QString ddl = u"ALTER TABLE STOK ADD OZELALANTANIM_"_s;
        // The fields are added to STOK after the old definitions are deleted and before the new
        // ones are inserted, outside the transaction. The column name ends in the definition's
        // BLKODU, and VERITIPI picks the type: definition 10 has type 1 and length 40, so it
        // becomes OZELALANTANIM_10 with 40 characters, while definition 11 has type 2 and becomes
        // an INTEGER whose length of 0 is ignored.
        QStringList expected{
            u"DELETE FROM OZELALANGRUP"_s,
            u"BEGIN TRANSACTION"_s,
            u"INSERT INTO OZELALANGRUP (BLKODU, MODUL, AKTIF) VALUES (?, ?, ?) | 1, STOK, 1"_s,
            u"COMMIT"_s,
            u"DELETE FROM OZELALANTANIM"_s,
            ddl + u"10  %1(40) COLLATE Turkish_CI_AS"_s.arg(text),
            ddl + u"11  INTEGER"_s,
            ddl + u"12  DOUBLE PRECISION"_s,
            ddl + u"13  DATETIME"_s,
            ddl + u"14  DATETIME"_s,
            ddl + u"15  SMALLINT"_s,
            ddl + u"16  %1(5) COLLATE Turkish_CI_AS"_s.arg(text),
            u"BEGIN TRANSACTION"_s,
        };
        for (const QString &row : {u"10, 1, 1, 40, 1"_s, u"11, 1, 2, 0, 1"_s, u"12, 1, 3, 0, 1"_s, u"13, 1, 4, 0, 1"_s,
                                   u"14, 1, 5, 0, 1"_s, u"15, 1, 6, 0, 1"_s, u"16, 1, 7, 5, 1"_s})
            expected << u"INSERT INTO OZELALANTANIM (BLKODU, BLGRUPKODU, VERITIPI, UZUNLUK, AKTIF) VALUES "
                        "(?, ?, ?, ?, ?) | "_s + row;
        // SQL Server refuses explicit values for an identity column unless IDENTITY_INSERT is on,
        // and allows it for one table per session at a time, so it goes on just before the rows
        // and off right after the commit. The sequence was restarted at 3, but key 7 is already
        // taken, so 7 is stored. Deleting and inserting the GEN_IDT row share one transaction.
        expected << u"COMMIT"_s << u"DELETE FROM STOK"_s << u"SET IDENTITY_INSERT STOK ON"_s
                 << u"BEGIN TRANSACTION"_s << u"INSERT INTO STOK (BLKODU, STOKKODU) VALUES (?, ?) | -1, EKSI"_s
                 << u"INSERT INTO STOK (BLKODU, STOKKODU) VALUES (?, ?) | 7, YEDI"_s << u"COMMIT"_s
                 << u"SET IDENTITY_INSERT STOK OFF"_s
                 << u"BEGIN TRANSACTION"_s << u"DELETE FROM GEN_IDT WHERE GEN_NAME=? | STOK_GEN"_s
                 << u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES (?, ?) | STOK_GEN, 7"_s << u"COMMIT"_s;
        QCOMPARE(writes(server), expected);
    }

    void sqlServerToFirebird()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase targetDb;
        targetDb.create();
        auto target = targetDb.connection();
        target->Open();
        // Only the structure is created, so the rows found at the end must have come through the
        // copier.
        dbRun(*target, structure);
        RecordingSqlServer server;
        // the first rule that matches answers: these go before the shared ones
        server.answer(u"SELECT TOP 250 * FROM OZELALANGRUP ORDER BY BLKODU"_s, {{1, u"STOK"_s, 1}},
                      {u"BLKODU"_s, u"MODUL"_s, u"AKTIF"_s});
        server.answer(u"SELECT TOP 250 * FROM STOK ORDER BY BLKODU"_s, {{-1, u"EKSI"_s}, {7, u"YEDI"_s}},
                      {u"BLKODU"_s, u"STOKKODU"_s});
        server.answer(u"GEN_NAME, GEN_VALUE FROM GEN_IDT"_s, {{u"STOK_GEN"_s, 5}});
        // Overrides the shared count of 7. An empty table must be passed over after its count,
        // with neither its columns nor its rows read.
        server.answer(u"SELECT COUNT(*) FROM OZELALANTANIM"_s, {{0}});
        answerCatalogue(server);
        auto source = sqlServerConnection();
        TNkGenelCmp genel;
        genel.DatabaseType = dbtFirebird;

        NkTransferCopier copier(genel, *source, *target, 250);
        copier.Copy({});

        QVERIFY2(copier.Problems().isEmpty(), qPrintable(copier.Problems().value(0).reason));
        // Reads are compared in full here, SELECTs included. One TOP 250 query for each filled
        // table is enough, because fewer than 250 rows came back. It has no lower bound on BLKODU,
        // so the negative key -1 is fetched as well.
        QCOMPARE(server.statements(),
                 QStringList({u"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE='BASE TABLE'"_s,
                              u"SELECT COUNT(*) FROM OZELALANGRUP"_s,
                              u"SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE, 0 FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                              "TABLE_NAME='OZELALANGRUP' ORDER BY ORDINAL_POSITION"_s,
                              u"SELECT TOP 250 * FROM OZELALANGRUP ORDER BY BLKODU"_s,
                              u"SELECT COUNT(*) FROM OZELALANTANIM"_s, u"SELECT COUNT(*) FROM STOK"_s,
                              u"SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE, 0 FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                              "TABLE_NAME='STOK' ORDER BY ORDINAL_POSITION"_s,
                              u"SELECT TOP 250 * FROM STOK ORDER BY BLKODU"_s,
                              u"SELECT GEN_NAME, GEN_VALUE FROM GEN_IDT"_s}));
        QCOMPARE(dbScalar(*target, u"SELECT LIST(BLKODU || ':' || STOKKODU, ',') FROM STOK"_s).toString(),
                 u"-1:EKSI,7:YEDI"_s);
        // GEN_IDT said 5, but the copied rows reach key 7. The sequence must stand at the higher
        // of the two, so the next value is 8 and cannot collide with an existing row.
        QCOMPARE(dbScalar(*target, u"SELECT GEN_ID(STOK_GEN, 1) FROM RDB$DATABASE"_s).toLongLong(), 8);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestTransferSqlServer)
#include "tst_transfersqlserver.moc"

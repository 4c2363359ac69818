/*
 * Checks that condition texts handed to three ERP procedures arrive in the dialect of the database
 * engine. Each case goes through runAll twice: on Firebird, stub procedures store the arguments
 * they get in a table, and for SQL Server a recording server keeps the statements and their bound
 * values. Both sides then compare the parameters listed in conditionParams with the text expected
 * for that engine. The stub bodies, the fields filled in runAll and conditionParams have to agree
 * on the parameter numbers, so a change to one needs the same change in the others.
 */
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkSqlTranslate.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/PelmarGenel.h"
#include "core/sql/NkScalarQuery.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Condition texts as the reports write them, and what each engine must receive.
struct Condition
{
    const char16_t *written;
    const char16_t *firebird;
    const char16_t *sqlServer;
};

// The expected texts start with a blank even where the written one does not, and an empty
// condition becomes a single blank. The #001 pair cuts a column to its date: Firebird casts to
// DATE and back, SQL Server adds the days counted from 0 back to 0. The #004 pair vanishes after
// STARTING WITH and turns into % once that becomes LIKE, so CH#004 #004 gives CH or CH%.
const Condition conditionCases[] = {
    {u"AND #001TARIHI#001>='2024-01-01'", u" AND CAST(CAST(TARIHI AS DATE) AS TIMESTAMP)>='2024-01-01'",
     u" AND DATEADD(DAY,DATEDIFF(DAY,0,TARIHI),0)>='2024-01-01'"},
    {u"AND STOKKODU STARTING WITH 'CH#004 #004'", u" AND STOKKODU STARTING WITH 'CH'",
     u" AND STOKKODU LIKE 'CH%'"},
    {u"AND #005SAATI#005 > '10:00'", u" AND CAST(SAATI AS TIME) > '10:00'", u" AND CAST(SAATI AS TIME) > '10:00'"},
    {u"", u" ", u" "},
};

// The procedures write what they were given into PARAMS, one row per parameter.
const QStringList stubProcedures{
    u"CREATE TABLE PARAMS (PROC VARCHAR(20), NR INTEGER, VAL VARCHAR(400))"_s,
    uR"(CREATE PROCEDURE CARI_BAKIYE (P1 BIGINT, P2 VARCHAR(400), P3 VARCHAR(400), P4 INTEGER, P5 INTEGER) AS
BEGIN
  INSERT INTO PARAMS VALUES ('CARI_BAKIYE', 2, :P2);
  INSERT INTO PARAMS VALUES ('CARI_BAKIYE', 3, :P3);
END)"_s,
    uR"(CREATE PROCEDURE STOK_ENVANTER (P0 BIGINT, P1 SMALLINT, P2 VARCHAR(400), P3 VARCHAR(400),
  P4 VARCHAR(400), P5 VARCHAR(10), P6 INTEGER, P7 INTEGER, P8 INTEGER, P9 INTEGER, P10 VARCHAR(10), P11 INTEGER,
  P12 VARCHAR(400), P13 INTEGER, P14 INTEGER, P15 SMALLINT) AS
BEGIN
  INSERT INTO PARAMS VALUES ('STOK_ENVANTER', 2, :P2);
  INSERT INTO PARAMS VALUES ('STOK_ENVANTER', 3, :P3);
  INSERT INTO PARAMS VALUES ('STOK_ENVANTER', 4, :P4);
  INSERT INTO PARAMS VALUES ('STOK_ENVANTER', 12, :P12);
END)"_s,
    uR"(CREATE PROCEDURE DEPO_ENVANTERI (P1 BIGINT, P2 SMALLINT, P3 VARCHAR(400), P4 TIMESTAMP, P5 VARCHAR(10),
  P6 INTEGER, P7 INTEGER, P8 INTEGER, P9 VARCHAR(400), P10 VARCHAR(400), P11 INTEGER, P12 VARCHAR(400),
  P13 INTEGER, P14 INTEGER) AS
BEGIN
  INSERT INTO PARAMS VALUES ('DEPO_ENVANTERI', 3, :P3);
  INSERT INTO PARAMS VALUES ('DEPO_ENVANTERI', 9, :P9);
  INSERT INTO PARAMS VALUES ('DEPO_ENVANTERI', 10, :P10);
  INSERT INTO PARAMS VALUES ('DEPO_ENVANTERI', 12, :P12);
END)"_s,
};

// Runs the three procedures with one condition text in every condition parameter.
void runAll(TNkGenelCmp &genel, TNkAdConnection &connection, const QString &condition)
{
    TNkAdQuery query;
    query.SetConnection(&connection);
    TCariGenel::CariBakiyeHesapla(genel, query, 7, condition, condition, 0, 1);
    StokEnvanterArgs stok;
    stok.kullaniciNo = 7;
    // The two date-named fields take the condition as well, because parameters 3 and 4 are
    // compared as condition texts like 2 and 12.
    stok.p2StokSart = stok.p3Tarih1 = stok.p4Tarih2 = stok.p12SubeSart = condition;
    TStokGenel::StokEnvanteriAc(genel, query, false, stok);
    DepoEnvanterArgs depo;
    depo.kullaniciNo = 7;
    // Parameter 4 is a real date here, matching the TIMESTAMP in the stub, so it gets no condition
    // text and is absent from conditionParams.
    depo.p4Tarih = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    depo.p3StokSart = depo.p9Sart = depo.p10Sart = depo.p12Sart = condition;
    TDepoGenel::DepoEnvanteriAc(genel, query, false, depo);
}

// Condition parameters by procedure, in the order the runners bind them.
const QList<std::pair<QString, QList<int>>> conditionParams{
    {u"CARI_BAKIYE"_s, {2, 3}}, {u"STOK_ENVANTER"_s, {2, 3, 4, 12}}, {u"DEPO_ENVANTERI"_s, {3, 9, 10, 12}}};

} // namespace

// SQL condition texts passed to the ERP procedures reach them in the engine's dialect.
class TestPelmarProcedures : public QObject
{
    Q_OBJECT

    TNkGenelCmp m_genel;

private Q_SLOTS:
    void conditions_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("firebird");
        QTest::addColumn<QString>("sqlServer");
        for (const Condition &c : conditionCases)
            QTest::newRow(qPrintable(QString::fromUtf16(c.written).left(30)))
                << QString::fromUtf16(c.written) << QString::fromUtf16(c.firebird)
                << QString::fromUtf16(c.sqlServer);
    }

    void conditions()
    {
        QFETCH(QString, written);
        QFETCH(QString, firebird);
        QFETCH(QString, sqlServer);
        // By default a failed comparison returns only from the helper it stands in, so the SQL
        // Server half still runs after a Firebird mismatch.
        onFirebird(written, firebird);
        onSqlServer(written, sqlServer);
    }

private:
    void onFirebird(const QString &written, const QString &expected)
    {
        REQUIRE_TEST_DATABASE();
        // A new database for each case keeps PARAMS at one row per procedure and number, which the
        // scalar reads below rely on.
        TestDatabase database;
        database.create();
        auto connection = database.connection();
        connection->Open();
        for (const QString &statement : stubProcedures)
            connection->ExecuteDirect(statement);
        runAll(m_genel, *connection, written);
        connection->Commit();
        for (const auto &[procedure, numbers] : conditionParams)
            for (int number : numbers)
                QCOMPARE(nkReadScalar(connection.get(), u"SELECT VAL FROM PARAMS WHERE PROC='%1' AND NR=%2"_s
                                                            .arg(procedure)
                                                            .arg(number))
                             .toString(),
                         expected);
    }

    void onSqlServer(const QString &written, const QString &expected)
    {
        // Declared ahead of the connection, so it is destroyed after it.
        RecordingSqlServer server;
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Open();
        runAll(m_genel, connection, written);
        const QStringList statements = server.statements();
        const QList<QVariantList> values = server.boundValues();
        for (const auto &[procedure, numbers] : conditionParams) {
            // Takes the index of the first statement that mentions the procedure; the bound values
            // are looked up under the same index. When none matches, the index equals the list
            // size and the check below stops before values is read out of range.
            const qsizetype at = std::find_if(statements.begin(), statements.end(),
                                              [&](const QString &s) { return s.contains(procedure); })
                                 - statements.begin();
            QVERIFY2(at < statements.size(), qPrintable(procedure));
            for (int number : numbers) {
                // CARI_BAKIYE and DEPO_ENVANTERI count their parameters from P1, STOK_ENVANTER from P0.
                const int position = procedure == u"STOK_ENVANTER"_s ? number : number - 1;
                // For number 12, STOK_ENVANTER is read at index 12 and DEPO_ENVANTERI at index 11.
                QCOMPARE(values.at(at).value(position).toString(), expected);
            }
        }
    }
};

MERKAN_TEST_MAIN(TestPelmarProcedures)
#include "tst_pelmarprocedures.moc"

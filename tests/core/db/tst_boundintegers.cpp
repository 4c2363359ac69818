// Integers bound to SMALLINT and INTEGER parameters on the private Firebird
// server: a value arrives whole or the server refuses it; the driver's cut to
// the parameter's width never turns it into another number.
#include "core/NkErrors.h"
#include "core/db/NkBoundQuery.h"
#include "tests/support/QueryDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each row inserts one value into one column of a table made for that row and reads the column
// back as text, so a silently cut value would show up as a different number.
class TestBoundIntegers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }

    void arriveWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("smallint lowest") << u"KUCUK"_s << QVariant(-32768) << u"-32768"_s;
        // Cut to 16 bits, -99999 would become 31073, a believable but wrong number.
        QTest::newRow("smallint below") << u"KUCUK"_s << QVariant(-99999) << QString();
        QTest::newRow("smallint text above") << u"KUCUK"_s << QVariant(u"99999"_s) << QString();
        QTest::newRow("smallint from true") << u"KUCUK"_s << QVariant(true) << u"1"_s;
        QTest::newRow("integer highest") << u"ORTA"_s << QVariant(qint64(2147483647)) << u"2147483647"_s;
        // The low 32 bits are all ones, so a cut would store -1.
        QTest::newRow("integer from the largest 64-bit")
            << u"ORTA"_s << QVariant(qint64(9223372036854775807)) << QString();
        // One below the lowest INTEGER; a cut would turn it into 2147483647.
        QTest::newRow("integer text below") << u"ORTA"_s << QVariant(u"-2147483649"_s) << QString();
        QTest::newRow("integer from a number") << u"ORTA"_s << QVariant(12.0) << u"12"_s;
        QTest::newRow("bigint") << u"BUYUK"_s << QVariant(qint64(-9223372036854775807 - 1))
                                << u"-9223372036854775808"_s;
    }
    void arriveWholeOrNotAtAll()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        QueryDatabase db({u"CREATE TABLE SAYI (KUCUK SMALLINT, ORTA INTEGER, BUYUK BIGINT)"_s});
        TNkAdConnection &connection = *db.connection;
        connection.StartTransaction();
        bool refused = false;
        try {
            // The column name goes in as text because a placeholder can stand only for a value.
            nkRunBound(connection, u"INSERT INTO SAYI (%1) VALUES (?)"_s.arg(column), {value});
        } catch (const NkDbError &) {
            refused = true;
        }
        // Read in the same transaction: a refused insert must leave no row and the transaction
        // still usable.
        QCOMPARE(dbColumn(connection, u"SELECT %1 FROM SAYI"_s.arg(column)),
                 refused ? QStringList() : QStringList{stored});
        // After a refusal the check above passes for any row, so this one ties the refusal to the
        // rows that expect it.
        QCOMPARE(refused, stored.isEmpty());
        connection.Rollback();
    }
};

MERKAN_TEST_MAIN(TestBoundIntegers)
#include "tst_boundintegers.moc"

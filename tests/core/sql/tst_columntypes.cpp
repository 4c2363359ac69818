// Column types read from Firebird's catalog, and a kept table read again once
// it is altered, dropped or made anew.
#include "core/db/NkAdConnection.h"
#include "core/sql/NkColumnTypes.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Types = QHash<QString, NkColumnType>;

class TestColumnTypes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keptUntilChanged()
    {
        REQUIRE_TEST_DATABASE();
        const auto database = TestDatabase::createdWith(
            {u"CREATE TABLE T (I INTEGER, S SMALLINT, B BIGINT, N NUMERIC(15,2), T VARCHAR(5) CHARACTER SET WIN1254, "
             "C CHAR(3) CHARACTER SET WIN1254, U VARCHAR(4) CHARACTER SET UTF8, O VARCHAR(4) CHARACTER SET OCTETS, "
             "D DATE, F DOUBLE PRECISION)"_s});
        const auto connection = database->connection();
        connection->Open();
        NkColumnTypes types;
        const NkColumnType other;
        const Types first{{u"I"_s, {NkColumnType::Integer, 4, 0}}, {u"S"_s, {NkColumnType::Integer, 2, 0}},
                          {u"B"_s, {NkColumnType::Integer, 8, 0}}, {u"N"_s, {NkColumnType::Exact, 15, 2}},
                          {u"T"_s, {NkColumnType::Text, 5, 0}},    {u"C"_s, {NkColumnType::Text, 3, 0}},
                          {u"U"_s, {NkColumnType::WideText, 4, 0}}, {u"O"_s, other},
                          {u"D"_s, other},                          {u"F"_s, other}};
        QCOMPARE(types.Of(connection.get(), u"t"_s), first);
        QCOMPARE(types.Of(connection.get(), u"NONE"_s), Types{});

        // an altered column, then a table made again under the same name
        connection->ExecuteDirect(u"ALTER TABLE T ALTER T TYPE VARCHAR(9)"_s);
        Types altered = first;
        altered[u"T"_s] = {NkColumnType::Text, 9, 0};
        QCOMPARE(types.Of(connection.get(), u"T"_s), altered);
        connection->ExecuteDirect(u"DROP TABLE T"_s);
        connection->ExecuteDirect(u"CREATE TABLE T (I VARCHAR(2) CHARACTER SET WIN1254)"_s);
        QCOMPARE(types.Of(connection.get(), u"T"_s), (Types{{u"I"_s, {NkColumnType::Text, 2, 0}}}));
    }

    // Two columns that swap their names by renames on another attachment,
    // which leave the table's format as it was.
    void renamedOnAnotherAttachment()
    {
        REQUIRE_TEST_DATABASE();
        const auto database = TestDatabase::createdWith(
            {u"CREATE TABLE T (A INTEGER, B VARCHAR(5) CHARACTER SET WIN1254)"_s});
        const auto connection = database->connection();
        connection->Open();
        NkColumnTypes types;
        const NkColumnType integer{NkColumnType::Integer, 4, 0};
        const NkColumnType text{NkColumnType::Text, 5, 0};
        QCOMPARE(types.Of(connection.get(), u"T"_s), (Types{{u"A"_s, integer}, {u"B"_s, text}}));

        const auto other = database->connection();
        other->Open();
        for (const QString &rename : {u"A TO X"_s, u"B TO A"_s, u"X TO B"_s})
            other->ExecuteDirect(u"ALTER TABLE T ALTER "_s + rename);
        QCOMPARE(types.Of(connection.get(), u"T"_s), (Types{{u"A"_s, text}, {u"B"_s, integer}}));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestColumnTypes)
#include "tst_columntypes.moc"

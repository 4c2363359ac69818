// Names in generated statements: the table a query writes, quoting by
// engine, and the statements a query sends to SQL Server.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkSqlNames.h"
#include "core/db/NkSqlText.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks three name helpers on their own and then together in the statements a query sends.
// nkMainFromTable picks the table out of a SELECT as it is written there, nkNameAsStored turns
// that spelling into the stored name, and nkSqlName quotes a stored name for one engine. The last
// slot opens, edits, appends to and deletes from a query against a recording server and compares
// the SQL text and bound values. No state is shared between the slots.
class TestSqlNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainFromTable_data();
    void mainFromTable();
    void sqlName_data();
    void sqlName();
    void nameAsStored_data();
    void nameAsStored();
    void sqlServerStatementsQuoteNames();
};

void TestSqlNames::mainFromTable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    // A FROM counts only at the outer level and as a clause keyword. Those inside brackets,
    // strings, quoted names, comments, parameter names and IS DISTINCT FROM are passed over. The
    // name keeps its case and quotes, so cari stays lower case and a quoted name comes back with
    // its doubled quotes. A derived table or a SELECT without FROM gives an empty string, and a
    // query over a WITH name gives that name.
    const QList<std::pair<QString, QString>> cases{
        {u"SELECT * FROM CARI ORDER BY BLKODU"_s, u"CARI"_s},
        {u"select a from cari c where c.a = 1"_s, u"cari"_s},
        {u"SELECT A, EXTRACT(YEAR FROM T) AS Y FROM X"_s, u"X"_s},
        {u"SELECT SUBSTRING(ADI FROM 1 FOR 3) AS K, TRIM(LEADING '0' FROM KOD) FROM STOK"_s, u"STOK"_s},
        {u"SELECT (SELECT MAX(B) FROM H WHERE H.A = C.A) AS M FROM CARI C"_s, u"CARI"_s},
        {u"SELECT 'FROM X' AS T, \"FROM\" FROM Y"_s, u"Y"_s},
        {u"SELECT A /* FROM X */ -- FROM Z\n FROM Y"_s, u"Y"_s},
        {u"SELECT CASE WHEN A IS DISTINCT FROM B THEN 1 END AS D FROM Y"_s, u"Y"_s},
        {u"SELECT A IS NOT DISTINCT /* x */ FROM B AS D FROM Y"_s, u"Y"_s},
        {u"SELECT DISTINCT * FROM Y"_s, u"Y"_s},
        {u"SELECT :FROMDATE AS D, A FROM Y WHERE B = :XFROM"_s, u"Y"_s},
        {u"WITH T AS (SELECT A FROM B) SELECT A FROM T"_s, u"T"_s},
        {u"SELECT A FROM \"Sipariş \"\"Satırı\"\"\" S"_s, u"\"Sipariş \"\"Satırı\"\"\""_s},
        {u"SELECT A FROM\n  /* tablo */ HAREKET H LEFT JOIN CARI C ON (C.BLKODU = H.BLCARIKODU)"_s, u"HAREKET"_s},
        {u"SELECT A FROM ##GECICI"_s, u"##GECICI"_s},
        {u"SELECT A FROM (SELECT A FROM B) D"_s, QString()},
        {u"SELECT 1 AS A"_s, QString()},
    };
    for (const auto &[sql, table] : cases)
        QTest::newRow(qPrintable(sql.left(60))) << sql << table;
}

void TestSqlNames::mainFromTable()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QCOMPARE(nkMainFromTable(sql), table);
}

void TestSqlNames::sqlName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("firebird");
    QTest::addColumn<QString>("sqlServer");
    QTest::newRow("plain") << u"BLKODU"_s << u"BLKODU"_s << u"BLKODU"_s;
    QTest::newRow("digits and signs") << u"KOD_2$"_s << u"KOD_2$"_s << u"KOD_2$"_s;
    QTest::newRow("reserved on both") << u"ORDER"_s << u"\"ORDER\""_s << u"[ORDER]"_s;
    // Reserved words are matched whatever their case, and the spelling is kept inside the quotes.
    QTest::newRow("mixed-case reserved") << u"Order"_s << u"\"Order\""_s << u"[Order]"_s;
    QTest::newRow("Firebird only") << u"VALUE"_s << u"\"VALUE\""_s << u"VALUE"_s;
    QTest::newRow("context variable") << u"ROW_COUNT"_s << u"\"ROW_COUNT\""_s << u"ROW_COUNT"_s;
    QTest::newRow("SQL Server only") << u"TOP"_s << u"TOP"_s << u"[TOP]"_s;
    // Firebird folds unquoted names to upper case, so adi without quotes would mean ADI. The SQL
    // Server form needs no quotes for it.
    QTest::newRow("lower case") << u"adi"_s << u"\"adi\""_s << u"adi"_s;
    QTest::newRow("Turkish letters") << u"Adı"_s << u"\"Adı\""_s << u"Adı"_s;
    // Capitals alone are not enough for Firebird: letters outside plain A to Z need quotes as
    // well.
    QTest::newRow("Turkish capitals") << u"ÜRÜN"_s << u"\"ÜRÜN\""_s << u"ÜRÜN"_s;
    QTest::newRow("blank") << u"SON TARIH"_s << u"\"SON TARIH\""_s << u"[SON TARIH]"_s;
    QTest::newRow("leading digit") << u"2KOD"_s << u"\"2KOD\""_s << u"[2KOD]"_s;
    QTest::newRow("quote inside") << u"A\"B"_s << u"\"A\"\"B\""_s << u"[A\"B]"_s;
    // The closing character is the one that is doubled, so ] becomes ]] within brackets but stays
    // single within double quotes, the reverse of the case above.
    QTest::newRow("bracket inside") << u"A]B"_s << u"\"A]B\""_s << u"[A]]B]"_s;
    // The ## prefix marks a global temporary table on SQL Server and passes unquoted there, while
    // a leading @ would read as a variable and is bracketed.
    QTest::newRow("temporary table") << u"##GECICI"_s << u"\"##GECICI\""_s << u"##GECICI"_s;
    QTest::newRow("variable sign") << u"@X"_s << u"\"@X\""_s << u"[@X]"_s;
}

void TestSqlNames::sqlName()
{
    QFETCH(QString, name);
    QFETCH(QString, firebird);
    QFETCH(QString, sqlServer);
    QCOMPARE(nkSqlName(name, NkDialect::Firebird), firebird);
    QCOMPARE(nkSqlName(name, NkDialect::SqlServer), sqlServer);
}

void TestSqlNames::nameAsStored_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("firebird");
    QTest::addColumn<QString>("sqlServer");
    QTest::newRow("plain") << u"CARI"_s << u"CARI"_s << u"CARI"_s;
    // Firebird stores an unquoted name in upper case, so cari means CARI; for SQL Server the
    // spelling is left alone.
    QTest::newRow("unquoted lower case") << u"cari"_s << u"CARI"_s << u"cari"_s;
    QTest::newRow("quoted") << u"\"Order\""_s << u"Order"_s << u"Order"_s;
    // The outer quotes go and the doubled inner quote becomes one, undoing what quoting a name for
    // Firebird does.
    QTest::newRow("doubled quote") << u"\"A\"\"B\""_s << u"A\"B"_s << u"A\"B"_s;
}

void TestSqlNames::nameAsStored()
{
    QFETCH(QString, written);
    QFETCH(QString, firebird);
    QFETCH(QString, sqlServer);
    QCOMPARE(nkNameAsStored(written, NkDialect::Firebird), firebird);
    QCOMPARE(nkNameAsStored(written, NkDialect::SqlServer), sqlServer);
}

void TestSqlNames::sqlServerStatementsQuoteNames()
{
    // Declared first, so it outlives the connection and the query that use it.
    RecordingSqlServer server;
    // Answers the SELECT with one row: key 1, ORDER 5, Adı a and SON TARIH x. The column names
    // cover a plain name, a reserved word, a Turkish letter and a blank.
    server.answer(u"FROM \"Order\""_s, {{1, 5, u"a"_s, u"x"_s}}, {u"BLKODU"_s, u"ORDER"_s, u"Adı"_s, u"SON TARIH"_s});
    server.answer(u"UPDATE "_s, {{1}}); // one row touched
    server.answer(u"DELETE "_s, {{1}});
    TNkAdConnection connection;
    connection.SetDriverName(u"MSSQL"_s);
    connection.Open();
    TNkAdQuery query;
    query.setObjectName(u"Order_Q"_s);
    query.SetConnection(&connection);
    query.SetSQL(u"SELECT * FROM \"Order\" ORDER BY BLKODU"_s);
    query.Open();
    // The table is taken from the FROM clause without its quotes; the brackets are added when a
    // statement is built.
    QCOMPARE(query.UpdateTableName(), u"Order"_s);
    // Forgets what was sent up to here, so that the UPDATE is statement 0 below.
    server.clear();

    query.Edit();
    query.FieldByName(u"ORDER"_s).SetAsInteger(6);
    query.FieldByName(u"Adı"_s).SetAsString(u"b"_s);
    query.FieldByName(u"SON TARIH"_s).SetAsString(u"y"_s);
    query.Post();
    query.Append();
    // Two of the four fields are set, and the INSERT below names just those two.
    query.FieldByName(u"BLKODU"_s).SetAsInteger(2);
    query.FieldByName(u"ORDER"_s).SetAsInteger(7);
    query.Post();
    // Returns from the appended row to the first one, so the DELETE is aimed at the row that came
    // from the server.
    query.First();
    query.Delete();

    const QStringList statements = server.statements();
    QCOMPARE(statements.size(), 3);
    QCOMPARE(statements[0], u"UPDATE [Order] SET [ORDER] = ?, Adı = ?, [SON TARIH] = ? WHERE BLKODU = ?"_s);
    // the translation declares the key variables before every INSERT on SQL Server
    QCOMPARE(statements[1].section(u'\n', -1).trimmed(), u"INSERT INTO [Order] (BLKODU, [ORDER]) VALUES (?, ?)"_s);
    QCOMPARE(statements[2], u"DELETE FROM [Order] WHERE BLKODU = ?"_s);
    // The values follow the question marks of the UPDATE: the three new field values in SET order,
    // then key 1 for the WHERE clause.
    QCOMPARE(server.boundValues()[0], (QVariantList{6, u"b"_s, u"y"_s, 1}));
}

MERKAN_TEST_GUILESS_MAIN(TestSqlNames)
#include "tst_sqlnames.moc"

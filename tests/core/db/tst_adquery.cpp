/*
 * Runs TNkAdQuery through three separate cases: the parameter list built from SQL text, a read on
 * a local SQLite file, and an open on SQL Server that has to fail. Each case builds its own query,
 * so none depends on another's order. The two cases with a connection check the same split: the
 * SQL text is translated, while a bound value comes through exactly as it was given.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The query on the local SQLite store (Firebird rules) and, up to the point
// where a server is needed, on SQL Server.
class TestAdQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parametersFromText();
    void valuesTravelUntranslated();
    void sqlServerTextTranslatedValuesNot();
};

void TestAdQuery::parametersFromText()
{
    TNkAdQuery query;
    // ":NOT" stands in a quoted string and ":D" in a line comment, so neither counts. A appears
    // twice but makes one parameter, which leaves A and C.
    query.SetSQL(u"SELECT * FROM T WHERE A=:A AND B=':NOT' AND C=:c -- :D\n AND E=:A"_s);
    QCOMPARE(query.Params().Count(), 2);
    query.ParamByName(u"a"_s).SetAsInteger(3);
    // The 3 set under the lower-case name must survive the new text, because A is still in it.
    query.SetSQL(u"SELECT * FROM T WHERE A=:A"_s);
    QCOMPARE(query.ParamByName(u"A"_s).Value().toLongLong(), 3);
    // The :B belongs to the trigger's body, so no parameter is made and asking for it throws.
    query.SetSQL(u"CREATE TRIGGER X FOR T BEFORE INSERT AS BEGIN NEW.A = :B; END"_s);
    QCOMPARE(query.Params().Count(), 0);
    QVERIFY_THROWS_EXCEPTION(NkError, query.ParamByName(u"B"_s));
}

void TestAdQuery::valuesTravelUntranslated()
{
    QTemporaryDir dir;
    TNkAdConnection connection;
    connection.SetDriverName(u"SQLite"_s);
    connection.Params().SetValue(u"Database"_s, dir.filePath(u"Temp.nkdb"_s));
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetSQL(u"SELECT :P AS V, #002'a'#002 AS W"_s);
    const QString typed = u"GEN_ID(X, 1) #001A#001 LEFT JOIN1"_s;
    query.ParamByName(u"P"_s).SetAsString(typed);
    query.Open();
    QCOMPARE(query.FieldByName(u"V"_s).AsString(), typed);
    QCOMPARE(query.FieldByName(u"W"_s).AsString(), u"a"_s);
    QCOMPARE(query.SQL(), u"SELECT :P AS V, 'a' AS W"_s); // the translated text is kept
}

void TestAdQuery::sqlServerTextTranslatedValuesNot()
{
    TempProgramFolder folder;
    folder.writeFile(u"sqldebug.txt"_s, "");
    TNkAdConnection connection;
    connection.SetDriverName(u"MSSQL"_s);
    connection.Params().SetValue(u"Server"_s, u"127.0.0.1"_s);
    connection.Params().SetValue(u"Port"_s, u"1"_s);
    TNkAdQuery query;
    query.SetConnection(&connection);
    query.SetSQL(u"SELECT A||B FROM T WHERE X = :X"_s);
    query.ParamByName(u"X"_s).SetAsString(u"A||B"_s);
    // The open fails only after the text was translated and traced. In the trace || has become +
    // in the text but stays inside the quoted value.
    QVERIFY_THROWS_EXCEPTION(NkDbError, query.Open()); // no server here
    const QString trace = QString::fromUtf8(folder.readFile(u"sqlquery.txt"_s));
    QVERIFY2(trace.contains(u"SELECT A+B FROM T WHERE X = 'A||B'"_s), qPrintable(trace));
}

MERKAN_TEST_GUILESS_MAIN(TestAdQuery)
#include "tst_adquery.moc"

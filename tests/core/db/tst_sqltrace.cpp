/*
 * Checks the text that goes into the SQL trace and the files it is written to. nkTraceText writes
 * parameter values into a statement and masks passwords, without needing a folder. The file tests
 * each work in a TempProgramFolder of their own, where sqldebug.txt switches tracing on, so it has
 * to exist before the trace call. Statements are then read back from sqlquery.txt and scripts from
 * sqlquery2.txt.
 */
#include "core/db/NkParams.h"
#include "core/db/NkSqlTrace.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSqlTrace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parametersWrittenIn();
    void passwordsMasked_data();
    void passwordsMasked();
    void offWithoutControlFile();
    void lastStatementOnlyByDefault();
    void allStatementsAppendedAndRestartedWhenLarge();
    void fileReadableByOwnerOnly();
    void scriptSavedBeside();
};

void TestSqlTrace::parametersWrittenIn()
{
    // T gets no value and is written as NULL, the quote in O'Neil is doubled, and the number stays
    // bare. The ':AD' inside a literal is no parameter and must survive.
    NkParams params;
    params.Rebuild({u"AD"_s, u"N"_s, u"T"_s});
    params.ParamByName(u"AD"_s).SetAsString(u"O'Neil"_s);
    params.ParamByName(u"N"_s).SetValue(42);
    QCOMPARE(nkTraceText(u"SELECT * FROM T WHERE AD=:AD AND N=:N AND X=':AD' AND T=:T"_s, params),
             u"SELECT * FROM T WHERE AD='O''Neil' AND N=42 AND X=':AD' AND T=NULL"_s);
}

void TestSqlTrace::passwordsMasked_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("traced");
    QTest::newRow("assignment") << u"UPDATE PERSONEL SET USERPWD='abc', AD='x' WHERE 1=1"_s
                                << u"UPDATE PERSONEL SET USERPWD='***', AD='x' WHERE 1=1"_s;
    // The value is found by its place in the column list: second column, second value. Its own
    // comma and doubled quote must not shift that count, or the mask would fall on the wrong
    // value.
    QTest::newRow("insert columns") << u"INSERT INTO AYAR (A, MAIL_KUL_PAROLASI, B) VALUES (1, 'p,w''d', 'x')"_s
                                    << u"INSERT INTO AYAR (A, MAIL_KUL_PAROLASI, B) VALUES (1, '***', 'x')"_s;
    QTest::newRow("parameter") << u"UPDATE AYAR SET FC_KULLANICI_PAROLA=:FC_KULLANICI_PAROLA"_s
                               << u"UPDATE AYAR SET FC_KULLANICI_PAROLA='***'"_s;
    QTest::newRow("database password") << u"CREATE USER U PASSWORD 'Sekret9'"_s
                                       << u"CREATE USER U PASSWORD '***'"_s;
    // Nothing in this statement marks the literal as a password; it is masked only because its
    // value was registered beforehand.
    QTest::newRow("registered secret") << u"SELECT 'Sekret9' FROM RDB$DATABASE"_s
                                       << u"SELECT '***' FROM RDB$DATABASE"_s;
}

void TestSqlTrace::passwordsMasked()
{
    QFETCH(QString, sql);
    QFETCH(QString, traced);
    // Has to come before nkTraceText, or the "registered secret" row would keep its literal.
    nkTraceMaskSecret(u"Sekret9"_s);
    NkParams params;
    params.Rebuild({u"FC_KULLANICI_PAROLA"_s});
    params.ParamByName(u"FC_KULLANICI_PAROLA"_s).SetAsString(u"hidden"_s);
    QCOMPARE(nkTraceText(sql, params), traced);
}

void TestSqlTrace::offWithoutControlFile()
{
    TempProgramFolder folder;
    nkTraceStatement(u"SELECT 1 FROM RDB$DATABASE"_s, NkParams());
    QVERIFY(!QFile::exists(folder.filePath(u"sqlquery.txt"_s)));
}

void TestSqlTrace::lastStatementOnlyByDefault()
{
    TempProgramFolder folder;
    folder.writeFile(u"sqldebug.txt"_s, "ALLSQL=0\n");
    nkTraceStatement(u"SELECT 1 FROM RDB$DATABASE"_s, NkParams());
    nkTraceStatement(u"SELECT 2 FROM RDB$DATABASE"_s, NkParams());
    const QString content = QString::fromUtf8(folder.readFile(u"sqlquery.txt"_s));
    // The anchors at both ends prove that the second statement replaced the first: one header
    // line, one statement and an empty line are the whole file.
    static const QRegularExpression layout(u"^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d : -{107}\n"
                                           "SELECT 2 FROM RDB\\$DATABASE\n\n$"_s);
    QVERIFY2(layout.match(content).hasMatch(), qPrintable(content));
}

void TestSqlTrace::allStatementsAppendedAndRestartedWhenLarge()
{
    TempProgramFolder folder;
    folder.writeFile(u"sqldebug.txt"_s, "X=1\nALLSQL=1\n");
    nkTraceStatement(u"SELECT 1 FROM RDB$DATABASE"_s, NkParams());
    nkTraceStatement(u"SELECT 2 FROM RDB$DATABASE"_s, NkParams());
    QString content = QString::fromUtf8(folder.readFile(u"sqlquery.txt"_s));
    QVERIFY(content.contains(u"SELECT 1 "_s) && content.contains(u"SELECT 2 "_s));

    QFile big(folder.filePath(u"sqlquery.txt"_s));
    // One byte above 20,000,000 makes the next trace start the file afresh. An entry laid out as
    // in the test above has about 158 characters, so a size below 200 leaves room for just one.
    QVERIFY(big.resize(20'000'001));
    nkTraceStatement(u"SELECT 3 FROM RDB$DATABASE"_s, NkParams());
    content = QString::fromUtf8(folder.readFile(u"sqlquery.txt"_s));
    QVERIFY(content.size() < 200);
    QVERIFY(content.contains(u"SELECT 3 "_s));
}

void TestSqlTrace::fileReadableByOwnerOnly()
{
    TempProgramFolder folder;
    folder.writeFile(u"sqldebug.txt"_s, "");
    nkTraceStatement(u"SELECT 1 FROM RDB$DATABASE"_s, NkParams());
    // Masks out the owner's bits, so the comparison fails if group or others hold any read or
    // write right.
    QCOMPARE(QFile::permissions(folder.filePath(u"sqlquery.txt"_s))
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

void TestSqlTrace::scriptSavedBeside()
{
    TempProgramFolder folder;
    // Without the control file a script leaves nothing behind. An empty sqldebug.txt is enough to
    // switch this on, and the later script replaces the earlier one.
    nkTraceScript(u"CREATE TABLE A (X INT);\n"_s);
    QVERIFY(!QFile::exists(folder.filePath(u"sqlquery2.txt"_s)));
    folder.writeFile(u"sqldebug.txt"_s, "");
    nkTraceScript(u"CREATE TABLE A (X INT);\n"_s);
    nkTraceScript(u"CREATE TABLE B (X INT);\n"_s);
    QCOMPARE(folder.readFile(u"sqlquery2.txt"_s), QByteArray("CREATE TABLE B (X INT);\n"));
}

MERKAN_TEST_GUILESS_MAIN(TestSqlTrace)
#include "tst_sqltrace.moc"

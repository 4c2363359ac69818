// Columns an earlier ERP description made as text (CARIHR.VADESI,
// BANKAHR.VADESI) brought to their type by the structure update.
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkValueTexts.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/ColumnRetype.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/RetypeConversion.h"
#include "dblife/StructureHolders.h"
#include "platform/CodePage1254.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpYearSite.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A row of the old text column: the value as stored (a moment bound the way
// the branch copy writes it, or a text) and what the update leaves.
struct StoredValue
{
    int key;
    QVariant stored;
    QString moment; // yyyy-MM-dd hh:mm:ss.zzz, empty for NULL
    QString kept;   // in the kept column, empty for none
};

const QList<StoredValue> &carihrValues()
{
    static const QList<StoredValue> values{
        {1, QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250)), u"2024-03-05 14:30:15.250"_s, {}},
        {2, u"05.03.2024"_s, u"2024-03-05 00:00:00.000"_s, {}},
        {3, u" 2024-03-06 "_s, u"2024-03-06 00:00:00.000"_s, {}},
        {4, u""_s, {}, {}},
        {5, QVariant(), {}, {}},
        {6, u"yarın"_s, {}, u"yarın"_s},
        {7, u"now"_s, {}, u"now"_s},
    };
    return values;
}

// The columns as an earlier description made them, with the values.
QStringList oldTextColumns()
{
    return {u"ALTER TABLE CARIHR DROP VADESI"_s, u"ALTER TABLE CARIHR ADD VADESI VARCHAR(50)"_s,
            u"ALTER TABLE BANKAHR DROP VADESI"_s, u"ALTER TABLE BANKAHR ADD VADESI VARCHAR(50)"_s};
}

void writeValues(TNkAdConnection &connection)
{
    TNkAdQuery insert;
    insert.SetConnection(&connection);
    connection.StartTransaction();
    for (const QString &table : {u"CARIHR"_s, u"BANKAHR"_s}) {
        insert.SetSQL(u"INSERT INTO %1 (BLKODU, VADESI) VALUES (:BLKODU, :VADESI)"_s.arg(table));
        for (const StoredValue &value : carihrValues()) {
            // the bank rows hold only values that convert
            if (table == u"BANKAHR" && !value.kept.isEmpty())
                continue;
            insert.ParamByName(u"BLKODU"_s).SetAsInteger(value.key);
            insert.ParamByName(u"VADESI"_s).SetValue(value.stored);
            insert.ExecSQL();
        }
    }
    connection.Commit();
}

QString fieldType(TNkAdConnection &connection, const QString &table, const QString &column)
{
    // empty for a column the table does not have
    return dbColumn(connection, u"SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                                "F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME='%1' AND "
                                "R.RDB$FIELD_NAME='%2'"_s.arg(table, column))
        .value(0);
}

// Each row as "key moment|kept" in key order.
QStringList rowsOf(TNkAdConnection &connection, const QString &table, bool withKept)
{
    return dbColumn(connection,
                    u"SELECT BLKODU || ' ' || COALESCE(CAST(VADESI AS VARCHAR(30)), '-')%2 FROM %1 ORDER BY BLKODU"_s.arg(
                        table, withKept ? u" || '|' || COALESCE(VADESI_METIN, '-')"_s : QString()));
}

QStringList expectedRows(bool withKept, bool onlyConverting)
{
    QStringList rows;
    for (const StoredValue &value : carihrValues()) {
        if (onlyConverting && !value.kept.isEmpty())
            continue;
        // Firebird writes four digits of the second's fraction
        QString row = u"%1 %2"_s.arg(value.key).arg(value.moment.isEmpty() ? u"-"_s : value.moment + u'0');
        if (withKept)
            row += u'|' + (value.kept.isEmpty() ? u"-"_s : value.kept);
        rows << row;
    }
    return rows;
}

const QString changeLogQuery =
    u"SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'OFFLINE_UPDATE_LOG'"_s;

QString columnState(const QString &table, const QString &column)
{
    return u"SELECT CASE WHEN DATA_TYPE IN ('char', 'varchar', 'nchar', 'nvarchar', 'text', 'ntext') THEN 1 ELSE 0 "
           "END FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '%1' AND COLUMN_NAME = '%2'"_s.arg(table, column);
}

// The catalogue of a year an earlier description made: the column is text,
// no kept column yet.
void answerTextColumns(RecordingSqlServer &server, const QStringList &tables, const QString &column)
{
    server.answer(u"COLUMN_NAME = '%1_METIN'"_s.arg(column), {});
    for (const QString &table : tables)
        server.answer(u"TABLE_NAME = '%1' AND COLUMN_NAME = '%2'"_s.arg(table, column), {{1}});
}

std::unique_ptr<TNkAdConnection> sqlServerYear()
{
    auto connection = std::make_unique<TNkAdConnection>();
    connection->SetDriverName(u"MSSQL"_s);
    connection->Params().SetValue(u"Server"_s, u"127.0.0.1"_s);
    connection->Params().SetValue(u"Database"_s, u"PELMAR7_ABC_2024"_s);
    connection->Open();
    return connection;
}

// The collation SQL Server matches the kept texts in.
const QString binary = u"Latin1_General_BIN"_s;

QList<NkRetypedColumn> retypedColumns(const QString &name)
{
    QList<NkRetypedColumn> columns = nkModuleRetypedColumns(u"pelmardb"_s);
    columns.removeIf([&name](const NkRetypedColumn &column) { return column.column != name; });
    return columns;
}

// Whether each function the statements call is one SQL Server 2005 has, and
// none of the types and words of later versions is used.
bool sqlServer2005Runs(const QStringList &statements)
{
    static const QStringList calls{u"LTRIM"_s,   u"RTRIM"_s, u"SUBSTRING"_s, u"LEN"_s,    u"CAST"_s, u"CHARINDEX"_s,
                                   u"DATEADD"_s, u"DAY"_s,   u"COUNT"_s,     u"TABLE"_s,  u"IN"_s,
                                   u"AND"_s,     u"OR"_s,    u"NOT"_s,       u"WHEN"_s,   u"THEN"_s,
                                   u"ELSE"_s,    u"WITH"_s,  u"VARCHAR"_s,   u"REPLACE"_s, u"NCHAR"_s, u"FROM"_s};
    static const QRegularExpression call(u"\\b([A-Za-z_][A-Za-z0-9_]*)\\s*\\("_s);
    static const QRegularExpression later(
        u"\\b(TRY_CONVERT|TRY_CAST|TRY_PARSE|PARSE|DATETIME2|DATETIMEOFFSET|DATE|TIME|IIF|CONCAT|FORMAT|EOMONTH|"
        "DATEFROMPARTS|DATETIMEFROMPARTS|THROW|MERGE|OFFSET|SEQUENCE)\\b"_s);
    for (const QString &statement : statements) {
        if (later.match(statement).hasMatch()) {
            qWarning() << "later SQL Server:" << later.match(statement).captured(1);
            return false;
        }
        for (auto it = call.globalMatch(statement); it.hasNext();) {
            const QString name = it.next().captured(1).toUpper();
            if (!calls.contains(name)) {
                qWarning() << "not a SQL Server 2005 call:" << name;
                return false;
            }
        }
    }
    return true;
}

QString readLog(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? platform::fromCodePage1254(file.readAll()) : QString();
}

} // namespace

class TestColumnRetype : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The ERP description types the due dates as stamps, the rates as
    // numbers and the flags the statements compare with numbers as small
    // integers, and names them for the update.
    void descriptionRetypesTheColumns()
    {
        QMap<QString, QString> types;
        for (const NkRetypedColumn &column : nkModuleRetypedColumns(u"pelmardb"_s))
            types[column.table + u'.' + column.column] = column.type.join(u' ');
        const QMap<QString, QString> expected{
            {u"CARIHR.VADESI"_s, u"stamp"_s},       {u"BANKAHR.VADESI"_s, u"stamp"_s},
            {u"CARIHR.DOVIZ_ALIS"_s, u"double"_s},  {u"STOKHR.DOVIZ_SATIS"_s, u"double"_s},
            {u"KASAHR.DOVIZ_ALIS"_s, u"double"_s},  {u"CEK_SENET.KPBDVZ"_s, u"smallint"_s},
            {u"CEK_SENET.TEMINAT_MI"_s, u"smallint"_s}, {u"FATURA.CARIHRK_ISLE"_s, u"smallint"_s},
            {u"CARIHR.DOVIZ_HES_ISLE"_s, u"smallint"_s}, {u"IRSALIYE.FATURALANDI"_s, u"smallint"_s},
        };
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(types.value(it.key()), it.value());
        QVERIFY(nkModuleRetypedColumns(u"sirketdb"_s).isEmpty());
    }

    // A year the earlier description made: the structure update brings both
    // columns to timestamps; what converts keeps its moment, a blank one is
    // NULL, what does not convert stays in CARIHR.VADESI_METIN and the run
    // names it. A second run changes nothing and names it again.
    void updateBringsTextDueDatesToStamps()
    {
        REQUIRE_TEST_DATABASE();
        ErpYearSite site;
        site.OpenYear({oldTextColumns()});
        const auto close = qScopeGuard([&site] { site.CloseYear(); });
        TNkAdConnection &year = *site.year;
        writeValues(year);
        // the procedures the update re-creates come from the archive the making put there
        QVERIFY(QFile::exists(site.program.filePath(u"mtsFBPRC.azt"_s)));
        auto dialogs = ScriptedDialogs::install();
        NkProcedureSettings procedures;
        procedures.collation = u"PXW_TURK_CI_AI"_s;
        procedures.charset = u"WIN1254"_s;
        procedures.programDizini = site.program.path();
        const NkApplySettings settings{{dbtFirebird, u"PXW_TURK_CI_AI"_s, false, {}}, NkUpdateMode::Normal,
                                       nkUpdateLogPath(nkUpdateLogFolder(site.program.path(), dbtFirebird), u"ABC"_s,
                                                       u"2024"_s, site.yearFile)};
        const NkScriptHolder generic = nkModuleHolder(u"StrON"_s);
        const NkScriptHolder engine = nkModuleHolder(u"StrON_FB"_s);
        for (int run = 0; run < 2; ++run) {
            const NkDatabaseUpdateResult result =
                nkUpdateDatabase(site.genel, year, settings, nullptr, &generic, engine, {}, u"pelmardb"_s, procedures);
            QCOMPARE(result.failures, 0);
            QCOMPARE(result.keptValues, QStringList{u"CARIHR.VADESI_METIN (2)"_s});
            QCOMPARE(fieldType(year, u"CARIHR"_s, u"VADESI"_s), u"35"_s); // TIMESTAMP
            QCOMPARE(fieldType(year, u"BANKAHR"_s, u"VADESI"_s), u"35"_s);
            QCOMPARE(fieldType(year, u"BANKAHR"_s, u"VADESI_METIN"_s), QString());
            QCOMPARE(rowsOf(year, u"CARIHR"_s, true), expectedRows(true, false));
            QCOMPARE(rowsOf(year, u"BANKAHR"_s, false), expectedRows(false, true));
        }
        QVERIFY(dialogs->shown().isEmpty());
        QVERIFY(readLog(settings.logPath)
                    .contains(u"   CARIHR.VADESI : 2 değer çevrilemedi, CARIHR.VADESI_METIN sütununda saklandı.\r\n"_s));
        QVERIFY(nkUpdateFinalMessage(0, u"/l/"_s, 0, {u"PELMAR.FDB: CARIHR.VADESI_METIN (2)"_s})
                    .contains(u"\r\nPELMAR.FDB: CARIHR.VADESI_METIN (2)\r\n"_s));
    }

    // A run killed after the rename, before the new column: the next takes
    // up from what the catalogue shows.
    void resumesAfterTheRename()
    {
        REQUIRE_TEST_DATABASE();
        ErpYearSite site;
        site.OpenYear({oldTextColumns()});
        const auto close = qScopeGuard([&site] { site.CloseYear(); });
        TNkAdConnection &year = *site.year;
        writeValues(year);
        dbRun(year, {u"ALTER TABLE CARIHR ALTER COLUMN VADESI TO VADESI_METIN"_s});
        QStringList log;
        const NkRetypeResult result = nkRetypeColumns(year, dbtFirebird, nkModuleRetypedColumns(u"pelmardb"_s),
                                                      [&log](const QString &line) { log << line; });
        QCOMPARE(result.failures, 0);
        QCOMPARE(result.kept, QStringList{u"CARIHR.VADESI_METIN (2)"_s});
        QCOMPARE(rowsOf(year, u"CARIHR"_s, true), expectedRows(true, false));
        QCOMPARE(log, QStringList{u"   CARIHR.VADESI : 2 değer çevrilemedi, CARIHR.VADESI_METIN sütununda saklandı."_s});
    }

    // The conversion of each kind, and its white space, in SQL Server 2005's words.
    void sqlServerConversionsRunOn2005_data()
    {
        QTest::addColumn<QString>("column");
        for (const QString &column : {u"VADESI"_s, u"DOVIZ_ALIS"_s, u"DOVIZ_HES_ISLE"_s})
            QTest::newRow(qPrintable(column)) << column;
    }
    void sqlServerConversionsRunOn2005()
    {
        QFETCH(QString, column);
        const QString kept = column + u"_METIN"_s;
        const QString conversion = nkRetypedValueSql(retypedColumns(column).value(0), kept, dbtSQLServer, binary);
        QVERIFY(sqlServer2005Runs({conversion, nkTrimmedSql(kept, dbtSQLServer, binary)}));
        for (const char16_t character : nkValueText::WhiteSpace())
            if (character != u' ')
                QVERIFY(conversion.contains(u"NCHAR(%1)"_s.arg(int(character))));
    }

    // SQL Server: the same steps in its own words, read from its catalogue,
    // in one transaction.
    void sqlServerStatements()
    {
        RecordingSqlServer server;
        answerTextColumns(server, {u"CARIHR"_s, u"BANKAHR"_s}, u"VADESI"_s);
        server.answer(u"SELECT COUNT(*) FROM CARIHR"_s, {{3}});
        server.answer(u"SELECT COUNT(*) FROM BANKAHR"_s, {{0}});
        const std::unique_ptr<TNkAdConnection> connection = sqlServerYear();
        QStringList log;
        const NkRetypeResult result = nkRetypeColumns(*connection, dbtSQLServer, retypedColumns(u"VADESI"_s),
                                                      [&log](const QString &line) { log << line; });
        QCOMPARE(result.failures, 0);
        QCOMPARE(result.kept, QStringList{u"CARIHR.VADESI_METIN (3)"_s});
        const QString value = nkTrimmedSql(u"VADESI_METIN"_s, dbtSQLServer, binary);
        const QString converted =
            nkRetypedValueSql(retypedColumns(u"VADESI"_s).value(0), u"VADESI_METIN"_s, dbtSQLServer, binary);
        const auto steps = [&](const QString &table, bool dropped) {
            QStringList statements{
                columnState(table, u"VADESI"_s),
                columnState(table, u"VADESI_METIN"_s),
                u"BEGIN TRANSACTION"_s,
                u"EXEC sp_rename '%1.VADESI', 'VADESI_METIN', 'COLUMN';"_s.arg(table),
                u"ALTER TABLE %1 ADD VADESI DATETIME;"_s.arg(table),
                u"UPDATE %1 SET VADESI = %2, VADESI_METIN = NULL WHERE VADESI_METIN IS NOT NULL AND (%3 = '' OR "
                "%2 IS NOT NULL);"_s.arg(table, converted, value),
                u"SELECT COUNT(*) FROM %1 WHERE VADESI_METIN IS NOT NULL"_s.arg(table),
            };
            // every value of the bank's column converted: its kept column goes
            if (dropped)
                statements << u"ALTER TABLE %1 DROP COLUMN VADESI_METIN;"_s.arg(table);
            return statements << u"COMMIT"_s;
        };
        QStringList expected = steps(u"CARIHR"_s, false) + steps(u"BANKAHR"_s, true);
        expected.insert(2, changeLogQuery);
        QCOMPARE(server.statements(), expected);
        QCOMPARE(log, QStringList{u"   CARIHR.VADESI : 3 değer çevrilemedi, CARIHR.VADESI_METIN sütununda saklandı."_s});
        QVERIFY(sqlServer2005Runs(server.statements()));
    }

    // SQL Server 2005 on a branch database: the flag's exact
    // statements, each one that version runs, the change log put back; and a
    // conversion the server refuses takes the rename and the new column back
    // with it, so the column still reads its texts.
    void sqlServer2005Statements()
    {
        for (const bool refused : {false, true}) {
            RecordingSqlServer server;
            server.answer(u"SERVERPROPERTY('PRODUCTVERSION')"_s, {{u"9.00.5000.00"_s}});
            answerTextColumns(server, {u"IRSALIYE"_s}, u"FATURALANDI"_s);
            server.answer(changeLogQuery, {{1}});
            server.answer(u"SELECT COUNT(*) FROM IRSALIYE"_s, {{0}});
            if (refused)
                server.fail(u"DECLARE @K"_s, u"Conversion failed."_s, u"245"_s);
            const std::unique_ptr<TNkAdConnection> connection = sqlServerYear();
            QStringList log;
            const NkRetypeResult result = nkRetypeColumns(*connection, dbtSQLServer, retypedColumns(u"FATURALANDI"_s),
                                                          [&log](const QString &line) { log << line; });
            QCOMPARE(result.failures, refused ? 1 : 0);
            QVERIFY(result.kept.isEmpty());
            // the kept text without the white space the writers drop, worked out once per row
            QString blanks = u"FATURALANDI_METIN COLLATE "_s + binary;
            for (const char16_t character : nkValueText::WhiteSpace())
                if (character != u' ')
                    blanks = u"REPLACE(%1, NCHAR(%2), ' ')"_s.arg(blanks).arg(int(character));
            const QString trimmed =
                u"SUBSTRING(FATURALANDI_METIN, LEN(%1 + 'x') - LEN(LTRIM(%1) + 'x') + 1, LEN(LTRIM(%1)))"_s.arg(blanks);
            const QString text = u"W.X"_s;
            const QString exact = text + u" COLLATE "_s + binary;
            const QString digits =
                u"CASE WHEN %1 LIKE '[-+]%' THEN SUBSTRING(%2, 2, LEN(%2)) ELSE %2 END"_s.arg(exact, text);
            const QString number = u"CAST(LTRIM(RTRIM(CASE WHEN %1 LIKE '[-]%' THEN '-' ELSE '' END)) + CASE WHEN LEN(%2) <= 9 THEN "
                                   "%2 WHEN SUBSTRING(%2, 1, LEN(%2) - 9) COLLATE %3 NOT LIKE '%[^0]%' THEN "
                                   "SUBSTRING(%2, LEN(%2) - 8, 9) END AS INTEGER)"_s.arg(exact, digits, binary);
            const QString value =
                u"(SELECT CASE WHEN %1 COLLATE %2 LIKE '[0-9]%' AND %1 COLLATE %2 NOT LIKE '%[^0-9]%' THEN "
                "CASE WHEN %3 BETWEEN -32768 AND 32767 THEN %3 END END FROM (SELECT %4 AS X) W)"_s.arg(
                    digits, binary, number, trimmed);
            const QString converting =
                u"FATURALANDI_METIN IS NOT NULL AND (%1 = '' OR %2 IS NOT NULL)"_s.arg(trimmed, value);
            QStringList expected{
                columnState(u"IRSALIYE"_s, u"FATURALANDI"_s),
                columnState(u"IRSALIYE"_s, u"FATURALANDI_METIN"_s),
                changeLogQuery,
                u"BEGIN TRANSACTION"_s,
                u"EXEC sp_rename 'IRSALIYE.FATURALANDI', 'FATURALANDI_METIN', 'COLUMN';"_s,
                u"ALTER TABLE IRSALIYE ADD FATURALANDI SMALLINT;"_s,
                u"DECLARE @K TABLE (BLKODU BIGINT PRIMARY KEY); "
                "DECLARE @L TABLE (BLMODULKODU BIGINT, TARIHI DATETIME, DURUMU VARCHAR(1)); "
                "INSERT INTO @K SELECT BLKODU FROM IRSALIYE WITH (UPDLOCK, HOLDLOCK) WHERE %1; "
                "INSERT INTO @L SELECT L.BLMODULKODU, L.TARIHI, L.DURUMU FROM OFFLINE_UPDATE_LOG L JOIN @K K ON "
                "L.BLMODULKODU = K.BLKODU WHERE L.MODUL = 'IRSALIYE'; "
                "UPDATE IRSALIYE SET FATURALANDI = %2, FATURALANDI_METIN = NULL WHERE BLKODU IN (SELECT BLKODU FROM "
                "@K); "
                "UPDATE L SET TARIHI = S.TARIHI, DURUMU = S.DURUMU FROM OFFLINE_UPDATE_LOG L JOIN @L S ON "
                "L.BLMODULKODU = S.BLMODULKODU WHERE L.MODUL = 'IRSALIYE'; "
                "DELETE FROM OFFLINE_UPDATE_LOG WHERE MODUL = 'IRSALIYE' AND BLMODULKODU IN (SELECT BLKODU FROM @K) "
                "AND BLMODULKODU NOT IN (SELECT BLMODULKODU FROM @L);"_s.arg(converting, value),
            };
            if (refused)
                expected << u"ROLLBACK"_s;
            else
                expected << u"SELECT COUNT(*) FROM IRSALIYE WHERE FATURALANDI_METIN IS NOT NULL"_s
                         << u"ALTER TABLE IRSALIYE DROP COLUMN FATURALANDI_METIN;"_s << u"COMMIT"_s;
            QCOMPARE(server.statements(), expected);
            QVERIFY(sqlServer2005Runs(server.statements()));
            QCOMPARE(log.size(), refused ? 1 : 0);
            if (refused)
                QVERIFY(log[0].startsWith(u"   IRSALIYE.FATURALANDI : Conversion failed."_s));
        }
    }
};

MERKAN_TEST_GUILESS_MAIN(TestColumnRetype)

#include "tst_columnretype.moc"

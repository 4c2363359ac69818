// Columns an earlier ERP description made as text (CARIHR.VADESI,
// BANKAHR.VADESI) brought to their type by the structure update.
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/ColumnRetype.h"
#include "dblife/DatabaseUpdate.h"
#include "dblife/StructureHolders.h"
#include "platform/CodePage1254.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpYearSite.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QMap>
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

    // SQL Server: the same steps in its own words, read from its catalogue.
    void sqlServerStatements()
    {
        RecordingSqlServer server;
        server.answer(u"COLUMN_NAME = 'VADESI_METIN'"_s, {});
        server.answer(u"TABLE_NAME = 'CARIHR' AND COLUMN_NAME = 'VADESI'"_s, {{1}});
        server.answer(u"TABLE_NAME = 'BANKAHR' AND COLUMN_NAME = 'VADESI'"_s, {{1}});
        server.answer(u"SELECT COUNT(*) FROM CARIHR"_s, {{3}});
        server.answer(u"SELECT COUNT(*) FROM BANKAHR"_s, {{0}});
        TNkAdConnection connection;
        connection.SetDriverName(u"MSSQL"_s);
        connection.Params().SetValue(u"Server"_s, u"127.0.0.1"_s);
        connection.Params().SetValue(u"Database"_s, u"PELMAR7_ABC_2024"_s);
        connection.Open();
        QList<NkRetypedColumn> dueDates = nkModuleRetypedColumns(u"pelmardb"_s);
        dueDates.removeIf([](const NkRetypedColumn &column) { return column.column != u"VADESI"; });
        QStringList log;
        const NkRetypeResult result =
            nkRetypeColumns(connection, dbtSQLServer, dueDates, [&log](const QString &line) { log << line; });
        QCOMPARE(result.failures, 0);
        QCOMPARE(result.kept, QStringList{u"CARIHR.VADESI_METIN (3)"_s});
        const QString state = u"SELECT CASE WHEN DATA_TYPE IN ('char', 'varchar', 'nchar', 'nvarchar', 'text', "
                              "'ntext') THEN 1 ELSE 0 END FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '%1' AND "
                              "COLUMN_NAME = '%2'"_s;
        const QString value = u"NULLIF(LTRIM(RTRIM(VADESI_METIN)), '')"_s;
        const QString converted = u"COALESCE(TRY_CONVERT(DATETIME, TRY_CONVERT(DATETIME2, %1, 121)), "
                                  "TRY_CONVERT(DATETIME, TRY_CONVERT(DATETIME2, %1, 126)), "
                                  "TRY_CONVERT(DATETIME, TRY_CONVERT(DATETIME2, %1, 104)))"_s.arg(value);
        const auto steps = [&](const QString &table) {
            return QStringList{
                state.arg(table, u"VADESI"_s),
                state.arg(table, u"VADESI_METIN"_s),
                u"BEGIN TRANSACTION"_s,
                u"EXEC sp_rename '%1.VADESI', 'VADESI_METIN', 'COLUMN';"_s.arg(table),
                u"COMMIT"_s,
                u"BEGIN TRANSACTION"_s,
                u"ALTER TABLE %1 ADD VADESI DATETIME;"_s.arg(table),
                u"COMMIT"_s,
                u"BEGIN TRANSACTION"_s,
                u"UPDATE %1 SET VADESI = %2, VADESI_METIN = NULL WHERE VADESI_METIN IS NOT NULL AND (%3 IS NULL OR "
                "%2 IS NOT NULL);"_s.arg(table, converted, value),
                u"COMMIT"_s,
                u"SELECT COUNT(*) FROM %1 WHERE VADESI_METIN IS NOT NULL"_s.arg(table),
            };
        };
        // every value of the bank's column converted: its kept column goes
        const QStringList expected = steps(u"CARIHR"_s) + steps(u"BANKAHR"_s)
            + QStringList{u"BEGIN TRANSACTION"_s, u"ALTER TABLE BANKAHR DROP COLUMN VADESI_METIN;"_s, u"COMMIT"_s};
        QCOMPARE(server.statements(), expected);
        QCOMPARE(log, QStringList{u"   CARIHR.VADESI : 3 değer çevrilemedi, CARIHR.VADESI_METIN sütununda saklandı."_s});
    }
};

MERKAN_TEST_GUILESS_MAIN(TestColumnRetype)

#include "tst_columnretype.moc"

#include "dblife/ColumnRetype.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"

using namespace Qt::StringLiterals;

namespace {

bool isStamp(const NkRetypedColumn &column)
{
    return column.type.value(0) == u"stamp";
}

} // namespace

NkColumnRetype::NkColumnRetype(TNkAdConnection &connection, TDatabaseType engine)
    : m_connection(connection), m_engine(engine)
{
}

QString NkColumnRetype::keptColumn(const NkRetypedColumn &column)
{
    return column.column + u"_METIN"_s;
}

QString NkColumnRetype::renameStatement(const NkRetypedColumn &column) const
{
    if (m_engine == dbtSQLServer)
        return u"EXEC sp_rename '%1.%2', '%3', 'COLUMN';"_s.arg(column.table, column.column, keptColumn(column));
    return u"ALTER TABLE %1 ALTER COLUMN %2 TO %3;"_s.arg(column.table, column.column, keptColumn(column));
}

QString NkColumnRetype::addStatement(const NkRetypedColumn &column) const
{
    return u"ALTER TABLE %1 ADD %2 %3;"_s.arg(column.table, column.column, nkColumnTypeText(column.type, m_engine));
}

QString NkColumnRetype::convertStatement(const NkRetypedColumn &column) const
{
    const QString type = nkColumnTypeText(column.type, m_engine);
    const QString kept = keptColumn(column);
    if (m_engine == dbtSQLServer) {
        const QString value = u"NULLIF(LTRIM(RTRIM(%1)), '')"_s.arg(kept);
        // ODBC canonical, ISO 8601 (what a bound date-time became), then dd.mm.yyyy
        const QString converted = isStamp(column)
            ? u"COALESCE(TRY_CONVERT(DATETIME, TRY_CONVERT(DATETIME2, %1, 121)), "
              "TRY_CONVERT(DATETIME, TRY_CONVERT(DATETIME2, %1, 126)), "
              "TRY_CONVERT(DATETIME, TRY_CONVERT(DATETIME2, %1, 104)))"_s.arg(value)
            : u"TRY_CONVERT(%1, %2)"_s.arg(type, value);
        return u"UPDATE %1 SET %2 = %3, %4 = NULL WHERE %4 IS NOT NULL AND (%5 IS NULL OR %3 IS NOT NULL);"_s.arg(
            column.table, column.column, converted, kept, value);
    }
    // Firebird's cast raises on a value it cannot read, so each row is tried
    // on its own; the words it reads as the current day are no stored moment,
    // and a bound date-time may have been written with ISO 8601's "T".
    const QString relative = isStamp(column)
        ? u"IF (UPPER(TRIM(V)) IN ('NOW', 'TODAY', 'TOMORROW', 'YESTERDAY')) THEN N = 0; ELSE "_s
        : QString();
    const QString text = isStamp(column) ? u"REPLACE(TRIM(V), 'T', ' ')"_s : u"TRIM(V)"_s;
    return u"EXECUTE BLOCK AS DECLARE V TYPE OF COLUMN %1.%3; DECLARE D %4; DECLARE N SMALLINT; BEGIN FOR SELECT %3 "
           "FROM %1 WHERE %3 IS NOT NULL INTO :V AS CURSOR K DO BEGIN D = NULL; N = 1; IF (TRIM(V) <> '') THEN BEGIN "
           "%5BEGIN D = CAST(%6 AS %4); WHEN ANY DO N = 0; END END IF (N = 1) THEN UPDATE %1 SET %2 = :D, %3 = "
           "NULL WHERE CURRENT OF K; END END"_s.arg(column.table, column.column, kept, type, relative, text);
}

QString NkColumnRetype::keptCountStatement(const NkRetypedColumn &column) const
{
    return u"SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL"_s.arg(column.table, keptColumn(column));
}

QString NkColumnRetype::dropStatement(const NkRetypedColumn &column) const
{
    return u"ALTER TABLE %1 DROP %2%3;"_s.arg(column.table, m_engine == dbtSQLServer ? u"COLUMN "_s : QString(),
                                             keptColumn(column));
}

int NkColumnRetype::columnState(const QString &table, const QString &column)
{
    // both names come from the program's own description
    const QString sql = m_engine == dbtSQLServer
        ? u"SELECT CASE WHEN DATA_TYPE IN ('char', 'varchar', 'nchar', 'nvarchar', 'text', 'ntext') THEN 1 ELSE 0 END "
          "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = '%1' AND COLUMN_NAME = '%2'"_s
        : u"SELECT CASE WHEN F.RDB$FIELD_TYPE IN (14, 37) THEN 1 ELSE 0 END FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS "
          "F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = '%1' AND R.RDB$FIELD_NAME = '%2'"_s;
    const std::optional<qint64> state = m_connection.ReadInteger(sql.arg(table, column));
    return state ? int(*state) : -1;
}

void NkColumnRetype::runCommitted(const QString &statement)
{
    if (!m_connection.InTransaction())
        m_connection.StartTransaction();
    try {
        m_connection.ExecuteDirect(statement);
    } catch (const NkError &error) {
        const QString rollback = m_connection.RollbackAfterFailure();
        if (!rollback.isEmpty())
            throw NkError(error.message() + u"\r\n"_s + rollback);
        throw;
    }
    m_connection.Commit();
}

qint64 NkColumnRetype::apply(const NkRetypedColumn &column)
{
    const QString kept = keptColumn(column);
    int state = columnState(column.table, column.column);
    int keptState = columnState(column.table, kept);
    if (state == 1) {
        if (keptState >= 0)
            throw NkError(u"%1.%2 metin; değerlerini saklayacak %3 sütunu zaten var."_s.arg(column.table, column.column,
                                                                                          kept));
        runCommitted(renameStatement(column));
        state = -1;
        keptState = 1;
    }
    if (keptState < 0)
        return 0;
    if (state < 0)
        runCommitted(addStatement(column));
    runCommitted(convertStatement(column));
    const qint64 left = m_connection.ReadInteger(keptCountStatement(column)).value_or(0);
    if (left == 0)
        runCommitted(dropStatement(column));
    return left;
}

NkRetypeResult nkRetypeColumns(TNkAdConnection &connection, TDatabaseType engine,
                               const QList<NkRetypedColumn> &columns, const std::function<void(const QString &)> &log)
{
    NkRetypeResult result;
    NkColumnRetype retype(connection, engine);
    for (const NkRetypedColumn &column : columns) {
        const QString name = column.table + u'.' + column.column;
        try {
            const qint64 left = retype.apply(column);
            if (left == 0)
                continue;
            const QString kept = column.table + u'.' + NkColumnRetype::keptColumn(column);
            result.kept << u"%1 (%2)"_s.arg(kept).arg(left);
            log(u"   %1 : %2 değer çevrilemedi, %3 sütununda saklandı."_s.arg(name).arg(left).arg(kept));
        } catch (const std::exception &error) {
            ++result.failures;
            log(u"   %1 : %2"_s.arg(name, nkMessageOf(error).replace(u"\r\n"_s, u" "_s)));
        }
    }
    return result;
}

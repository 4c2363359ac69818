#include "dblife/ColumnRetype.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkValueTexts.h"
#include "core/sql/NkScalarQuery.h"
#include "dblife/RetypeConversion.h"

using namespace Qt::StringLiterals;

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

QString NkColumnRetype::exactCollation(const NkRetypedColumn &column)
{
    if (m_engine == dbtSQLServer)
        return u"Latin1_General_BIN"_s;
    // the default collation of a character set bears its name and orders by code
    const QString set =
        nkReadScalarDirect(&m_connection,
                           u"SELECT S.RDB$CHARACTER_SET_NAME FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                           "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE JOIN RDB$CHARACTER_SETS S ON S.RDB$CHARACTER_SET_ID "
                           "= F.RDB$CHARACTER_SET_ID WHERE R.RDB$RELATION_NAME = '%1' AND R.RDB$FIELD_NAME IN ('%2', "
                           "'%3') AND F.RDB$FIELD_TYPE IN (14, 37)"_s.arg(column.table, column.column,
                                                                          keptColumn(column)))
            .toString()
            .trimmed();
    if (set.isEmpty())
        throw NkError(u"%1.%2: metin sütunu yok"_s.arg(column.table, column.column));
    return set;
}

QList<char16_t> NkColumnRetype::heldWhiteSpace(const QString &characterSet)
{
    const QList<char16_t> &all = nkValueText::WhiteSpace();
    if (m_engine == dbtSQLServer)
        return all;
    // one flag per character: whether a variable of the set takes it
    QString tries;
    for (const char16_t character : all)
        tries += u" BEGIN C = _UTF8 x'%1'; H = H || '1'; WHEN ANY DO H = H || '0'; END"_s.arg(
            QString::fromLatin1(QString(QChar(character)).toUtf8().toHex()));
    const QString held =
        nkReadScalarDirect(&m_connection, u"EXECUTE BLOCK RETURNS (H VARCHAR(%1)) AS DECLARE C VARCHAR(1) CHARACTER "
                                          "SET %2; BEGIN H = '';%3 SUSPEND; END"_s.arg(all.size())
                                              .arg(characterSet, tries))
            .toString();
    QList<char16_t> characters;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (i < held.size() && held[i] == u'1')
            characters << all[i];
    return characters;
}

QString NkColumnRetype::convertStatement(const NkRetypedColumn &column, bool keepsChangeLog,
                                         const QString &exactCollation, const QList<char16_t> &whiteSpace) const
{
    const QString kept = keptColumn(column);
    const QString value = nkRetypedValueSql(column, kept, m_engine, exactCollation, whiteSpace);
    const QString converting = u"%1 IS NOT NULL AND (%2 = '' OR %3 IS NOT NULL)"_s.arg(
        kept, nkTrimmedSql(kept, m_engine, exactCollation, whiteSpace), value);
    const QString setting = u"%1 = %2, %3 = NULL"_s.arg(column.column, value, kept);
    if (!keepsChangeLog)
        return u"UPDATE %1 SET %2 WHERE %3;"_s.arg(column.table, setting, converting);
    // A new type is no change of the row: the change log of each converted row
    // is put back as it was, the row locked first. On Firebird a user's change
    // to a row already converted waits for the conversion and, once it
    // commits, fails with an update conflict: nothing is lost, the user saves
    // it again.
    if (m_engine == dbtSQLServer)
        return u"DECLARE @K TABLE (BLKODU BIGINT PRIMARY KEY); "
               "DECLARE @L TABLE (BLMODULKODU BIGINT, TARIHI DATETIME, DURUMU VARCHAR(1)); "
               "INSERT INTO @K SELECT BLKODU FROM %1 WITH (UPDLOCK, HOLDLOCK) WHERE %3; "
               "INSERT INTO @L SELECT L.BLMODULKODU, L.TARIHI, L.DURUMU FROM OFFLINE_UPDATE_LOG L JOIN @K K ON "
               "L.BLMODULKODU = K.BLKODU WHERE L.MODUL = '%1'; "
               "UPDATE %1 SET %2 WHERE BLKODU IN (SELECT BLKODU FROM @K); "
               "UPDATE L SET TARIHI = S.TARIHI, DURUMU = S.DURUMU FROM OFFLINE_UPDATE_LOG L JOIN @L S ON "
               "L.BLMODULKODU = S.BLMODULKODU WHERE L.MODUL = '%1'; "
               "DELETE FROM OFFLINE_UPDATE_LOG WHERE MODUL = '%1' AND BLMODULKODU IN (SELECT BLKODU FROM @K) AND "
               "BLMODULKODU NOT IN (SELECT BLMODULKODU FROM @L);"_s.arg(column.table, setting, converting);
    return u"EXECUTE BLOCK AS DECLARE B TYPE OF COLUMN %1.BLKODU; DECLARE L TYPE OF COLUMN OFFLINE_UPDATE_LOG.BLKODU; "
           "DECLARE LT TYPE OF COLUMN OFFLINE_UPDATE_LOG.TARIHI; DECLARE LD TYPE OF COLUMN OFFLINE_UPDATE_LOG.DURUMU; "
           "BEGIN FOR SELECT BLKODU FROM %1 WHERE %3 FOR UPDATE WITH LOCK INTO :B AS CURSOR R DO BEGIN L = NULL; "
           "SELECT FIRST 1 BLKODU, TARIHI, DURUMU FROM OFFLINE_UPDATE_LOG WHERE BLMODULKODU = :B AND MODUL = '%1' "
           "INTO :L, :LT, :LD; UPDATE %1 SET %2 WHERE CURRENT OF R; IF (L IS NULL) THEN DELETE FROM "
           "OFFLINE_UPDATE_LOG WHERE BLMODULKODU = :B AND MODUL = '%1'; ELSE UPDATE OFFLINE_UPDATE_LOG SET BLKODU "
           "= :L, TARIHI = :LT, DURUMU = :LD WHERE BLMODULKODU = :B AND MODUL = '%1'; END END"_s.arg(
               column.table, setting, converting);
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

bool NkColumnRetype::keepsChangeLog()
{
    if (!m_changeLog)
        m_changeLog = m_connection
                          .ReadInteger(m_engine == dbtSQLServer
                                           ? u"SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = "
                                             "'OFFLINE_UPDATE_LOG'"_s
                                           : u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                             "'OFFLINE_UPDATE_LOG'"_s)
                          .value_or(0)
            > 0;
    return *m_changeLog;
}

void NkColumnRetype::inTransaction(const std::function<void()> &work)
{
    if (!m_connection.InTransaction())
        m_connection.StartTransaction();
    try {
        work();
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
    const int state = columnState(column.table, column.column);
    const int keptState = columnState(column.table, kept);
    if (state == 1 && keptState >= 0)
        throw NkError(u"%1.%2 metin; değerlerini saklayacak %3 sütunu zaten var."_s.arg(column.table, column.column,
                                                                                      kept));
    if (state != 1 && keptState < 0)
        return 0;
    const bool changeLog = keepsChangeLog();
    const QString collation = exactCollation(column);
    const QList<char16_t> whiteSpace = heldWhiteSpace(collation);
    // SQL Server takes the whole retype in one transaction, so a conversion it
    // refuses leaves the text column as it was; Firebird reads a new column
    // only once it is committed, so each of its steps commits.
    const bool oneTransaction = m_engine == dbtSQLServer;
    const auto step = [&](const QString &statement) {
        if (oneTransaction)
            m_connection.ExecuteDirect(statement);
        else
            inTransaction([&] { m_connection.ExecuteDirect(statement); });
    };
    qint64 left = 0;
    const auto steps = [&] {
        if (state == 1)
            step(renameStatement(column));
        if (state != 0)
            step(addStatement(column));
        step(convertStatement(column, changeLog, collation, whiteSpace));
        left = m_connection.ReadInteger(keptCountStatement(column)).value_or(0);
        if (left == 0)
            step(dropStatement(column));
    };
    if (oneTransaction)
        inTransaction(steps);
    else
        steps();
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

/*
 * Builds the statement texts for index, date and work-table jobs and reads version texts; it runs
 * nothing itself. Where a builder takes an engine, any value other than dbtSQLServer gets the
 * Firebird text. The SQL Server engine code rests on the number read from the front of the version
 * text, while the Firebird client check searches the text for known release lines.
 */
#include "core/sql/NkServerSql.h"

#include "core/sql/NkSqlIdentifiers.h"
#include "core/sql/NkSqlLiterals.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString nkIndexSwitchSql(TDatabaseType engine, bool enabled)
{
    if (engine == dbtSQLServer) {
        // The index names are collected into a numbered table variable first, then altered one by
        // one. @@ROWCOUNT must be read before another statement changes it, because it is the
        // loop's upper bound. Only nonclustered indexes are taken: disabling a clustered one would
        // make the table's rows unreachable. REBUILD is also how SQL Server switches a disabled
        // index back on.
        return u"DECLARE @INDEXES TABLE( NUM INT IDENTITY(1,1) PRIMARY KEY CLUSTERED, TABLENAME NVARCHAR(255), "
               u"INDEXNAME NVARCHAR(255)) INSERT INTO @INDEXES(TABLENAME,INDEXNAME) SELECT SYS.OBJECTS.NAME "
               u"TABLENAME,SYS.indexes.NAME INDEXNAME FROM SYS.indexes JOIN SYS.OBJECTS ON SYS.indexes.OBJECT_ID = "
               u"SYS.OBJECTS.OBJECT_ID WHERE SYS.indexes.TYPE_DESC = 'NONCLUSTERED' AND SYS.OBJECTS.TYPE_DESC = "
               u"'USER_TABLE' AND SYS.indexes.IS_UNIQUE = 0 DECLARE @MAX INT,@I INT; SET @MAX = @@ROWCOUNT; "
               u"SET @I = 1; DECLARE @TBLNAME NVARCHAR(255), @IDXNAME NVARCHAR(255), @SQL NVARCHAR(MAX); WHILE "
               u"@I <= @MAX BEGIN SELECT @TBLNAME = TABLENAME, @IDXNAME = INDEXNAME FROM @INDEXES WHERE NUM = @I "
               u"SELECT @SQL = N'ALTER INDEX ' + QUOTENAME(@IDXNAME) + N' ON ' + QUOTENAME(@TBLNAME) + ' %1 ';"
               u"EXEC SP_SQLEXEC @SQL SET @I = @I + 1 END "_s.arg(enabled ? u"REBUILD"_s : u"DISABLE"_s);
    }
    // TRIM drops the blanks that pad names in the system tables, and doubled quotes keep a name
    // containing one intact. An index IX_A gives ALTER INDEX "IX_A" INACTIVE; when switching off.
    // COALESCE counts a NULL flag as 0, so such indexes are included.
    return u"EXECUTE BLOCK AS DECLARE VARIABLE STMT VARCHAR(1000); BEGIN "
           u"FOR SELECT 'ALTER INDEX \"' || REPLACE(TRIM(I.RDB$INDEX_NAME), '\"', '\"\"') || '\" %1;' "
           u"FROM RDB$INDICES I "
           u"WHERE COALESCE(I.RDB$SYSTEM_FLAG,0)=0 AND COALESCE(I.RDB$UNIQUE_FLAG,0)=0 "
           u"AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
           u"INTO :STMT DO EXECUTE STATEMENT :STMT; END;"_s.arg(enabled ? u"ACTIVE"_s : u"INACTIVE"_s);
}

QString nkIndexStatisticsSql()
{
    // The name is put into the statement as text because SET STATISTICS takes no parameter for it,
    // hence the same trimming and quote doubling as in the index switch.
    return u"EXECUTE BLOCK AS DECLARE VARIABLE INDEX_NAME varchar(31); BEGIN FOR SELECT RDB$INDEX_NAME FROM "
           u"RDB$INDICES INTO :INDEX_NAME DO EXECUTE STATEMENT 'set STATISTICS index \"' || "
           u"REPLACE(TRIM(:INDEX_NAME), '\"', '\"\"') || '\";'; END"_s;
}

QString nkServerDateSql(TDatabaseType engine)
{
    // Firebird's SELECT needs a FROM clause; RDB$DATABASE has exactly one row, so one date comes
    // back.
    return engine == dbtSQLServer ? u"SELECT CURRENT_TIMESTAMP"_s : u"SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"_s;
}

QString nkEmptyTempTableSql(TDatabaseType engine, const QString &tableName, qint64 userNumber)
{
    // The name goes into the statement unquoted, so this check must come before both branches; it
    // raises on a name that is not plain.
    nkRequirePlainIdentifier(tableName, u"tablo adı"_s);
    if (engine == dbtSQLServer)
        return u"DROP TABLE %1%2"_s.arg(tableName, nkTableSuffix(engine, userNumber));
    // Chaining arg is sound only because the checked name cannot contain a percent sign, which the
    // second call could take for a marker.
    return u"DELETE FROM %1 WHERE USERID=%2"_s.arg(tableName).arg(userNumber);
}

int nkEngineVersionInt(const QString &versionText)
{
    bool ok = false;
    // "15.0.2000" gives 15. A one-digit major needs a leading zero: "09.00" gives 9, but "9.0"
    // leaves "9.", which does not convert and gives 0.
    const int major = versionText.left(2).toInt(&ok);
    return ok ? major : 0;
}

int nkMSSQLEngineCode(const QString &versionText)
{
    const int major = nkEngineVersionInt(versionText);
    // Consecutive majors map to consecutive codes: 9 - 8 = 1 up to 13 - 8 = 5.
    if (major >= 9 && major <= 13)
        return major - 8;
    if (major >= 14 && major <= 20)
        return 6;
    // An unreadable version text also ends here, since its major is 0.
    return 0;
}

bool nkFirebirdClientSupported(const QString &version)
{
    // the 3.0 line is the client this build ships with
    static const QStringList supported{u"2.0.3."_s, u"2.1."_s, u"2.5."_s, u"3.0."_s};
    // The line may stand anywhere in the text, so a prefix as in "WI-V2.5.9" does no harm. The
    // closing dot keeps "2.1." from matching 2.15.
    for (const QString &line : supported) {
        if (version.contains(line))
            return true;
    }
    return false;
}

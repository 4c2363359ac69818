/*
 * Decides how a table or column name is written in statement text for Firebird or SQL Server, and
 * reads a written name back. nkSqlName first tests whether the engine would take the bare name as
 * itself, by its characters and then by the dialect's reserved words, and quotes it only if not.
 * nkNameAsStored goes the other way, removing double quotes or applying Firebird's upper case. The
 * word sets are built once, on first use, and only read afterwards.
 */
#include "core/db/NkSqlNames.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Words Firebird 3 refuses as an unquoted column or table name in the
// statements generated for datasets (checked against the server).
const QSet<QString> &firebirdReservedWords()
{
    // The words have to be in upper case, since the lookup compares exactly and the names that
    // reach it are upper case too. A word missing here would be written unquoted and refused by
    // the server.
    static const QSet<QString> words{
    u"ADD"_s, u"ADMIN"_s, u"ALL"_s, u"ALTER"_s, u"AND"_s, u"ANY"_s, u"AS"_s, u"AT"_s, u"AVG"_s, u"BEGIN"_s,
    u"BETWEEN"_s, u"BIGINT"_s, u"BIT_LENGTH"_s, u"BLOB"_s, u"BOOLEAN"_s, u"BOTH"_s, u"BY"_s, u"CASE"_s, u"CAST"_s,
    u"CHAR"_s, u"CHARACTER"_s, u"CHARACTER_LENGTH"_s, u"CHAR_LENGTH"_s, u"CHECK"_s, u"CLOSE"_s, u"COLLATE"_s,
    u"COLUMN"_s, u"COMMIT"_s, u"CONNECT"_s, u"CONSTRAINT"_s, u"CORR"_s, u"COUNT"_s, u"COVAR_POP"_s, u"COVAR_SAMP"_s,
    u"CREATE"_s, u"CROSS"_s, u"CURRENT"_s, u"CURRENT_CONNECTION"_s, u"CURRENT_DATE"_s, u"CURRENT_ROLE"_s,
    u"CURRENT_TIME"_s, u"CURRENT_TIMESTAMP"_s, u"CURRENT_TRANSACTION"_s, u"CURRENT_USER"_s, u"CURSOR"_s, u"DATE"_s,
    u"DAY"_s, u"DEC"_s, u"DECIMAL"_s, u"DECLARE"_s, u"DEFAULT"_s, u"DELETE"_s, u"DELETING"_s, u"DETERMINISTIC"_s,
    u"DISCONNECT"_s, u"DISTINCT"_s, u"DOUBLE"_s, u"DROP"_s, u"ELSE"_s, u"END"_s, u"ESCAPE"_s, u"EXECUTE"_s,
    u"EXISTS"_s, u"EXTERNAL"_s, u"EXTRACT"_s, u"FALSE"_s, u"FETCH"_s, u"FILTER"_s, u"FLOAT"_s, u"FOR"_s,
    u"FOREIGN"_s, u"FROM"_s, u"FULL"_s, u"FUNCTION"_s, u"GDSCODE"_s, u"GLOBAL"_s, u"GRANT"_s, u"GROUP"_s,
    u"HAVING"_s, u"HOUR"_s, u"IN"_s, u"INDEX"_s, u"INNER"_s, u"INSENSITIVE"_s, u"INSERT"_s, u"INSERTING"_s,
    u"INT"_s, u"INTEGER"_s, u"INTO"_s, u"IS"_s, u"JOIN"_s, u"LEADING"_s, u"LEFT"_s, u"LIKE"_s, u"LOCALTIME"_s,
    u"LOCALTIMESTAMP"_s, u"LONG"_s, u"LOWER"_s, u"MAX"_s, u"MERGE"_s, u"MIN"_s, u"MINUTE"_s, u"MONTH"_s,
    u"NATIONAL"_s, u"NATURAL"_s, u"NCHAR"_s, u"NO"_s, u"NOT"_s, u"NULL"_s, u"NUMERIC"_s, u"OCTET_LENGTH"_s, u"OF"_s,
    u"OFFSET"_s, u"ON"_s, u"ONLY"_s, u"OPEN"_s, u"OR"_s, u"ORDER"_s, u"OUTER"_s, u"OVER"_s, u"PARAMETER"_s,
    u"PLAN"_s, u"POSITION"_s, u"POST_EVENT"_s, u"PRECISION"_s, u"PRIMARY"_s, u"PROCEDURE"_s, u"RDB$DB_KEY"_s,
    u"RDB$RECORD_VERSION"_s, u"REAL"_s, u"RECORD_VERSION"_s, u"RECREATE"_s, u"RECURSIVE"_s, u"REFERENCES"_s,
    u"REGR_AVGX"_s, u"REGR_AVGY"_s, u"REGR_COUNT"_s, u"REGR_INTERCEPT"_s, u"REGR_R2"_s, u"REGR_SLOPE"_s,
    u"REGR_SXX"_s, u"REGR_SXY"_s, u"REGR_SYY"_s, u"RELEASE"_s, u"RETURN"_s, u"RETURNING_VALUES"_s, u"RETURNS"_s,
    u"REVOKE"_s, u"RIGHT"_s, u"ROLLBACK"_s, u"ROW"_s, u"ROWS"_s, u"ROW_COUNT"_s, u"SAVEPOINT"_s, u"SCROLL"_s,
    u"SECOND"_s, u"SELECT"_s, u"SENSITIVE"_s, u"SET"_s, u"SIMILAR"_s, u"SMALLINT"_s, u"SOME"_s, u"SQLCODE"_s,
    u"SQLSTATE"_s, u"START"_s, u"STDDEV_POP"_s, u"STDDEV_SAMP"_s, u"SUM"_s, u"TABLE"_s, u"THEN"_s, u"TIME"_s,
    u"TIMESTAMP"_s, u"TO"_s, u"TRAILING"_s, u"TRIGGER"_s, u"TRIM"_s, u"TRUE"_s, u"UNION"_s, u"UNIQUE"_s,
    u"UNKNOWN"_s, u"UPDATE"_s, u"UPDATING"_s, u"UPPER"_s, u"USER"_s, u"USING"_s, u"VALUE"_s, u"VALUES"_s,
    u"VARCHAR"_s, u"VARIABLE"_s, u"VARYING"_s, u"VAR_POP"_s, u"VAR_SAMP"_s, u"VIEW"_s, u"WHEN"_s, u"WHERE"_s,
    u"WHILE"_s, u"WITH"_s, u"YEAR"_s,
    };
    return words;
}

// SQL Server's reserved keywords.
const QSet<QString> &sqlServerReservedWords()
{
    // Upper case here as well: the lookup raises the name to upper case first, so an entry with a
    // small letter would never match.
    static const QSet<QString> words{
    u"ADD"_s, u"ALL"_s, u"ALTER"_s, u"AND"_s, u"ANY"_s, u"AS"_s, u"ASC"_s, u"AUTHORIZATION"_s, u"BACKUP"_s,
    u"BEGIN"_s, u"BETWEEN"_s, u"BREAK"_s, u"BROWSE"_s, u"BULK"_s, u"BY"_s, u"CASCADE"_s, u"CASE"_s, u"CHECK"_s,
    u"CHECKPOINT"_s, u"CLOSE"_s, u"CLUSTERED"_s, u"COALESCE"_s, u"COLLATE"_s, u"COLUMN"_s, u"COMMIT"_s,
    u"COMPUTE"_s, u"CONSTRAINT"_s, u"CONTAINS"_s, u"CONTAINSTABLE"_s, u"CONTINUE"_s, u"CONVERT"_s, u"CREATE"_s,
    u"CROSS"_s, u"CURRENT"_s, u"CURRENT_DATE"_s, u"CURRENT_TIME"_s, u"CURRENT_TIMESTAMP"_s, u"CURRENT_USER"_s,
    u"CURSOR"_s, u"DATABASE"_s, u"DBCC"_s, u"DEALLOCATE"_s, u"DECLARE"_s, u"DEFAULT"_s, u"DELETE"_s, u"DENY"_s,
    u"DESC"_s, u"DISK"_s, u"DISTINCT"_s, u"DISTRIBUTED"_s, u"DOUBLE"_s, u"DROP"_s, u"DUMP"_s, u"ELSE"_s, u"END"_s,
    u"ERRLVL"_s, u"ESCAPE"_s, u"EXCEPT"_s, u"EXEC"_s, u"EXECUTE"_s, u"EXISTS"_s, u"EXIT"_s, u"EXTERNAL"_s,
    u"FETCH"_s, u"FILE"_s, u"FILLFACTOR"_s, u"FOR"_s, u"FOREIGN"_s, u"FREETEXT"_s, u"FREETEXTTABLE"_s, u"FROM"_s,
    u"FULL"_s, u"FUNCTION"_s, u"GOTO"_s, u"GRANT"_s, u"GROUP"_s, u"HAVING"_s, u"HOLDLOCK"_s, u"IDENTITY"_s,
    u"IDENTITYCOL"_s, u"IDENTITY_INSERT"_s, u"IF"_s, u"IN"_s, u"INDEX"_s, u"INNER"_s, u"INSERT"_s, u"INTERSECT"_s,
    u"INTO"_s, u"IS"_s, u"JOIN"_s, u"KEY"_s, u"KILL"_s, u"LEFT"_s, u"LIKE"_s, u"LINENO"_s, u"LOAD"_s, u"MERGE"_s,
    u"NATIONAL"_s, u"NOCHECK"_s, u"NONCLUSTERED"_s, u"NOT"_s, u"NULL"_s, u"NULLIF"_s, u"OF"_s, u"OFF"_s,
    u"OFFSETS"_s, u"ON"_s, u"OPEN"_s, u"OPENDATASOURCE"_s, u"OPENQUERY"_s, u"OPENROWSET"_s, u"OPENXML"_s,
    u"OPTION"_s, u"OR"_s, u"ORDER"_s, u"OUTER"_s, u"OVER"_s, u"PERCENT"_s, u"PIVOT"_s, u"PLAN"_s, u"PRECISION"_s,
    u"PRIMARY"_s, u"PRINT"_s, u"PROC"_s, u"PROCEDURE"_s, u"PUBLIC"_s, u"RAISERROR"_s, u"READ"_s, u"READTEXT"_s,
    u"RECONFIGURE"_s, u"REFERENCES"_s, u"REPLICATION"_s, u"RESTORE"_s, u"RESTRICT"_s, u"RETURN"_s, u"REVERT"_s,
    u"REVOKE"_s, u"RIGHT"_s, u"ROLLBACK"_s, u"ROWCOUNT"_s, u"ROWGUIDCOL"_s, u"RULE"_s, u"SAVE"_s, u"SCHEMA"_s,
    u"SECURITYAUDIT"_s, u"SELECT"_s, u"SEMANTICKEYPHRASETABLE"_s, u"SEMANTICSIMILARITYDETAILSTABLE"_s,
    u"SEMANTICSIMILARITYTABLE"_s, u"SESSION_USER"_s, u"SET"_s, u"SETUSER"_s, u"SHUTDOWN"_s, u"SOME"_s,
    u"STATISTICS"_s, u"SYSTEM_USER"_s, u"TABLE"_s, u"TABLESAMPLE"_s, u"TEXTSIZE"_s, u"THEN"_s, u"TO"_s, u"TOP"_s,
    u"TRAN"_s, u"TRANSACTION"_s, u"TRIGGER"_s, u"TRUNCATE"_s, u"TRY_CONVERT"_s, u"TSEQUAL"_s, u"UNION"_s,
    u"UNIQUE"_s, u"UNPIVOT"_s, u"UPDATE"_s, u"UPDATETEXT"_s, u"USE"_s, u"USER"_s, u"VALUES"_s, u"VARYING"_s,
    u"VIEW"_s, u"WAITFOR"_s, u"WHEN"_s, u"WHERE"_s, u"WHILE"_s, u"WITH"_s, u"WRITETEXT"_s,
    };
    return words;
}

// A plain range test, because QChar::isUpper would also accept letters such as Ç or İ, which
// Firebird does not take unquoted.
bool isAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }

// A name the engine reads unquoted as itself. Firebird folds unquoted names
// to upper case and takes ASCII only; SQL Server keeps the case, takes any
// letter and the "#" of temporary tables ("@" would make a variable).
bool standsUnquoted(const QString &name, NkDialect dialect)
{
    // Sends an empty name to the quoting branch, and keeps front() below from being called on an
    // empty string, which Qt does not allow.
    if (name.isEmpty())
        return false;
    const bool firebird = dialect == NkDialect::Firebird;
    const QChar first = name.front();
    // The first character has a narrower rule than the rest. On Firebird a digit, "_" or "$" may
    // follow but not lead, so STOK1 passes while 1STOK and _STOK get quoted. On SQL Server #TMP
    // passes, and "@" is accepted only further in.
    if (firebird ? !isAsciiUpper(first) : !(first.isLetter() || first == u'_' || first == u'#'))
        return false;
    for (const QChar c : name) {
        // A small letter fails on Firebird on purpose: an unquoted Ad would be folded to AD and
        // name something else, so it has to become "Ad". SQL Server keeps the case, so there Ad
        // passes. A blank, a dot or a hyphen fails for both.
        const bool allowed = firebird ? isAsciiUpper(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$'
                                      : c.isLetter() || c.isDigit() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
        if (!allowed)
            return false;
    }
    // Firebird names are known to be upper case by now, so they are looked up as they are. SQL
    // Server's keywords hold in any case: Order is looked up as ORDER, found, and later written
    // [Order].
    return firebird ? !firebirdReservedWords().contains(name) : !sqlServerReservedWords().contains(name.toUpper());
}

} // namespace

QString nkQuoteFirebirdIdentifier(const QString &name)
{
    // The copy is needed because replace() changes the string it is called on. A"B becomes "A""B",
    // so the inner quote does not end the name early.
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

QString nkQuoteSqlServerName(const QString &name)
{
    // Only the closing bracket is doubled, as an opening one inside the brackets has no meaning of
    // its own: A]B becomes [A]]B].
    return u'[' + QString(name).replace(u']', u"]]"_s) + u']';
}

// Expects the bare name. A name that already carries quotes has them taken as part of it and is
// quoted once more, so this must be applied only once.
QString nkSqlName(const QString &name, NkDialect dialect)
{
    if (standsUnquoted(name, dialect))
        return name;
    return dialect == NkDialect::Firebird ? nkQuoteFirebirdIdentifier(name) : nkQuoteSqlServerName(name);
}

QString nkNameAsStored(const QString &written, NkDialect dialect)
{
    // The length test keeps a single quote character from counting as both the opening and the
    // closing one. The outer pair goes first, then doubled quotes become single: "A""B" gives A"B.
    // The case inside quotes is left alone.
    if (written.size() >= 2 && written.startsWith(u'"') && written.endsWith(u'"'))
        return written.mid(1, written.size() - 2).replace(u"\"\""_s, u"\""_s);
    // On Firebird stok and STOK therefore give the same name, while "stok" in quotes stays apart
    // from them.
    return dialect == NkDialect::Firebird ? written.toUpper() : written;
}

#pragma once
#include "core/db/DatabaseType.h"

#include <QString>
#include <QStringList>

// Statement texts of key generators and record counts; the general component
// runs them.

// "SELECT GEN_ID(<name>, <step>) FROM RDB$DATABASE"
QString nkGeneratorSql(const QString &name, qint64 step);
// SQL Server: the step through SP_GEN_ID over GEN_IDT.
QString nkGenIdtSql(const QString &name, qint64 step);
// SQL Server: the lock time-out of the session for the statement it is put
// before ("SET LOCK_TIMEOUT <ms>; ").
QString nkLockTimeoutSql(int milliseconds);
// SQL Server 2012 or later: `step` values drawn from the generator's sequence,
// the last one returned.
QString nkSequenceSql(const QString &name, qint64 step);

// The suite's SQL Server key statement: sequences from SQL Server 2012 (engine
// code above 2) when the product version switch is 1, else SP_GEN_ID.
QString nkSuiteMSSQLKeySql(int engineCode, int productVersion, const QString &name, qint64 step);

// "SELECT COUNT(<expr>) FROM <table> [WHERE ]<condition>"; WHERE is added only
// when the condition is not blank and does not begin with it already.
QString nkCountSql(const QString &countExpression, const QString &table, const QString &condition);

// True when the statement limits its rows (" FIRST ", " TOP ", "ROWS ").
bool nkSqlHasRowLimit(const QString &sql);

// A list statement, one clause a line, prepared for an aggregate over its rows:
// without a row limit its ORDER BY, GROUP BY and DESC lines go; with one it
// becomes the derived table "SELECT * FROM ( ... ) MTH".
QStringList nkAggregateLines(TDatabaseType engine, QStringList lines);

// The lines of a statement text and the text of statement lines.
QStringList nkSqlLines(const QString &text);
QString nkSqlText(const QStringList &lines);

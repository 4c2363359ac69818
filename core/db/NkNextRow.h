#pragma once
#include <QString>

class QSqlQuery;
class TNkAdConnection;

// Moves a run statement to its next row; false after the last one. Qt's
// drivers end next() on a fetch the server failed (a conversion, a division
// by zero, an overflow, a lost connection) just as on the last row and only
// keep the error: that error is raised here as NkDbError with the statement
// (the query's own text unless given), so rows cut short never pass for all.
// A connection given hears of the error first, as of its other errors.
bool nkNextRow(QSqlQuery &query, const QString &statement = {}, TNkAdConnection *connection = nullptr);

// Reads the results a run statement answers after its first one, to the last.
// A SQL Server batch answers each of its messages (a RESTORE's progress, a
// later statement's count of rows) as a result of its own, and an error among
// them only there, never through the run itself. False at the first error,
// which is then the query's lastError(). Other engines answer one result.
bool nkReadLaterResults(QSqlQuery &query);

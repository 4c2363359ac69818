#pragma once
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

class TNkAdConnection;

// A forward-only statement with its values bound by position, run at once.
// Raises NkDbError with the statement when preparing or running fails.
QSqlQuery nkRunBound(TNkAdConnection &connection, const QString &sql, const QVariantList &values = {});

// The same for a statement that answers no rows, run again and again with
// other values (a table's rows): in the connection's open transaction it is
// prepared once per text and kept until the transaction ends; outside one it
// is nkRunBound. The rows it touched when `countRows` (asking costs Firebird a
// round trip), else -1.
int nkRunBoundKept(TNkAdConnection &connection, const QString &sql, const QVariantList &values, bool countRows);

// The rows of a statement that answers rows, run again and again with other
// values (a look-up for each row of a transfer), at most `most` of them (all
// when -1): kept as nkRunBoundKept keeps its statements. The rows are read
// before they are handed back, so the statement is free again at once.
QList<QSqlRecord> nkRowsKept(TNkAdConnection &connection, const QString &sql, const QVariantList &values,
                             int most = -1);

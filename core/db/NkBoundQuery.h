#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class TNkAdConnection;

// A forward-only statement with its values bound by position, run at once.
// Raises NkDbError with the statement when preparing or running fails.
QSqlQuery nkRunBound(TNkAdConnection &connection, const QString &sql, const QVariantList &values = {});

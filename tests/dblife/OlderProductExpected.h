#pragma once
#include <QList>
#include <QStringList>

class TNkAdConnection;

// What the older products' transfers write from the rows of
// older_products_rows.sql: table, the row's condition, column, value
// ("<null>" for NULL, "<no row>" when no row meets the condition).
namespace OlderProductExpected {

QList<QStringList> Erp();     // current accounts, currencies, cash, banks, production
QList<QStringList> Stock();   // stock, groups, warehouses, movements, serial numbers
QList<QStringList> Cheques(); // cheques and bills with their movements
QList<QStringList> Notes();   // the notes on document lines
QList<QStringList> Ledger();  // the general ledger
QList<QStringList> Book();    // the business book

// The columns table, where, column and value, and a row of the test's data per row.
void AddRows(const QList<QStringList> &rows);
// The stored value as the tables spell it.
QString StoredValue(TNkAdConnection &target, const QString &table, const QString &where, const QString &column);

} // namespace OlderProductExpected

#pragma once
#include <QList>
#include <QStringList>

// What the older products' transfers write from the rows of
// older_products_rows.sql: table, the row's condition, column, value
// ("<null>" for NULL, "<no row>" when no row meets the condition).
namespace OlderProductExpected {

QList<QStringList> Erp();       // current accounts, currencies, cash, banks, production
QList<QStringList> Stock();     // stock, groups, warehouses, movements, serial numbers
QList<QStringList> Documents(); // invoices, dispatch notes, orders, quotations and what hangs on them
QList<QStringList> Cheques();   // cheques and bills with their movements
QList<QStringList> Notes();     // the notes on document lines
QList<QStringList> Ledger();    // the general ledger
QList<QStringList> Book();      // the business book

} // namespace OlderProductExpected

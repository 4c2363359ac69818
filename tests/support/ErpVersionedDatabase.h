#pragma once
#include <QString>

class TNkAdConnection;
class TNkGenelCmp;

// Puts a working year's ERP database at the path: made from the creation
// part and brought to the version of the module scripts as the structure
// update does, once per test run (raises when an item fails), then copied
// (tests/support/PreparedDatabase.h).
void erpVersionedDatabase(const QString &target, const QString &programFolder, TNkGenelCmp &genel,
                          TNkAdConnection &company, qint64 sirketBlKodu);

// The same for a working year's general-ledger database.
void generalLedgerVersionedDatabase(const QString &target, const QString &programFolder, TNkGenelCmp &genel);

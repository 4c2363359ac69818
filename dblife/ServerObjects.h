#pragma once
#include "core/db/DatabaseType.h"

#include <QString>
#include <QStringList>

class TNkAdConnection;

// The server functions that stand in for the Windows function library, and
// the base objects they come with, installed (created or altered) in a
// database the structure update reaches: restored databases and databases
// made elsewhere get them too. On Firebird an external function declared
// under one of their names is dropped first unless something uses it.
void nkInstallServerObjects(TNkAdConnection &connection, TDatabaseType engine, const QString &charset,
                            const QString &collation);

// The statements of each engine, in order.
QString nkFirebirdExternalFunctionDrop();
QStringList nkSqlServerObjectStatements();

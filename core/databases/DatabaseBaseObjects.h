#pragma once
#include "core/db/DatabaseType.h"

#include <QString>
#include <QList>
#include <QStringList>

class TNkAdConnection;

// What every database carries besides its tables: the generator table GEN_IDT
// (a view on Firebird) with the procedure SP_GEN_ID, the structure version VERSION_ID_GEN and, on
// Firebird, the case- and accent-insensitive collation of the installation
// and the server functions.
//
// Firebird keeps native generators as the source of keys (the client library
// and PSQL triggers draw them directly). SP_GEN_ID draws them too, making a
// missing one, and writes nothing else, so concurrent draws never conflict.
// GEN_IDT is a view listing the generators with their values; writing a row
// moves (or makes) the generator, so "UPDATE GEN_IDT SET GEN_VALUE=..." sets a
// generator on both engines.

// The collation named by the installation ("PXW_TURK_CI_AI") and its base
// ("PXW_TURK"): the text before "_CI_AI", empty when there is none.
QString nkCollationBase(const QString &collation);

// The statement that creates the collation from its base for the character
// set when the database lacks it; the server checks the base against its own
// list. Empty when the collation is not an "_CI_AI" one.
QString nkFirebirdCollationStatement(const QString &charset, const QString &collation);

// Firebird statements that install the collation, SP_GEN_ID, the server
// functions, VERSION_ID_GEN and GEN_IDT, in steps: Firebird uses a new object
// only after the step that made it is committed. Run again on a database they
// installed they change nothing; on one whose GEN_IDT is still a table they
// carry its values into the generators and put the view in its place.
QList<QStringList> nkFirebirdBaseStatements(const QString &charset, const QString &collation);

// The same steps as isql input, each followed by COMMIT.
QString nkFirebirdBaseIsqlText(const QString &charset, const QString &collation);

// Installs (or brings up to date) the Firebird base objects on an existing
// database, a transaction a step.
void nkInstallFirebirdBaseObjects(TNkAdConnection &connection, const QString &charset, const QString &collation);

// SQL Server statements (batches) that create GEN_IDT, SP_GEN_ID, the
// VERSION_ID_GEN row and the server functions.
QStringList nkSqlServerBaseStatements();

// SP_GEN_ID (and on Firebird the trigger of GEN_IDT) as script lines in the
// engine's own dialect, replacing what is there: the lines every part of the
// procedure archives begins with.
QStringList nkBaseProcedureScript(TDatabaseType engine);


#pragma once
#include "core/db/DatabaseType.h"

#include <QString>
#include <QVariant>

class TNkAdConnection;

// Single values read from a connection without committing anything the caller
// has pending. Each raises the database's error with the statement.

// The engine a connection speaks, as the SQL-producing routines branch on it.
TDatabaseType nkEngineOf(const TNkAdConnection *connection);

// First column of the first row (null when there is none), through the
// program's query and its dialect translation. Opens a closed connection.
QVariant nkReadScalar(TNkAdConnection *connection, const QString &sql);
// The same with the statement sent as it stands.
QVariant nkReadScalarDirect(TNkAdConnection *connection, const QString &sql);
// How long the second session of nkReadScalarInOwnTransaction stays attached.
enum class NkSecondSession {
    ForThisRead,       // closed after the read: a read now and then (a count)
    ForTheTransaction, // kept for the caller's later reads, closed as its transaction ends (key draws)
};

// nkReadScalar committed on its own: while the connection has pending work the
// statement runs in a short transaction of a second session to the same
// database, so neither commits nor holds up the other.
QVariant nkReadScalarInOwnTransaction(TNkAdConnection *connection, const QString &sql,
                                      NkSecondSession life = NkSecondSession::ForThisRead);

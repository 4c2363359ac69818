#pragma once
#include <QString>
#include <QStringList>

class TNkAdConnection;

// Who else has a Firebird database open, as the server knows them: a line per
// attachment with its user, host and address, program and process. `model`
// gives the server and the credentials. Empty when nobody else has it open or
// the server cannot tell (the database cannot be reached, say): the caller's
// own check has already refused, and its text stands alone then.
QStringList nkDatabaseHolders(const TNkAdConnection &model, const QString &database);
// The same on the server a service attachment was made to ("host" or "host/port").
QStringList nkDatabaseHolders(const QString &server, const QString &user, const QString &password,
                              const QString &database);

// `text` followed by the holders' lines, one a line.
QString nkNamingHolders(const QString &text, const QStringList &holders);

// The statement the holders are read with, on an attachment to the database.
QString nkDatabaseHoldersStatement();

// Names the part of this program that keeps `connection` and that a run may
// not close for it (a web session's): its holder line then begins with `part`.
// Once the connection is open; Firebird only.
void nkNameHolder(TNkAdConnection &connection, const QString &part);

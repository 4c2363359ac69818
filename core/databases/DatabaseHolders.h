#pragma once
#include <QString>
#include <QStringList>

class TNkAdConnection;

// Holder lines a box shows at most: about a screenful.
inline constexpr qsizetype NkHolderLinesShown = 15;

// Who else has a Firebird database open, as the server knows them: a line per
// attachment with its user, host and address, program and process, each value
// cut and on one line; the part of this program that holds it (a web session)
// is named only on this process's own lines. After `shown` lines the rest are
// counted on a line of their own. Empty when nobody else has it open; one line
// saying so when the server cannot tell (the database cannot be reached, say):
// the caller's own check has already refused.
QStringList nkDatabaseHolders(const TNkAdConnection &model, const QString &database,
                              qsizetype shown = NkHolderLinesShown);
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

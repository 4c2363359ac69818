#pragma once
#include <QString>

// Whether a database error means the server no longer knows the connection
// (server restarted or stopped, attachment ended by the administrator, network
// gone): the texts the Firebird client and the SQL Server drivers give then.
// "Unable to complete network request" only counts for a connection that was
// open; when connecting it means the server cannot be reached.
bool nkConnectionGone(const QString &message, bool connected);

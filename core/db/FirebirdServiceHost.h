#pragma once
#include <QString>

class TNkAdConnection;

// The service-manager address of the server a Firebird connection uses:
// "server" or "server/port"; the FB_SERVICE_HOST setting when it names none.
QString nkFirebirdServiceHost(const TNkAdConnection &connection);

#include "core/db/NkLostConnection.h"

#include <array>

using namespace Qt::StringLiterals;

bool nkConnectionGone(const QString &message, bool connected)
{
    static const std::array gone{
        u"connection lost"_s,                         // Firebird: connection lost to database
        u"error writing data to the connection"_s,    // Firebird: the server went away
        u"error reading data from the connection"_s,  // Firebird: the server went away
        u"connection shutdown"_s,                     // Firebird: attachment ended on the server
        u"zorla kapatıldı"_s,                         // Windows: connection closed by the remote side
        u"session provider: physical connection is not usable"_s, // SQL Server
    };
    const QString lower = message.toLower();
    for (const QString &text : gone)
        if (lower.contains(text))
            return true;
    return connected && lower.contains(u"unable to complete network"_s);
}

/*
 * Joins the connection's Server and Port parameters with a slash, so db1 and 3051 give db1/3051; a
 * port without a server is ignored.
 */
#include "core/db/FirebirdServiceHost.h"

#include "core/NkSettings.h"
#include "core/db/NkAdConnection.h"

using namespace Qt::StringLiterals;

QString nkFirebirdServiceHost(const TNkAdConnection &connection)
{
    const QString server = connection.Params().Value(u"Server"_s);
    if (server.isEmpty())
        return nkSetting(NkSettingKeys::ServiceAttachHost);
    const QString port = connection.Params().Value(u"Port"_s);
    return port.isEmpty() ? server : server + u'/' + port;
}

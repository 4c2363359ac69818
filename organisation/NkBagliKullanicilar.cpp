#include "organisation/NkBagliKullanicilar.h"

#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "gateway/NkGatewayServer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int nkBagliKullaniciSayisi(const NkGatewayServer &sunucu, TNkAdConnection *sirketDB)
{
    // the server's own workers are no users
    const QString sayim = sirketDB->Dialect() == NkDialect::SqlServer
        ? u"SELECT COUNT(*) FROM sys.dm_exec_sessions WHERE database_id = DB_ID() AND session_id <> @@SPID"_s
        : u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
          "AND MON$SYSTEM_FLAG = 0"_s;
    const int digerleri = NkGenelCmp()->SQLCalistir1(sirketDB, sayim, 0, true).toInt();
    return std::max(sunucu.ClientCount(), digerleri);
}

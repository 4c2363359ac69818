#pragma once
#include "core/db/DatabaseType.h"

#include <QString>

class NkGatewayServer;
class TNkAdConnection;

// What tells this program's own database sessions and the service's from
// those of other programs: the machine, this process and the service
// program of this installation.
struct NkKendiOturumlarimiz
{
    QString makine;
    qint64 surec = 0;
    QString servisProgrami; // Firebird: its full file name
    QString servisAdi;      // SQL Server: the program name its sessions give

    // This process on this machine, the service beside it in the program folder.
    static NkKendiOturumlarimiz Bu();
};

// The statement counting the company database's sessions of other programs.
QString nkBagliKullaniciSayimi(TDatabaseType motor, const NkKendiOturumlarimiz &kendi);

// The number of connected users: the larger of the gateway's client count and
// the number of the company database's sessions of other programs (this
// program's own connections and the service's are no users). An error that
// says the server let go of the company connection is told once, the program
// ends and NkAbort is raised; any other error is logged and counts no session.
// While the company connection has work pending the count runs in a session
// of its own, so that connection is asked first whether it is still served.
int nkBagliKullaniciSayisi(const NkGatewayServer &sunucu, TNkAdConnection *sirketDB);

#include "organisation/NkBagliKullanicilar.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkSqlTrace.h"
#include "core/files/MachineFacts.h"
#include "core/files/ServiceSettingsFiles.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkScalarQuery.h"
#include "core/sql/NkSqlLiterals.h"
#include "gateway/NkGatewayServer.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

NkKendiOturumlarimiz NkKendiOturumlarimiz::Bu()
{
    NkKendiOturumlarimiz kendi;
    kendi.makine = nkMachineName();
    kendi.surec = QCoreApplication::applicationPid();
    const QString servis = platform::programFolder() + QLatin1StringView(ServisProgramDosyasi);
    // the server is told the process's resolved file name
    const QString gercek = QFileInfo(servis).canonicalFilePath();
    kendi.servisProgrami = gercek.isEmpty() ? servis : gercek;
    kendi.servisAdi = QLatin1StringView(ServisProgramDosyasi);
    return kendi;
}

QString nkBagliKullaniciSayimi(TDatabaseType motor, const NkKendiOturumlarimiz &kendi)
{
    const QString makine = nkSqlQuoted(kendi.makine);
    const QString surec = QString::number(kendi.surec);
    if (motor == dbtSQLServer)
        return u"SELECT COUNT(*) FROM sys.dm_exec_sessions WHERE database_id = DB_ID() AND session_id <> @@SPID "
               "AND is_user_process = 1 AND NOT (COALESCE(host_name, '') = %1 AND (host_process_id = %2 "
               "OR UPPER(program_name) = %3))"_s.arg(makine, surec, nkSqlQuoted(kendi.servisAdi.toUpper()));
    return u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
           "AND MON$SYSTEM_FLAG = 0 AND NOT (COALESCE(MON$REMOTE_HOST, '') = %1 AND (MON$REMOTE_PID = %2 "
           "OR UPPER(MON$REMOTE_PROCESS) = %3))"_s.arg(makine, surec, nkSqlQuoted(kendi.servisProgrami.toUpper()));
}

int nkBagliKullaniciSayisi(const NkGatewayServer &sunucu, TNkAdConnection *sirketDB)
{
    TNkGenelCmp *genel = NkGenelCmp();
    // a server gone is told once and the program ends: nothing goes ahead on the count
    const auto sunucuKoptu = [genel, sirketDB](const QString &hata) {
        return genel && genel->SunucuKoptuMu(sirketDB, hata);
    };
    // the count's own session reaches a restarted server as well: whether the
    // company connection is still served is asked of that connection
    if (sirketDB->InTransaction() && !sirketDB->Answers() && sunucuKoptu(QString()))
        throw NkAbort();
    int digerleri = 0;
    const QString sayim = nkBagliKullaniciSayimi(nkEngineOf(sirketDB), NkKendiOturumlarimiz::Bu());
    try {
        // a transaction of its own: the server's session list is read afresh
        digerleri = nkReadScalarInOwnTransaction(sirketDB, sayim).toInt();
    } catch (const std::exception &error) {
        const QString hata = nkMessageOf(error);
        if (sunucuKoptu(hata))
            throw NkAbort();
        // a list the server does not give counts nobody; the gateway's clients still count
        nkLogFailedStatement(hata, sayim);
    }
    return std::max(sunucu.ClientCount(), digerleri);
}

#pragma once
#include "core/db/NkAdConnection.h"
#include "core/files/DatabaseLayout.h"
#include "offline/NkOfflineMerkezBilgisi.h"

#include <QString>

// What a send run reads of the branch program and the exchange form, copied
// on the main thread before the run's worker starts.
struct NkOfflineGonderimAyarlari
{
    // The branch's own databases: their folder layout and the connection
    // parameters every branch connection starts from ("Database" is set per
    // connection).
    NkLayoutSettings layout;
    QString kaynakDriver = QStringLiteral("IB");
    NkConnectionParams kaynakParams;
    // The centre's log-in reply and the form's server box (EditSERVER).
    NkOfflineMerkezBilgisi merkez;
    QString sunucu;
    // The user typed into EditUSER, and the branch's database administrator.
    QString kullanici;
    QString dbUserName;
    // The branch's address as the centre sees it (IPAdresi).
    QString ipAdresi;
    // OFFLINELOG of the administrator store; the daily send log is written
    // into this folder ("Offline_Log" under the settings folder).
    bool offlineLog = false;
    QString logKlasoru;
    // A hidden (automatic) run raises when it fails and may receive after
    // each company.
    bool gizli = false;
    bool otomatikVeriAl = false; // AYAR.OFFLINE_OTM_VERIALMA = 1
};

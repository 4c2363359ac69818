#pragma once
#include "gateway/NkGatewayLogin.h"

#include <QString>

class NkDataSet;
class TNkAdConnection;
class TTcpSrvClient;

// What the gateway needs from the program that runs it (the main form): its
// status log, the company connection, the values of a log-in reply, and the
// far ends of the offline and SMS requests. Called on the main thread.
class NkGatewayHost
{
public:
    virtual ~NkGatewayHost() = default;

    virtual void LogEkle(const QString &text, bool withTime) = 0;
    // The company connection and the terminal list new terminals join; null
    // while there is none.
    virtual TNkAdConnection *GatewayDatabase() = 0;
    virtual NkDataSet *GatewayTerminals() = 0;
    virtual NkGatewayLoginSettings GatewayLoginSettings() = 0;
    // Fetched offline packages lie directly in this folder.
    virtual QString GatewayTempFolder() = 0;
    // A client's failure may be the first sign that the database server let
    // go of the company connection: true when the host found it so (it has
    // told the user once and the program ends). A host with no such check
    // knows none.
    virtual bool SunucuKoptuMu(const QString &) { return false; }

    // STARTOFFLINESEND: the automatic offline send, its log going to the client.
    virtual void OtomatikOfflineGonder(TTcpSrvClient &client) = 0;
    // OFFLINEDBGONDER: a package build on a worker thread of its own.
    virtual void OfflinePaketHazirla(TTcpSrvClient &client) = 0;
    // SENDLOGINSMS: the queued log-in messages, unless the mail worker runs.
    virtual void GirisSmsGonder(TTcpSrvClient &client) = 0;
};

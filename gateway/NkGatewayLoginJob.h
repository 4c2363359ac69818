#pragma once
#include "core/db/NkAdConnection.h"
#include "gateway/NkGatewayLogin.h"

#include <QMetaType>
#include <QPointer>
#include <memory>

class TTcpSrvClient;

// One client's log-in as it travels between the socket thread and a worker.
struct NkGatewayLoginJob
{
    enum class Stage
    {
        Identify,         // next: a worker checks who it is
        RegisterTerminal, // next: the socket thread adds the terminal to its list
        Finish,           // next: a worker checks the rest and builds the reply
        Answered,         // the result (or an unexpected failure) is in
    };

    QPointer<TTcpSrvClient> client;
    // The company database as the socket thread's connection reaches it.
    QString driverName;
    NkConnectionParams params;
    NkGatewayLoginSettings settings;
    // Connections opened before the pool's latest loss are not used.
    int generation = 0;
    // The socket thread's terminal list lacked the request's terminal.
    bool lacksTerminal = false;
    Stage stage = Stage::Identify;
    NkGatewayLoginProgress progress;
    NkGatewayLoginResult result;
    // A failure the log-in could not answer: logged, no reply, the connection closed.
    QString escaped;
    int worker = -1;
};

using NkGatewayLoginJobPtr = std::shared_ptr<NkGatewayLoginJob>;
Q_DECLARE_METATYPE(NkGatewayLoginJobPtr)

#pragma once
#include "gateway/NkGatewayLoginJob.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace NkKeptConnections {
class Keeper;
}

class NkGatewayLoginWorker;
class QThread;
class TNkAdConnection;
class TTcpSrvClient;

// Answers log-ins on a few worker threads, each with a connection of its own
// to the company database, so that the socket thread goes on reading, framing
// and answering other clients meanwhile. A client's further lines wait until
// its log-in is answered, so its replies keep their order.
class NkGatewayLoginPool : public QObject
{
    Q_OBJECT
public:
    // What the socket thread does at the steps that are its own.
    struct Steps
    {
        // Whether its terminal list lacks the request's terminal.
        std::function<bool(const NkGatewayLoginProgress &)> lacksTerminal;
        // Adds the request's terminal to its list.
        std::function<void(NkGatewayLoginProgress &)> registerTerminal;
        // The client gets its answer.
        std::function<void(TTcpSrvClient &, const NkGatewayLoginResult &)> answer;
        // A failure the log-in could not answer ("<class>: <message>").
        std::function<void(TTcpSrvClient &, const QString &)> fail;
    };

    NkGatewayLoginPool(NkGatewayLoginOptions options, Steps steps, QObject *parent = nullptr);
    // Waits for the log-ins under way; their answers are dropped.
    ~NkGatewayLoginPool() override;

    // Starts the log-in of a normalised request text against the database
    // `company` reaches; the client is held until the answer.
    void LogIn(TTcpSrvClient &client, const QString &requestText, const TNkAdConnection &company,
               const NkGatewayLoginSettings &settings);

    // The server let go of the company database's connections: each worker
    // opens a new one for its next log-in instead of failing it on the old one.
    void ConnectionsLost() { ++m_generation; }

    static int WorkerCount();

private:
    void start();
    void dispatch(const NkGatewayLoginJobPtr &job);
    void stepDone(const NkGatewayLoginJobPtr &job);

    NkGatewayLoginOptions m_options;
    Steps m_steps;
    struct Worker
    {
        QThread *thread;
        NkGatewayLoginWorker *worker;
        int jobs;
    };
    std::vector<Worker> m_workers;
    int m_generation = 0;
    std::unique_ptr<NkKeptConnections::Keeper> m_keeper;
    // Each worker closes its connection after its log-in under way; the check
    // tells when all have.
    std::function<bool()> closeConnections();
};

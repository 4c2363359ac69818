#pragma once
#include "gateway/NkGatewayLoginJob.h"

#include <QObject>
#include <memory>

class TNkAdConnection;
class NkGatewayLogin;

// The database steps of log-ins, on a thread of its own with a connection of
// its own to the company database (opened from the parameters a job brings,
// opened anew when they change or the server let go of it or of the pool's).
class NkGatewayLoginWorker : public QObject
{
    Q_OBJECT
public:
    explicit NkGatewayLoginWorker(NkGatewayLoginOptions options);
    ~NkGatewayLoginWorker() override;

    void Run(const NkGatewayLoginJobPtr &job);
    // Closes the connection; the next log-in opens one.
    void CloseConnection();

Q_SIGNALS:
    // The job's next stage is for the socket thread.
    void Done(NkGatewayLoginJobPtr job);

private:
    NkGatewayLogin &login(const NkGatewayLoginJob &job);
    void step(NkGatewayLoginJob &job);
    void noteLostConnection(NkGatewayLoginJob &job);

    NkGatewayLoginOptions m_options;
    std::unique_ptr<TNkAdConnection> m_connection;
    std::unique_ptr<NkGatewayLogin> m_login;
    // The error that said the server let go of the connection.
    QString m_lostMessage;
    // That of the pool when the connection was opened.
    int m_generation = 0;
};

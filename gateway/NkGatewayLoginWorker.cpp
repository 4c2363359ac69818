#include "gateway/NkGatewayLoginWorker.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkKeptConnections.h"
#include "core/db/NkLostConnection.h"
#include "gateway/NkExceptionClassName.h"

using namespace Qt::StringLiterals;

NkGatewayLoginWorker::NkGatewayLoginWorker(NkGatewayLoginOptions options) : m_options(std::move(options)) {}

// The connection is closed here, on the worker's thread, which owns it.
NkGatewayLoginWorker::~NkGatewayLoginWorker()
{
    CloseConnection();
}

void NkGatewayLoginWorker::CloseConnection()
{
    m_login.reset();
    m_connection.reset();
    m_lostMessage.clear();
}

NkGatewayLogin &NkGatewayLoginWorker::login(const NkGatewayLoginJob &job)
{
    if (!m_connection || m_connection->DriverName() != job.driverName || !(m_connection->Params() == job.params)
        || m_generation != job.generation) {
        m_generation = job.generation;
        m_login.reset();
        m_connection.reset();
        m_lostMessage.clear();
        m_connection = std::make_unique<TNkAdConnection>();
        m_connection->setObjectName(u"gatewayLogin"_s);
        m_connection->SetDriverName(job.driverName);
        m_connection->Params() = job.params;
        m_connection->OnError = [this](TNkAdConnection *connection, const QString &message) {
            if (connection->Lost() && m_lostMessage.isEmpty())
                m_lostMessage = message;
        };
        m_login = std::make_unique<NkGatewayLogin>(m_options, *m_connection, nullptr);
    }
    return *m_login;
}

void NkGatewayLoginWorker::step(NkGatewayLoginJob &job)
{
    NkGatewayLogin &gatewayLogin = login(job);
    if (job.stage == NkGatewayLoginJob::Stage::Identify) {
        gatewayLogin.Identify(job.progress, job.settings);
        if (job.lacksTerminal && job.progress.wantsTerminal()) {
            job.stage = NkGatewayLoginJob::Stage::RegisterTerminal;
            return;
        }
    }
    job.result = gatewayLogin.Finish(std::move(job.progress), job.settings);
    job.stage = NkGatewayLoginJob::Stage::Answered;
}

void NkGatewayLoginWorker::Run(const NkGatewayLoginJobPtr &job)
{
    // nothing raised here may leave the worker's thread
    try {
        step(*job);
    } catch (const NkError &error) {
        job->escaped = nkExceptionClassName(error) + u": "_s + error.message();
        job->stage = NkGatewayLoginJob::Stage::Answered;
    } catch (const std::exception &error) {
        job->escaped = nkExceptionClassName(error) + u": "_s + QString::fromLocal8Bit(error.what());
        job->stage = NkGatewayLoginJob::Stage::Answered;
    }
    noteLostConnection(*job);
    // a run holds the databases: the connection stays only between a log-in's own steps
    if (job->stage == NkGatewayLoginJob::Stage::Answered && !NkKeptConnections::KeepingAllowed())
        CloseConnection();
    Q_EMIT Done(job);
}

// A failed log-in may be the first sign that the server let go of the
// connection (its statement's own error need not say so): asked, the
// connection tells. The failure then names it, for the socket thread's check,
// and the next log-in opens a new connection: a lost one still counts as open.
void NkGatewayLoginWorker::noteLostConnection(NkGatewayLoginJob &job)
{
    QString &failure = job.escaped.isEmpty() ? job.result.databaseFailure : job.escaped;
    if (!m_connection || job.stage != NkGatewayLoginJob::Stage::Answered || failure.isEmpty())
        return;
    if (m_connection->Connected() && !m_connection->Lost())
        m_connection->Answers();
    if (!m_connection->Lost())
        return;
    if (!nkConnectionGone(failure, true))
        failure += u"\n"_s + m_lostMessage;
    CloseConnection();
}

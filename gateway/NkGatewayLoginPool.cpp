/*
 * Moves each log-in back and forth between the socket thread and the workers. LogIn builds a job
 * and dispatch queues it on a worker; the worker's Done signal brings it to stepDone, which either
 * registers a terminal and dispatches the job again or delivers the outcome and releases the
 * client. The job counts in m_workers change only in dispatch and stepDone, both on the pool's
 * thread, so they need no lock.
 */
#include "gateway/NkGatewayLoginPool.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkKeptConnections.h"
#include "gateway/NkGatewayLoginWorker.h"
#include "gateway/TTcpSrvClient.h"

#include <QThread>
#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

NkGatewayLoginPool::NkGatewayLoginPool(NkGatewayLoginOptions options, Steps steps, QObject *parent)
    : QObject(parent), m_options(std::move(options)), m_steps(std::move(steps))
{
    // Done carries this type from thread to thread in a queued call, so Qt has to know it as a
    // meta-type.
    qRegisterMetaType<NkGatewayLoginJobPtr>();
    m_keeper = std::make_unique<NkKeptConnections::Keeper>(
        NkKeptConnections::UseName{u"Gateway girişi"_s, u"Gateway girişinin bitmesi bekleniyor"_s},
        [this] { return closeConnections(); });
}

NkGatewayLoginPool::~NkGatewayLoginPool()
{
    // The keeper's callback walks m_workers, so the keeper goes before the workers do.
    m_keeper.reset();
    for (const Worker &worker : m_workers) {
        worker.thread->quit();
        // Destroying a QThread that still runs aborts the program, hence the wait before the
        // delete.
        worker.thread->wait();
        delete worker.thread;
    }
}

// A log-in is a few short reads: a few sessions keep the server busy without
// crowding the machine.
int NkGatewayLoginPool::WorkerCount()
{
    // 2 hardware threads give 1, raised to 2; 6 give 3; 16 give 8, cut to 4.
    return std::clamp(QThread::idealThreadCount() / 2, 2, 4);
}

void NkGatewayLoginPool::start()
{
    for (int i = 0; i < WorkerCount(); ++i) {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("gatewayLogin%1").arg(i));
        auto *worker = new NkGatewayLoginWorker(m_options);
        worker->moveToThread(thread);
        // the worker, with its connection, ends on its own thread
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        connect(worker, &NkGatewayLoginWorker::Done, this, &NkGatewayLoginPool::stepDone);
        thread->start();
        m_workers.push_back({thread, worker, 0});
    }
}

std::function<bool()> NkGatewayLoginPool::closeConnections()
{
    // after the log-in under way, on the thread that owns the connection
    auto open = std::make_shared<std::atomic<int>>(int(m_workers.size()));
    // The calls queue behind steps already posted to each worker. With no workers started the
    // counter begins at 0, so the returned check is true at once.
    for (const Worker &worker : m_workers) {
        NkGatewayLoginWorker *const own = worker.worker;
        QMetaObject::invokeMethod(
            own,
            [own, open] {
                own->CloseConnection();
                --*open;
            },
            Qt::QueuedConnection);
    }
    return [open] { return open->load() == 0; };
}

void NkGatewayLoginPool::LogIn(TTcpSrvClient &client, const QString &requestText, const TNkAdConnection &company,
                               const NkGatewayLoginSettings &settings)
{
    if (m_workers.empty())
        start();
    auto job = std::make_shared<NkGatewayLoginJob>();
    job->client = &client;
    job->driverName = company.DriverName();
    job->params = company.Params();
    job->settings = settings;
    // ConnectionsLost raises the number, and a worker that sees a different one from its own
    // reopens its connection.
    job->generation = m_generation;
    job->progress = NkGatewayLogin::Request(requestText);
    job->lacksTerminal = m_steps.lacksTerminal(job->progress);
    client.Hold();
    dispatch(job);
}

void NkGatewayLoginPool::dispatch(const NkGatewayLoginJobPtr &job)
{
    // Needs at least one worker, which LogIn sees to. Ties go to the first: counts 1, 0, 0 pick
    // index 1. A job's second step may thus run on another worker than its first.
    const auto idlest = std::min_element(m_workers.begin(), m_workers.end(),
                                         [](const Worker &a, const Worker &b) { return a.jobs < b.jobs; });
    ++idlest->jobs;
    job->worker = int(idlest - m_workers.begin());
    NkGatewayLoginWorker *worker = idlest->worker;
    QMetaObject::invokeMethod(worker, [worker, job] { worker->Run(job); }, Qt::QueuedConnection);
}

void NkGatewayLoginPool::stepDone(const NkGatewayLoginJobPtr &job)
{
    // Counted down before the early return, or a vanished client would leave its worker looking
    // busy for good.
    --m_workers[size_t(job->worker)].jobs;
    TTcpSrvClient *client = job->client;
    if (!client)
        return;
    if (job->stage == NkGatewayLoginJob::Stage::RegisterTerminal) {
        m_steps.registerTerminal(job->progress);
        job->stage = NkGatewayLoginJob::Stage::Finish;
        dispatch(job);
        return;
    }
    if (job->escaped.isEmpty())
        m_steps.answer(*client, job->result);
    else
        m_steps.fail(*client, job->escaped);
    // the answer may have closed it; its waiting lines come next otherwise
    if (job->client)
        job->client->Release();
}

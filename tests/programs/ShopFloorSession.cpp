/*
 * Probes the port on the caller's thread, then leaves the asking to a worker that repeats its
 * request until told to stop. The worker writes the result and the cookie without the lock, which
 * guards m_stop alone; Stop therefore joins the thread before it reads the result. m_stop stays
 * set, so an object serves one run.
 */
#include "tests/programs/ShopFloorSession.h"

#include "tests/gateway/HttpTestClient.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

ShopFloorSession::ShopFloorSession(quint16 port) : m_port(port) {}

ShopFloorSession::~ShopFloorSession()
{
    Stop();
}

bool ShopFloorSession::Start(int ms)
{
    const bool listening = QTest::qWaitFor([this] {
        QTcpSocket probe;
        probe.connectToHost(u"127.0.0.1"_s, m_port);
        return probe.waitForConnected(1000);
    }, ms);
    if (!listening)
        return false;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
    return true;
}

ShopFloorSession::Result ShopFloorSession::Stop()
{
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    // The destructor may come here a second time: waiting for a finished thread returns at once.
    if (m_thread)
        m_thread->wait();
    return m_result;
}

void ShopFloorSession::run()
{
    // A failed first request ends the thread with asked 1 and answered 0; later failures are noted
    // and the asking goes on.
    if (!ask("/$/start"))
        return;
    for (;;) {
        {
            std::unique_lock lock(m_lock);
            // a page's browser asks every second
            if (m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; }))
                return;
        }
        ask("/$/page");
    }
}

bool ShopFloorSession::ask(const QByteArray &target)
{
    QByteArray raw = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!m_cookie.isEmpty())
        raw += "Cookie: " + m_cookie + "\r\n";
    ++m_result.asked;
    QElapsedTimer clock;
    clock.start();
    const HttpExchange exchange = httpExchangeOnThisThread(m_port, raw + "\r\n", 1);
    m_result.slowestMs = std::max(m_result.slowestMs, clock.elapsed());
    const HttpReply reply = exchange.replies.value(0);
    if (reply.status != 200 || !reply.body.contains("Yükleniyor...")) {
        m_result.failures << u"%1 (request %2): status %3 %4"_s.arg(QString::fromLatin1(target))
                                 .arg(m_result.asked)
                                 .arg(reply.status)
                                 .arg(QString::fromUtf8(reply.body.left(200)));
        return false;
    }
    ++m_result.answered;
    // "set-cookie: " is 12 characters long, so "Set-Cookie: nkweb_session=ab; Path=/" leaves
    // "nkweb_session=ab", ready for the next request's Cookie header.
    for (const QByteArray &line : reply.head.split('\n'))
        if (line.toLower().startsWith("set-cookie: nkweb_session="))
            m_cookie = line.mid(12).split(';').constFirst().trimmed();
    return true;
}

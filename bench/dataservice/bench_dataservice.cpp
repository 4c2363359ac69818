// The data service against a bare QHttpServer on the same loopback: 32
// keep-alive clients, each a bounded loop of an administrator log-in, the
// log-out of its token and a command with the dead token. The reference
// answers each request with the very bytes ours answered to it, so only the
// serving differs. Both are served on this thread's event loop, the clients
// run on threads of their own.
// Ratio: our requests per second divided by the reference's (higher is better).
//
// dataservice_db_ratio: one keep-alive client of an ordinary user's kept
// session asks get_carilist and get_companylist in turn; the reference runs
// the statements those requests run, back to back on connections opened once
// (see DataServiceDbRatio.cpp). Skipped without the test server.
//
// dataservice_keyed_ratio: an ordinary user's keyed look-ups against the
// administrator's same requests on 200,000 accounts (see
// DataServiceKeyedRatio.cpp). Skipped without the test server.
#include "bench/dataservice/DataServiceDbRatio.h"
#include "bench/dataservice/DataServiceKeyedRatio.h"
#include "bench/support/KeepAliveClient.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "core/text/NkTextEncodings.h"
#include "gateway/NkDataService.h"
#include "gateway/TKPHttp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QMutex>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Clients = 32;
constexpr int Loops = 60;
constexpr int Rounds = 3;
const QString Administrator = u"SYSDBA"_s;
const QString Word = u"bench"_s; // the administrator's password of this run only

QTextStream out(stdout);

QByteArray request(const QString &text)
{
    return text.toUtf8().toBase64();
}

// What our service answered to each request query, and what each client asked.
struct Answers
{
    QMutex lock;
    QHash<QByteArray, QByteArray> bodies;
    std::vector<QList<QByteArray>> asked = std::vector<QList<QByteArray>>(Clients);
};

// Runs the clients against the port while this thread serves; requests per second.
template <typename ClientLoop> double serve(quint16 port, ClientLoop loop)
{
    std::vector<std::unique_ptr<QThread>> threads;
    QEventLoop wait;
    int running = Clients;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Clients; ++i) {
        threads.push_back(std::unique_ptr<QThread>(QThread::create([port, loop, i] {
            KeepAliveClient client(port);
            loop(client, i);
        })));
        QObject::connect(threads.back().get(), &QThread::finished, &wait, [&] {
            if (--running == 0)
                wait.quit();
        });
        threads.back()->start();
    }
    wait.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    for (auto &thread : threads)
        thread->wait();
    return Clients * Loops * 3 / seconds;
}

// One client's loop: log in, log out, a command with the dead token.
void ourLoop(KeepAliveClient &client, int index, Answers &answers)
{
    QList<QByteArray> &asked = answers.asked[index];
    const QByteArray login = request(u"command=login&username=%1&password=%2"_s.arg(Administrator,
                                                                                   NkText::Md5Metni(Word)));
    for (int i = 0; i < Loops; ++i) {
        const QByteArray loginReply = client.ask(login);
        const QString token = QString::fromUtf8(QByteArray::fromBase64(loginReply)).mid(2);
        if (token.size() != 32)
            qFatal("log-in refused");
        const QByteArray logout = request(u"command=wlogout&tPwd="_s + token);
        const QByteArray dead = request(u"command=get_companylist&tPwd="_s + token);
        const QByteArray logoutReply = client.ask(logout);
        const QByteArray deadReply = client.ask(dead);
        if (QByteArray::fromBase64(deadReply) != "ERROR : 1001")
            qFatal("dead token not refused");
        asked << login << logout << dead;
        const QMutexLocker lock(&answers.lock);
        answers.bodies.insert(login, loginReply);
        answers.bodies.insert(logout, logoutReply);
        answers.bodies.insert(dead, deadReply);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    TNkGenelCmp genel;
    genel.DBUserName = Administrator;
    genel.DBPassword = Word;
    TNkAdConnection sirketDB; // never opened: no request of the loop reaches the database
    sirketDB.Params().SetValue(u"Database"_s, u"/nonexistent/SIRKET.FDB"_s);
    TKPHttp kpHttp;
    kpHttp.GenelCmp = &genel;
    kpHttp.SirketDB = &sirketDB;
    NkDataService ours(NkDataServiceLimits{});
    ours.SetKPHttp(&kpHttp);
    if (!ours.Start(QHostAddress::LocalHost, 0))
        qFatal("our service cannot listen");

    QHttpServer reference;
    Answers answers;
    reference.route(u"/getdata.html"_s, [&answers](const QHttpServerRequest &req) {
        const QMutexLocker lock(&answers.lock);
        const auto body = answers.bodies.find(req.url().query(QUrl::FullyEncoded).toLatin1());
        if (body == answers.bodies.end())
            qFatal("the reference was asked what ours never answered");
        return QHttpServerResponse("text/html", *body);
    });
    const quint16 referencePort = reference.listen(QHostAddress::LocalHost, 0);
    if (referencePort == 0)
        qFatal("the reference cannot listen");

    std::vector<double> ourRates, referenceRates;
    for (int round = 0; round < Rounds; ++round) {
        ourRates.push_back(serve(ours.Port(),
                                 [&answers](KeepAliveClient &client, int index) { ourLoop(client, index, answers); }));
        // Each client asks the reference what it asked ours, in the same order.
        referenceRates.push_back(serve(referencePort, [&answers](KeepAliveClient &client, int index) {
            for (const QByteArray &query : std::as_const(answers.asked[index]))
                client.ask(query);
        }));
        answers.bodies.clear();
        for (QList<QByteArray> &asked : answers.asked)
            asked.clear();
        out << u"round %1: ours %2 requests/s, reference %3 requests/s"_s.arg(round + 1)
                   .arg(ourRates.back(), 0, 'f', 0)
                   .arg(referenceRates.back(), 0, 'f', 0)
            << Qt::endl;
    }
    std::sort(ourRates.begin(), ourRates.end());
    std::sort(referenceRates.begin(), referenceRates.end());
    const double ratio = ourRates[Rounds / 2] / referenceRates[Rounds / 2];
    out << u"dataservice_ratio=%1"_s.arg(ratio, 0, 'f', 3) << Qt::endl;
    dataServiceDbRatio(out);
    dataServiceKeyedRatio(out);
    return 0;
}

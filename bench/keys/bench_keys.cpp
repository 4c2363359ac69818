// Key draws as the program makes them (NewKodu of the general component, through
// SP_GEN_ID on Firebird) against a bare prepared "SELECT GEN_ID(G, 1) FROM
// RDB$DATABASE" looped on a direct connection to the same database. Both sides
// draw inside an open transaction, as the program's Firebird connections keep
// theirs (without one every draw commits on its own).
// Ratio: our draws per second divided by the bare loop's (higher is better).
// Server: ISC_USER/ISC_PASSWORD, MERKAN_TEST_FB_HOST/MERKAN_TEST_FB_PORT and
// MERKAN_TEST_FB_DIR (scripts/test.sh sets them); without them the run is
// skipped. The database is made and dropped here.
#include "bench/support/BenchServer.h"
#include "core/databases/DatabaseBaseObjects.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int Draws = 5000;
constexpr int Rounds = 5;
const QString Generator = u"BENCH_GEN"_s;

QTextStream out(stdout);

template <typename Work> double drawsPerSecond(TNkAdConnection &connection, Work work)
{
    connection.StartTransaction();
    QElapsedTimer timer;
    timer.start();
    work();
    const double seconds = nkSeconds(timer);
    connection.Commit();
    return Draws / seconds;
}

double bareDraws(TNkAdConnection &connection)
{
    QSqlQuery query(connection.Database());
    if (!query.prepare(u"SELECT GEN_ID(%1, 1) FROM RDB$DATABASE"_s.arg(Generator)))
        qFatal("bare draw: %s", qPrintable(query.lastError().text()));
    return drawsPerSecond(connection, [&] {
        for (int draw = 0; draw < Draws; ++draw)
            if (!query.exec() || !query.next())
                qFatal("bare draw: %s", qPrintable(query.lastError().text()));
    });
}

double ourDraws(TNkGenelCmp &genel, TNkAdConnection &connection)
{
    return drawsPerSecond(connection, [&] {
        for (int draw = 0; draw < Draws; ++draw)
            if (genel.NewKodu(&connection, Generator, 1) < 0)
                qFatal("NewKodu failed");
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!nkBenchServerReady(u"bench_keys skipped: "_s))
        return 2;

    TestDatabase database;
    database.create();
    auto ours = database.connection();
    ours->Open();
    nkInstallFirebirdBaseObjects(*ours, u"UTF8"_s, u"UNICODE_CI_AI"_s);
    ours->ExecuteDirect(u"CREATE SEQUENCE "_s + Generator);
    auto bare = database.connection();
    bare->Open();
    TNkGenelCmp genel;

    // best of a few rounds, the two sides taking turns
    double bareRate = 0, ourRate = 0;
    for (int round = 0; round < Rounds; ++round) {
        bareRate = std::max(bareRate, bareDraws(*bare));
        ourRate = std::max(ourRate, ourDraws(genel, *ours));
    }
    out << "draws=" << Draws << " rounds=" << Rounds << '\n';
    out << "bare_draws_per_s=" << qRound(bareRate) << " newkodu_draws_per_s=" << qRound(ourRate) << '\n';
    out << "keys_ratio=" << ourRate / bareRate << Qt::endl;
    return 0;
}

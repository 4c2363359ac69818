#include "core/db/NkAdConnection.h"
#include "offline/NkOfflineGonderim.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

// One send run of a test branch in a process of its own, so that a test can
// kill it anywhere: arguments the centre's data folder and the send log's
// folder; the branch's databases are in the program folder's suite, as the
// environment names it. Every log line and gauge step goes to the standard
// output as soon as it is made.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    NkOfflineGonderimAyarlari a;
    a.layout.offline = true;
    TNkAdConnection probe;
    TestDatabase::configure(probe, {});
    a.kaynakParams = probe.Params();
    a.merkez.userName = TestDatabase::user();
    a.merkez.password = TestDatabase::password();
    a.merkez.dbPath = args[1];
    a.merkez.aliasSirket = u"%sSIRKET.FDB"_s;
    a.merkez.aliasOm = u"%sPELMAR.FDB"_s;
    a.merkez.aliasGm = u"%sGMUHASEBE.FDB"_s;
    a.merkez.aliasDs = u"%sDOSYA.FDB"_s;
    a.merkez.genelMuhasebeYuklu = true;
    a.merkez.personelBlKodu = u"1"_s;
    a.sunucu = TestDatabase::host();
    a.kullanici = u"ali"_s;
    a.dbUserName = TestDatabase::user();
    a.ipAdresi = u"127.0.0.1"_s;
    a.offlineLog = true;
    a.logKlasoru = args[2];
    const auto print = [](const QString &line) {
        std::fputs((line + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    };
    NkOfflineGonderim::Cikis cikis;
    cikis.log = print;
    cikis.ilerleme = [&print](qint64 position, qint64 maximum) { print(u"%1/%2"_s.arg(position).arg(maximum)); };
    NkOfflineGonderim(a, cikis).VeriGonder();
    print(u"END"_s);
    return 0;
}

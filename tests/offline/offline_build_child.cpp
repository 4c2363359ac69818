#include "offline/NkOfflinePaketHazirlayici.h"
#include "tests/offline/OfflineTestSettings.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

// One package build of the test centre in a process of its own, so that a
// test can kill it anywhere: arguments company database, server folder,
// program folder, temporary folder, user name, personnel key. Every reply
// line goes to the standard output as soon as it is made.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return 2;
    OfflineTestPaths paths;
    paths.companyDatabase = args[1];
    paths.serverFolder = args[2];
    paths.programFolder = args[3];
    paths.tempFolder = args[4];
    NkOfflinePaketIstegi istek;
    istek.userName = args[5];
    istek.personelKodu = args[6];
    istek.peerAddress = u"127.0.0.1"_s;
    const auto print = [](const QString &line) {
        std::fputs((line + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    };
    NkOfflinePaketHazirlayici::Cikis cikis{
        [&print](QStringView name, const QString &value) { print(name.toString() + u'=' + value); },
        [&print](const QString &zipPath, qint64) { print(u"|FILEDOWNLOAD="_s + zipPath); }};
    NkOfflinePaketHazirlayici(offlineTestAyarlari(paths), istek, cikis).Calistir();
    print(u"END"_s);
    return 0;
}

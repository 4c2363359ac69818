#include "core/NkErrors.h"
#include "tests/offline/OfflineAlimSite.h"

#include <QCoreApplication>
#include <cstdio>

using namespace Qt::StringLiterals;

// One receive of a package into a data folder in a process of its own, so a
// test can kill it anywhere: arguments the archive, its announced size and
// the data folder. Every log line and every database checked goes to the
// standard output as soon as it happens.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const auto print = [](const QString &line) {
        std::fputs((line + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    };
    NkOfflineAlimAyarlari a = OfflineAlimSite::ayarlarFor(args[3], true);
    const auto open = a.veritabaniAc;
    a.veritabaniAc = [&](const QString &database) {
        open(database);
        print(u"opened "_s + database);
    };
    NkOfflineAlim alim(a);
    alim.Log = print;
    alim.ArsivAlindi = [&] { print(u"DOSYASIL"_s); };
    try {
        alim.Kur(args[1], args[2].toLongLong());
    } catch (const NkError &error) {
        print(u"Hata : "_s + error.message());
        return 1;
    }
    print(u"END"_s);
    return 0;
}

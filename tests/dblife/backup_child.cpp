// A backup or restore run in a process of its own, for the tests that kill
// it: every step's line goes to stdout at once, so the parent can pick the
// point to kill it at.
//   merkan_backup_child backup <root>
//   merkan_backup_child restore <root> <archive> <entry> <target>
//   merkan_backup_child maintenance <root> <database>
#include "dblife/BackupProgress.h"
#include "dblife/FbMaintenance.h"
#include "dblife/ZipBackup.h"
#include "dblife/ZipRestore.h"
#include "tests/dblife/BackupInstallation.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
struct Echo : NkYedekGozlemci
{
    static void print(const QString &line)
    {
        std::fputs((line.simplified() + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    void LogEkle(const QString &line) override { print(line); }
    void Ilerleme(const QString &line) override { print(line); }
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const BackupInstallation site(args[2]);
    Echo echo;
    try {
        if (args[1] == QLatin1String("backup")) {
            NkZipYedek yedek(site.backupContext(), echo);
            yedek.YedeklenecekleriListele(site.companies());
            QString folder = site.backupDir;
            yedek.YedekAl(folder);
        } else if (args[1] == QLatin1String("restore") && args.size() == 6) {
            NkGeriYuklemeSatiri row = *nkYedekGirisiCoz(args[4], dbtFirebird);
            row.ZIPDOSYA = args[3];
            NkZipGeriYukleme geri(site.restoreContext(), echo);
            geri.Cikar(row);
            geri.Yukle(row, args[5]);
        } else if (args[1] == QLatin1String("maintenance") && args.size() == 4) {
            QStringList log;
            if (!NkFbBakim(site.backupContext().servis, echo, site.iniDir).DosyaBakimi(args[3], log))
                throw std::runtime_error(log.join(u'\n').toStdString());
        } else {
            return 2;
        }
    } catch (const std::exception &error) {
        Echo::print(QString::fromUtf8(error.what()));
        return 1;
    }
    Echo::print(QStringLiteral("done"));
    return 0;
}

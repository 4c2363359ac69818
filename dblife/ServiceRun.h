#pragma once
#include <QString>
#include <functional>
#include <memory>

class NkFirebirdService;
class NkYedekGozlemci;
namespace platform {
class FirebirdServiceConnection;
}

// The server and login a backup or restore service is run with.
struct NkServisGirisi
{
    QString server = QStringLiteral("localhost");
    QString kullanici = QStringLiteral("SYSDBA");
    QString sifre;
};

// Runs the service (database and backup file already set) to its end with
// a 32000-byte buffer, verbose, passing each output line on. Raises NkError.
void nkServisCalistir(NkFirebirdService &service, const NkServisGirisi &giris,
                      const std::function<void(const QString &)> &satir);
// The same off the calling thread (nkRunInBackground), so its window keeps
// being served; each line goes to the observer's Ilerleme on this thread.
void nkServisArkadaCalistir(NkFirebirdService &service, const NkServisGirisi &giris, NkYedekGozlemci &gozlemci);
// A service-manager attachment with the login; NkError when the server refuses it.
std::unique_ptr<platform::FirebirdServiceConnection> nkServisBaglantisi(const NkServisGirisi &giris);

#include "dblife/ServiceRun.h"

#include "core/NkErrors.h"
#include "core/databases/DatabaseFileSwap.h"
#include "core/databases/FirebirdBackupServices.h"
#include "platform/FirebirdServices.h"

using namespace Qt::StringLiterals;

void nkServisCalistir(NkFirebirdService &service, const NkServisGirisi &giris,
                      const std::function<void(const QString &)> &satir)
{
    service.ServerName = giris.server;
    service.Params = {u"user_name="_s + giris.kullanici, u"password="_s + giris.sifre};
    service.BufferSize = 32000;
    service.Verbose = true;
    service.SetActive(true);
    service.ServiceStart();
    while (!service.Eof()) {
        const QString line = service.GetNextLine();
        if (!line.isEmpty())
            satir(line);
    }
    service.SetActive(false);
}

void nkBagliDegil(const NkServisGirisi &giris, const QString &veritabani)
{
    try {
        platform::FirebirdServiceConnection server(giris.server, giris.kullanici, giris.sifre);
        nkRequireDetached(server, veritabani);
    } catch (const platform::FirebirdServiceError &error) {
        throw NkError(u"Firebird servis yöneticisine bağlanılamadı (%1): %2"_s.arg(giris.server, error.message()));
    }
}

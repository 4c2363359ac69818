/*
 * Runs a Firebird service from login to last output line, either on the calling thread or in the
 * background with its lines bridged to an observer, and opens service-manager attachments whose
 * failures become NkError.
 */
#include "dblife/ServiceRun.h"

#include "core/NkBackgroundWork.h"
#include "core/NkErrors.h"
#include "dblife/BackupProgress.h"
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
    // Eof alone ends the loop: a blank line is skipped, not taken for the end of the output.
    while (!service.Eof()) {
        const QString line = service.GetNextLine();
        if (!line.isEmpty())
            satir(line);
    }
    service.SetActive(false);
}

void nkServisArkadaCalistir(NkFirebirdService &service, const NkServisGirisi &giris, NkYedekGozlemci &gozlemci)
{
    // The bridge and the arguments are captured by reference, so this relies on nkRunInBackground
    // returning only after the work has ended.
    NkYedekGozlemciKoprusu kopru(gozlemci);
    nkRunInBackground([&] { nkServisCalistir(service, giris, [&kopru](const QString &line) { kopru.Ilerleme(line); }); });
}

namespace {

// Being noreturn lets the catch block of nkServisBaglantisi end without a return value.
[[noreturn]] void baglanilamadi(const NkServisGirisi &giris, const platform::FirebirdServiceError &error)
{
    throw NkError(u"Firebird servis yöneticisine bağlanılamadı (%1): %2"_s.arg(giris.server, error.message()));
}

} // namespace

std::unique_ptr<platform::FirebirdServiceConnection> nkServisBaglantisi(const NkServisGirisi &giris)
{
    try {
        return std::make_unique<platform::FirebirdServiceConnection>(giris.server, giris.kullanici, giris.sifre);
    } catch (const platform::FirebirdServiceError &error) {
        baglanilamadi(giris, error);
    }
}

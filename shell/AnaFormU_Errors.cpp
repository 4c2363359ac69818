#include "shell/AnaFormU.h"

#include "core/ErrorLog.h"
#include "core/NkAppExit.h"
#include "core/NkExceptionGuard.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "shell/AppErrorMessages.h"

#include <QApplication>

void TAnaF::ApplicationEvents1Exception(const NkErrorReport &report)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    HataLogYaz(HataLogMetni(report, GenelCmp->DBPassword));
    // A server that went away (the company connection is asked) is told once
    // and ends the program: what fails on the way out is only logged.
    if (SunucuKoptuMu(report.message))
        return;

    TD_Genel *data = TD_Genel::First();
    if (data) {
        // The message is shown even when the rollback fails too; reporting
        // that failure here would come back to this handler.
        try {
            if (data->Sirket_DB->Connected())
                GenelCmp->TrsRollBack(data->Sirket_DB);
        } catch (const std::exception &e) {
            HataLogYaz(ParolalariGizle(QString::fromUtf8(e.what()), GenelCmp->DBPassword));
        }
        data->Yil_Ds->Tag = 0;
    }

    const NkHataSecimi secim = HataMesajiSec(report.message, report.portInUse, LoginFormOpen());
    if (secim.etki == NkHataEtkisi::BaglantiyiKes && data)
        data->Sirket_DB->Close();
    GenelCmp->MesajBilgi(secim.mesaj, 1);
    switch (secim.etki) {
    case NkHataEtkisi::AnaFormuKapat:
        close();
        break;
    case NkHataEtkisi::ProgramiBitir:
        GercektenKapat = true;
        close();
        nkRequestExit(ExitCodePortInUse);
        break;
    default:
        break;
    }
    if (QWidget *window = QApplication::activeWindow(); window && !window->isEnabled())
        window->setEnabled(true);
}

bool TAnaF::SunucuKoptuMu(const QString &hata)
{
    TD_Genel *data = TD_Genel::First();
    return GenelCmp->SunucuKoptuMu(data ? data->Sirket_DB : nullptr, hata);
}

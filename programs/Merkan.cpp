/*
 * Starts the desktop program: it sets up the application, locale and dialogs, creates the shared
 * data and the main form, and connects the other parts to that form. The parts get the main form's
 * components, the data or small callbacks, so this is where they are tied together. The web server
 * is only prepared here, as a callback that the main form runs when it wants the server. All the
 * links are in place before the form is shown and the event loop starts, and many of them refer to
 * local variables of main().
 */
#include "controls/NkQtDialogs.h"
#include "core/NkExceptionGuard.h"
#include "core/NkProgramLocale.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkKeptConnections.h"
#include "core/files/FileRoutines.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "dblife/K_YedeklemeU.h"
#include "organisation/K_PersonelU.h"
#include "organisation/K_SirketDevirU.h"
#include "organisation/K_SirketU.h"
#include "organisation/NkOrganizasyonFormlari.h"
#include "organisation/rights/RightsEditorLinks.h"
#include "organisation/rights/RightsForms.h"
#include "platform/ProgramFolder.h"
#include "platform/TerminationSignal.h"
#include "shell/AnaFormU.h"
#include "shell/F_MailKuyrukU.h"
#include "shell/K_AyarU.h"
#include "shell/K_OfflineAyarU.h"
#include "shell/K_OfflineVeriU.h"
#include "shell/K_MuhasebeciU.h"
#include "shell/K_SMSTanimU.h"
#include "shell/K_ZamanliGorevlerU.h"
#include "shell/MerkanIniKeys.h"
#include "shell/NKSurumKontrol.h"
#include "web/NkIWGetXMLData.h"
#include "web/NkWebServer.h"
#include "web/OIIWSayfaKayitlari.h"
#include "web/OIIWServerController.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace {
// The schedule's backup: the backup form prepared and run without being shown.
void runUnattendedBackup(TAnaF &main, TD_Genel &data)
{
    TK_YedeklemeF form(*main.GenelCmp, data.Sirket_DB, main.YedekFormBaglantilari(), &main);
    // Tag is set before FormShow(), so that the form's preparation already finds it. FormShow() is
    // called by hand because the form is never shown.
    form.Tag = 2;
    form.FormShow();
    form.NkWinButton1Click();
}
NkDevirFormBaglantilari devirBaglantilari(TAnaF &anaForm)
{
    // The callbacks hold the main form by reference and ask it at the time of use, so the links
    // must not be called after it is gone.
    NkDevirFormBaglantilari links;
    links.SunucuAktifAyarla = [&anaForm](bool active) { anaForm.SunucuAktifAyarla(active); };
    links.SurumKontrolDur = [&anaForm] { return GuncelSurumKontrol(*anaForm.GenelCmp, anaForm); };
    links.AnaFormBasligi = [&anaForm] { return anaForm.windowTitle(); };
    links.GelistiriciModu = [] { return nkProgramciDosyasiVar(platform::programFolder()); };
    return links;
}
} // namespace

int main(int argc, char **argv)
{
    NkGuardedApplication<QApplication> app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TORMELIN Pelmar Zezedez Evozad"));
    // Closing the main form hides it to the tray; the exit command ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // Locale and dialogs are set before the data and the main form are built, so their
    // constructors can already rely on both.
    nkUseProgramLocale();
    nkInstallDialogs(std::make_shared<NkQtDialogs>());

    TD_Genel data;
    RegisterRightsForms();
    // Set before the main form is built, so that it is available from the constructor on.
    TAnaF::SetUnattendedBackup([&data](TAnaF &main) { runUnattendedBackup(main, data); });
    TAnaF anaForm;
    // The constructor may already have decided to close; the program then ends with code 1, with
    // no form registered and no event loop run.
    if (anaForm.GercektenKapat)
        return 1;
    nkOrganizasyonFormlariniKaydet(*anaForm.WSocketServer1, data.Sirket_DB);
    nkSirketFormunuKaydet(*anaForm.GenelCmp, data, *anaForm.NkDBResDosya1);
    RightsEditorLinks::Instance().TerminalListesiGetir = [&anaForm] { return anaForm.TerminalListesiGetir(); };
    nkMuhasebeciFormunuKaydet(*anaForm.GenelCmp, data);
    nkAyarFormunuKaydet(*anaForm.GenelCmp, data, *anaForm.FSAyar);
    nkOfflineAyarFormunuKaydet(*anaForm.GenelCmp, data);
    // The last argument is a function, so the links are fetched when they are needed and not at
    // registration.
    nkOfflineVeriFormunuKaydet(*anaForm.GenelCmp, data, *anaForm.FSAyar,
                               [&anaForm] { return anaForm.OfflineVeriBaglantilari(); });
    anaForm.OtomatikOfflineGonderimi = [&anaForm](TTcpSrvClient &client) { anaForm.OtomatikOfflineIstegi(client); };
    nkSMSTanimFormunuKaydet(*anaForm.GenelCmp, data);
    nkMailKuyrukFormunuKaydet(*anaForm.GenelCmp, data);
    nkZamanliGorevlerFormunuKaydet(*anaForm.GenelCmp, data);
    nkPersonelFormunuKaydet(*anaForm.NkDBResDosya1);
    anaForm.TransferFormunuKaydet(data);
    nkSirketDevirFormunuKaydet(devirBaglantilari(anaForm));
    anaForm.UpgradeFormunuKaydet(data);
    // "-g": the restore page, before any company connection.
    anaForm.GeriYuklemeSayfasi = [&anaForm] {
        nkGeriYuklemeSayfasiAc(*anaForm.GenelCmp, anaForm.YedekFormBaglantilari(), &anaForm);
    };
    // The web application's server, started from the menu or after the log-in with OI on.
    std::unique_ptr<TOIIWServerController> webController;
    // Declared after the controller it is built on, so that it is destroyed before it.
    std::unique_ptr<NkWebServer> webServer;
    // What the web sessions copy of the main form: taken on the main thread.
    const auto anaDurum = [&] { return NkWebMainState::Of(*anaForm.GenelCmp, *data.Sirket_DB, anaForm.BetaEkiGetir()); };
    // Captures main()'s locals by reference, which holds while the event loop runs, since exec()
    // returns into main().
    anaForm.WebSunucusuBaslat = [&]() -> TAnaF::WebBaslatmaSonucu {
        nkOIIWSayfalariKaydet();
        webController = std::make_unique<TOIIWServerController>(
            platform::programFolder(), MerkanIni::Text(*anaForm.FSAyar, MerkanIni::OIPORT),
            MerkanIni::Text(*anaForm.FSAyar, MerkanIni::OIADMINKELIME));
        webController->SetVarsayilanYonetici(MerkanIni::Text(*anaForm.FSAyar, MerkanIni::OIADMINKULLANICIADI),
                                             MerkanIni::Text(*anaForm.FSAyar, MerkanIni::OIADMINSIFRE));
        // The default administrator, the state and the log are set before Listen(), so that the
        // first request finds them.
        webController->SetAnaDurum(anaDurum());
        webController->LogEkle = [&anaForm](const QString &text) { anaForm.LogEkle(text, true); };
        webServer = std::make_unique<NkWebServer>(*webController, webController->Store(),
                                                  platform::programFolder() + QStringLiteral("wwwroot/"));
        nkIWGridIcerikleriniKaydet(*webServer);
        // The port returned is the one the server reports, not the text of the setting.
        if (webServer->Listen(QHostAddress::Any, webController->Port()))
            return {webServer->Port()};
        // Port 0 tells the caller that the start failed. The reason is read now, because the reset
        // below destroys the server that knows it.
        const TAnaF::WebBaslatmaSonucu sonuc{0, webServer->PortInUse(), webServer->ErrorString()};
        // nothing listens: a later start makes both anew
        webServer.reset();
        webController.reset();
        return sonuc;
    };
    anaForm.SirketBaglantisiDegisti = [&] {
        // Before the first start, or after a failed one, there is no controller to update; a later
        // start takes the current state itself.
        if (webController)
            webController->SetAnaDurum(anaDurum());
    };
    // Asked to end from outside: like the exit command; a run waiting for a use gives up.
    platform::onTerminationSignal(&anaForm, [&anaForm] {
        // Waits are ended first, so that the exit command does not run while they are still held.
        NkKeptConnections::EndWaits();
        anaForm.ProgramdanCik1Click();
    });
    anaForm.show();
    // After the loop the locals go in reverse order: web server, controller, main form, data and
    // last the application. Each may use those declared before it, so moving a declaration changes
    // what is still alive at the end.
    return QApplication::exec();
}

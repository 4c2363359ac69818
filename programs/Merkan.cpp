#include "controls/NkQtDialogs.h"
#include "core/NkExceptionGuard.h"
#include "core/NkProgramLocale.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "dblife/K_YedeklemeU.h"
#include "organisation/K_PersonelU.h"
#include "organisation/K_SirketU.h"
#include "organisation/NkOrganizasyonFormlari.h"
#include "organisation/rights/RightsEditorLinks.h"
#include "organisation/rights/RightsForms.h"
#include "platform/TerminationSignal.h"
#include "shell/AnaFormU.h"
#include "shell/F_MailKuyrukU.h"
#include "shell/K_AyarU.h"
#include "shell/K_MuhasebeciU.h"
#include "shell/K_SMSTanimU.h"
#include "shell/K_ZamanliGorevlerU.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace {
// The schedule's backup: the backup form prepared and run without being shown.
void runUnattendedBackup(TAnaF &main, TD_Genel &data)
{
    TK_YedeklemeF form(*main.GenelCmp, data.Sirket_DB, main.YedekFormBaglantilari(), &main);
    form.Tag = 2;
    form.FormShow();
    form.NkWinButton1Click();
}
} // namespace

int main(int argc, char **argv)
{
    NkGuardedApplication<QApplication> app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TORMELIN Pelmar Zezedez Evozad"));
    // Closing the main form hides it to the tray; the exit command ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    nkUseProgramLocale();
    nkInstallDialogs(std::make_shared<NkQtDialogs>());

    TD_Genel data;
    RegisterRightsForms();
    TAnaF::SetUnattendedBackup([&data](TAnaF &main) { runUnattendedBackup(main, data); });
    TAnaF anaForm;
    if (anaForm.GercektenKapat)
        return 1;
    nkOrganizasyonFormlariniKaydet(*anaForm.WSocketServer1, data.Sirket_DB);
    nkSirketFormunuKaydet(*anaForm.GenelCmp, data, *anaForm.NkDBResDosya1);
    RightsEditorLinks::Instance().TerminalListesiGetir = [&anaForm] { return anaForm.TerminalListesiGetir(); };
    nkMuhasebeciFormunuKaydet(*anaForm.GenelCmp, data);
    nkAyarFormunuKaydet(*anaForm.GenelCmp, data, *anaForm.FSAyar);
    nkSMSTanimFormunuKaydet(*anaForm.GenelCmp, data);
    nkMailKuyrukFormunuKaydet(*anaForm.GenelCmp, data);
    nkZamanliGorevlerFormunuKaydet(*anaForm.GenelCmp, data);
    nkPersonelFormunuKaydet(*anaForm.NkDBResDosya1);
    anaForm.TransferFormunuKaydet(data);
    // "-g": the restore page, before any company connection.
    anaForm.GeriYuklemeSayfasi = [&anaForm] {
        nkGeriYuklemeSayfasiAc(*anaForm.GenelCmp, anaForm.YedekFormBaglantilari(), &anaForm);
    };
    // Asked to end from outside: like the exit command.
    platform::onTerminationSignal(&anaForm, [&anaForm] { anaForm.ProgramdanCik1Click(); });
    anaForm.show();
    return QApplication::exec();
}

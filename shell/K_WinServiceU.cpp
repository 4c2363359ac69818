/*
 * Edits the service switch and its port and brings the installed service in line with them.
 * ServisDurumuOku asks the service manager and keeps the answer in m_servis and m_durumTag: the
 * state button starts or stops by the tag, and OK picks install, removal or restart from m_servis
 * and the switch. OK stores the settings before it touches the service, so that a service started
 * afterwards comes up with the new values.
 */
#include "shell/K_WinServiceU.h"
#include "ui_K_WinServiceU.h"

#include "controls/NKFormHeader.h"
#include "controls/NkMainFormCaption.h"
#include "controls/NkStorage.h"
#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/files/ServiceSettingsFiles.h"
#include "core/genel/NkGenelCmp.h"
#include "platform/ProgramFolder.h"
#include "shell/MerkanIniKeys.h"

#include <QFile>

using namespace Qt::StringLiterals;
using platform::ServiceState;

TK_WinServiceF::TK_WinServiceF(TNkGenelCmp &genel, TNkStorage &ayar, QWidget *parent)
    : QDialog(parent), m_genel(genel), m_ayar(ayar), ui(std::make_unique<Ui::TK_WinServiceF>())
{
    ui->setupUi(this);
    ui->NkFormHeader1->SetTitle(u"Servis İşlemleri"_s);
    addAction(ui->Kapat);
    connect(ui->Kapat, &QAction::triggered, this, &TK_WinServiceF::KapatExecute);
    connect(ui->NkWinButton2, &TsBitBtnNK::OnClick, this, &TK_WinServiceF::KapatExecute);
    connect(ui->NkWinButton1, &TsBitBtnNK::OnClick, this, &TK_WinServiceF::NkWinButton1Click);
    connect(ui->BtnDURUMDEG, &TsBitBtnNK::OnClick, this, &TK_WinServiceF::BtnDURUMDEGClick);
    connect(ui->CheckSERVIS, &QCheckBox::clicked, this, &TK_WinServiceF::CheckSERVISClick);
}

TK_WinServiceF::~TK_WinServiceF() = default;

void TK_WinServiceF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TK_WinServiceF::FormShow()
{
    setWindowTitle(nkMainFormCaption());
    ui->CheckSERVIS->setChecked(MerkanIni::Flag(m_ayar, MerkanIni::SERVICE_ACTIVE));
    ui->EditPORT->setText(MerkanIni::Text(m_ayar, MerkanIni::SERVICE_PORT));
    // Called by hand because setChecked does not emit clicked.
    CheckSERVISClick();
    // the state is told from the start, also while the service is not wanted
    if (!ui->CheckSERVIS->isChecked())
        durumMetniniGoster();
}

void TK_WinServiceF::CheckSERVISClick()
{
    ui->EditPORT->setEnabled(ui->CheckSERVIS->isChecked());
    // Off by default; ServisDurumuOku turns it on again when it finds an installed service.
    ui->BtnDURUMDEG->setEnabled(false);
    if (ui->CheckSERVIS->isChecked())
        ServisDurumuOku();
}

QString TK_WinServiceF::servisProgrami() const
{
    // No separator is added here, so one of the two parts has to bring it.
    return platform::programFolder() + QLatin1StringView(ServisProgramDosyasi);
}

std::optional<ServiceState> TK_WinServiceF::durumMetniniGoster()
{
    std::optional<ServiceState> durum;
    QString metin = u"MerkanSvc.exe programı bulunamadı."_s;
    if (QFile::exists(servisProgrami())) {
        // Every state other than NotInstalled and Running gets the "not running" text.
        durum = m_servisler.state(QLatin1StringView(ServisAdi));
        metin = *durum == ServiceState::NotInstalled ? u"Servis yüklü değil."_s
            : *durum == ServiceState::Running        ? u"Servis çalışıyor."_s
                                                     : u"Servis çalışmıyor."_s;
    }
    ui->LabelSERVIS->setText(DilCevir(metin));
    // Painted at once, because NkWinButton1Click goes straight on to a start after a refresh, with
    // no return to the event loop in between.
    ui->LabelSERVIS->repaint();
    return durum;
}

void TK_WinServiceF::ServisDurumuOku()
{
    // Starts from "start the service" and changes to "stop" only for a running one, so the tag and
    // the caption always match.
    m_durumTag = 1;
    ui->BtnDURUMDEG->setText(DilCevir(u"Servisi Çalıştır"_s));
    ui->BtnDURUMDEG->setEnabled(false);
    const std::optional<ServiceState> durum = durumMetniniGoster();
    // Without the service program OK is disabled, and m_servis keeps what it had before.
    if (!durum) {
        ui->NkWinButton1->setEnabled(false);
        return;
    }
    m_servis = durum;
    if (*durum == ServiceState::Running) {
        m_durumTag = 2;
        ui->BtnDURUMDEG->setText(DilCevir(u"Servisi Durdur"_s));
    }
    // A service that is not installed can be neither started nor stopped; installing it is left to
    // OK.
    ui->BtnDURUMDEG->setEnabled(*durum != ServiceState::NotInstalled);
}

void TK_WinServiceF::BtnDURUMDEGClick()
{
    // Follows the state of the last refresh, the one the caption shows.
    if (m_durumTag == 1)
        m_servisler.start(QLatin1StringView(ServisAdi));
    else
        m_servisler.stop(QLatin1StringView(ServisAdi));
    ServisDurumuOku();
}

void TK_WinServiceF::servisProgramiCalistir(const QString &komut)
{
    const auto result = platform::ServiceManager::runAndWait(servisProgrami(), {komut, u"/SILENT"_s});
    // The throw ends the caller's sequence: a failed install is not followed by a start.
    if (result.exitCode != 0)
        throw NkError(DilCevir(u"%1 %2 /SILENT çalıştırılamadı; ayrıntılar sistem günlüğünde."_s)
                          .arg(QLatin1StringView(ServisProgramDosyasi), komut));
}

void TK_WinServiceF::NkWinButton1Click()
{
    const bool istenen = ui->CheckSERVIS->isChecked();
    const QString port = ui->EditPORT->text();
    // With nothing changed the form just closes, which spares a running service the restart below.
    // The port is compared as text.
    if (istenen == MerkanIni::Flag(m_ayar, MerkanIni::SERVICE_ACTIVE)
        && port == MerkanIni::Text(m_ayar, MerkanIni::SERVICE_PORT)) {
        close();
        return;
    }
    bool sayi = false;
    // toInt gives 0 and clears the flag for text such as "abc"; 0 and 70000 are numbers but out of
    // range. The port is checked with the switch off too.
    const int portNo = port.toInt(&sayi);
    // A port the service could not listen on would make it fall back to its default.
    m_genel.MesajBilgiExitB(!sayi || portNo <= 0 || portNo > 65535,
                            DilCevir(u"Eksik/Geçersiz bilgi girişi : "_s) + DilCevir(u"Çalışma Portu"_s),
                            ui->EditPORT);

    MerkanIni::Set(m_ayar, MerkanIni::SERVICE_ACTIVE, istenen ? u"True"_s : u"False"_s);
    MerkanIni::Set(m_ayar, MerkanIni::SERVICE_PORT, port);
    m_ayar.SaveValues();
    if (ServisAyarlariniYaz)
        ServisAyarlariniYaz();

    const QString servis = QLatin1StringView(ServisAdi);
    // m_servis is filled only by ServisDurumuOku, which runs once the switch has been on in this
    // dialog. While it is empty none of the branches below runs and only the settings are saved.
    const bool yuklu = m_servis && *m_servis != ServiceState::NotInstalled;
    if (m_servis && !yuklu && istenen) {
        servisProgramiCalistir(u"/INSTALL"_s);
        ServisDurumuOku();
        m_servisler.start(servis);
        ServisDurumuOku();
    } else if (yuklu && !istenen) {
        // Stopped first, so that the program does not remove a service that is still running.
        m_servisler.stop(servis);
        servisProgramiCalistir(u"/UNINSTALL"_s);
        ServisDurumuOku();
    } else if (yuklu && istenen) {
        // An installed service that stays wanted is restarted to take up the changed settings.
        m_servisler.stop(servis);
        ServisDurumuOku();
        m_servisler.start(servis);
        ServisDurumuOku();
    }
    close();
}

void TK_WinServiceF::KapatExecute()
{
    close();
}

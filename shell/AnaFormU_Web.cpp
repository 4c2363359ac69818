/*
 * Starts the web server from the main form, opens its monitoring page, edits its port settings and
 * clears its picture cache. A start passes a chain of checks: the company database is connected,
 * no server is running, and the configured port differs from the ones stored under PORT and
 * PORT_GUNC. The port the start reports back is kept in m_webPort, from which the monitoring
 * address is built. The settings panel saves the port to FSAyar first, and the start routine then
 * reads it from there.
 */
#include "shell/AnaFormU.h"
#include "ui_AnaFormU.h"

#include "controls/NkStorage.h"
#include "core/NkMessageBox.h"
#include "core/NkTranslation.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "formkit/NkGenelUi.h"
#include "platform/ProgramFolder.h"
#include "platform/TreeRemoval.h"
#include "shell/MerkanIniKeys.h"

#include <QDialog>
#include <QFile>

using namespace Qt::StringLiterals;

void TAnaF::WebSunucusunualr1Click()
{
    TD_Genel *data = TD_Genel::First();
    if (!data || !data->Sirket_DB->Connected())
        return;
    if (WebSunucusuCalisiyor()) {
        GenelCmp->MesajBilgi(GenelCmp->_(u"Web servisi şu anda yayında"_s), 1);
        return;
    }
    const QString port = MerkanIni::Text(*FSAyar, MerkanIni::OIPORT);
    // WebPortKontrol has already told the user about a clash, so this return is silent. The second
    // test covers a start callback that has not been set.
    if (!WebPortKontrol(port) || !WebSunucusuBaslat)
        return;
    const WebBaslatmaSonucu sonuc = WebSunucusuBaslat();
    // Port 0 in the result means that the start failed; the reason is then in portKullanimda or
    // hata.
    if (!sonuc.port) {
        webBaslatilamadi(port, sonuc);
        return;
    }
    m_webPort = sonuc.port;
    // Enabled only after m_webPort is set, because Sistemnizleme1Click builds its address from
    // that value.
    ui->Sistemnizleme1->setEnabled(true);
    platform::removeTree(platform::programFolder() + u"wwwroot/Files/temp/"_s);
    LogEkle(u"Web servisi başlatıldı..."_s, true);
    LogEkle(DilCevir(u"Web Servisi Çalışma Portu"_s) + u" : "_s + port, true);
}

// Nothing listens: the status log and the user hear why, and the start may
// be tried again once the port is free or changed.
void TAnaF::webBaslatilamadi(const QString &port, const WebBaslatmaSonucu &sonuc)
{
    const QString baslik =
        DilCevir(u"Web servisi başlatılamadı."_s) + u" "_s + DilCevir(u"Web Servisi Çalışma Portu"_s) + u" : "_s + port;
    // A held port has a translated text of its own; any other failure shows the error text that
    // came with the result.
    const QString neden = sonuc.portKullanimda
                              ? GenelCmp->_(u"Web servisi portu kullanımda lütfen farklı bir port numarası giriniz."_s)
                              : sonuc.hata;
    LogEkle(baslik, true);
    LogEkle(neden, true);
    GenelCmp->MesajBilgi(baslik + u"\r\n"_s + neden, 1);
}

bool TAnaF::WebPortKontrol(const QString &port)
{
    // With PORT at 8080 and PORT_GUNC at 8081, a port of 8081 is refused with a message and 8888
    // passes.
    if (MerkanIni::Text(*FSAyar, MerkanIni::PORT) != port && MerkanIni::Text(*FSAyar, MerkanIni::PORT_GUNC) != port)
        return true;
    GenelCmp->MesajBilgi(GenelCmp->_(u"Web servisi portu kullanımda lütfen farklı bir port numarası giriniz."_s), 1);
    return false;
}

void TAnaF::Ayarlar1Click()
{
    ui->OILabelYBaslat->setVisible(WebSunucusuCalisiyor());
    ui->CheckBoxIOKullan->setChecked(MerkanIni::Flag(*FSAyar, MerkanIni::OI));
    ui->IOEditPort->setValue(MerkanIni::Number(*FSAyar, MerkanIni::OIPORT, 8888));
    int height = 155;
    if (!ui->OILabelYBaslat->isVisible())
        height -= ui->OILabelYBaslat->sizeHint().height() + 15;
    ui->PanelOIAyar->resize(ui->PanelOIAyar->width(), height);
    const int result = NkGenelUi(*GenelCmp).PanelFormGoster(ui->PanelOIAyar, u"Ruvove Zuvirediz Ayarları"_s, false, true);
    // NkBitBtn1Click has checked and saved the port by the time the panel is accepted, so the
    // start can read it from FSAyar. A running server is left as it is.
    if (result == NkMsg::IdOk && !WebSunucusuCalisiyor() && ui->CheckBoxIOKullan->isChecked())
        WebSunucusunualr1Click();
}

void TAnaF::NkBitBtn1Click()
{
    // the port being saved is checked, so a stored clash never blocks its own fix
    if (!WebPortKontrol(QString::number(ui->IOEditPort->value())))
        return;
    MerkanIni::Set(*FSAyar, MerkanIni::OIPORT, QString::number(ui->IOEditPort->value()));
    MerkanIni::Set(*FSAyar, MerkanIni::OI, ui->CheckBoxIOKullan->isChecked() ? u"True"_s : u"False"_s);
    FSAyar->SaveValues();
    // The panel sits in a dialog only while it is shown that way, hence the checked cast.
    if (auto *dialog = qobject_cast<QDialog *>(ui->PanelOIAyar->window()))
        dialog->accept();
}

void TAnaF::Sistemnizleme1Click()
{
    // Port 80 is the HTTP default and is left out of the address; 8888 adds ":8888".
    const QString port = m_webPort == 80 ? QString() : u":"_s + QString::number(m_webPort);
    AdresAc(u"http://127.0.0.1"_s + port + u"/$/start"_s);
}

void TAnaF::ResimCacheTemizle1Click()
{
    const QString wwwroot = platform::programFolder() + u"wwwroot/"_s;
    const QString cache = wwwroot + u"Files/ResimCache/"_s;
    const QString robot = wwwroot + u"robot.html"_s;
    QStringList kalan;
    if (!platform::removeTree(cache))
        kalan << cache;
    // QFile::remove also returns false for a missing file, so existence is tested first; otherwise
    // an absent robot.html would be reported as left behind.
    if (QFileInfo::exists(robot) && !QFile::remove(robot))
        kalan << robot;
    // a picture left behind would still be served in place of the changed one
    GenelCmp->MesajBilgi(kalan.isEmpty() ? GenelCmp->_(u"Cache temizlendi"_s)
                                         : GenelCmp->_(u"Cache temizlenemedi : "_s) + kalan.join(u", "_s),
                         1);
}

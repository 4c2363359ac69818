// The company form's commands: working years, search, branches, the franchise
// connection test, the logo and the help texts.
#include "organisation/K_SirketU.h"
#include "ui_K_SirketU.h"

#include "controls/K_MesajU.h"
#include "controls/NkDBDosya.h"
#include "core/NkExceptionGuard.h"
#include "core/NkSettings.h"
#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkFormRegistry.h"
#include "formkit/NkGenelUi.h"
#include "organisation/NkAramaSonucu.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Ends the lines of the composed messages: the help text with the list's address below it, and the
// failed connection test with the raw reply below it.
const QString CRLF = u"\r\n"_s;

// The value of NAME in a reply of NAME=value lines.
QString cevapDegeri(const QString &cevap, const QString &ad)
{
    // Accepts CRLF and bare LF, so the server may end its lines either way. The first line with
    // the name wins.
    for (const QString &satir : cevap.split(QRegularExpression(u"\r\n|\n"_s))) {
        const qsizetype esit = satir.indexOf(u'=');
        // The whole name left of the first "=" must match, so asking for DURUM does not pick up a
        // DURUMACIKLAMA line. A line starting with "=" has no name and is passed over. Later "="
        // signs belong to the value: "DURUMACIKLAMA=a=b" gives "a=b".
        if (esit > 0 && satir.left(esit).trimmed().compare(ad, Qt::CaseInsensitive) == 0)
            return satir.mid(esit + 1).trimmed();
    }
    // A missing name and an empty value look the same to the caller.
    return {};
}

} // namespace

void TK_SirketF::yardimlariBagla()
{
    // The empty text of ButtonYardimNACE is a marker: its message is put together at the click,
    // because it ends with an address from the settings. A fixed text added here must not be
    // empty, or it would show the activity code help instead.
    const std::pair<QToolButton *, QString> yardimlar[] = {
        {ui->ButtonYardimBASYIL, u"TORMELIN Pelmar programında E-Defter tutulmaya başlanılacak dönem."_s},
        {ui->ButtonYardimNACE, {}},
        {ui->ButtonYardimDBADMIN,
         u"\"SYSDBA\" veya \"sa\" kullanıcısının kaydettiği yevmiye fişleri E-Defter'e hangi isimle aktarılacak? "
         "(Firma Sahibi, Muhasebe Sorumlusu veya Yetkilinin Adı Soyadı yazılabilir.)"_s},
        {ui->ButtonYardimSUBE, u"Şubeli E-Defter sistemi kullanılacak ise;\r\nŞube No alanına; 0001, 0002, 0003 "
                               "şeklinde veri girilmelidir.\r\nŞube Adı alanı ise; Ankara Şubesi, İstanbul Şubesi "
                               "şeklinde girilmelidir."_s}};
    // The handlers outlive this local table, so each one keeps its own copy of the text.
    for (const auto &[dugme, metin] : yardimlar)
        connect(dugme, &QToolButton::clicked, this, [this, metin] {
            nkGuard([this, metin] {
                // the list's address is the installation's to set
                EDefterYardim(metin.isEmpty() ? m_genel._(u"Firmaya ait faaliyet kodunu giriniz. Faaliyet kodları "
                                                          "için;"_s)
                                                    + CRLF + nkSetting(NkSettingKeys::NaceListAddress)
                                              : m_genel._(metin));
            });
        });
}

void TK_SirketF::EDefterYardim(const QString &metin)
{
    TK_MesajF mesaj(this);
    mesaj.MesajAyarla(metin);
    mesaj.exec();
}

bool TK_SirketF::sirketKayitsiz() const
{
    // The order matters: the key is read only once the dataset is known to be open. A BLKODU of 0
    // or less counts as no saved company.
    const TNkAdQuery *sirket = m_data.Sirket_Ds;
    return sirketDuzenleniyor() || !sirket->Active() || sirket->FieldByName(u"BLKODU"_s).AsLargeInt() <= 0;
}

void TK_SirketF::kayitliOlmali()
{
    // Callers put this first and rely on it not returning for an unsaved company; the lines after
    // the call have no check of their own.
    m_genel.MesajBilgiExit(sirketKayitsiz(), m_genel._(u"Öncelikle kaydı tamamlayınız."_s), 1, ui->DBNavigator1);
}

// Also run by the data module right after a new company is saved, so its
// refusals end here instead of aborting the caller.
void TK_SirketF::IQGrap1Click()
{
    // without a saved company a year would belong to none
    if (!m_genel.MesajBilgiExitF(sirketKayitsiz(), m_genel._(u"Öncelikle kaydı tamamlayınız."_s), 1))
        return;
    TNkAdQuery *sirket = m_data.Sirket_Ds;
    TNkAdQuery *yillar = m_data.Yil_Ds;
    QPointer<QWidget> form;
    // The existence of years decides which form opens: with at least one it is the rollover,
    // otherwise the form for the first working year.
    if (yillar->Active() && !yillar->IsEmpty()) {
        // MesajBilgiExitF gives false when its condition holds, hence the negation. Any AKTIF
        // value other than 1 stops the rollover.
        if (!m_genel.MesajBilgiExitF(sirket->FieldByName(u"AKTIF"_s).AsInteger() != 1,
                                     m_genel._(u"Pasif olan bir şirkette devir yapılamaz!"_s), 1, ui->IQGrap1))
            return;
        // Limits the rollover form to the current company. For BLKODU 7 the text "AND BLKODU=7" is
        // added behind what the form's SirketFiltresi property already holds, so the form's own
        // condition stays in force.
        const QString filtre = u"AND BLKODU="_s + sirket->FieldByName(u"BLKODU"_s).AsString();
        FormAc(u"TK_SirketDevirF"_s, form, true, [&filtre](QWidget *devir) {
            devir->setProperty("SirketFiltresi", devir->property("SirketFiltresi").toString() + filtre);
        });
        // The rollover form may have added a year, so the list is read again once it returns.
        m_genel.DataSetYenile(yillar);
        return;
    }
    FormAc(u"TK_CalismaYilF"_s, form, true);
}

void TK_SirketF::YilSilExecute()
{
    // Guards only against a closed or empty year list, where there is no row to delete. The row
    // that goes is the one Yil_Ds stands on.
    TNkAdQuery *yillar = m_data.Yil_Ds;
    if (yillar->Active() && !yillar->IsEmpty())
        yillar->Delete();
}

void TK_SirketF::SirketBulExecute()
{
    QPointer<QWidget> arama;
    FormAc(u"TA_SirketAramaF"_s, arama, true);
    // AramaBLKODU carries the choice back from the search form. With 0 the form stays on the
    // company it was showing.
    if (AramaBLKODU != 0)
        m_data.Sirket_Ds->Locate(u"BLKODU"_s, QVariant(AramaBLKODU));
}

void TK_SirketF::SubeKayitExecute()
{
    // The branch form opens its rows by the current company's BLKODU, so that key has to exist
    // first.
    kayitliOlmali();
    QPointer<QWidget> sube;
    FormAc(u"TK_SubeF"_s, sube, true);
}

void TK_SirketF::ButtonFC_TESTClick()
{
    kayitliOlmali();
    TNkAdQuery *sirket = m_data.Sirket_Ds;
    const QString sunucu = sirket->FieldByName(u"FC_SUNUCU_ADI"_s).AsString();
    const QString kullanici = sirket->FieldByName(u"FC_KULLANICI_ADI"_s).AsString();
    const QString parola = sirket->FieldByName(u"FC_KULLANICI_PAROLA"_s).AsString();
    // Server, user and password are checked in this order, and the first empty one ends the test
    // before anything is sent. The values come from the record, not from the edit controls.
    m_genel.MesajBilgiExitB(sunucu.isEmpty(), m_genel._(u"Sunucu adresini giriniz."_s), ui->DBEditFC_SUNUCU_ADI);
    m_genel.MesajBilgiExitB(kullanici.isEmpty(), m_genel._(u"Kullanıcı adınızı giriniz."_s),
                            ui->DBEditFC_KULLANICI_ADI);
    m_genel.MesajBilgiExitB(parola.isEmpty(), m_genel._(u"Kullanıcı parolanızı giriniz."_s),
                            ui->DBEditFC_KULLANICI_PAROLA);

    QString cevap;
    TNkGenelCmp::HttpPostForm(sunucu + u"/xmlservice.php"_s,
                              {u"komut=test"_s, u"username="_s + kullanici, u"password="_s + parola}, cevap);
    // The marker is looked for anywhere in the reply, before it is read as NAME=value lines.
    m_genel.MesajBilgiExitB(cevap.contains(u"CONNECTIONERROR"_s), m_genel._(u"Sunucu ile bağlantı kurulamadı."_s));
    // ERROR shows the server's own explanation. Anything else but OK, including a reply without
    // DURUM, shows the whole reply so that the user can pass it on. The value is compared
    // case-sensitively, unlike the name.
    const QString durum = cevapDegeri(cevap, u"DURUM"_s);
    if (durum == u"ERROR")
        m_genel.MesajBilgi(cevapDegeri(cevap, u"DURUMACIKLAMA"_s), 1);
    else if (durum != u"OK")
        m_genel.MesajBilgi(m_genel._(u"Test işleminde sorun ile karşılaşıldı."_s) + CRLF + cevap, 1);
    else
        m_genel.MesajBilgi(m_genel._(u"Test işlemi başarı ile yapıldı."_s), 1);
}

void TK_SirketF::DBCheckEFATClick()
{
    TNkAdQuery *sirket = m_data.Sirket_Ds;
    // The e-archive choice depends on e-invoice. With EFATURA_KULLAN at 0 the check box is
    // disabled, and during an edit EARSIV_KULLAN is set to 0 as well, so no disabled box stays
    // ticked. Outside an edit only the control changes, because a field can be written only in
    // insert or edit state.
    const bool eFatura = sirket->Active() && sirket->FieldByName(u"EFATURA_KULLAN"_s).AsInteger() == 1;
    ui->DBCheckEARSIV->setEnabled(eFatura);
    if (sirketDuzenleniyor() && !eFatura)
        sirket->FieldByName(u"EARSIV_KULLAN"_s).SetAsInteger(0);
}

void TK_SirketF::DBCheckOFFLINEClick()
{
    TNkAdQuery *sirket = m_data.Sirket_Ds;
    // Follows the same rule as the e-invoice pair: OFFLINE_STOKRESIM is usable only while
    // OFFLINE_KULLAN is 1, and falls to 0 when that is switched off during an edit.
    const bool offline = sirket->Active() && sirket->FieldByName(u"OFFLINE_KULLAN"_s).AsInteger() == 1;
    ui->DBCheckOFFLINE_STOKRESIM->setEnabled(offline);
    if (sirketDuzenleniyor() && !offline)
        sirket->FieldByName(u"OFFLINE_STOKRESIM"_s).SetAsInteger(0);
}

void TK_SirketF::VeriYoluClick()
{
    TNkAdQuery *sirket = m_data.Sirket_Ds;
    // Only the edit control follows the check box; the path already in the record is kept when the
    // option is switched off.
    ui->DBEditVERIYOLU->setEnabled(sirket->Active() && sirket->FieldByName(u"VERIYOLU_KUL"_s).AsInteger() == 1);
}

QString TK_SirketF::logoAnahtari() const
{
    // One logo per company: the fixed prefix followed by the record key, so company 12 ends in
    // "12". Adding and removing must both use this key to reach the same stored file.
    return QString::fromLatin1(NkDosyaAnahtari::SirketLogo) + m_data.Sirket_Ds->FieldByName(u"BLKODU"_s).AsString();
}

void TK_SirketF::logoYenile()
{
    // Runs the dataset's after-scroll handler for the row it already stands on, so the form is
    // refreshed as after a move, without losing the position.
    TNkAdQuery *sirket = m_data.Sirket_Ds;
    if (sirket->AfterScroll)
        sirket->AfterScroll(*sirket);
}

void TK_SirketF::LogoEkleClick()
{
    kayitliOlmali();
    // An unset ResimSec counts as a cancelled choice. A name that is not an existing file also
    // ends here, before the stored logo is touched.
    const QString dosya = ResimSec ? ResimSec() : QString();
    if (dosya.isEmpty() || !QFileInfo(dosya).isFile())
        return;
    // the old logo goes only with the new one stored
    m_dosyalar.DosyaDegistir(dosya, logoAnahtari());
    logoYenile();
}

void TK_SirketF::LogoKaldirClick()
{
    // The picture on screen decides whether there is something to remove, so without one the user
    // is not even asked.
    if (ui->Image1->pixmap().isNull())
        return;
    if (m_genel.MesajYESNO(m_genel._(u"Resmi kaldırmak istediğinizden emin misiniz."_s), 256, 32) != 6)
        return;
    m_dosyalar.DosyaSil(logoAnahtari());
    logoYenile();
}

void TK_SirketF::LogoGosterClick()
{
    if (!ui->Image1->pixmap().isNull())
        NkGenelUi::FotoGoster(ui->Image1);
}

void TK_SirketF::MailClick()
{
    // Trimmed first, so an address of blanks alone gets the message instead of an empty mail.
    const QString adres = m_data.Sirket_Ds->FieldByName(u"EMAIL"_s).AsString().trimmed();
    if (adres.isEmpty())
        m_genel.MesajBilgi(m_genel._(u"Mail adresi boş olduğu için e-mail atılamaz."_s), 1);
    else
        TNkGenelCmp::MailTo(adres);
}

void TK_SirketF::WebClick()
{
    const QString adres = m_data.Sirket_Ds->FieldByName(u"WEB"_s).AsString().trimmed();
    if (adres.isEmpty())
        m_genel.MesajBilgi(m_genel._(u"Web adresi boş olduğu için sayfa açılamaz"_s), 1);
    else
        TNkGenelCmp::WebTo(adres);
}

void TK_SirketF::SslYardimClick()
{
    TNkGenelCmp::WebTo(nkSetting(NkSettingKeys::SslHelpAddress));
}

/*
 * Builds the administrator's settings page and moves values between its controls and the session's
 * AyarListesi. The constructor creates the header, the two tabs and the button bar, then loads the
 * stored values and shows the first tab. AyarlariKaydet and ButtonUygulaClick each put their own
 * keys into the list through AyarYaz and then hand the whole list to the server controller to be
 * written out. Loading needs a current user session and saving needs the controller as well;
 * without them nothing is loaded or stored.
 */
#include "web/OIIW_PrgAyarU.h"

#include "core/NkTranslation.h"
#include "core/text/NkTextEncodings.h"
#include "web/NkIWEdit.h"
#include "web/NkIWFormHeader.h"
#include "web/NkIWRegion.h"
#include "web/OIIWGirisKutusu.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWServerController.h"
#include "web/OIIWUserSession.h"

using namespace Qt::StringLiterals;

namespace {

// The inputs start at 180 because the captions made by etiket end at 20 + 150 = 170, which leaves
// a gap of 10. A password input also has AutoComplete switched off.
TNkIWEdit *edit(NkWebPage &page, const QString &name, NkWebControl *parent, int top, bool password)
{
    auto *made = page.Add<TNkIWEdit>(parent, name);
    made->SetBounds(180, top, 260, 34);
    made->PasswordPrompt = password;
    made->AutoComplete = !password;
    return made;
}

// The fixed top of 10 fits the bar of height 60: 10 + 40 leaves 10 below the button. A button
// placed elsewhere needs its own SetTop afterwards.
NkWebControl *button(NkWebPage &page, const QString &name, const QString &caption, const QString &css, NkWebControl *parent, int left)
{
    NkWebControl *made = page.AddControl(NkWebControl::Kind::Button, name, parent);
    made->SetText(caption);
    made->SetCss(css);
    made->SetBounds(left, 10, 150, 40);
    return made;
}

} // namespace

TOIIW_PrgAyarF::TOIIW_PrgAyarF(NkWebSession &session) : NkWebPage(session, u"TOIIW_PrgAyarF"_s)
{
    NkIWFormHeader1 = Add<TNkIWFormHeader>(nullptr, u"NkIWFormHeader1"_s);
    NkIWFormHeader1->Title = u"Yönetim Paneli"_s;
    NkIWFormHeader1->BackButtonVisible = true;
    NkIWFormHeader1->SetBounds(0, 0, -1, 40);
    // The id in this rule is the control's name in upper case, so renaming the control means
    // changing the rule too.
    AddStyleRule(u"#NKIWFORMHEADER1{left:0;right:0;width:100%;}"_s);
    // Back leads to the administrator's log-in again: no page lies under this one.
    NkIWFormHeader1->OnBackButtonClick = [] { SayfaAc(u"TOIIW_LoginAdminF"_s); };

    IWTabControl1 = AddControl(NkWebControl::Kind::Tabs, u"IWTabControl1"_s);
    IWTabControl1->SetTabs({u"Genel Ayarlar"_s, u"Güvenlik Ayarları"_s});
    IWTabControl1->SetBounds(10, 50, 500, 260);
    // A missing or non-numeric tab parameter becomes 0 through toInt, which shows the first tab.
    IWTabControl1->OnAsyncCommand = [this](const QMap<QString, QString> &params) { SekmeGoster(params.value(u"tab"_s).toInt()); };
    IWTabPage1 = Add<TNkIWRegion>(IWTabControl1, u"IWTabPage1"_s);
    IWTabPage2 = Add<TNkIWRegion>(IWTabControl1, u"IWTabPage2"_s);
    for (TNkIWRegion *tab : {IWTabPage1, IWTabPage2}) {
        // The top 42 of the tab control stay free, and 42 + 218 fills its height of 260.
        tab->SetBounds(0, 42, 500, 218);
        tab->Border = false;
    }
    CheckKLAVYE = AddControl(NkWebControl::Kind::CheckBox, u"CheckKLAVYE"_s, IWTabPage1);
    CheckKLAVYE->SetText(u"Otomatik Klavye Göster"_s);
    CheckKLAVYE->SetBounds(20, 20, 300, 30);
    IWLabelLKayitSayisi = etiket(u"IWLabelLKayitSayisi"_s, u"Liste Kayıt Sayısı"_s, IWTabPage1, 66);
    IWEditLKayitSayisi = edit(*this, u"IWEditLKayitSayisi"_s, IWTabPage1, 60, false);

    IWLabelKullaniciAdi = etiket(u"IWLabelKullaniciAdi"_s, u"Kullanıcı Adı"_s, IWTabPage2, 26);
    EditKullaniciAdi = edit(*this, u"EditKullaniciAdi"_s, IWTabPage2, 20, false);
    IWLabelSifre = etiket(u"IWLabelSifre"_s, u"Şifre"_s, IWTabPage2, 68);
    EditSifre = edit(*this, u"EditSifre"_s, IWTabPage2, 62, true);
    IWLabelSifre2 = etiket(u"IWLabelSifre2"_s, u"Şifre Tekrar"_s, IWTabPage2, 110);
    EditSifre2 = edit(*this, u"EditSifre2"_s, IWTabPage2, 104, true);
    ButtonUygula = button(*this, u"ButtonUygula"_s, u"Uygula"_s, u"btn btn-success"_s, IWTabPage2, 290);
    // The second password input ends at 104 + 34 = 138, so the button moves from the helper's top
    // of 10 to below it.
    ButtonUygula->SetTop(150);
    ButtonUygula->OnClick = [this](const QMap<QString, QString> &) { ButtonUygulaClick(); };

    NkIWRegion1 = Add<TNkIWRegion>(nullptr, u"NkIWRegion1"_s);
    NkIWRegion1->SetBounds(10, 320, 500, 60);
    ButtonKaydet = button(*this, u"ButtonKaydet"_s, u"Ayarları Kaydet"_s, u"btn btn-primary"_s, NkIWRegion1, 180);
    ButtonKaydet->OnClick = [this](const QMap<QString, QString> &) { AyarlariKaydet(); };
    ButtonIptal = button(*this, u"ButtonIptal"_s, u"İptal"_s, u"btn btn-danger"_s, NkIWRegion1, 340);
    // Cancelling reads the session's settings again, which undoes unsaved edits of the two general
    // settings; the user name and password inputs keep their text.
    ButtonIptal->OnClick = [this](const QMap<QString, QString> &) { AyarlariYukle(); };

    SayfaHazirla(*this);
    AyarlariYukle();
    SekmeGoster(0);
}

NkWebControl *TOIIW_PrgAyarF::etiket(const QString &name, const QString &caption, NkWebControl *parent, int top)
{
    NkWebControl *label = AddControl(NkWebControl::Kind::Label, name, parent);
    label->SetText(caption);
    label->SetBounds(20, top, 150, 24);
    return label;
}

// The index follows the order given to SetTabs: 0 shows the general settings, 1 the log-in
// details. Any other value would hide both regions.
void TOIIW_PrgAyarF::SekmeGoster(int index)
{
    IWTabControl1->SetActiveTab(index);
    IWTabPage1->SetVisible(index == 0);
    IWTabPage2->SetVisible(index == 1);
}

void TOIIW_PrgAyarF::AyarlariYukle()
{
    TOIIWUserSession *user = TOIIWUserSession::Current();
    if (!user)
        return;
    // Only the exact text True ticks the box, so AyarlariKaydet has to keep writing the same two
    // words. A key that was never stored gives an unticked box and a list size of 30.
    CheckKLAVYE->SetChecked(user->AyarOku(u"KLAVYEGOSTER"_s, u"False"_s) == u"True"_s);
    IWEditLKayitSayisi->SetText(user->AyarOku(u"LISTEKSAYISI"_s, u"30"_s));
}

void TOIIW_PrgAyarF::AyarlariKaydet()
{
    TOIIWUserSession *user = TOIIWUserSession::Current();
    TOIIWServerController *controller = TOIIWServerController::Instance();
    if (!user || !controller)
        return;
    user->AyarYaz(u"KLAVYEGOSTER"_s, CheckKLAVYE->Checked() ? u"True"_s : u"False"_s);
    user->AyarYaz(u"LISTEKSAYISI"_s, nkAyarDegeri(IWEditLKayitSayisi->Text()));
    controller->AyarDosyasiYaz(user->AyarListesi, true);
}

// The checks run in the order of the inputs and stop at the first failure, with the focus on the
// input to correct. Nothing is stored until both password entries are filled and equal.
void TOIIW_PrgAyarF::ButtonUygulaClick()
{
    const QString missing = DilCevir(u"Eksik/Geçersiz bilgi girişi : "_s);
    if (EditSifre->Text().isEmpty()) {
        MesajKutusu(*this, missing + DilCevir(u"Şifre"_s));
        OdakVer(*EditSifre);
        return;
    }
    if (EditSifre2->Text().isEmpty()) {
        MesajKutusu(*this, missing + DilCevir(u"Şifre Tekrar"_s));
        OdakVer(*EditSifre2);
        return;
    }
    if (EditSifre->Text() != EditSifre2->Text()) {
        MesajKutusu(*this, DilCevir(u"İki şifre aynı olmalıdır"_s));
        OdakVer(*EditSifre);
        return;
    }
    TOIIWUserSession *user = TOIIWUserSession::Current();
    TOIIWServerController *controller = TOIIWServerController::Instance();
    if (!user || !controller)
        return;
    user->AyarYaz(u"ADMINKULLANICIADI"_s, nkAyarDegeri(EditKullaniciAdi->Text()));
    // Only the MD5 text is kept, never the password.
    user->AyarYaz(u"ADMINSIFRE"_s, NkText::Md5Metni(EditSifre->Text()));
    controller->AyarDosyasiYaz(user->AyarListesi, false);
    // Both inputs are emptied after saving, so the page does not keep the typed password and the
    // next change needs it entered twice again.
    EditSifre->SetText(QString());
    EditSifre2->SetText(QString());
    MesajKutusu(*this, DilCevir(u"Admin bilgileri güncellendi."_s));
}

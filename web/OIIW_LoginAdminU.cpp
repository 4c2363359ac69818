/*
 * Logs in the administrator of the web settings and leads to the settings page. The button and a
 * submit from the password box both end in BUTTONGONDERClick, which checks the typed name and
 * password against the stored settings, with the controller's defaults as the fallback. Success
 * renews the session id before TOIIW_PrgAyarF opens; failure empties the password box and keeps
 * the page.
 */
#include "web/OIIW_LoginAdminU.h"

#include "core/NkTranslation.h"
#include "core/text/NkTextEncodings.h"
#include "web/NkIWEdit.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWServerController.h"
#include "web/OIIWServisler.h"
#include "web/OIIWUserSession.h"

using namespace Qt::StringLiterals;

TOIIW_LoginAdminF::TOIIW_LoginAdminF(NkWebSession &session) : NkWebPage(session, u"TOIIW_LoginAdminF"_s), Kutu(*this)
{
    SIRKETGONDER = AddControl(NkWebControl::Kind::Button, u"SIRKETGONDER"_s, Kutu.IWRegion1);
    SIRKETGONDER->SetText(u"Giriş Yap"_s);
    SIRKETGONDER->SetCss(u"btn btn-success"_s);
    SIRKETGONDER->SetBounds(40, 180, 301, 40);
    SIRKETGONDER->OnClick = [this](const QMap<QString, QString> &) { BUTTONGONDERClick(); };
    Kutu.EDITPASS->OnSubmit = [this] { BUTTONGONDERClick(); };
    SayfaHazirla(*this);
    SayfaHazirla(*this);
    Kutu.Yerlestir();
}

void TOIIW_LoginAdminF::OnRender()
{
    OdakVer(*Kutu.EDITUSER);
}

void TOIIW_LoginAdminF::BUTTONGONDERClick()
{
    TOIIWUserSession *user = TOIIWUserSession::Current();
    TOIIWServerController *controller = TOIIWServerController::Instance();
    if (!user || !controller)
        return;
    const QString defaultName = controller->VarsayilanYoneticiAdi();
    const QString defaultPassword = controller->VarsayilanYoneticiSifresi();
    const QString name = user->AyarOku(u"ADMINKULLANICIADI"_s, defaultName);
    const QString password = user->AyarOku(u"ADMINSIFRE"_s, defaultPassword);
    // The setting holds the password as its MD5 text, so the typed one is hashed before the two
    // are compared. The stored text is upper-cased there, so its own letter case makes no
    // difference.
    const QString typed = NkText::Md5Metni(Kutu.EDITPASS->Text());
    // Both compared whatever the first gives, so the time tells nothing.
    const bool nameRight = SabitZamandaEsit(Kutu.EDITUSER->Text(), name);
    const bool passwordRight = SabitZamandaEsit(typed, password.toUpper());
    // An empty stored name is refused even when the name box is empty too and the two compare
    // equal.
    if (!nameRight || !passwordRight || name.isEmpty()) {
        Kutu.EDITPASS->SetText(QString());
        MesajKutusu(*this, DilCevir(u"Yönetici kullanıcı adı veya şifresi hatalı."_s));
        return;
    }
    const bool defaults = SabitZamandaEsit(name, defaultName) && SabitZamandaEsit(password.toUpper(), defaultPassword.toUpper());
    // The administrator's session continues under an id nobody knew before.
    Session().RenewId();
    SayfaAc(u"TOIIW_PrgAyarF"_s);
    // Shown on the settings page, the active one now.
    if (defaults)
        MesajGoster(DilCevir(VarsayilanYoneticiUyarisi));
}

#include "web/OIIWSayfaKayitlari.h"

#include "web/NkIWFormHeader.h"
#include "web/OIIWHatirlananGiris.h"
#include "web/OIIWSayfalar.h"
#include "web/OIIWServerController.h"
#include "web/OIIWUserSession.h"
#include "web/OIIW_LoginAdminU.h"
#include "web/OIIW_LoginU.h"
#include "web/OIIW_PrgAyarU.h"

using namespace Qt::StringLiterals;

namespace {

// Where the log-in leads until the work-centre page is there: the chosen
// company, year and branch, and the remembered log-in kept or forgotten.
class GirisSonrasiSayfa : public NkWebPage
{
public:
    explicit GirisSonrasiSayfa(NkWebSession &session) : NkWebPage(session, TOIIW_LoginF::IsMerkezleriSayfasi)
    {
        auto *header = Add<TNkIWFormHeader>(nullptr, u"NkIWFormHeader1"_s);
        header->Title = u"İş Merkezleri"_s;
        header->SetBounds(0, 0, -1, 40);
        AddStyleRule(u"#NKIWFORMHEADER1{left:0;right:0;width:100%;}"_s);
        NkWebControl *label = AddControl(NkWebControl::Kind::Label, u"GIRIS"_s);
        label->SetBounds(20, 60, 600, 30);
        if (TOIIWUserSession *user = TOIIWUserSession::Current()) {
            label->SetText(u"%1 %2 - %3 / %4 / %5"_s.arg(user->PersonelAdi, user->PersonelSoyadi, user->SirketKodu, user->CalismaYili,
                                                          user->SubeKodu));
            if (user->BeniHatirla)
                KullaniciAnahtariKaydet();
            else
                KullaniciAnahtariSil();
        }
        SayfaHazirla(*this);
    }
};

} // namespace

void nkOIIWSayfalariKaydet()
{
    nkWebSayfaKaydet(TOIIWServerController::LoginPage, [](NkWebSession &session) { return std::make_unique<TOIIW_LoginF>(session); });
    nkWebSayfaKaydet(TOIIWServerController::AdminLoginPage,
                     [](NkWebSession &session) { return std::make_unique<TOIIW_LoginAdminF>(session); });
    nkWebSayfaKaydet(u"TOIIW_PrgAyarF"_s, [](NkWebSession &session) { return std::make_unique<TOIIW_PrgAyarF>(session); });
    if (!nkWebSayfaKayitli(TOIIW_LoginF::IsMerkezleriSayfasi))
        nkWebSayfaKaydet(TOIIW_LoginF::IsMerkezleriSayfasi,
                         [](NkWebSession &session) { return std::make_unique<GirisSonrasiSayfa>(session); });
}

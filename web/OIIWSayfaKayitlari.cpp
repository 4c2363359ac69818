/*
 * Ties page class names to factories that build the page for the session asking for it, so that
 * SayfaOlustur can make pages by name; no page is built at registration.
 */
#include "web/OIIWSayfaKayitlari.h"

#include "web/OIIWSayfalar.h"
#include "web/OIIWServerController.h"
#include "web/OIIW_IsMerkezleriU.h"
#include "web/OIIW_LoginAdminU.h"
#include "web/OIIW_LoginU.h"
#include "web/OIIW_PrgAyarU.h"

using namespace Qt::StringLiterals;

void nkOIIWSayfalariKaydet()
{
    nkWebSayfaKaydet(TOIIWServerController::LoginPage, [](NkWebSession &session) { return std::make_unique<TOIIW_LoginF>(session); });
    nkWebSayfaKaydet(TOIIWServerController::AdminLoginPage,
                     [](NkWebSession &session) { return std::make_unique<TOIIW_LoginAdminF>(session); });
    nkWebSayfaKaydet(u"TOIIW_PrgAyarF"_s, [](NkWebSession &session) { return std::make_unique<TOIIW_PrgAyarF>(session); });
    // Registering a name again would replace its factory, so this check is what keeps an earlier
    // one.
    if (!nkWebSayfaKayitli(TOIIW_LoginF::IsMerkezleriSayfasi))
        nkWebSayfaKaydet(TOIIW_LoginF::IsMerkezleriSayfasi,
                         [](NkWebSession &session) { return std::make_unique<TOIIW_IsMerkezleriF>(session); });
}

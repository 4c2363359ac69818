/*
 * Puts this folder's dialogs within reach of code that does not include them: forms go into a
 * registry, while the active-users count, the continue prompt and the rights editor's searches are
 * handed over as callbacks on shared instances. The stored lambdas keep a reference to the gateway
 * server and a bare pointer to the database, so both must outlive each later use of them.
 */
#include "organisation/NkOrganizasyonFormlari.h"

#include "formkit/NkAktifKullanicilar.h"
#include "formkit/NkFormRegistry.h"
#include "organisation/A_PersonelAramaU.h"
#include "organisation/A_SirketAramaU.h"
#include "organisation/K_AktarimU.h"
#include "organisation/K_AktifKullanicilarU.h"
#include "organisation/K_CalismaYilU.h"
#include "organisation/K_SubeU.h"
#include "organisation/NkBagliKullanicilar.h"
#include "organisation/NkModalAramalar.h"
#include "organisation/rights/RightsEditorLinks.h"

using namespace Qt::StringLiterals;

void nkOrganizasyonFormlariniKaydet(NkGatewayServer &sunucu, TNkAdConnection *sirketDB)
{
    NkFormRegistry::Register<TK_CalismaYilF>();
    NkFormRegistry::Register<TK_AktarimF>();
    NkFormRegistry::Register<TA_SirketAramaF>();
    NkFormRegistry::Register<TA_PersonelAramaF>();
    // The constructor needs the gateway server, so a factory is registered under a name instead of
    // the type alone.
    NkFormRegistry::Register(u"TK_SubeF"_s, [&sunucu] { return new TK_SubeF(sunucu); });
    const auto sayi = [&sunucu, sirketDB] { return nkBagliKullaniciSayisi(sunucu, sirketDB); };
    NkFormRegistry::Register(u"TK_AktifKullanicilarF"_s, [&sunucu, sayi] { return new TK_AktifKullanicilarF(sunucu, sayi); });
    NkAktifKullanicilar::Instance().BagliKullaniciSayisi = sayi;
    // The dialog lives on the stack for one modal round; closing it in any way but accepting
    // counts as no.
    NkAktifKullanicilar::Instance().DevamEdilsinMi = [&sunucu, sayi](QWidget *parent) {
        TK_AktifKullanicilarF uyari(sunucu, sayi, parent);
        uyari.DevamPaneliGoster();
        return uyari.exec() == QDialog::Accepted;
    };
    RightsEditorLinks::Instance().PersonelAra = nkPersonelAra;
    RightsEditorLinks::Instance().SirketAra = nkSirketAra;
}

#include "organisation/NkOrganizasyonFormlari.h"

#include "formkit/NkFormRegistry.h"
#include "organisation/A_PersonelAramaU.h"
#include "organisation/A_SirketAramaU.h"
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
    NkFormRegistry::Register<TA_SirketAramaF>();
    NkFormRegistry::Register<TA_PersonelAramaF>();
    NkFormRegistry::Register(u"TK_SubeF"_s, [&sunucu] { return new TK_SubeF(sunucu); });
    NkFormRegistry::Register(u"TK_AktifKullanicilarF"_s, [&sunucu, sirketDB] {
        return new TK_AktifKullanicilarF(sunucu,
                                         [&sunucu, sirketDB] { return nkBagliKullaniciSayisi(sunucu, sirketDB); });
    });
    RightsEditorLinks::Instance().PersonelAra = nkPersonelAra;
    RightsEditorLinks::Instance().SirketAra = nkSirketAra;
}

#include "organisation/NkDevirModulleri.h"

#include "organisation/NkErpDevir.h"

using namespace Qt::StringLiterals;

QList<NkDevirModulu> nkBosDevirModulleri()
{
    return {
        {u"OM"_s, [](const NkInstalledModules &m) { return m.OnMuhasebeYuklu; }, {}, {}},
        {u"GM"_s, [](const NkInstalledModules &m) { return m.GenelMuhasebeYuklu; }, {}, {}},
        {u"IM"_s, [](const NkInstalledModules &m) { return m.IsletmeYuklu; }, {}, {}},
        {u"IK"_s, [](const NkInstalledModules &m) { return m.IKYuklu; }, {}, {}},
        {u"D2"_s, [](const NkInstalledModules &) { return true; }, {}, {}},
    };
}

QList<NkDevirModulu> &nkDevirModulleri()
{
    static QList<NkDevirModulu> moduller = [] {
        QList<NkDevirModulu> tablo = nkBosDevirModulleri();
        NkErpDevir::OkuyuculariEkle(tablo.first());
        return tablo;
    }();
    return moduller;
}

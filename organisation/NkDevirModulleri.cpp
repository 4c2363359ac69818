/*
 * Builds the table of rollover steps on first use and then hands out one shared copy. The bare
 * table fixes the order of the modules and the test for each being installed; the readers are
 * attached afterwards by position. A reader wraps a member function and makes a new worker object
 * at each call, so whatever must pass from one reader to the next has to live in the NkSirketDevir
 * they all receive.
 */
#include "organisation/NkDevirModulleri.h"

#include "organisation/NkBelgeDevir.h"
#include "organisation/NkDefterDevir.h"
#include "organisation/NkErpDevir.h"

using namespace Qt::StringLiterals;

QList<NkDevirModulu> nkBosDevirModulleri()
{
    // The positions matter: nkDevirModulleri attaches readers by index, 0 for OM up to 4 for D2.
    return {
        {u"OM"_s, [](const NkInstalledModules &m) { return m.OnMuhasebeYuklu; }, {}, {}},
        {u"GM"_s, [](const NkInstalledModules &m) { return m.GenelMuhasebeYuklu; }, {}, {}},
        {u"IM"_s, [](const NkInstalledModules &m) { return m.IsletmeYuklu; }, {}, {}},
        {u"IK"_s, [](const NkInstalledModules &m) { return m.IKYuklu; }, {}, {}},
        {u"D2"_s, [](const NkInstalledModules &) { return true; }, {}, {}},
    };
}

namespace {

NkDevirOkuyucu belge(void (NkBelgeDevir::*adim)())
{
    return [adim](NkSirketDevir &d) { (NkBelgeDevir(d).*adim)(); };
}

NkDevirOkuyucu defter(void (NkDefterDevir::*adim)())
{
    return [adim](NkSirketDevir &d) { (NkDefterDevir(d).*adim)(); };
}

// The ERP step: the documents around the carry-forward readers (current
// accounts, stock, cash, bank, in that order), then the cleanup.
void erpAdimlari(NkDevirModulu &erp)
{
    // A throwaway module collects the four ERP readers so that they can be interleaved with the
    // document steps. Indices 0 to 3 rely on the order in which OkuyuculariEkle appends them.
    NkDevirModulu devir;
    NkErpDevir::OkuyuculariEkle(devir);
    const NkDevirOkuyucu &cari = devir.Okuyucular.at(0), &stok = devir.Okuyucular.at(1),
                         &kasa = devir.Okuyucular.at(2), &banka = devir.Okuyucular.at(3);
    erp.Okuyucular = {belge(&NkBelgeDevir::ServisDevir),      belge(&NkBelgeDevir::SiparisDevir),
                      cari,
                      belge(&NkBelgeDevir::SeriNoDevir),      stok,
                      kasa,
                      belge(&NkBelgeDevir::IrsaliyeDevir),    belge(&NkBelgeDevir::TeklifDevir),
                      belge(&NkBelgeDevir::CekSenetDevir),    banka,
                      belge(&NkBelgeDevir::DovizHareketDevir), belge(&NkBelgeDevir::TupSuDevir),
                      belge(&NkBelgeDevir::BasitUretimDevir), belge(&NkBelgeDevir::MrpDevir),
                      belge(&NkBelgeDevir::GenelTemizlik),    belge(&NkBelgeDevir::DegisimLogTemizle)};
    erp.Sonrasi = {belge(&NkBelgeDevir::StokBlokeTemizle)};
}

} // namespace

QList<NkDevirModulu> &nkDevirModulleri()
{
    // Initialised once; callers get a reference to this same list, so a change made through it is
    // seen by later callers.
    static QList<NkDevirModulu> moduller = [] {
        QList<NkDevirModulu> tablo = nkBosDevirModulleri();
        erpAdimlari(tablo[0]);
        tablo[1].Okuyucular = {defter(&NkDefterDevir::GenelMuhasebeDevir)};
        tablo[2].Okuyucular = {defter(&NkDefterDevir::IsletmeDefteriDevir)};
        tablo[3].Okuyucular = {defter(&NkDefterDevir::InsanKaynaklariDevir)};
        tablo[4].Okuyucular = {defter(&NkDefterDevir::Dosya2Devir)};
        return tablo;
    }();
    return moduller;
}

/*
 * Splits a package request in two: the connection is read at once on the calling thread, and a
 * returned closure later builds the package from what it holds itself.
 */
#include "offline/NkOfflinePaketIsi.h"

#include "offline/NkOfflinePaketAdi.h"
#include "offline/NkOfflinePaketHatti.h"

std::function<void()> nkOfflinePaketIsi(TTcpSrvClient &client, NkOfflinePaketKaydi &kayit,
                                        NkOfflinePaketAyarlari ayarlar)
{
    NkOfflinePaketIstegi istek = NkOfflinePaketIstegi::FromClient(client, ayarlar.dbUserName);
    std::shared_ptr<NkOfflinePaketHatti> hat = NkOfflinePaketHatti::Ac(client, kayit);
    // The settings are moved only here, after istek has read dbUserName from them.
    return [ayarlar = std::move(ayarlar), istek = std::move(istek), hat = std::move(hat)] {
        NkOfflinePaketHazirlayici(ayarlar, istek, NkOfflinePaketHazirlayici::Cikis::Hat(hat)).Calistir();
    };
}

void nkOfflinePaketArtiklariniSil(const NkOfflinePaketAyarlari &ayarlar)
{
    NkOfflinePaketAdi::EskileriTemizle(ayarlar.tempFolder);
    if (!ayarlar.calismaKlasoru.isEmpty())
        NkOfflinePaketAdi::EskileriTemizle(ayarlar.calismaKlasoru);
}

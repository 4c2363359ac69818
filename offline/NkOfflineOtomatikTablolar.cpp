/*
 * Holds the tables offered for automatic receiving and turns the setting's text into the list of
 * codes to work through. Each entry is looked up in the offered list, so a code reaches the result
 * only from there or as a companion of one found there.
 */
#include "offline/NkOfflineOtomatikTablolar.h"

using namespace Qt::StringLiterals;

// Built on the first call and kept for the program's lifetime, so the returned reference stays
// valid.
const QList<NkOfflineOtomatikTablo> &nkOfflineOtomatikTablolar()
{
    static const QList<NkOfflineOtomatikTablo> tablolar{{u"Cari Kayıtları"_s, u"OM_CARI"_s},
                                                        {u"Bonus Hareketleri"_s, u"OM_BONUSHR"_s},
                                                        {u"Stok Kayıtları"_s, u"OM_STOK"_s},
                                                        {u"Stok Fiyatları"_s, u"OM_STOK_FIYAT"_s},
                                                        {u"Stok Resimleri"_s, u"D1_STOK_RESIM"_s},
                                                        {u"Restaurant Menü"_s, u"OM_ADISYONSTOKDETAY"_s},
                                                        {u"Restaurant Adisyon Butonları"_s, u"OM_ADISYONBUTON"_s},
                                                        {u"Kredili Kart"_s, u"OM_KREDILIKART"_s},
                                                        {u"Hesap Planı"_s, u"GM_HESAP_PLANI"_s}};
    return tablolar;
}

namespace {
// These companions are not offered themselves: naming OM_KREDILIKARTHR directly in the setting
// lands it in the skipped list.
QStringList eslikciler(const QString &kod)
{
    if (kod == u"OM_STOK_FIYAT")
        return {u"OM_STOK_FIYAT_LISTE"_s, u"OM_STOK_FIYAT_LISTE_DT"_s, u"OM_STOK_FIYAT_LISTE_VARSAYILAN"_s};
    if (kod == u"OM_KREDILIKART")
        return {u"OM_KREDILIKARTHR"_s};
    return {};
}
} // namespace

QStringList nkOfflineOtomatikKodlar(const QString &tablolar, QStringList &atlananlar)
{
    // For "om_stok_fiyat|OM_CARI||XX" the result is OM_STOK_FIYAT, OM_CARI and then the three
    // price list tables; XX is reported as skipped and the empty piece is ignored.
    QStringList kodlar;
    QStringList eklenecek;
    for (const QString &parca : tablolar.split(u'|')) {
        const QString item = parca.trimmed();
        if (item.isEmpty())
            continue;
        const auto &liste = nkOfflineOtomatikTablolar();
        const auto bulunan = std::find_if(liste.cbegin(), liste.cend(), [&item](const NkOfflineOtomatikTablo &tablo) {
            return tablo.kod.compare(item, Qt::CaseInsensitive) == 0;
        });
        if (bulunan == liste.cend()) {
            atlananlar << item;
            continue;
        }
        if (!kodlar.contains(bulunan->kod))
            kodlar << bulunan->kod;
        eklenecek << eslikciler(bulunan->kod);
    }
    // A code repeated in the setting queues its companions twice, so duplicates are dropped here
    // as well.
    for (const QString &kod : std::as_const(eklenecek))
        if (!kodlar.contains(kod))
            kodlar << kod;
    return kodlar;
}

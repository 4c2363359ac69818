/*
 * Finds a batch's start on its machine and keeps the plan in step when a batch is squeezed in
 * ahead of another. UygunBaslangicBul walks the machine's batches in time order and offers the
 * gaps to KaydirmaDene, which may push the next batch back and then has the plan laid out again, a
 * pass that itself calls UygunBaslangicBul. Batch times are offsets from Baslangic() while breaks
 * are absolute, so Baslangic() is added before the two are compared.
 */
#include "web/gantt/GanttCalc.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace GanttZaman;

// The gap before a batch already on the machine, as offsets.
struct TGanttCalc::Bosluk
{
    qint64 Baslama = 0;
    qint64 Bitis = 0;
    qint64 Sure = 0;
};

// Where a batch can start on its machine: after what is planned there, or in
// a gap before a batch of another operation (Method2/Method3). Re-checking
// during re-planning moves a batch that now overlaps another into the gap
// before it when it fits.
qint64 TGanttCalc::UygunBaslangicBul(Parti &parti, Arama arama)
{
    const TGanttMakine &makine = parti.Makine;
    qint64 aday = makine.Uretim.GetGecerliFark();
    if (makine.CalcItem.Tedarikci == 2)
        return aday;
    // Floor for the gap starts below; a machine's date from the max list sets it, and a date
    // before the plan's start counts as 0.
    qint64 sabitBitis = 0;
    if (makine.CalcItem.Tedarikci != 1) {
        const auto enGec = m_makineMaxListesi.find(QString::number(makine.CalcItem.BlMakineKodu));
        if (enGec != m_makineMaxListesi.end()) {
            const Ms tarih = GunSayisindan(enGec->second);
            sabitBitis = tarih > Baslangic() ? tarih - Baslangic() : 0;
            aday = sabitBitis;
        }
    }
    QList<Parti *> &liste = m_makinePartiListesi[makine.CalcItem.BlMakineKodu];
    std::stable_sort(liste.begin(), liste.end(), [](const Parti *a, const Parti *b) {
        return a->Baslama != b->Baslama ? a->Baslama < b->Baslama : a->Bitis < b->Bitis;
    });
    // A fit can re-plan every machine: go through the list as it was sorted.
    const QList<Parti *> sirali = liste;
    Parti *onceki = nullptr;
    Parti *sonraki = nullptr;
    Bosluk bosluk;
    bool bulundu = false;
    for (Parti *diger : sirali) {
        // Tested before the filter, so an old batch raises the floor even when the filter then
        // skips it.
        if (diger->EskiUretim)
            sabitBitis = std::max(sabitBitis, diger->Bitis);
        if (!MakineEsit(makine, diger->Makine) || !diger->Planlandi || diger == &parti
            || diger->Makine.CalcItem.Tedarikci == 1)
            continue;
        // The first batch that is not old closes the gap that opens at the production's own start.
        // From then on a gap runs from one batch's end to the next one's start: batches at 0-100
        // and 300-400 give 100-300.
        if (!onceki && !diger->EskiUretim) {
            onceki = diger;
            bosluk.Baslama = std::max(makine.Uretim.GetGecerliFark(), sabitBitis);
            bosluk.Bitis = diger->Baslama;
        } else if (onceki) {
            sonraki = diger;
            bosluk.Baslama = std::max(onceki->Bitis, sabitBitis);
            bosluk.Bitis = sonraki->Baslama;
            onceki = sonraki;
        }
        bosluk.Sure = BosSureHesapla(bosluk.Baslama, bosluk.Bitis);
        if (KaydirmaDene(parti, onceki, sonraki, bosluk) && arama == Arama::Yeni)
            bulundu = true;
        // Without a fitting gap the batch ends up behind the latest end seen so far.
        aday = std::max(aday, diger->Bitis);
        if (arama == Arama::Kontrol && PartiSuresi(parti) <= bosluk.Sure
            && Kesisir(parti.Baslama, parti.Bitis, diger->Baslama, diger->Bitis)) {
            parti.Baslama = bosluk.Baslama;
            bulundu = true;
        }
        if (bulundu)
            break;
    }
    return bulundu ? parti.Baslama : aday;
}

// Returns true once the batch has been put into the gap; its Baslama, Bitis and Kaydirildi are
// then already written, which is why the caller returns parti.Baslama.
bool TGanttCalc::KaydirmaDene(Parti &parti, Parti *onceki, Parti *sonraki, Bosluk &bosluk)
{
    // For the machine's first gap only onceki is set, and it is the batch behind the gap.
    Parti *oncesine = sonraki ? sonraki : onceki;
    if (!oncesine || oncesine->Makine.CalcItem.BlOprKodu == parti.Makine.CalcItem.BlOprKodu)
        return false;
    // A gap open from the plan's start is cut to begin just after the earliest start: gap 0-5000
    // with EnErkenBaslama 2000 becomes start 2001, length 2999.
    if (bosluk.Baslama == 0 && bosluk.Sure > 0 && bosluk.Bitis > parti.EnErkenBaslama) {
        bosluk.Sure = bosluk.Bitis - parti.EnErkenBaslama - 1;
        bosluk.Baslama = parti.EnErkenBaslama + 1;
    }
    if ((!Method2 && !Method3) || bosluk.Sure <= 0)
        return false;
    // Other gaps that begin too early are refused, not trimmed; an EnErkenBaslama of 0 sets no
    // bound.
    if (bosluk.Baslama < parti.EnErkenBaslama && parti.EnErkenBaslama != 0)
        return false;
    const auto yerlestir = [this, &parti, &bosluk] {
        parti.Baslama = std::max(parti.EnErkenBaslama, bosluk.Baslama);
        parti.Bitis = parti.Baslama + PartiSuresi(parti);
        MolalariEkle(parti, false);
        parti.Kaydirildi = true;
    };
    const auto sure = [](const Parti &p) {
        return std::llrint(static_cast<long double>(p.Makine.CalcItem.BirimSureMs) * p.UretilenMiktarG);
    };
    if (bosluk.Sure >= sure(parti)) {
        yerlestir();
        return true;
    }
    // The batch may be longer than the gap here, as the one behind it gives way. With Method2_Oran
    // 50 and a next batch of 60,000 ms, a gap of 30,000 ms is enough.
    if (Method2 && bosluk.Sure >= static_cast<long double>(sure(*oncesine)) * Method2_Oran / 100) {
        yerlestir();
        PlanlandiIsaretle(parti);
        // MolalariEkle appends keys, so those from the old position must go first.
        oncesine->KayipZamanList.clear();
        oncesine->Baslama = std::max(parti.Bitis, oncesine->EnErkenBaslama);
        MolalariEkle(*oncesine, false);
        oncesine->Bitis = oncesine->Baslama + PartiSuresi(*oncesine);
        TumunuYenidenPlanla();
        return true;
    }
    return false;
}

// Only breaks under way at the gap's start are taken off it.
qint64 TGanttCalc::BosSureHesapla(qint64 baslama, qint64 bitis) const
{
    qint64 sure = bitis - baslama;
    if (sure <= 0)
        return 0;
    const Ms bas = Baslangic() + baslama;
    const Ms son = Baslangic() + bitis;
    // Relies on the break list being sorted by start. The added 1 counts the last millisecond as
    // well: for a gap of 0-100, a break from -50 to 40 takes off 41 and leaves 59.
    for (const MolaRec &mola : m_takvim.Molalar()) {
        if (mola.Baslama > bas)
            break;
        sure -= Kesisen(bas, son + 1, mola.Baslama, mola.Bitis + 1);
    }
    // A break over the whole gap takes off more than its length, hence the lower bound.
    return std::max<qint64>(sure, 0);
}

void TGanttCalc::TumunuYenidenPlanla()
{
    // Shifted and supplier batches keep their place in the lists. Going backwards keeps the
    // remaining indexes valid while entries are removed.
    for (auto &[makine, liste] : m_makinePartiListesi)
        for (qsizetype i = liste.size() - 1; i >= 0; --i)
            if (!liste[i]->Kaydirildi && liste[i]->Makine.CalcItem.Tedarikci != 1)
                liste.removeAt(i);
    // Starting at the final step is enough to reach the batches linked through TedarikciListesi.
    for (const auto &uretim : m_uretimler)
        if (!uretim->Makineler.empty())
            for (const auto &parti : uretim->Makineler.front()->Partiler)
                PartiYenidenPlanla(*parti);
}

// The batches feeding it first, depth first.
void TGanttCalc::PartiYenidenPlanla(Parti &parti)
{
    for (Parti *besleyen : std::as_const(parti.TedarikciListesi))
        if (besleyen->Planlandi && !besleyen->Kaydirildi)
            PartiYenidenPlanla(*besleyen);
    // Tested after the feeding batches, so those are re-planned even when this batch itself stays
    // put.
    if (parti.Kaydirildi || parti.Makine.CalcItem.Tedarikci == 1)
        return;
    parti.EnErkenBaslama = parti.Baslama = EnErkenBaslangic(parti);
    parti.Baslama = MoladanKaydir(parti, parti.Baslama);
    parti.Bitis = parti.Baslama + PartiSuresi(parti);
    MolalariEkle(parti, false);
    // The machine may impose another start; end and breaks depend on the start and are worked out
    // again.
    if (const qint64 baslama = UygunBaslangicBul(parti, Arama::Kontrol); baslama != parti.Baslama) {
        parti.Baslama = baslama;
        parti.Bitis = parti.Baslama + PartiSuresi(parti);
        MolalariEkle(parti, false);
    }
    if (parti.Planlandi)
        PlanlandiIsaretle(parti);
}

// A start inside a break moves to the break's end; one move only.
qint64 TGanttCalc::MoladanKaydir(const Parti &parti, qint64 baslama) const
{
    const Ms an = Baslangic() + baslama;
    const bool tedarikci = parti.Makine.CalcItem.Tedarikci == 1;
    const std::vector<MolaRec> &molalar = m_takvim.Molalar();
    // Walked from the latest start, so of several breaks around the start the one beginning last
    // decides.
    for (auto mola = molalar.rbegin(); mola != molalar.rend(); ++mola) {
        if (mola->Tur == MolaRec::KayipZaman
            || (tedarikci && (mola->Tur == MolaRec::Mola1 || mola->Tur == MolaRec::Mola2)))
            continue;
        // Looking one millisecond ahead makes a start at the break's beginning count as inside and
        // one at its end as outside: for a break of 1000-2000, a start of 1000 moves to 2000 and
        // 2000 stays.
        if (mola->Baslama <= an + 1 && an + 1 <= mola->Bitis)
            return baslama + MsFarki(mola->Bitis, an);
    }
    return baslama;
}

// A batch starting in a break moves behind it keeping its length; a break
// inside it lengthens it, also one that falls into what an earlier break added.
void TGanttCalc::MolalariEkle(Parti &parti, bool tedarikci) const
{
    const ACalcItemRecord &kayit = parti.Makine.CalcItem;
    if (kayit.Tedarikci == 2)
        return;
    const Ms baslangic = Baslangic();
    std::optional<Ms> son;
    for (const MolaRec &mola : m_takvim.Molalar()) {
        const bool mola12 = mola.Tur == MolaRec::Mola1 || mola.Tur == MolaRec::Mola2;
        if ((mola12 && !parti.Makine.MolayiIsle) || (tedarikci && (mola12 || mola.Tur == MolaRec::KayipZaman)))
            continue;
        Ms rs = SaniyeyeYuvarla(mola.Baslama);
        const Ms re = SaniyeyeYuvarla(mola.Bitis);
        // For a supplier only the end matters: if it falls into a gap it moves to the gap's end,
        // and the search stops there.
        if (tedarikci) {
            const Ms bitis = baslangic + parti.Bitis;
            if (rs <= bitis + 1 && bitis + 1 <= re) {
                parti.Bitis += MsFarki(re, bitis);
                return;
            }
            continue;
        }
        // Read again for each break, since earlier ones have moved or lengthened the batch.
        const Ms bs = baslangic + parti.Baslama;
        const Ms be = baslangic + parti.Bitis;
        // Time shared by overlapping breaks counts once: 12:00-13:00 and 12:30-13:30 lengthen a
        // batch begun at 11:00 by 60 and then 30 minutes.
        if (son)
            rs = std::max(rs, *son);
        if (rs > re || (mola.Tur == MolaRec::KayipZaman && !mola.MakineyeUygulanir(kayit.BlMakineKodu)))
            continue;
        if (!Kesisir(bs, be, rs, re))
            continue;
        // A batch of 09:00-10:00 with a break of 08:30-09:15 becomes 09:15-10:15.
        if (mola.Baslama <= bs) {
            const qint64 sure = parti.Bitis - parti.Baslama;
            parti.Baslama = MsFarki(re, baslangic);
            parti.Bitis = parti.Baslama + sure;
        } else {
            parti.Bitis += MsFarki(re, rs);
        }
        son = re;
        if (mola.Tur == MolaRec::KayipZaman)
            parti.KayipZamanList.append(mola.Anahtar);
    }
}

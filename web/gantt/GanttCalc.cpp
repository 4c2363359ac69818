/*
 * Schedules the batches of several productions on their machines, as millisecond offsets from
 * StartDate. Callers add productions, machines and finished batches and then run PlanlamaYap,
 * which places the finished batches, splits the open quantities into new batches and plans those.
 * Planning a batch first secures its inputs: SonrakileriBesle walks back through the feeding
 * steps, so an input batch has its end before its consumer gets a start. Productions own their
 * machines and machines their batches, while lists such as PartiListesi and TuketiciListesi hold
 * plain pointers into that tree. MakineToplamlariHesapla rebuilds a machine's totals whenever its
 * batches' quantities or planned state change.
 */
#include "web/gantt/GanttCalc.h"

#include <algorithm>
#include <cmath>

using namespace GanttZaman;

// Turns the offset into a calendar time: with a StartDate of 08:00 and Baslama 5400000, the batch
// starts at 09:30.
QDateTime TGanttMakineParti::BaslamaTarihi() const
{
    return TarihSaat(ZamanMs(Makine.Uretim.Calc.StartDate) + Baslama);
}

QDateTime TGanttMakineParti::BitisTarihi() const
{
    return TarihSaat(ZamanMs(Makine.Uretim.Calc.StartDate) + Bitis);
}

// An index outside the list gives null; the machine keeps ownership of the returned batch.
TGanttMakineParti *TGanttMakine::GetMakineParti(int index) const
{
    return index >= 0 && index < int(Partiler.size()) ? Partiler[std::size_t(index)].get() : nullptr;
}

// The pointer stays valid while more machines are added, because the vector moves the owning
// pointers and not the machines.
TGanttMakine *TGanttUretim::AddGanttMakine()
{
    Makineler.push_back(std::make_unique<TGanttMakine>(*this));
    return Makineler.back().get();
}

TGanttMakine *TGanttUretim::GetMakine(int index) const
{
    return index >= 0 && index < int(Makineler.size()) ? Makineler[std::size_t(index)].get() : nullptr;
}

// The machine lists go first, then the productions, the last first.
TGanttCalc::~TGanttCalc()
{
    // These lists hold plain pointers to batches owned by the productions, so they are emptied
    // before the batches are destroyed.
    m_makinePartiListesi.clear();
    while (!m_uretimler.empty())
        m_uretimler.pop_back();
}

TGanttUretim *TGanttCalc::AddGanttUretim(qint64 blUretimKodu, qint64 baslamaFark, qint64 ekFark)
{
    m_uretimler.push_back(std::make_unique<TGanttUretim>(*this, blUretimKodu, baslamaFark, ekFark));
    return m_uretimler.back().get();
}

// The first value for a machine wins: try_emplace ignores a later call with the same code.
void TGanttCalc::AddMakineMaxList(const QString &makineKodu, const QString &gunSayisi)
{
    m_makineMaxListesi.try_emplace(makineKodu, gunSayisi);
}

TGanttUretim *TGanttCalc::GetUretim(int index) const
{
    return index >= 0 && index < int(m_uretimler.size()) ? m_uretimler[std::size_t(index)].get() : nullptr;
}

// Returns an empty list for a machine code that has no entry. The batches in the list still belong
// to their machines.
QList<TGanttMakineParti *> TGanttCalc::MakinePartileri(qint64 makineKodu) const
{
    const auto liste = m_makinePartiListesi.find(makineKodu);
    return liste == m_makinePartiListesi.end() ? QList<Parti *>{} : liste->second;
}

Ms TGanttCalc::Baslangic() const { return ZamanMs(StartDate); }

// Half to even, to a whole millisecond.
qint64 TGanttCalc::PartiSuresi(const Parti &parti) const
{
    // With Tedarikci 1 the stored time covers the whole batch, whatever its quantity. Otherwise it
    // is a time per unit: 1500 ms for 2.5 units gives 3750 ms.
    const ACalcItemRecord &kayit = parti.Makine.CalcItem;
    if (kayit.Tedarikci == 1)
        return kayit.BirimSureMs;
    return std::llrint(static_cast<long double>(kayit.BirimSureMs) * parti.UretilenMiktarG);
}

// The passes depend on each other. Finished batches come first, because their quantities count
// towards PlanlananMiktar and reduce what has to be created. New batches for all productions exist
// before the last pass, so a consumer can find the batches that feed it.
void TGanttCalc::PlanlamaYap()
{
    for (const auto &uretim : m_uretimler)
        for (const auto &makine : uretim->Makineler)
            m_makinePartiListesi.try_emplace(makine->CalcItem.BlMakineKodu);
    for (const auto &uretim : m_uretimler) {
        BitenPartileriYerlestir(*uretim);
        TedarikcileriAta(*uretim);
    }
    for (const auto &uretim : m_uretimler)
        for (const auto &makine : uretim->Makineler) {
            const ACalcItemRecord &kayit = makine->CalcItem;
            if (kayit.PlanlananMiktar < kayit.UretilecekMiktar + kayit.UretilenMiktar)
                EksikPartileriOlustur(*uretim, *makine);
        }
    // The records have become batches by now; clearing them keeps another run from adding them a
    // second time.
    for (const auto &uretim : m_uretimler)
        uretim->BitenPartiList.clear();
    // Planlandi is tested at each batch because planning an earlier one may already have planned
    // this one as its input.
    for (const auto &uretim : m_uretimler)
        for (const auto &makine : uretim->Makineler)
            for (std::size_t i = 0; i < makine->Partiler.size(); ++i)
                if (Parti &parti = *makine->Partiler[i]; !parti.Planlandi)
                    PartiPlanla(*uretim, *makine, parti);
}

// Turns each finished record into a batch on the machine line that matches both its operation and
// machine codes; a record without a match adds nothing.
void TGanttCalc::BitenPartileriYerlestir(TGanttUretim &uretim)
{
    const Ms uretimBasi = Baslangic() + uretim.BaslamaFark;
    // A date that converts to 0 or less counts as one millisecond before the production's start,
    // so the batch still gets a position.
    const auto zaman = [uretimBasi](const QDateTime &tarih) {
        const Ms ms = ZamanMs(tarih);
        return ms <= 0 ? uretimBasi - 1 : ms;
    };
    for (const BitenPartiRec &kayit : uretim.BitenPartiList)
        for (const auto &makine : uretim.Makineler) {
            if (makine->CalcItem.BlOprKodu != kayit.BlOprKodu || makine->CalcItem.BlMakineKodu != kayit.BlMakineKodu)
                continue;
            makine->Partiler.push_back(std::make_unique<Parti>(*makine));
            Parti &parti = *makine->Partiler.back();
            parti.UretilenMiktarG = kayit.Miktar;
            parti.TamamlananMiktar = kayit.TamamlananMiktar;
            parti.PartiNo = kayit.PartiNo;
            parti.Baslama = uretim.BaslamaFark + MsFarki(zaman(kayit.Baslama), uretimBasi);
            parti.Bitis = uretim.BaslamaFark + MsFarki(zaman(kayit.Bitis), uretimBasi);
            parti.EskiUretim = true;
            PlanlandiIsaretle(parti);
            parti.IEDurumu = kayit.IEDurumu;
            // New batches continue numbering from the last finished batch placed here.
            makine->PartiNo = parti.PartiNo;
            uretim.PartiListesi.append(&parti);
        }
}

// Charges what the finished batches consumed to the steps before them: 10 units made at an Oran of
// 2 take 20 from the feeding step. It runs after all finished batches of the production are
// placed, since those are the candidates to draw from.
void TGanttCalc::TedarikcileriAta(TGanttUretim &uretim)
{
    for (const auto &makine : uretim.Makineler)
        for (const auto &parti : makine->Partiler)
            for (const auto &besleyen : uretim.Makineler)
                if (besleyen->CalcItem.BlSonrakiOprKodu == makine->CalcItem.BlOprKodu)
                    TedarikciMiktarDagit(uretim, *besleyen, *parti, parti->UretilenMiktarG * besleyen->CalcItem.Oran);
}

// The feeding step's planned batches with quantity left, the earliest ending first.
void TGanttCalc::TedarikciMiktarDagit(TGanttUretim &uretim, const TGanttMakine &besleyen, Parti &tuketici,
                                      long double miktar)
{
    // Candidates are collected before anything is allotted, so the changes below cannot disturb
    // the selection. With free quantities of 30 and 50 and 60 to allot, the first gives 30 and the
    // second 30.
    QList<Parti *> adaylar;
    for (Parti *parti : std::as_const(uretim.PartiListesi))
        if (parti->Makine.CalcItem.BlSonrakiOprKodu == besleyen.CalcItem.BlSonrakiOprKodu
            && parti->Makine.CalcItem.BlUrHrKodu == besleyen.CalcItem.BlUrHrKodu && parti->SerbestMiktar() > 0
            && parti->Planlandi)
            adaylar.append(parti);
    std::stable_sort(adaylar.begin(), adaylar.end(), [](const Parti *a, const Parti *b) { return a->Bitis < b->Bitis; });
    for (Parti *parti : std::as_const(adaylar)) {
        if (miktar <= 0)
            break;
        const long double pay = std::min(parti->SerbestMiktar(), miktar);
        parti->TuketilenMiktar += pay;
        // This link is what EnErkenBaslangic later searches to hold the consumer back until this
        // batch ends.
        parti->TuketiciListesi.append(&tuketici);
        parti->Atandi = true;
        PlanlandiIsaretle(*parti);
        miktar -= pay;
    }
}

// A line that cannot close its gap (batch size 0 or less) stops with the
// batches made so far: the engine never loops.
void TGanttCalc::EksikPartileriOlustur(TGanttUretim &uretim, TGanttMakine &makine)
{
    ACalcItemRecord &kayit = makine.CalcItem;
    // MiktarAyarla refreshes PlanlananMiktar on every pass, and that ends the loop. A target of
    // 100 with a batch size of 40 gives batches of 40, 40 and 20.
    while (kayit.PlanlananMiktar < kayit.UretilecekMiktar + kayit.UretilenMiktar) {
        long double miktar
            = std::min(kayit.PartiBuyuklugu, kayit.UretilecekMiktar + kayit.UretilenMiktar - kayit.PlanlananMiktar);
        // A continued batch is made once, since its quantity is reset to 0 here. It keeps the
        // current PartiNo and is planned at once, ahead of the batches that still wait for
        // PartiPlanla.
        const bool devam = kayit.DevamMiktari > 0 && kayit.DevamDegeri > 0;
        if (devam) {
            miktar = kayit.DevamMiktari;
            kayit.DevamMiktari = 0;
        }
        // With Tedarikci 1 the batch takes the line's whole quantity, regardless of the batch
        // size.
        if (kayit.Tedarikci == 1)
            miktar = kayit.UretilecekMiktar;
        if (miktar <= 0)
            return;
        if (!devam)
            ++makine.PartiNo;
        makine.Partiler.push_back(std::make_unique<Parti>(makine));
        Parti &parti = *makine.Partiler.back();
        MiktarAyarla(parti, miktar);
        parti.PartiNo = makine.PartiNo;
        parti.PartiDevami = devam;
        if (devam) {
            parti.Baslama = std::max<qint64>(UygunBaslangicBul(parti, Arama::Yeni), 0);
            parti.Baslama = MoladanKaydir(parti, parti.Baslama);
            parti.Bitis = parti.Baslama + PartiSuresi(parti);
            PlanlandiIsaretle(parti);
            parti.Atandi = true;
            MolalariEkle(parti, kayit.Tedarikci == 1);
        }
        uretim.PartiListesi.append(&parti);
    }
}

// The inputs must be secured first, because the earliest start is read from the ends of the
// feeding batches. The start is then moved by MoladanKaydir before the end is derived from it.
void TGanttCalc::PartiPlanla(TGanttUretim &uretim, TGanttMakine &makine, Parti &parti)
{
    SonrakileriBesle(uretim, makine, parti, parti.UretilenMiktarG);
    parti.Atandi = true;
    parti.EnErkenBaslama = parti.Baslama = EnErkenBaslangic(parti);
    // The larger value is taken so that a found start can never precede the end of the inputs.
    parti.Baslama = std::max(UygunBaslangicBul(parti, Arama::Yeni), parti.Baslama);
    parti.Baslama = MoladanKaydir(parti, parti.Baslama);
    parti.Bitis = parti.Baslama + PartiSuresi(parti);
    PlanlandiIsaretle(parti);
    MolalariEkle(parti, makine.CalcItem.Tedarikci == 1);
}

// The previous steps' quantity for a batch is secured (and their batches
// planned) before the batch itself.
void TGanttCalc::SonrakileriBesle(TGanttUretim &uretim, TGanttMakine &makine, Parti &tuketici, long double miktar)
{
    // Keeps one line per feeding operation, so alternative machines for the same operation do not
    // each demand the full quantity.
    QList<TGanttMakine *> besleyenler;
    for (const auto &aday : uretim.Makineler)
        if (aday->CalcItem.BlSonrakiOprKodu == makine.CalcItem.BlOprKodu
            && std::none_of(besleyenler.begin(), besleyenler.end(), [&aday](const TGanttMakine *b) {
                   return b->CalcItem.BlOprKodu == aday->CalcItem.BlOprKodu;
               }))
            besleyenler.append(aday.get());
    for (TGanttMakine *besleyen : std::as_const(besleyenler)) {
        // Oran converts the consumer's quantity into the feeding step's: 10 units at 2 need 20. If
        // 5 remain in planned batches, those are used first and 15 must come from batches not yet
        // assigned.
        long double gereken = miktar * besleyen->CalcItem.Oran;
        if (besleyen->CalcItem.KalanMiktar >= gereken) {
            if (gereken > 0)
                TedarikciMiktarDagit(uretim, *besleyen, tuketici, gereken);
            continue;
        }
        // The remainder is copied because allotting it recalculates KalanMiktar on the way.
        if (const long double kalan = besleyen->CalcItem.KalanMiktar; kalan > 0) {
            TedarikciMiktarDagit(uretim, *besleyen, tuketici, kalan);
            gereken -= kalan;
        }
        for (Parti *parti : TedarikciPartiSec(uretim, *besleyen, gereken)) {
            // The recursion comes before this batch's own dates, so the chain is planned from its
            // first step towards the consumer.
            SonrakileriBesle(uretim, parti->Makine, *parti, parti->UretilenMiktarG);
            parti->TuketiciListesi.append(&tuketici);
            tuketici.TedarikciListesi.append(parti);
            const long double pay = std::min(parti->UretilenMiktarG, gereken);
            TuketilenMiktarAyarla(*parti, pay);
            // Finished batches keep their recorded times; only new ones get a start and an end
            // here.
            if (!parti->EskiUretim) {
                parti->EnErkenBaslama = EnErkenBaslangic(*parti);
                parti->Baslama = std::max(UygunBaslangicBul(*parti, Arama::Yeni), parti->EnErkenBaslama);
                parti->Baslama = MoladanKaydir(*parti, parti->Baslama);
                parti->Bitis = parti->Baslama + PartiSuresi(*parti);
                MolalariEkle(*parti, parti->Makine.CalcItem.Tedarikci == 1);
            }
            PlanlandiIsaretle(*parti);
            gereken -= pay;
        }
    }
}

// Picks unassigned batches until the quantity is covered, choosing the least loaded line anew each
// time. The result can cover less than asked when that line has no unassigned batch or no line is
// left.
QList<TGanttMakineParti *> TGanttCalc::TedarikciPartiSec(TGanttUretim &uretim, const TGanttMakine &besleyen,
                                                         long double miktar)
{
    const auto ilkAtanmamis = [](const TGanttMakine *makine) -> Parti * {
        if (makine)
            for (const auto &parti : makine->Partiler)
                if (!parti->Atandi)
                    return parti.get();
        return nullptr;
    };
    QList<Parti *> secilen;
    while (miktar > 0) {
        Parti *parti = ilkAtanmamis(EnAzYukluMakine(uretim, besleyen));
        if (!parti)
            break;
        // Marked at once, so the next round neither picks the same batch again nor overlooks its
        // load.
        parti->Atandi = true;
        secilen.append(parti);
        miktar -= parti->UretilenMiktarG;
    }
    return secilen;
}

// Among the lines of the feeding step, the one with the smallest share of its
// quantity allotted; the earlier line wins ties.
TGanttMakine *TGanttCalc::EnAzYukluMakine(TGanttUretim &uretim, const TGanttMakine &besleyen) const
{
    TGanttMakine *enAz = nullptr;
    long double enAzOran = 0;
    // Shares are compared, not quantities: 10 of 100 is 10 percent and 10 of 50 is 20 percent, so
    // the first line gets the next batch. Lines without a quantity to produce are skipped, which
    // also keeps the division below from a zero divisor.
    for (const auto &aday : uretim.Makineler) {
        const ACalcItemRecord &kayit = aday->CalcItem;
        if (kayit.BlSonrakiOprKodu != besleyen.CalcItem.BlSonrakiOprKodu
            || kayit.BlUrHrKodu != besleyen.CalcItem.BlUrHrKodu || kayit.UretilecekMiktar <= 0)
            continue;
        long double atanmis = 0;
        // Finished batches do not count, because UretilecekMiktar is compared with newly allotted
        // work only.
        for (const auto &parti : aday->Partiler)
            if (parti->Atandi && !parti->EskiUretim)
                atanmis += parti->UretilenMiktarG;
        if (atanmis >= kayit.UretilecekMiktar)
            continue;
        const long double oran = std::min<long double>(atanmis / kayit.UretilecekMiktar * 100, 100);
        if (!enAz || oran < enAzOran) {
            enAz = aday.get();
            enAzOran = oran;
        }
    }
    return enAz;
}

// No earlier than its production and than the end of every batch feeding it.
qint64 TGanttCalc::EnErkenBaslangic(const Parti &parti) const
{
    qint64 baslama = parti.Makine.Uretim.BaslamaFark;
    // With Tedarikci 1 only the production's own offset applies; no feeding batches are searched.
    if (parti.Makine.CalcItem.Tedarikci == 1)
        return baslama;
    // Feeding batches are recognised by their TuketiciListesi, so the link must be recorded before
    // this call. With an offset of 0 and inputs ending at 4000 and 9000, the result is 9000.
    for (const auto &besleyen : parti.Makine.Uretim.Makineler)
        if (besleyen->CalcItem.BlSonrakiOprKodu == parti.Makine.CalcItem.BlOprKodu)
            for (const auto &aday : besleyen->Partiler)
                if (aday->TuketiciListesi.contains(&parti))
                    baslama = std::max(baslama, aday->Bitis);
    return baslama;
}

void TGanttCalc::MiktarAyarla(Parti &parti, long double miktar)
{
    parti.UretilenMiktarG = miktar;
    MakineToplamlariHesapla(parti.Makine);
}

// Replaces the consumed quantity, whereas TedarikciMiktarDagit adds to it.
void TGanttCalc::TuketilenMiktarAyarla(Parti &parti, long double miktar)
{
    parti.TuketilenMiktar = miktar;
    MakineToplamlariHesapla(parti.Makine);
}

// Besides setting the flag, this enters the batch in the list that MakinePartileri returns. The
// totals follow last, because KalanMiktar depends on the flag.
void TGanttCalc::PlanlandiIsaretle(Parti &parti, bool planlandi)
{
    parti.Planlandi = planlandi;
    if (planlandi)
        m_makinePartiListesi[parti.Makine.CalcItem.BlMakineKodu].append(&parti);
    MakineToplamlariHesapla(parti.Makine);
}

// The remaining quantity is the running one as of the last planned batch.
void TGanttCalc::MakineToplamlariHesapla(TGanttMakine &makine)
{
    ACalcItemRecord &kayit = makine.CalcItem;
    // Rebuilding from zero keeps the totals in step with the batches. A planned batch of 40 with
    // 10 consumed, followed by an unplanned one of 40, gives a PlanlananMiktar of 80 but a
    // KalanMiktar of 30.
    kayit.PlanlananMiktar = kayit.TamamlananToplam = kayit.TuketilenToplam = kayit.KalanMiktar = 0;
    for (const auto &parti : makine.Partiler) {
        kayit.PlanlananMiktar += parti->UretilenMiktarG;
        kayit.TamamlananToplam += parti->TamamlananMiktar;
        kayit.TuketilenToplam += parti->TuketilenMiktar;
        if (parti->Planlandi)
            kayit.KalanMiktar = kayit.PlanlananMiktar - kayit.TamamlananToplam - kayit.TuketilenToplam;
    }
}

// The machine code alone decides, except when a has Tedarikci 2: then BlStKodu must match as well.
bool TGanttCalc::MakineEsit(const TGanttMakine &a, const TGanttMakine &b)
{
    return a.CalcItem.BlMakineKodu == b.CalcItem.BlMakineKodu
        && (a.CalcItem.Tedarikci != 2 || a.CalcItem.BlStKodu == b.CalcItem.BlStKodu);
}

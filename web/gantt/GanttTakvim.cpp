/*
 * Builds one sorted list of breaks, gaps between periods and lost times, and measures net working
 * time against it. In planning mode the periods must be loaded before the breaks, because break
 * hours are laid onto the days of the periods and the gaps come from neighbouring periods. Outside
 * planning mode the list holds the lost-time rows alone. CalismaSuresiHesapla only reads the list
 * and depends on its order.
 */
#include "web/gantt/GanttTakvim.h"

#include "core/NkTranslation.h"
#include "core/db/NkDataSet.h"
#include "core/db/NkField.h"
#include "core/text/NkNumbers.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace GanttZaman;

// The brackets are part of the search text, so machine 5 does not match an entry for machine 15.
bool MolaRec::MakineyeUygulanir(qint64 makineKodu) const
{
    return Makineler.isEmpty() || Makineler.contains(u'(' + QString::number(makineKodu) + u')');
}

namespace {

Ms Alan(NkDataSet &data, const QString &ad) { return ZamanMs(data.FieldByName(ad).AsDateTime()); }

// The day of `gun` at the hour and minute of a time column (seconds 0).
Ms SaatiyleGun(Ms gun, NkDataSet &data, const QString &ad)
{
    const QTime saat = data.FieldByName(ad).AsDateTime().time();
    // The double remainder also finds the start of the day for values before the base date, where
    // % alone is negative.
    const Ms gunBasi = gun - ((gun % GunMs) + GunMs) % GunMs;
    return gunBasi + (saat.hour() * 60 + saat.minute()) * 60'000LL;
}

double Dakika(Ms sure) { return NkNumbers::SayiYuvarla(0, 2, double(sure) / 60'000.0); }

} // namespace

QString GanttTakvim::MesaiTakvimiYukle(NkDataSet &donemler)
{
    m_donemler.clear();
    for (donemler.First(); !donemler.Eof(); donemler.Next()) {
        const Ms baslama = SaniyeyeYuvarla(Alan(donemler, u"BASLAMA_TARIHI"_s));
        Ms bitis = SaniyeyeYuvarla(Alan(donemler, u"BITIS_TARIHI"_s));
        // An end before its start belongs to the next day, as with 22:00-06:00 entered under one
        // date.
        if (bitis < baslama)
            bitis += GunMs;
        m_donemler.push_back({baslama, bitis});
    }
    if (!m_donemler.empty())
        return {};
    return nkTranslate(u"Dikkat : Geçerli makine vardiya bilgileri bulunamadı.^MMakine vardiya tanımları bölümünden "
                       u"vardiya tanımlarını girebilirsiniz."_s);
}

void GanttTakvim::MolaListesiYukle(NkDataSet &molalar, NkDataSet &kayipZamanlar, bool planlama)
{
    m_molalar.clear();
    if (planlama)
        MolalariEkle(molalar);
    // Must follow the breaks, since lost times are trimmed against the gaps already in the list.
    KayipZamanlariEkle(kayipZamanlar, planlama);
    // Readers of the list stop at the first later start or carry the end of the last counted entry
    // forward; both need ascending starts.
    std::stable_sort(m_molalar.begin(), m_molalar.end(), [](const MolaRec &a, const MolaRec &b) {
        return a.Baslama != b.Baslama ? a.Baslama < b.Baslama : a.Bitis < b.Bitis;
    });
}

// A break row falls on each day of a period it overlaps: a shift crossing
// midnight gets its breaks on both days.
void GanttTakvim::MolalariEkle(NkDataSet &molalar)
{
    for (std::size_t i = 0; i < m_donemler.size(); ++i) {
        const Donem &donem = m_donemler[i];
        for (molalar.First(); !molalar.Eof(); molalar.Next()) {
            Ms baslama = SaatiyleGun(donem.Baslama, molalar, u"BASLAMA_SAATI"_s);
            Ms bitis = SaatiyleGun(donem.Baslama, molalar, u"BITIS_SAATI"_s);
            if (baslama > bitis)
                bitis += GunMs;
            const auto tur = quint8(molalar.FieldByName(u"MOLA_TURU"_s).AsInteger());
            // Tries the period's first day, and the next day too if that start lay before the
            // period. For a period of 22:00-06:00, a break at 02:00 misses on the first day and is
            // stored on the second, while one at 23:00 is stored at once.
            do {
                if (Kesisir(donem.Baslama, donem.Bitis, baslama, bitis))
                    m_molalar.push_back({baslama, bitis, tur, 0, {}});
                baslama += GunMs;
                bitis += GunMs;
            } while (baslama - GunMs < donem.Baslama);
        }
        BosluklariEkle(i);
    }
}

void GanttTakvim::BosluklariEkle(std::size_t donem)
{
    // Pairs periods in row order, so the rows have to come in time order. Periods that touch give
    // an entry without length, which Kesisir does not match.
    if (donem > 0)
        m_molalar.push_back({m_donemler[donem - 1].Bitis, m_donemler[donem].Baslama, MolaRec::Bosluk, 0, {}});
}

// In planning mode a lost time never begins or ends inside a gap between
// two periods.
void GanttTakvim::KayipZamanlariEkle(NkDataSet &kayipZamanlar, bool planlama)
{
    for (kayipZamanlar.First(); !kayipZamanlar.Eof(); kayipZamanlar.Next()) {
        Ms baslama = Alan(kayipZamanlar, u"BASLAMA_ZAMANI"_s);
        Ms bitis = Alan(kayipZamanlar, u"BITIS_ZAMANI"_s);
        quint8 tur = MolaRec::KayipZaman;
        if (planlama) {
            for (const MolaRec &bosluk : m_molalar) {
                if (bosluk.Tur != MolaRec::Bosluk)
                    continue;
                // With a gap of 18:00-08:00, a lost time of 20:00-09:00 starts one millisecond
                // after 08:00, and one of 17:00-20:00 ends at 18:00. One lying wholly inside the
                // gap shrinks to no length.
                if (Kesisir(baslama, baslama + 1000, bosluk.Baslama, bosluk.Bitis) && baslama > bosluk.Baslama)
                    baslama = bosluk.Bitis + 1;
                if (Kesisir(bitis, bitis + 1000, bosluk.Baslama, bosluk.Bitis) && bitis < bosluk.Bitis)
                    bitis = qMax(baslama, bosluk.Baslama);
            }
        } else if (kayipZamanlar.FieldByName(u"ISLEM_TIPI"_s).AsInteger() == 0) {
            // Such a row then counts as break time rather than lost time, subject to mola12 and
            // without the machine check.
            tur = MolaRec::Mola1;
        }
        m_molalar.push_back({baslama, bitis, tur, kayipZamanlar.FieldByName(u"BLKODU"_s).AsLargeInt(),
                             kayipZamanlar.FieldByName(u"ETKILENEN_MAKINELER"_s).AsString()});
    }
}

SureSonucu GanttTakvim::CalismaSuresiHesapla(bool mola12, qint64 makineKodu, quint8 tedarikci,
                                             const QDateTime &baslama, const QDateTime &bitis) const
{
    const Ms s = SaniyeyeYuvarla(ZamanMs(baslama));
    const Ms e = SaniyeyeYuvarla(ZamanMs(bitis));
    const Ms toplam = MsFarki(e, s);
    Ms kayip = 0, mola = 0;
    std::optional<Ms> son;
    for (const MolaRec &kayit : m_molalar) {
        const bool mola12Turu = kayit.Tur == MolaRec::Mola1 || kayit.Tur == MolaRec::Mola2;
        // Kind 2 has nothing deducted; a supplier keeps the gaps but not breaks or lost times.
        if ((mola12Turu && !mola12) || tedarikci == 2
            || (tedarikci == 1 && (mola12Turu || kayit.Tur == MolaRec::KayipZaman)))
            continue;
        const Ms rs = SaniyeyeYuvarla(kayit.Baslama);
        const Ms re = SaniyeyeYuvarla(kayit.Bitis);
        // Starts at the end of the last counted entry so shared time is not deducted twice. In a
        // run of 08:00-17:00, a break of 12:00-12:30 and a lost time of 12:15-13:00 give 30
        // minutes each, leaving 480 net.
        const Ms t = son ? qMax(rs, *son) : rs;
        if (t > re)
            continue;
        // Skipped before son is set, so another machine's lost time does not shorten the next
        // entry.
        if (kayit.Tur == MolaRec::KayipZaman && !kayit.MakineyeUygulanir(makineKodu))
            continue;
        // A counted record adds its whole length, also outside the run.
        if (!Kesisir(s, e, t, re))
            continue;
        (kayit.Tur == MolaRec::KayipZaman ? kayip : mola) += MsFarki(re, t);
        son = re;
    }
    return {Dakika(toplam - kayip - mola), Dakika(kayip), Dakika(mola), Dakika(toplam)};
}

#pragma once
#include "web/gantt/GanttZaman.h"

#include <QString>
#include <vector>

class NkDataSet;

// A break, gap or lost time of a planning or measuring run.
struct MolaRec
{
    enum Tur : quint8 { Mola1 = 1, Mola2 = 2, Bosluk = 3, KayipZaman = 4 };
    GanttZaman::Ms Baslama = 0;
    GanttZaman::Ms Bitis = 0;
    quint8 Tur = 0;
    qint64 Anahtar = 0; // the lost-time record's key, else 0
    // Items "(" + machine key + ")" + name + "|"; empty = every machine.
    QString Makineler;

    // A lost time that names other machines only does not apply to this one.
    bool MakineyeUygulanir(qint64 makineKodu) const;
};

// Minutes, rounded half up to 2 decimals.
struct SureSonucu
{
    double NetCalisma = 0;
    double KayipZaman = 0;
    double MolaSuresi = 0;
    double CalismaSuresi = 0;
};

// The working periods and the break list of one run: loaded from the caller's
// datasets, read by the plan and by the measurement of finished work.
class GanttTakvim
{
public:
    struct Donem
    {
        GanttZaman::Ms Baslama;
        GanttZaman::Ms Bitis;
    };

    // Rows with BASLAMA_TARIHI and BITIS_TARIHI. Returns the warning to show
    // when no period was loaded (the run goes on without periods), else "".
    QString MesaiTakvimiYukle(NkDataSet &donemler);
    // Breaks: BASLAMA_SAATI, BITIS_SAATI, MOLA_TURU (read in planning mode
    // only); lost times: BASLAMA_ZAMANI, BITIS_ZAMANI, ISLEM_TIPI, BLKODU,
    // ETKILENEN_MAKINELER.
    void MolaListesiYukle(NkDataSet &molalar, NkDataSet &kayipZamanlar, bool planlama);
    SureSonucu CalismaSuresiHesapla(bool mola12, qint64 makineKodu, quint8 tedarikci, const QDateTime &baslama,
                                    const QDateTime &bitis) const;

    const std::vector<Donem> &Donemler() const { return m_donemler; }
    const std::vector<MolaRec> &Molalar() const { return m_molalar; }

private:
    void MolalariEkle(NkDataSet &molalar);
    void BosluklariEkle(std::size_t donem);
    void KayipZamanlariEkle(NkDataSet &kayipZamanlar, bool planlama);

    std::vector<Donem> m_donemler;
    std::vector<MolaRec> m_molalar;
};

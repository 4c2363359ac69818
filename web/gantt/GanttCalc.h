#pragma once
#include "web/gantt/GanttModel.h"
#include "web/gantt/GanttTakvim.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <vector>

// The planning engine: splits each machine line's quantity into batches, lets
// a batch wait for the batches of the previous step that feed it, puts it on
// its machine after what is planned there and moves it out of and lengthens it
// by the breaks of the run's calendar. One instance serves one run.
class TGanttCalc
{
public:
    enum TCalcType { ctJIT = 0, ctSP = 1 };

    TGanttCalc() = default;
    TGanttCalc(const TGanttCalc &) = delete;
    TGanttCalc &operator=(const TGanttCalc &) = delete;
    ~TGanttCalc();

    TCalcType CalcType = ctJIT; // kept; not consulted
    QDateTime StartDate;
    bool Method1 = false; // kept; not consulted
    // A gap covering Method2_Oran percent of the next batch lets a fitting batch go first.
    bool Method2 = false;
    int Method2_Oran = 0;
    // Fitting a batch into a gap before a batch of another operation is allowed.
    bool Method3 = false;

    TGanttUretim *AddGanttUretim(qint64 blUretimKodu, qint64 baslamaFark, qint64 ekFark);
    // The first value given for a machine stays.
    void AddMakineMaxList(const QString &makineKodu, const QString &gunSayisi);
    void PlanlamaYap();
    TGanttUretim *GetUretim(int index) const;
    int ItemCount() const { return int(m_uretimler.size()) - 1; }
    void GetPlanlama() const {}

    // The run's calendar: the working periods, then the break list.
    QString MesaiTakvimiYukle(NkDataSet &donemler) { return m_takvim.MesaiTakvimiYukle(donemler); }
    void MolaListesiYukle(NkDataSet &molalar, NkDataSet &kayipZamanlar, bool planlama)
    {
        m_takvim.MolaListesiYukle(molalar, kayipZamanlar, planlama);
    }
    SureSonucu CalismaSuresiHesapla(bool mola12, qint64 makineKodu, quint8 tedarikci, const QDateTime &baslama,
                                    const QDateTime &bitis) const
    {
        return m_takvim.CalismaSuresiHesapla(mola12, makineKodu, tedarikci, baslama, bitis);
    }

    // The batches planned on a machine, in placing order (a batch may stand twice).
    QList<TGanttMakineParti *> MakinePartileri(qint64 makineKodu) const;

private:
    using Parti = TGanttMakineParti;
    enum class Arama { Yeni, Kontrol };

    GanttZaman::Ms Baslangic() const;
    qint64 PartiSuresi(const Parti &parti) const;

    // Passes of a plan.
    void BitenPartileriYerlestir(TGanttUretim &uretim);
    void TedarikcileriAta(TGanttUretim &uretim);
    void TedarikciMiktarDagit(TGanttUretim &uretim, const TGanttMakine &besleyen, Parti &tuketici, long double miktar);
    void EksikPartileriOlustur(TGanttUretim &uretim, TGanttMakine &makine);
    void PartiPlanla(TGanttUretim &uretim, TGanttMakine &makine, Parti &parti);
    void SonrakileriBesle(TGanttUretim &uretim, TGanttMakine &makine, Parti &tuketici, long double miktar);
    QList<Parti *> TedarikciPartiSec(TGanttUretim &uretim, const TGanttMakine &besleyen, long double miktar);
    TGanttMakine *EnAzYukluMakine(TGanttUretim &uretim, const TGanttMakine &besleyen) const;
    qint64 EnErkenBaslangic(const Parti &parti) const;

    // Placing on the machine and the breaks.
    qint64 UygunBaslangicBul(Parti &parti, Arama arama);
    struct Bosluk;
    bool KaydirmaDene(Parti &parti, Parti *onceki, Parti *sonraki, Bosluk &bosluk);
    qint64 BosSureHesapla(qint64 baslama, qint64 bitis) const;
    void TumunuYenidenPlanla();
    void PartiYenidenPlanla(Parti &parti);
    qint64 MoladanKaydir(const Parti &parti, qint64 baslama) const;
    void MolalariEkle(Parti &parti, bool tedarikci) const;

    // Quantities and sums.
    void MiktarAyarla(Parti &parti, long double miktar);
    void TuketilenMiktarAyarla(Parti &parti, long double miktar);
    void PlanlandiIsaretle(Parti &parti, bool planlandi = true);
    static void MakineToplamlariHesapla(TGanttMakine &makine);
    static bool MakineEsit(const TGanttMakine &a, const TGanttMakine &b);

    GanttTakvim m_takvim;
    std::map<qint64, QList<Parti *>> m_makinePartiListesi;
    std::map<QString, QString> m_makineMaxListesi;
    std::vector<std::unique_ptr<TGanttUretim>> m_uretimler;
};

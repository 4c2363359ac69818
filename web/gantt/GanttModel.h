#pragma once
#include "web/gantt/GanttZaman.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// The planning engine's productions, machine lines and batches.

class TGanttCalc;
class TGanttUretim;
class TGanttMakine;

// A line's planning data. Keys are 64-bit throughout the engine.
struct ACalcItemRecord
{
    qint64 BlOprKodu = 0;
    qint64 BlMakineKodu = 0;
    qint64 BlUrHrKodu = 0;
    qint64 BlSonrakiOprKodu = 0; // the step this line feeds; 0 = none
    long double UretilecekMiktar = 0;
    long double PlanlananMiktar = 0;
    long double UretilenMiktar = 0;
    long double TamamlananToplam = 0;
    long double TuketilenToplam = 0;
    long double KalanMiktar = 0;
    long double DevamMiktari = 0;
    long double DevamDegeri = 0;
    qint64 BirimSureMs = 0; // per unit; for a supplier (Tedarikci 1) the whole batch
    long double PartiBuyuklugu = 0;
    long double Oran = 0;
    QString Aciklama;
    quint8 Tedarikci = 0; // 0 own machine, 1 supplier, 2 unconstrained
    qint64 BlStKodu = 0;
};

// A finished batch handed to the engine, fixed in the plan.
struct BitenPartiRec
{
    qint64 BlOprKodu = 0;
    qint64 BlMakineKodu = 0;
    QDateTime Baslama;
    QDateTime Bitis;
    qint32 PartiNo = 0;
    long double Miktar = 0;
    long double TamamlananMiktar = 0;
    qint32 IEDurumu = 0;
};

class TGanttMakineParti
{
public:
    explicit TGanttMakineParti(TGanttMakine &makine) : Makine(makine) {}

    long double SerbestMiktar() const { return UretilenMiktarG - TuketilenMiktar; }
    QDateTime BaslamaTarihi() const;
    QDateTime BitisTarihi() const;

    TGanttMakine &Makine;
    long double UretilenMiktarG = 0;
    long double TamamlananMiktar = 0;
    long double TuketilenMiktar = 0;
    GanttZaman::Ms Baslama = 0;
    GanttZaman::Ms Bitis = 0;
    qint32 PartiNo = 0;
    QList<TGanttMakineParti *> TuketiciListesi;
    QList<TGanttMakineParti *> TedarikciListesi;
    bool PartiDevami = false;
    bool EskiUretim = false;
    qint32 IEDurumu = 0;
    bool Planlandi = false;
    bool Atandi = false;
    // Keys of the lost times (kind 4) that fell inside the batch.
    QList<qint64> KayipZamanList;
    GanttZaman::Ms EnErkenBaslama = 0;
    bool Kaydirildi = false;
};

class TGanttMakine
{
public:
    explicit TGanttMakine(TGanttUretim &uretim) : Uretim(uretim) {}

    // The last index (-1 without batches) and the batch at an index, or none.
    int ItemCount() const { return int(Partiler.size()) - 1; }
    TGanttMakineParti *GetMakineParti(int index) const;

    TGanttUretim &Uretim;
    qint32 PartiNo = 0;
    bool MolayiIsle = false;
    ACalcItemRecord CalcItem;
    std::vector<std::unique_ptr<TGanttMakineParti>> Partiler;
};

class TGanttUretim
{
public:
    TGanttUretim(TGanttCalc &calc, qint64 blUretimKodu, qint64 baslamaFark, qint64 ekFark)
        : Calc(calc), BlUretimKodu(blUretimKodu), BaslamaFark(baslamaFark), EkFark(ekFark)
    {
    }

    TGanttMakine *AddGanttMakine();
    TGanttMakine *GetMakine(int index) const;
    int ItemCount() const { return int(Makineler.size()) - 1; }
    qint64 GetGecerliFark() const { return qMax(BaslamaFark, EkFark); }

    TGanttCalc &Calc;
    qint64 BlUretimKodu;
    qint64 BaslamaFark;
    qint64 EkFark;
    std::vector<BitenPartiRec> BitenPartiList;
    // Every batch of the production, in creation order.
    QList<TGanttMakineParti *> PartiListesi;
    // The first line is the production's final step.
    std::vector<std::unique_ptr<TGanttMakine>> Makineler;
};

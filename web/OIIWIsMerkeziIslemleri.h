#pragma once
#include "core/NkErrors.h"
#include "core/db/DatabaseType.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;
struct SureSonucu;

// One operation row of a work centre's list, as the actions read it.
struct TOperasyonSatiri
{
    qint64 BlKodu = 0;
    qint64 BlUrKodu = 0;
    qint64 BlOprKodu = 0;
    qint64 BlMakineKodu = 0;
    qint64 BlUrHrKodu = 0;
    qint64 BlStKodu = 0;
    qint64 BlMkzKodu = 0;
    qint32 PartiNo = 0;
    int Sonuclandi = 0;
    QDateTime BaslamaZamani;
    double UretimMiktari = 0;
    double UretilenMiktar = 0;
    double BirimSure = 0; // minutes per unit
    quint8 Tedarikci = 0;
    QString MakineAdi;
    QString Tanimi;
    QString StokKodu;
    QString StokAdi;
    QString UretimKodu;
    QString UretimAdi;
    QString HammaddeBlKodu;
};

// Raised when the row's state is no longer the one the action was based on.
class TKayitDegisti : public NkError
{
public:
    TKayitDegisti();
};

// What the work-centre page writes for an operation: each action is one
// transaction whose state change holds only while the state read stands
// (so of two operators acting at once one wins and the other is told), and
// every value is bound.
class TIsMerkeziIslemleri
{
public:
    enum Durum { Beklemede = 0, Bitti = 1, DevamEdiyor = 2, Durduruldu = 3 };

    TIsMerkeziIslemleri(TNkGenelCmp &genel, TNkAdConnection &erp, int miktarOndalik);

    // The list's select: running (states 2 and 3) or waiting (0 and -1, the
    // first `kayitSayisi` rows); parameters PARAM1..PARAM5 as the list binds them.
    static QString ListeSorgusu(bool bekleyenler, TDatabaseType engine, int kayitSayisi);

    TOperasyonSatiri Oku(qint64 blKodu);
    int MakinedeDurumSayisi(int durum, qint64 makineKodu);

    // A first start: state 2, the start and the engine's planned end and
    // durations. Returns the engine's warning about the calendar ("" when none).
    QString Baslat(const TOperasyonSatiri &satir, const QDateTime &baslama);
    // A stop-time record opened from `baslama` and linked to the row, then the state.
    void KayipZamanAc(const TOperasyonSatiri &satir, int yeniDurum, const QDateTime &baslama, const QString &aciklama,
                      int islemTipi);
    // The row's open stop-time record closed at `bitis` and unlinked, then the state;
    // raises with the page's message when the end is before the stop's start.
    void KayipZamanKapat(const TOperasyonSatiri &satir, int yeniDurum, const QDateTime &bitis);
    void MiktarGir(const TOperasyonSatiri &satir, double miktar);
    // Raises with the page's message when the end is before the start.
    void Bitir(const TOperasyonSatiri &satir, const QDateTime &bitis, double miktar);
    void BeklemeyeAl(const TOperasyonSatiri &satir);
    void PersonelAta(const TOperasyonSatiri &satir, const QString &personel);
    QDateTime KayipZamanBaslangici(qint64 blKodu);
    QString KayipZamanAciklamasi(qint64 blKodu);

    // Measured durations between start and end on the machine, with the
    // stop-time records that apply to it.
    SureSonucu OlculenSureler(qint64 makineKodu, const QDateTime &baslama, const QDateTime &bitis);
    static double BirimSureHesapla(double netCalisma, double uretilenMiktar);
    // Keys of the raw-material memo: whole numbers only, others passed over.
    static QList<qint64> HammaddeAnahtarlari(const QString &memo);

private:
    qint64 calistir(const QString &sql, const QVariantMap &values);
    QVariant deger(const QString &sql, const QVariantMap &values);
    void durumYaz(const TOperasyonSatiri &satir, int yeniDurum, const QString &ekler, QVariantMap values);
    void ganttDetayYaz(qint64 blKodu);

    TNkGenelCmp &m_genel;
    TNkAdConnection &m_erp;
    int m_miktarOndalik;
};

#pragma once
#include "organisation/NkDevirModulleri.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariantMap>
#include <memory>

class NkSirketDevir;
class TNkAdQuery;
struct NkDevirSecenekleri;

// The ERP carry-forward of current accounts, stock, cash, bank accounts and
// credit cards. Reads the new year's copy while it still holds the source
// year and appends to the statement file the removal of the movements up to
// the last transaction date and the opening movements that replace them.
// Readings bind their values; the statements carry literals.
class NkErpDevir
{
public:
    explicit NkErpDevir(NkSirketDevir &devir);

    void CariDevir();
    void StokDevir();
    void KasaDevir();
    void BankaDevir();

    // Conditions that keep a movement as it is (begin with " AND"; empty
    // when they do not apply).
    QString SiparisKosulu() const;
    static QString TaksitKosulu();
    static QString ServisKosulu();
    static QString ServisKosulu2();
    QString SeriNoKosulu(int tur) const;
    QString ValorIfadesi() const;
    // The rates of a currency into the run state; 0 each when it is missing.
    void DovizKuruAl(const QString &doviz);

    // The carry-forward readers: current accounts, stock, cash and bank, in
    // this order (the step table places them among the document steps).
    static void OkuyuculariEkle(NkDevirModulu &erp);

private:
    struct CariSatiri;
    struct StokHareketi;

    // current accounts
    void teminatCekleri();
    void cariBakiyeleri();
    void cariSatiriIsle(qint64 hesap, const QString &sube, const CariSatiri &satir, qint64 &sonValorHesabi);
    void CariHareketEkle(qint64 hesap, const QString &sube, const CariSatiri &satir, double borc, double alacak,
                         double kpbBorc, double kpbAlacak);
    void CariValorEkle(qint64 hesap, const QString &doviz, qint64 &sonValorHesabi);
    void CariBakiyeValorHesapla(qint64 hesap);
    void BonusHareketleriEkle();
    // stock
    void stokKartBakiyeleri();
    QHash<qint64, QList<QVariantMap>> kalanMiktarSatirlari();
    QHash<qint64, QList<QVariantMap>> kumulatifSatirlari();
    QHash<qint64, QList<QVariantMap>> stokSatirlariOku(const QString &sorgu);
    void kalanMiktarlar(qint64 kart);
    void kumulatifBakiyeler(qint64 kart);
    void depoBakiyeleri();
    void lokasyonBakiyeleri();
    void StokEnvanterHesapla(qint64 kart, const QString &doviz, const QString &ekDoviz, const QString &ekKosul,
                             int sonucTuru, const QString &sube);
    void StokHareketEkle(const StokHareketi &h);
    // cash, bank, cards
    void KasaHareketEkle(const QString &kasa, bool gelir, bool dovizli, const QString &doviz, double tutar,
                         double kpbTutar);
    void BankaHareketEkle(qint64 hesap, const QString &sube, double borc, double alacak);
    void KrediKartiHareketEkle(qint64 banka, qint64 kart, int tutarTuru, double borc, double alacak);

    // shared
    std::unique_ptr<TNkAdQuery> oku(const QString &sql, const QVariantMap &degerler = {});
    void ekle(const QString &ifade);
    void grupSil(const QString &modul);
    void dovizUyarisi(const QString &doviz);
    QString T(const QString &alan) const;
    QString tarih(const QDate &gun) const;
    QString kaydeden() const;
    QString devirMetni() const;
    const NkDevirSecenekleri &secenek() const;
    // Zero once rounded half up to the precision.
    static bool sifir(double deger, int hassasiyet);
    void gosterge(const QString &metin, int konum, int azami);

    NkSirketDevir &m_devir;
    QDate m_acilis;
    // the working values of the stock step
    double Q = 0, U = 0, A = 0, UL = 0, AL = 0, K = 0;
    QStringList m_uyarilanDovizler;
    QHash<qint64, QList<QVariantMap>> m_stokSatirlari; // the card balances, by card
    qint64 m_valorKullanici = 0; // CARI_BAKIYE_VALOR's user number, one per step
};

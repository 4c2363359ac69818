#pragma once
#include "core/db/NkAdConnection.h"

#include <QString>
#include <memory>

class NkSirketDevir;
class TNkAdQuery;

// The rollover of the general ledger, the business ledger, human resources
// and the attached-documents database: the old year's entries go, the
// business ledger gets its opening lines, and documents whose record the new
// ERP year no longer holds are removed.
class NkDefterDevir
{
public:
    explicit NkDefterDevir(NkSirketDevir &devir);
    ~NkDefterDevir();

    void GenelMuhasebeDevir();
    void IsletmeDefteriDevir();
    void InsanKaynaklariDevir();
    void Dosya2Devir();

    // The key of a link code: the text after the last "_", or the whole code.
    static QString BagKodundanKod(const QString &bagKodu);

    // What a document's link code asks: removed outright, kept, or removed
    // when no row of `Tablo` has the key (`Ikinci`: the card of the MRP
    // operation form that joins the detail rows).
    struct BagKurali
    {
        enum Tur { Kalir, Silinir, Sorgu } tur = Kalir;
        QString Tablo;
        QString Anahtar;
        QString Ikinci;
    };
    static BagKurali BagKodunuCoz(const QString &bagKodu);

    // One opening line of the business ledger, as written to the statement file.
    QString HareketEkle(const QString &hesapKodu, const QString &hesapAdi, const QString &ustHesapKodu,
                        double hesapTipi, double kdv, double fiyat, double miktar, const QString &aciklama) const;

private:
    void ekle(const QString &ifade);
    void EkBaglantiAc();
    void EkBaglantiKapat();
    // The count of the rule's lookup; -1 when it could not be asked.
    qint64 bagliKayitSayisi(const BagKurali &kural);

    NkSirketDevir &m_devir;
    std::unique_ptr<TNkAdConnection> m_ekBaglanti;
};

#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// Rows of the other vendor's ledger databases, as the import reads them.

// One company of the company list (zirvegenel.FirmalarListesi).
struct NkZirveFirma
{
    QString klavuz, Edit2, Adi, vergidairesi, vergino, vdk, alankodu, tel, tel2, tel3, alankodufax, fax, adres,
        sehir, semt, Edit3, mmvd;
};

// One database of the server's catalogue (master.sysdatabases).
struct NkZirveVeritabani
{
    QString name, filename;
};

// One account of a year's chart (hesplan).
struct NkZirveHesap
{
    QString Kod, Aciklama;
};

// One journal voucher (fisbil).
struct NkZirveFis
{
    QVariant refno;
    QVariant Fistar;
    QVariant Fistur;
    QString Fisno;
    QVariant Yevno;
    double Btop = 0, Atop = 0;
};

// One line of a voucher (yevmiye).
struct NkZirveFisSatiri
{
    QString Gmkod;
    double Borclu = 0, Alacakli = 0;
    QString Aciklama, Evrakno;
    double Miktar = 0;
};

// Where the import reads from: the company list, the year databases of a
// company's folder and, once a year database is opened, its chart, vouchers
// and a voucher's lines. Failures raise.
class NkAktarimKaynagi
{
public:
    virtual ~NkAktarimKaynagi() = default;

    virtual QList<NkZirveFirma> Firmalar() = 0;
    // The databases whose file lies in the folder (the folder's own files and
    // those below it).
    virtual QList<NkZirveVeritabani> YilVeritabanlari(const QString &klasor) = 0;
    virtual void YilAc(const QString &veritabani) = 0;
    virtual void YilKapat() = 0;
    virtual QList<NkZirveHesap> HesapPlani() = 0;
    virtual QList<NkZirveFis> Fisler() = 0;
    virtual QList<NkZirveFisSatiri> FisSatirlari(const QVariant &refno) = 0;
};

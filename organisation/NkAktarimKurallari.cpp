/*
 * Turns single values read from the vendor's ledgers into the values the import stores, without
 * touching a database or remembering earlier calls. Input that does not fit gets a fixed fallback,
 * such as an empty parent code, voucher number 0 or the first day, instead of stopping the run.
 * The kind of a voucher line is the one result that depends on earlier rows, so the caller passes
 * the previous kind in and carries the new one on.
 */
#include "organisation/NkAktarimKurallari.h"

#include "core/db/NkFieldText.h"
#include "core/text/NkNumbers.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString UstHesapKodu(const QString &metin)
{
    // Index 2 is the third character: "120 01 005" gives "120 01", while "120" has no blank and
    // gives an empty text.
    for (qsizetype i = metin.size() - 1; i >= 2; --i)
        if (metin.at(i) == u' ')
            return metin.left(i);
    return {};
}

QString nkAktarimUstHesapKodu(const QString &hesapKodu)
{
    if (hesapKodu.size() == 2)
        return hesapKodu.left(1);
    if (hesapKodu.size() == 3)
        return hesapKodu.left(2);
    // The blank goes in after the third character whether or not the code has one: "12001" and
    // "120 01" both become "120 01", whose parent is "120".
    return UstHesapKodu(hesapKodu.left(3) + u' ' + hesapKodu.mid(3).trimmed());
}

QList<QPair<QString, QString>> nkAktarimSirketDegerleri(const NkZirveFirma &firma)
{
    const QString ad = (firma.Edit2 + u' ' + firma.Adi).trimmed();
    // An address of 170 characters puts 50 into ADRES1 and the next 100 into ADRES2; the last 20
    // are dropped.
    return {{u"SIRKETKODU"_s, firma.klavuz},
            {u"KISA_ADI"_s, ad},
            {u"TICARI_UNVANI"_s, ad},
            {u"YETKILISI"_s, ad},
            {u"VERGI_DAIRESI"_s, firma.vergidairesi},
            {u"VERGI_NO"_s, firma.vergino},
            {u"VERGI_DAIRE_KODU"_s, firma.vdk},
            {u"TEL1"_s, (firma.alankodu + firma.tel).trimmed()},
            {u"TEL2"_s, firma.tel2},
            {u"TEL3"_s, firma.tel3},
            {u"FAX"_s, (firma.alankodufax + firma.fax).trimmed()},
            {u"ADRES1"_s, firma.adres.left(50)},
            {u"ADRES2"_s, firma.adres.mid(50, 100)},
            {u"ILI"_s, firma.sehir},
            {u"ILCESI"_s, firma.semt},
            {u"TC_KIMLIK_NO"_s, firma.Edit3},
            {u"TICARI_SICIL_NO"_s, firma.mmvd}};
}

NkAktarimVeritabani nkAktarimVeritabani(const NkZirveVeritabani &veritabani)
{
    QString dosya = veritabani.filename;
    dosya = dosya.mid(std::max(dosya.lastIndexOf(u'\\'), dosya.lastIndexOf(u'/')) + 1);
    // Tested before the year, so "2005T.mdf" is passed over silently instead of being reported;
    // the size test keeps at(4) in range.
    if (veritabani.name.contains(u"_GENEL"_s) || (dosya.size() >= 5 && dosya.at(4) == u'T'))
        return {NkAktarimVeritabaniTuru::Atla, 0};
    const qsizetype nokta = dosya.lastIndexOf(u'.');
    const QString ad = nokta < 0 ? dosya : dosya.left(nokta);
    static const QRegularExpression dortRakam(u"^[0-9]{4}$"_s);
    if (!dortRakam.match(ad).hasMatch())
        return {NkAktarimVeritabaniTuru::YilDegil, 0};
    return {NkAktarimVeritabaniTuru::Yil, ad.toInt()};
}

QDateTime nkAktarimFisTarihi(const QVariant &fistar)
{
    // day value 1.0 of the suite's date-times
    static const QDateTime birinciGun(QDate(1899, 12, 31), QTime(0, 0));
    const QDateTime tarih = nkAsDateTime(fistar);
    return !fistar.isNull() && tarih.isValid() && tarih > birinciGun ? tarih : birinciGun;
}

qint64 nkAktarimFisNo(const QString &fisno)
{
    bool sayi = false;
    // The conversion fails on letters, an empty text or a number too large for 64 bits.
    const qint64 no = fisno.trimmed().toLongLong(&sayi);
    return sayi ? no : 0;
}

NkAktarimFisDegerleri nkAktarimFisDegerleri(double btop, double atop)
{
    return {NkNumbers::NkABS(0, btop - atop), NkNumbers::BorcAlacakHesapla(2, btop, atop)};
}

NkAktarimSatirDegerleri nkAktarimSatirDegerleri(const NkZirveFisSatiri &satir, int sira)
{
    NkAktarimSatirDegerleri degerler;
    // A line that meets neither condition below keeps the previous line's kind; one that meets
    // both gets both quantities and ends as kind 2.
    degerler.SIRA = sira;
    if (NkNumbers::SayiYuvarla(NkNumbers::RoundHalfUp, 2, satir.Borclu) > 0 && satir.Miktar > 0) {
        degerler.MIKTAR_G = satir.Miktar;
        degerler.SIRA = 1;
    }
    // whole units here, as the ledger program has always rounded the credit side
    if (NkNumbers::SayiYuvarla(NkNumbers::RoundHalfUp, 0, satir.Alacakli) > 0 && satir.Miktar > 0) {
        degerler.MIKTAR_C = satir.Miktar;
        degerler.SIRA = 2;
    }
    return degerler;
}

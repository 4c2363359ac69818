#pragma once
#include "organisation/NkAktarimKaynagi.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// The small rules of the import from the other vendor's ledgers.

// The text before the last blank found at position 3 or later, scanning from
// the end; empty when there is none.
QString UstHesapKodu(const QString &metin);
// UST_HESAP_KODU of a stored account code: 2 characters give the first, 3 the
// first two, any other the parent of "<first 3> <rest trimmed>".
QString nkAktarimUstHesapKodu(const QString &hesapKodu);

// SIRKET columns and values of a company row, in the order they are set.
QList<QPair<QString, QString>> nkAktarimSirketDegerleri(const NkZirveFirma &firma);

// What the import makes of a database of the catalogue.
enum class NkAktarimVeritabaniTuru {
    Yil,        // a working year
    Atla,       // a database of the vendor's own that is passed over silently
    YilDegil,   // passed over and named in the closing message
};
struct NkAktarimVeritabani
{
    NkAktarimVeritabaniTuru tur = NkAktarimVeritabaniTuru::YilDegil;
    int yil = 0;
};
// "_GENEL" in the name, or "T" as the fifth character of the file part, is
// passed over; a file part of four digits (before the extension) is a year.
NkAktarimVeritabani nkAktarimVeritabani(const NkZirveVeritabani &veritabani);

// The voucher date: Fistar when it lies after day value 1.0 (31.12.1899),
// else that day.
QDateTime nkAktarimFisTarihi(const QVariant &fistar);
// Fisno as a whole number, 0 when it is not one.
qint64 nkAktarimFisNo(const QString &fisno);

// The computed columns of a voucher.
struct NkAktarimFisDegerleri
{
    double TOPLAM_BAKIYE = 0;
    QString TOPLAM_BTR;
};
NkAktarimFisDegerleri nkAktarimFisDegerleri(double btop, double atop);

// The quantities of a line and the line kind after it: `sira` is the
// previous line's kind (0 before the first voucher).
struct NkAktarimSatirDegerleri
{
    double MIKTAR_G = 0, MIKTAR_C = 0;
    int SIRA = 0;
};
NkAktarimSatirDegerleri nkAktarimSatirDegerleri(const NkZirveFisSatiri &satir, int sira);

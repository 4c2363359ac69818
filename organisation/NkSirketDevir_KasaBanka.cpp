// Cash boxes, bank accounts and credit cards: movements up to the last date
// give way to one opening movement per balance.
#include "organisation/NkErpDevir.h"

#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "organisation/NkDevirOkuma.h"
#include "organisation/NkSirketDevir.h"

using namespace Qt::StringLiterals;

// The local and the currency balances of every box are summed in one query, and KasaHareketEkle
// then writes one opening per balance that is not zero. With KASABKY off the old movements go and
// no opening takes their place.
void NkErpDevir::KasaDevir()
{
    if (secenek().KASA) {
        // The sums further down read these same rows under the same date condition, so the reading
        // works only while ekle has not yet carried out this delete.
        ekle(u"DELETE FROM KASAHR WHERE 1=1"_s + T(u"TARIHI"_s));
        if (secenek().KASABKY) {
            const QString p = QString::number(m_devir.ParaHassasiyeti);
            const QString d = QString::number(m_devir.DovizHassasiyeti);
            // foreign: carried in a currency; everything else counts as local
            const QString dovizli = u"COALESCE(KPBDVZ,1)=0 AND COALESCE(DOVIZ_KULLAN,0)=1"_s;
            // Both halves return the same columns: GELIR and GIDER in the balance's own currency,
            // KGELIR and KGIDER in local money. In this half the two pairs are equal. The COALESCE
            // defaults inside the condition keep NOT from yielding NULL, so a movement with empty
            // currency fields still lands here.
            QString sorgu = u"SELECT KASA_ADI,0 AS YARI,CAST('' AS VARCHAR(5)) AS DOVIZ,SUM(SAYIYUVARLA(KPB_GLTUT,%1,0)) "
                            "AS GELIR,SUM(SAYIYUVARLA(KPB_GDTUT,%1,0)) AS GIDER,SUM(SAYIYUVARLA(KPB_GLTUT,%1,0)) AS "
                            "KGELIR,SUM(SAYIYUVARLA(KPB_GDTUT,%1,0)) AS KGIDER FROM KASAHR\n"_s.arg(p)
                            + u"WHERE BLKODU>0 AND NOT ("_s + dovizli + u") AND COALESCE(SILINDI,0)=0"_s
                            + T(u"TARIHI"_s) + u"\nGROUP BY KASA_ADI"_s;
            // Here %1 is the currency precision and %2 the local one, so own amounts and local
            // amounts are rounded each at their own number of digits before they are summed.
            if (m_devir.DovizKullan)
                sorgu += u"\nUNION ALL\nSELECT KASA_ADI,1,DOVIZ_BIRIMI,SUM(SAYIYUVARLA(DVZ_GLTUT,%1,0)),"
                         "SUM(SAYIYUVARLA(DVZ_GDTUT,%1,0)),SUM(SAYIYUVARLA(KPB_GLTUT,%2,0)),"
                         "SUM(SAYIYUVARLA(KPB_GDTUT,%2,0)) FROM KASAHR\n"_s.arg(d, p)
                         + u"WHERE BLKODU>0 AND "_s + dovizli + u" AND COALESCE(SILINDI,0)=0"_s + T(u"TARIHI"_s)
                         + u"\nGROUP BY KASA_ADI,DOVIZ_BIRIMI"_s;
            QHash<QString, QList<QVariantMap>> bakiyeler;
            {
                // The columns sorted are box name, half and currency, so each box's list holds its
                // local balance first and then its currencies.
                auto devir2 = oku(sorgu + u"\nORDER BY 1,2,3"_s);
                for (; !devir2->Eof(); devir2->Next()) {
                    const QVariantMap satir = nkDevirSatiri(*devir2);
                    bakiyeler[devir2->FieldByName(u"KASA_ADI"_s).AsString()] << satir;
                }
            }
            // The boxes are walked in BLKODU order, and a box without movements finds an empty
            // list and gets no opening.
            auto devir1 = oku(u"SELECT KASA_ADI FROM KASA ORDER BY BLKODU"_s);
            const int sayi = devir1->RecordCount();
            gosterge(u"Kasa bakiyeleri okunuyor."_s, 0, sayi);
            int konum = 0;
            for (; !devir1->Eof(); devir1->Next()) {
                const QString kasa = devir1->FieldByName(u"KASA_ADI"_s).AsString();
                for (const QVariantMap &satir : bakiyeler.value(kasa)) {
                    const double gelir = satir.value(u"GELIR"_s).toDouble();
                    const double gider = satir.value(u"GIDER"_s).toDouble();
                    const QString doviz = satir.value(u"DOVIZ"_s).toString();
                    // A row of the currency half whose unit is the company's own symbol is treated
                    // as local, so it is written without a currency.
                    const bool yabanci = satir.value(u"YARI"_s).toInt() == 1 && doviz != m_devir.ParaSimgesi;
                    // The test is made in the balance's own currency and at that currency's
                    // precision: 500 in and 500 out leaves nothing to carry.
                    if (sifir(gelir - gider, yabanci ? m_devir.DovizHassasiyeti : m_devir.ParaHassasiyeti))
                        continue;
                    const double kpb = satir.value(u"KGELIR"_s).toDouble() - satir.value(u"KGIDER"_s).toDouble();
                    // The sign becomes the direction and the amounts go in without it. With 500 in
                    // and 200 out in a currency, worth 15000 and 6000 locally, the opening is an
                    // income of 300 with a local amount of 9000.
                    KasaHareketEkle(kasa, gelir > gider, yabanci, yabanci ? doviz : QString(), std::abs(gelir - gider),
                                    std::abs(kpb));
                }
                gosterge(u"Kasa bakiyeleri okunuyor."_s, ++konum, sayi);
            }
        }
    } else {
        ekle(u"DELETE FROM KASA"_s);
        ekle(u"DELETE FROM KASAHR"_s);
    }
    // Groups have an option of their own and are dropped whether or not the boxes were kept.
    if (!secenek().KASAGRP)
        grupSil(u"KASA"_s);
}

// Writes one opening row dated m_acilis. tutar is in the balance's own currency and kpbTutar in
// local money; both are expected without a sign, since gelir alone decides the column.
void NkErpDevir::KasaHareketEkle(const QString &kasa, bool gelir, bool dovizli, const QString &doviz, double tutar,
                                 double kpbTutar)
{
    // Must come before the statement is built, because the rates are taken from m_devir while the
    // values are being joined.
    if (dovizli)
        DovizKuruAl(doviz);
    auto ins = [](double v) { return TNkGenelCmp::SQLSayiCevirIns(u"NULL"_s, v); };
    // a foreign balance keeps the local amount of the movements it replaces
    const double yerel = dovizli ? kpbTutar : tutar;
    const QString nul = u"NULL"_s;
    // The values are matched to the columns by position only, so a column added here needs its
    // value at the same place in the list. The local amount is filled for every row, the DVZ pair
    // only for a foreign one, and DOVIZ_KULLAN and KPBDVZ are always opposites.
    ekle(u"INSERT INTO KASAHR(BLKODU,TARIHI,EVRAK_NO,DOVIZ_KULLAN,DOVIZ_BIRIMI,DOVIZ_ALIS,DOVIZ_SATIS,KPBDVZ,KASA_ADI,"
         "KPB_GLTUT,KPB_GDTUT,DVZ_GLTUT,DVZ_GDTUT,KAYDEDEN,SILINDI,GM_ENTEGRASYON) VALUES(GEN_ID(KASAHR_GEN,1),"_s
         + QStringList{tarih(m_acilis), devirMetni(), dovizli ? u"1"_s : u"0"_s, nkSqlQuoted(doviz),
                       ins(m_devir.DovizAlis), ins(m_devir.DovizSatis), dovizli ? u"0"_s : u"1"_s, nkSqlQuoted(kasa),
                       gelir ? ins(yerel) : nul, gelir ? nul : ins(yerel), dovizli && gelir ? ins(tutar) : nul,
                       dovizli && !gelir ? ins(tutar) : nul, kaydeden()}
               .join(u',')
         + u",0,0)"_s);
}

// Bank accounts and credit cards share one method but differ in their conditions: bank movements
// are cut by two dates, card movements by period and date. Debit and credit are carried as
// separate openings and are not netted, unlike the cash boxes.
void NkErpDevir::BankaDevir()
{
    // Without the bank option the definitions go together with the movements, credit cards
    // included, and nothing is left to carry.
    if (!secenek().BANKA) {
        for (const QString &tablo : {u"BANKA_ADI"_s, u"BANKA_HESAP"_s, u"BANKA_CEKSENET"_s, u"BANKA_KK_DETAY"_s,
                                     u"BANKA_POS_DETAY"_s, u"BANKAHR"_s, u"KREDI_KARTI"_s})
            ekle(u"DELETE FROM "_s + tablo);
        return;
    }
    // Both conditions must hold, so a movement with only one of its two dates inside the range
    // stays in place. The sums use the same text, which keeps what is deleted and what is carried
    // in step.
    const QString tarihler = T(u"VADESI"_s) + T(u"TARIHI"_s);
    ekle(u"DELETE FROM BANKAHR WHERE 1=1 "_s + tarihler);
    if (secenek().BANKABKY) {
        // every account's sums in one reading, at both precisions: the account's kind picks one
        QHash<qint64, QVariantMap> toplamlar;
        {
            // %1 is the local precision and feeds the _P columns, %2 the currency precision and
            // feeds the _D columns. Rows marked SILINDI are left out of the sums although the
            // delete above takes them too.
            auto devir2 = oku(u"SELECT BLHSKODU,SUM(SAYIYUVARLA(TUTAR_BORC,%1,0)) AS BORC_P,SUM(SAYIYUVARLA(TUTAR_ALACAK,"
                              "%1,0)) AS ALACAK_P,SUM(SAYIYUVARLA(TUTAR_BORC,%2,0)) AS BORC_D,SUM(SAYIYUVARLA("
                              "TUTAR_ALACAK,%2,0)) AS ALACAK_D FROM BANKAHR\nWHERE COALESCE(SILINDI,0)=0"_s
                                  .arg(m_devir.ParaHassasiyeti)
                                  .arg(m_devir.DovizHassasiyeti)
                              + tarihler + u"\nGROUP BY BLHSKODU"_s);
            for (; !devir2->Eof(); devir2->Next()) {
                const QVariantMap satir = nkDevirSatiri(*devir2);
                toplamlar.insert(devir2->FieldByName(u"BLHSKODU"_s).AsLargeInt(), satir);
            }
        }
        auto devir1 = oku(u"SELECT H.BLKODU AS BLKODUH,H.HESAP_TURU,H.SUBE_KODU FROM BANKA_ADI B, BANKA_HESAP H\n"
                          "WHERE B.BLKODU=H.BLBNKODU\nORDER BY B.BANKA_ADI,H.BLKODU"_s);
        const int sayi = devir1->RecordCount();
        gosterge(u"Banka bakiyeleri okunuyor."_s, 0, sayi);
        int konum = 0;
        for (; !devir1->Eof(); devir1->Next()) {
            const qint64 hesap = devir1->FieldByName(u"BLKODUH"_s).AsLargeInt();
            // HESAP_TURU holds the account's currency symbol; the suffix chosen here completes the
            // column names BORC_P or BORC_D read below.
            const QString hassasiyet =
                devir1->FieldByName(u"HESAP_TURU"_s).AsString() == m_devir.ParaSimgesi ? u"_P"_s : u"_D"_s;
            // An account without movements yields an empty map, whose values read as 0, so neither
            // opening is written.
            const QVariantMap toplam = toplamlar.value(hesap);
            const double borc = toplam.value(u"BORC"_s + hassasiyet).toDouble();
            const double alacak = toplam.value(u"ALACAK"_s + hassasiyet).toDouble();
            const QString sube = devir1->FieldByName(u"SUBE_KODU"_s).AsString();
            // An account with 1000 debit and 400 credit gets two rows, 1000 and 400, rather than
            // one of 600, so its turnover survives the carry.
            if (borc > 0)
                BankaHareketEkle(hesap, sube, borc, 0);
            if (alacak > 0)
                BankaHareketEkle(hesap, sube, 0, alacak);
            gosterge(u"Banka bakiyeleri okunuyor."_s, ++konum, sayi);
        }
    }
    // Periods are year and month in one number. For Yil 2024 the limit is 202401, so 202312 is
    // carried and January 2024 stays as it is.
    const QString donem = u" AND DONEM_KODU<"_s + QString::number(secenek().Yil) + u"01"_s;
    ekle(u"DELETE FROM KREDI_KARTI WHERE 1=1"_s + donem + T(u"TARIHI"_s));
    if (secenek().KK) {
        // Reads with the same period and date conditions as the delete, so a movement of a later
        // period is neither removed nor counted in an opening.
        auto devir1 = oku(u"SELECT BLBNKODU,BLKKKODU,SUM(TUTAR_BORC) AS BORC,SUM(TUTAR_ALACAK) AS ALACAK FROM "
                          "KREDI_KARTI\nWHERE COALESCE(SILINDI,0)=0"_s
                          + donem + T(u"TARIHI"_s) + u"\nGROUP BY BLBNKODU,BLKKKODU\nORDER BY 1,2"_s);
        const int sayi = devir1->RecordCount();
        gosterge(u"Kredi kartı bakiyeleri okunuyor."_s, 0, sayi);
        int konum = 0;
        for (; !devir1->Eof(); devir1->Next()) {
            const qint64 banka = devir1->FieldByName(u"BLBNKODU"_s).AsLargeInt();
            const qint64 kart = devir1->FieldByName(u"BLKKKODU"_s).AsLargeInt();
            const double borc = devir1->FieldByName(u"BORC"_s).AsFloat();
            const double alacak = devir1->FieldByName(u"ALACAK"_s).AsFloat();
            // The third argument becomes TUTAR_TURU: 1 for a debit, 0 for a credit.
            if (borc > 0)
                KrediKartiHareketEkle(banka, kart, 1, borc, 0);
            if (alacak > 0)
                KrediKartiHareketEkle(banka, kart, 0, 0, alacak);
            gosterge(u"Kredi kartı bakiyeleri okunuyor."_s, ++konum, sayi);
        }
    }
}

// The caller fills one side and passes 0 for the other. The due date is set to the opening date as
// well, because BANKAHR is selected by both dates.
void NkErpDevir::BankaHareketEkle(qint64 hesap, const QString &sube, double borc, double alacak)
{
    const QString acilis = tarih(m_acilis);
    ekle(u"INSERT INTO BANKAHR (BLKODU,EVRAK_NO,TARIHI,VADESI,ISLEM_TURU,SILINDI,KAYDEDEN,TUTAR_BORC,TUTAR_ALACAK,"
         "BLHSKODU, SUBE_KODU) VALUES(GEN_ID(BANKAHR_GEN,1),"_s
         + QStringList{devirMetni(), acilis, acilis, u"1"_s, u"0"_s, kaydeden(),
                       TNkGenelCmp::SQLSayiCevirIns(u"NULL"_s, borc), TNkGenelCmp::SQLSayiCevirIns(u"NULL"_s, alacak),
                       QString::number(hesap), nkSqlQuoted(sube)}
               .join(u',')
         + u')');
}

void NkErpDevir::KrediKartiHareketEkle(qint64 banka, qint64 kart, int tutarTuru, double borc, double alacak)
{
    // One of the two sides is 0, so the larger is the amount itself and goes into TUTARI. The
    // period is the last month of the source year, for example 202312 for KAYNAK_YIL 2023, and
    // DEVIR 1 marks the row as an opening.
    ekle(u"INSERT INTO KREDI_KARTI(BLKODU,BLBNKODU,BLKKKODU,TARIHI,ACIKLAMA,TUTAR_TURU,TUTARI,TUTAR_BORC,TUTAR_ALACAK,"
         "SILINDI,DONEM_KODU,DEVIR,BAG_NO) VALUES(GEN_ID(KREDI_KARTI_GEN,1),"_s
         + QStringList{QString::number(banka), QString::number(kart), tarih(m_acilis), devirMetni(),
                       QString::number(tutarTuru), TNkGenelCmp::SQLSayiCevir(std::max(borc, alacak)),
                       TNkGenelCmp::SQLSayiCevirIns(u"NULL"_s, borc), TNkGenelCmp::SQLSayiCevirIns(u"NULL"_s, alacak),
                       u"0"_s, nkSqlQuoted(QString::number(m_devir.Sirket().KAYNAK_YIL) + u"12"_s), u"1"_s,
                       nkSqlQuoted(u"DEVIR"_s)}
               .join(u',')
         + u')');
}

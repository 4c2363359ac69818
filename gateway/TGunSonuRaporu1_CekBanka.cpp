// The movements of cheques and bills, banks, POS and credit cards.
#include "gateway/TGunSonuRaporu1.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/sql/NkSqlLiterals.h"

#include <QHash>

using namespace Qt::StringLiterals;

// Turns the day range's cheque and bill movements, bank movements and credit card movements into
// income and expense rows. Each method first adds its headings, then builds a query from optional
// condition lines and sends every result row to a detail code by its state, type or amount side.
// The day range comes from the object's own bounds, so GunAraligi must have been called before.
// The query object is shared, so each result is read to its end before the next one is opened.
void TGunSonuRaporu1::CekSenetBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim,
                                     bool yerel) const
{
    for (const int kodu : {200, 300, 1100, 1200})
        BaslikEkle(table, kodu);
    // Serves both as the selected column and as the field name read in the loop, so it must stay a
    // plain column name without alias or expression.
    const QString tutar = yerel ? u"KPB_TUTARI"_s : u"DOVIZ_TUTARI"_s;
    // The ten states listed here are exactly those of the two maps below. The range is always put
    // on D.TARIHI, so GunKaynakAlan has no effect on this section.
    QStringList lines{
        u"SELECT D.TARIHI,D.CS_DURUMU_YENI,D.TICARI_UNVANI,D.ISLEM_TIPI,%1 FROM CEK_SENET C, "
        "CEK_SENET_DT D"_s.arg(tutar),
        u"WHERE C.BLKODU=D.BLCSKODU AND CS_DURUMU_YENI IN (11,21,14,24,15,25,31,41,34,44) AND "
        "COALESCE(CH_ISLEM_TURU,0)=0"_s
            + (yerel ? u" AND ((KPBDVZ=1) OR (KPBDVZ = 0 AND (DOVIZ_HES_ISLE=0 OR DOVIZ_HES_ISLE IS NULL)))"_s
                     : u" AND KPBDVZ=0 AND DOVIZ_HES_ISLE=1 AND DOVIZ_BIRIMI="_s + nkSqlQuoted(secim.GunParaBirimi)),
        GunSarti(motor(query), u"D.TARIHI"_s)};
    // The user is matched on the document (C), while the branch is matched on the movement (D).
    if (!secim.GunPersonel.trimmed().isEmpty())
        lines << u" AND C.KAYDEDEN="_s + nkSqlQuoted(secim.GunPersonel);
    // both tables carry a branch: the movement's counts
    lines << SubeSartSatirlari(secim.YetkiliSubeSarti, secim.GunSubeKodu, u"D"_s);
    lines << u"ORDER BY 1"_s;
    sorguAc(query, lines);
    // State 34 with an amount of 250 becomes income of 250 in row 201; state 14 with the same
    // amount becomes an expense in row 1101.
    static const QHash<int, int> gelir{{11, 201}, {34, 201}, {21, 301}, {44, 301}};
    static const QHash<int, int> gider{{14, 1101}, {15, 1101}, {31, 1101}, {24, 1201}, {25, 1201}, {41, 1201}};
    for (; !query.Eof(); query.Next()) {
        const int durum = query.Fields(1)->AsInteger();
        const double miktar = query.FieldByName(tutar).AsFloat();
        const QString aciklama = (query.Fields(2)->AsString() + u' ' + query.Fields(3)->AsString()).trimmed();
        const QDateTime tarihi = query.Fields(0)->AsDateTime();
        if (gelir.contains(durum))
            AddTransactionRow(table, gelir[durum], aciklama, {}, {}, false, miktar, 0, tarihi);
        else if (gider.contains(durum))
            AddTransactionRow(table, gider[durum], aciklama, {}, {}, false, 0, miktar, tarihi);
    }
    query.Close();
}

void TGunSonuRaporu1::BankaBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim) const
{
    // Rows 1701 and 801, written further down, fall outside the hundreds of these headings.
    for (const int kodu : {400, 500, 600, 1300, 1400, 1500})
        BaslikEkle(table, kodu);
    // Accounts are matched by the currency code itself, so no separate case for local currency is
    // needed here.
    const QString hesapTuru = nkSqlQuoted(secim.GunParaBirimi);
    QStringList lines{
        u"SELECT ISLEM_TURU,TARIHI,ACIKLAMA,SUBSTRING((SELECT COALESCE(TICARI_UNVANI,'') || ' - ' || "
        "COALESCE(ADI,'') || ' ' || COALESCE(SOYADI,'') FROM CARI WHERE BLKODU=BH.BLCRKODU) FROM 1 FOR 100),  "
        "TUTAR_BORC,TUTAR_ALACAK,BANKA_ADI,ISLEM_TUTARI FROM BANKAHR BH,BANKA_HESAP H, BANKA_ADI B"_s,
        u"WHERE BH.BLHSKODU=H.BLKODU AND H.BLBNKODU=B.BLKODU AND SILINDI=0 AND H.HESAP_TURU="_s + hesapTuru};
    // COALESCE keeps movements without a BAG_NO: NULL NOT IN (...) is not true in SQL and would
    // drop them. The KH condition below depends on the same thing.
    if (!secim.GunCekSenTah)
        lines << u" AND SUBSTRING(COALESCE(BAG_NO,'') FROM 1 FOR 2) NOT IN ('CS')"_s;
    if (!secim.GunBankaTrs)
        lines << u" AND COALESCE(BLTRSKODU,0)=0"_s;
    if (!secim.GunBankaKasaTrs)
        lines << u" AND SUBSTRING(COALESCE(BAG_NO,'') FROM 1 FOR 2) NOT IN ('KH')"_s;
    lines << AddTransactionFilters(secim, motor(query), u"BH."_s, u"BH"_s) << u"ORDER BY TARIHI, BH.BLKODU"_s;
    sorguAc(query, lines);
    const QString posIade = nkTranslate(u"Pos İade"_s);
    for (; !query.Eof(); query.Next()) {
        const int tur = query.Fields(0)->AsInteger();
        const double borc = query.FieldByName(u"TUTAR_BORC"_s).AsFloat();
        const double alacak = query.FieldByName(u"TUTAR_ALACAK"_s).AsFloat();
        const double islem = query.FieldByName(u"ISLEM_TUTARI"_s).AsFloat();
        const QString banka = query.FieldByName(u"BANKA_ADI"_s).AsString();
        const QString aciklama =
            aciklamaBirlestir({banka, query.Fields(3)->AsString().trimmed(), query.Fields(2)->AsString()});
        const QDateTime tarihi = query.Fields(1)->AsDateTime();
        // Past this check a row without a debit surely has a credit, so the "borc > 0" choices
        // below can treat their other branch as a real credit.
        if (borc <= 0 && alacak <= 0)
            continue;
        // For POS the debit or credit only decides the direction; the amount shown is
        // ISLEM_TUTARI. A debit of 97 with ISLEM_TUTARI 100 gives income of 100 in row 601.
        if (tur == 3) {
            // Grouping uses the bank name alone as caption, because GrupSatirinaEkle merges rows
            // by code and caption; a movement's own text would split the group.
            if (secim.GunGrupPos)
                borc > 0 ? GrupSatirinaEkle(table, 601, banka, islem, 0)
                         : GrupSatirinaEkle(table, 1701, posIade + u" - "_s + banka, 0, islem);
            else
                borc > 0 ? AddTransactionRow(table, 601, aciklama, {}, {}, false, islem, 0, tarihi)
                         : AddTransactionRow(table, 1701, posIade + u" - "_s + aciklama, {}, {}, false, 0, islem,
                                             tarihi);
        } else if (tur == 2 || tur == 5 || tur == 6 || tur == 4 || tur == 7) {
            // Types 4 and 7 go to 501 or 1401, types 2, 5 and 6 to 401 or 1301. Type 7 with no
            // debit and a credit of 80 gives an expense of 80 in row 1401. Other types add no row.
            const bool havale = tur == 4 || tur == 7;
            borc > 0 ? AddTransactionRow(table, havale ? 501 : 401, aciklama, {}, {}, false, borc, 0, tarihi)
                     : AddTransactionRow(table, havale ? 1401 : 1301, aciklama, {}, {}, false, 0, alacak, tarihi);
        }
    }

    // Rows marked with DEVIR are left out; the NULL test keeps those where it was never set.
    lines = QStringList{u"SELECT TARIHI,ACIKLAMA,TUTAR_BORC,TUTAR_ALACAK,BANKA_ADI, BAG_NO FROM BANKA_ADI B,"
                        "KREDI_KARTI K"_s,
                        u"LEFT JOIN BANKA_KK_DETAY DT ON (DT.BLKODU=K.BLKKKODU AND DT.BLMASKODU=K.BLBNKODU)"_s,
                        u"WHERE B.BLKODU=K.BLBNKODU AND SILINDI=0 AND (DEVIR=0 OR DEVIR IS NULL) AND DT.HESAP_TURU="_s
                            + hesapTuru};
    lines << AddTransactionFilters(secim, motor(query), u"K."_s, u"K"_s) << u"ORDER BY 1"_s;
    sorguAc(query, lines);
    const QString kartIade = nkTranslate(u"Kredi Kartı İade"_s);
    for (; !query.Eof(); query.Next()) {
        const double borc = query.FieldByName(u"TUTAR_BORC"_s).AsFloat();
        const double alacak = query.FieldByName(u"TUTAR_ALACAK"_s).AsFloat();
        const QString banka = query.FieldByName(u"BANKA_ADI"_s).AsString();
        const QString aciklama = query.FieldByName(u"ACIKLAMA"_s).AsString();
        const QDateTime tarihi = query.FieldByName(u"TARIHI"_s).AsDateTime();
        // A row without a debit is card spending and goes to 1501. A debit counts as a refund, in
        // row 801, only when BAG_NO starts with "CH"; other debits are passed over and add
        // nothing.
        if (borc <= 0)
            AddTransactionRow(table, 1501, banka + u" - "_s + aciklama, {}, {}, false, 0, alacak, tarihi);
        else if (query.FieldByName(u"BAG_NO"_s).AsString().startsWith(u"CH"_s))
            AddTransactionRow(table, 801, kartIade + u" - "_s + banka + u" - "_s + aciklama, {}, {}, false, borc,
                              alacak, tarihi);
    }
    query.Close();
}

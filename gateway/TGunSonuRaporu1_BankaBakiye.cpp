// The balances of cheques and bills, banks, POS and credit cards.
#include "gateway/TGunSonuRaporu1_BakiyeOrtami.h"

#include "core/NkTranslation.h"
#include "core/db/NkField.h"
#include "core/sql/NkSqlDateBound.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Adds the balance rows of cheques and bills, bank accounts, POS and credit cards as at the
// closing dates. Each method runs a grouped query on the shared work query, turns every result row
// into a detail row and closes the query before the next section uses it. Headings are added with
// zero amounts and a code list, which the later totals pass fills from the detail rows.
// BankaBakiyeleri also adds heading 130, whose details come from KrediKartlari, so the two belong
// together.
const QString unionAll = u"UNION ALL"_s;

} // namespace

void TGunSonuRaporu1::CekSenetBakiyeleri(BakiyeOrtami &o) const
{
    // Documents held are listed on the debit side only and those to be paid (80, 90) on the credit
    // side only, matching the side on which the loop below puts their detail rows.
    AddBalanceRow(o.bakiye, 40, nkTranslate(u"PORTFÖYDEKİ ÇEKLER"_s), u"41,"_s, {}, false, 0, 0);
    AddBalanceRow(o.bakiye, 50, nkTranslate(u"TAKASTAKİ ÇEKLER"_s), u"51,"_s, {}, false, 0, 0);
    AddBalanceRow(o.bakiye, 60, nkTranslate(u"PORTFÖYDEKİ SENETLER"_s), u"61,"_s, {}, false, 0, 0);
    AddBalanceRow(o.bakiye, 70, nkTranslate(u"TAKASTAKİ SENETLER"_s), u"71,"_s, {}, false, 0, 0);
    AddBalanceRow(o.bakiye, 80, nkTranslate(u"ÖDECENEK ÇEKLERİM"_s), {}, u"81,"_s, false, 0, 0);
    AddBalanceRow(o.bakiye, 90, nkTranslate(u"ÖDECENEK SENETLERİM"_s), {}, u"91,"_s, false, 0, 0);
    // The two conditions exclude each other, so a document counts either in the local report or in
    // that of its own currency: with KPBDVZ=0 it is DOVIZ_HES_ISLE that decides. The state is
    // tested on the movement with the highest BLKODU up to the closing day, so a document whose
    // last movement has another state drops out instead of falling back to an earlier one.
    const QString para = o.yerel
        ? u" AND ((KPBDVZ=1) OR (KPBDVZ=0 AND (DOVIZ_HES_ISLE=0 OR DOVIZ_HES_ISLE IS NULL))) "_s
        : u" AND KPBDVZ=0 AND DOVIZ_HES_ISLE=1 AND DOVIZ_BIRIMI="_s + o.paraBirimi();
    // D2: each document's last movement up to the closing day
    sorguAc(o.query,
            {u"SELECT !002!01D1.CS_DURUMU_YENI!002,!002!02CAST(CASE WHEN (D1.CS_DURUMU_YENI IN(11,21,41) OR 1=0) "
             "THEN EVRAK_BANKA ELSE D1.TICARI_UNVANI END AS VARCHAR(75))!002,  SUM(SAYIYUVARLA(%1,0))  FROM "
             "CEK_SENET C, CEK_SENET_DT D1, (  SELECT BLCSKODU,MAX(BLKODU) BLDTKODU FROM CEK_SENET_DT WHERE "
             "BLKODU>0 %2 GROUP BY BLCSKODU) D2 "_s.arg(o.tutar(u"KALAN_TUTAR"_s), o.kapanis(u"TARIHI"_s)),
             u"WHERE C.BLKODU=D2.BLCSKODU AND D1.BLKODU=D2.BLDTKODU AND D1.BLCSKODU=C.BLKODU  AND "
             "D1.CS_DURUMU_YENI IN (11,12,21,22,31,41) AND COALESCE(D1.BANKA_DURUMU_YENI,0) IN (0,1) AND "
             "TEMINAT_MI=0"_s
                 + para,
             o.subeler(u"D1."_s), u"GROUP BY #002#01#002,#002#02#002 ORDER BY 1,2"_s});
    // Together the two maps cover the six states the query lets through. A state added to the
    // query alone would be read and then silently skipped by the loop.
    static const QHash<int, int> borcSatiri{{11, 41}, {12, 51}, {21, 61}, {22, 71}};
    static const QHash<int, int> alacakSatiri{{31, 81}, {41, 91}};
    for (; !o.query.Eof(); o.query.Next()) {
        const int durum = o.query.Fields(0)->AsInteger();
        const QString aciklama = o.query.Fields(1)->AsString();
        const double tutar = o.query.Fields(2)->AsFloat();
        if (borcSatiri.contains(durum))
            AddBalanceRow(o.bakiye, borcSatiri[durum], aciklama, {}, {}, false, tutar, 0);
        else if (alacakSatiri.contains(durum))
            AddBalanceRow(o.bakiye, alacakSatiri[durum], aciklama, {}, {}, false, 0, tutar);
    }
    o.query.Close();
}

void TGunSonuRaporu1::BankaBakiyeleri(BakiyeOrtami &o) const
{
    AddBalanceRow(o.bakiye, 100, nkTranslate(u"BANKA BAKİYELERİ"_s), u"101,"_s, u"101,"_s, false, 0, 0);
    AddBalanceRow(o.bakiye, 110, nkTranslate(u"BANKA KREDİ HESAPLARI"_s), u"111,"_s, u"111,"_s, false, 0, 0);
    AddBalanceRow(o.bakiye, 120, nkTranslate(u"POS HESAPLARIM"_s), u"121,"_s, {}, false, 0, 0);
    AddBalanceRow(o.bakiye, 130, nkTranslate(u"KREDİ KARTI HESAPLARIM"_s), u"131,"_s, u"131,"_s, false, 0, 0);
    const QString borc = o.tutar(u"TUTAR_BORC"_s);
    const QString alacak = o.tutar(u"TUTAR_ALACAK"_s);
    // The text ends in "H.HESAP_TURU=" so that the quoted currency can follow directly; the POS
    // part below also uses that ending as the place to insert its ISLEM_TURU condition.
    const QString hesaplar =
        u"WHERE BH.BLHSKODU=H.BLKODU AND H.BLBNKODU=B.BLKODU AND SILINDI=0 AND CEK_KREDI_HESABI='%1' AND "
        "H.HESAP_TURU="_s;
    const QString bankalar = o.subeler(u"B."_s);
    // Only the day of the request's date is kept; its time is dropped.
    const QDateTime posKapanis(o.secim.GnlPosBtsTarihi.date(), QTime(0, 0));
    // each part names its own label: a label's first expression serves every later reference
    const auto hesapSecimi = [&](int tur, const QString &etiket, const QString &ayrac) {
        // The type is filled in first, after which the four-argument call replaces %2 to %5 in
        // order: label, separator, debit, credit. The type returns as the first result column,
        // from which the loop derives the row code.
        return u"SELECT CAST(%1 AS INTEGER),!002!%2CAST(BANKA_ADI || '%3' || TANIMI || '%3' || HESAP_TURU AS "
               "VARCHAR(100))!002,SUM(SAYIYUVARLA(%4,0)),SUM(SAYIYUVARLA(%5,0)) FROM BANKAHR BH,BANKA_HESAP H, "
               "BANKA_ADI B"_s.arg(tur)
            .arg(etiket, ayrac, borc, alacak);
    };
    // The amount column and the currency condition must switch together. The condition opens the
    // WHERE clause, so whatever follows it starts with AND.
    const QString cekTutari = o.yerel ? u"KPB_TUTARI"_s : u"DOVIZ_TUTARI"_s;
    const QString cekPara = o.yerel ? u" WHERE KPBDVZ<>0"_s : u" WHERE KPBDVZ=0 AND DOVIZ_BIRIMI="_s + o.paraBirimi();
    // All four parts must give the same columns (type, caption, debit, credit), since they form
    // one union sorted by position. The first and last split the same accounts at the closing day:
    // a POS amount with value date 5 March goes to row 121 when closing on 3 March, and to row 101
    // when closing on 5 March. In the collateral part, 1=1 gives the branch conditions, which
    // begin with AND, something to follow, and they use bare columns because the inner select
    // exposes only SUBE_KODU.
    sorguAc(o.query,
            {hesapSecimi(1, u"01"_s, u" - "_s),
             hesaplar.arg(0) + o.paraBirimi() + nkSqlTarihSiniri(o.engine, u"VADESI"_s, u"<="_s, posKapanis),
             bankalar, u"GROUP BY #002#01#002"_s, unionAll,
             hesapSecimi(2, u"02"_s, u" - "_s), hesaplar.arg(1) + o.paraBirimi(), bankalar,
             u"GROUP BY #002#02#002"_s, unionAll,
             // cheques given to banks as collateral, by the branch of their latest movement
             u"SELECT CAST(2 AS INTEGER), !002!03CAST(BANKA_ADI AS VARCHAR(100))!002, SUM(SAYIYUVARLA(%1,%2,0)), "
             "CAST(0 AS DOUBLE PRECISION) FROM CEK_SENET C"_s.arg(cekTutari)
                     .arg(o.ondalik)
                 + cekPara + u" AND EVRAK_DURUMU=16 AND BANKA_DURUMU=1"_s
                 + u" AND (SELECT COUNT(*) FROM (SELECT FIRST 1 SUBE_KODU FROM CEK_SENET_DT DT WHERE "
                   "DT.BLCSKODU=C.BLKODU ORDER BY BLKODU DESC) DT1"_s,
             u" WHERE 1=1 %1)>0"_s.arg(o.subeler({})), u"GROUP BY #002#03#002"_s, unionAll,
             // POS amounts whose value date lies after the closing day
             hesapSecimi(3, u"04"_s, u" "_s),
             hesaplar.arg(0).replace(u"H.HESAP_TURU="_s, u"ISLEM_TURU=3 AND H.HESAP_TURU="_s) + o.paraBirimi()
                 + nkSqlTarihSiniri(o.engine, u"VADESI"_s, u">"_s, posKapanis),
             bankalar, u"GROUP BY #002#04#002 ORDER BY 1,2"_s});
    for (; !o.query.Eof(); o.query.Next()) {
        // Types 1, 2 and 3 become 101, 111 and 121, the codes named in the lists of headings 100,
        // 110 and 120. A new type has to fit this formula and get a heading.
        const int kodu = o.query.Fields(0)->AsInteger() * 10 + 91;
        AddBalanceRow(o.bakiye, kodu, o.query.Fields(1)->AsString(), {}, {}, false, o.query.Fields(2)->AsFloat(),
                      o.query.Fields(3)->AsFloat());
    }
    o.query.Close();
}

// Gives one row 131 per bank, not per card, with both sides summed. Card movements are bounded by
// TARIHI and the general closing date, unlike the bank accounts, which go by value date. The
// condition on DT.HESAP_TURU drops cards without any movement despite the left join.
void TGunSonuRaporu1::KrediKartlari(BakiyeOrtami &o) const
{
    sorguAc(o.query, {u"SELECT BANKA_ADI,SUM(SAYIYUVARLA(%1,0)),SUM(SAYIYUVARLA(%2,0)) FROM BANKA_ADI B,"
                      "KREDI_KARTI K"_s.arg(o.tutar(u"TUTAR_BORC"_s), o.tutar(u"TUTAR_ALACAK"_s)),
                      u"LEFT JOIN BANKA_KK_DETAY DT ON (DT.BLKODU=K.BLKKKODU AND DT.BLMASKODU=K.BLBNKODU)"_s,
                      u"WHERE B.BLKODU=K.BLBNKODU AND SILINDI=0 AND DT.HESAP_TURU="_s + o.paraBirimi()
                          + o.kapanis(u"TARIHI"_s),
                      o.subeler(u"B."_s), u"GROUP BY BANKA_ADI ORDER BY 1"_s});
    for (; !o.query.Eof(); o.query.Next())
        AddBalanceRow(o.bakiye, 131, o.query.Fields(0)->AsString(), {}, {}, false, o.query.Fields(1)->AsFloat(),
                      o.query.Fields(2)->AsFloat());
    o.query.Close();
}

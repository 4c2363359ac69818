// Stock: movements up to the last date give way to opening movements per
// card, branch and currency, valued by the chosen pricing method; warehouse
// and location quantities are carried as movements of their own.
#include "organisation/NkErpDevir.h"

#include "core/db/NkAdQuery.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "organisation/NkDevirOkuma.h"
#include "organisation/NkSirketDevir.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

// What one opening stock movement is, besides the working values.
struct NkErpDevir::StokHareketi
{
    // The card's BLKODU. Quantity, prices, amounts and rate are not kept here but in the members
    // Q, U, A, UL, AL and K, which must be set before StokHareketEkle is called.
    qint64 kart = 0;
    bool dovizli = false;
    // 1 when the movement takes part in costing; kumulatifBakiyeler sets 0 for the balance of the
    // non-costing movements.
    int maliyeteEkle = 1;
    int iade = 0;
    int tutarTuru = 1; // 1 entry, 0 exit
    // Written to BLDEPOTRS_KODU. depoBakiyeleri sets 1, and since the card balances count only
    // rows where that column is NULL, a warehouse opening does not add to the card's quantity a
    // second time.
    int depoTransfer = 0;
    QString sube;
    // It enters the statement as it stands, so a warehouse name must be quoted before it is
    // assigned.
    QString depoAdi = u"NULL"_s; // an SQL text
    // Empty for a local movement.
    QString doviz;
};

namespace {

// Local movements: not carried in a foreign currency.
const QString yerelHareket = u"(COALESCE(DOVIZ_KULLAN,0) <> 1 OR COALESCE(DOVIZ_HES_ISLE,0) <> 1)"_s;
// The counterpart of the local condition: both flags must be 1. A movement with either flag empty
// or different is local, so no movement is counted in both.
const QString dovizliHareket = u"DOVIZ_KULLAN=1 AND DOVIZ_HES_ISLE=1"_s;
// An empty MALIYETE_EKLE counts as 0, so such a movement belongs to the non-costing side below.
const QString maliyetli = u" AND COALESCE(IADE,0)=0 AND COALESCE(MALIYETE_EKLE,0)=1"_s;
const QString maliyetsiz = u" AND (COALESCE(IADE,0)<>0 OR COALESCE(MALIYETE_EKLE,0)<>1)"_s;

} // namespace

// Leaves out movements that belong to an existing service voucher. 'SRV_123' is looked up as
// voucher 123; any other text, or none, becomes 0. When the voucher is no longer there the count
// is 0 and the movement is carried like the rest.
QString NkErpDevir::ServisKosulu2()
{
    return u" AND (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=CAST(CASE WHEN SUBSTRING(ENTEGRASYON FROM 1 FOR 4) = "
           "'SRV_'THEN SUBSTRING(ENTEGRASYON FROM 5 FOR 30) ELSE 0 END AS DOUBLE PRECISION))< 1"_s;
}

// Leaves out the cards whose serial or lot numbers are matched to cost; SERINO 2 lifts the
// restriction. With tur 1 the text fits a query on STOKHR and looks the card up, otherwise it fits
// a query on STOK itself.
QString NkErpDevir::SeriNoKosulu(int tur) const
{
    if (secenek().SERINO == 2)
        return {};
    if (tur == 1)
        return u" AND NOT EXISTS (SELECT * FROM STOK WHERE BLKODU=STOKHR.BLSTKODU AND COALESCE(SERINO_KULLAN,0) IN "
               "(1,2) AND COALESCE(SERILOT_MALIYET_ESLESTIR,0)=1)"_s;
    return u" AND NOT (COALESCE(SERINO_KULLAN,0) IN (1,2) AND COALESCE(SERILOT_MALIYET_ESLESTIR,0)=1)"_s;
}

void NkErpDevir::StokDevir()
{
    if (secenek().STOK) {
        // Whatever this condition spares must also be left out of the balances, or it would be
        // counted twice. The service condition is therefore repeated in the sums, and the serial
        // number condition in the card list and the warehouse query.
        ekle(u"DELETE FROM STOKHR WHERE 1=1"_s + T(u"TARIHI"_s) + ServisKosulu2() + SeriNoKosulu(1));
        // Blocks are judged by the database's current time and not by the last date of the carry.
        ekle(u"DELETE FROM STOK_BLOKE WHERE GECERLILIK_TARIHI<CAST(CURRENT_TIMESTAMP AS TIMESTAMP)"_s);
        ekle(u"DELETE FROM DEPO_LOKASYONHR WHERE 1=1 "_s + T(u"TARIHI"_s));
        if (secenek().STOKBAKIYE) {
            // The three readings follow one another because the first two share the working
            // members Q, U, A, UL and AL; each sets them anew before writing.
            stokKartBakiyeleri();
            depoBakiyeleri();
            lokasyonBakiyeleri();
        }
    } else {
        // Without the stock option the cards go together with everything listed here that hangs on
        // them.
        for (const QString &tablo :
             {u"STOK"_s, u"STOKHR"_s, u"STOK_BLOKE"_s, u"STOK_DEPO"_s, u"STOK_FIYAT"_s, u"STOK_TEDARIKCI"_s,
              u"STOK_PAKET"_s, u"STOK_PAKET_DT"_s, u"STOK_PAKET_DT_SRV"_s, u"STOK_GMUHASEBE"_s, u"STOK_MRP_KK"_s,
              u"DEPO_LOKASYONHR"_s, u"STOK_ALTERNATIF"_s, u"STOK_ISK_KIST"_s, u"STOK_ISK_KIST_DETAY"_s})
            ekle(u"DELETE FROM "_s + tablo);
    }
    if (!secenek().STOKGRUP)
        grupSil(u"STOK"_s);
    ekle(u"DELETE FROM STOK_FIYAT_LISTE WHERE DURUMU IN(3,4)"_s);
    // Has to follow the delete above: it removes the detail rows whose list is gone, and those of
    // the lists just dropped become such rows only then.
    ekle(u"DELETE FROM STOK_FIYAT_LISTE_DT WHERE (SELECT COUNT(*) FROM STOK_FIYAT_LISTE WHERE "
         "BLKODU=STOK_FIYAT_LISTE_DT.BLMASKODU) < 1"_s);
}

// Reads the sums of all cards once into m_stokSatirlari and then lets each card pick its own, so
// the movements are not summed again per card. STHRK decides both the query and the method that
// consumes it; the two must be changed together, because their columns differ.
void NkErpDevir::stokKartBakiyeleri()
{
    // Cards left out here keep their movements, as the delete in StokDevir spares them under the
    // same condition.
    auto devir1 = oku(u"SELECT BLKODU FROM STOK WHERE 1=1 %1 ORDER BY BLKODU"_s.arg(SeriNoKosulu(2)));
    const int sayi = devir1->RecordCount();
    gosterge(u"Stok bakiyeleri okunuyor."_s, 0, sayi);
    if (secenek().STHRK == 0)
        m_stokSatirlari = kalanMiktarSatirlari();
    else
        m_stokSatirlari = kumulatifSatirlari();
    int konum = 0;
    for (; !devir1->Eof(); devir1->Next()) {
        const qint64 kart = devir1->FieldByName(u"BLKODU"_s).AsLargeInt();
        if (secenek().STHRK == 0)
            kalanMiktarlar(kart);
        else
            kumulatifBakiyeler(kart);
        gosterge(u"Stok bakiyeleri okunuyor."_s, ++konum, sayi);
    }
    // The rows serve this loop only, and for a large stock they are many.
    m_stokSatirlari.clear();
}

// Mode 0: per card, branch and currency the entries and exits up to the last date.
QHash<qint64, QList<QVariantMap>> NkErpDevir::kalanMiktarSatirlari()
{
    const QString m = QString::number(m_devir.MiktarHassasiyeti);
    // Builds one half of the query. on is the column prefix, KPB_ or DVZ_, and grup is an extra
    // grouping column that brings its own trailing comma, or nothing.
    auto yari = [&](const QString &yariNo, const QString &doviz, const QString &on, const QString &kur,
                    const QString &satirlar, const QString &grup) {
        return u"SELECT BLSTKODU,%1 AS YARI,%2 AS DOVIZ,COALESCE(SUBE_KODU,'') AS SUBE_KODU,SUM(SAYIYUVARLA(%3GMIK,%4,"
               "0)) AS GMIK,SUM(SAYIYUVARLA(%3CMIK,%4,0)) AS CMIK,%5 AS ORT_DOVIZKUR FROM STOKHR\n"_s
                   .arg(yariNo, doviz, on, m, kur)
               + u"WHERE COALESCE(SILINDI,0)=0 AND BLDEPOTRS_KODU IS NULL AND "_s + satirlar + T(u"TARIHI"_s)
               + ServisKosulu2() + u"\nGROUP BY BLSTKODU,"_s + grup + u"COALESCE(SUBE_KODU,'')"_s;
    };
    // A local balance needs no rate, so a constant stands in its place to give both halves the
    // same columns.
    QString sorgu = yari(u"0"_s, u"CAST('' AS VARCHAR(5))"_s, u"KPB_"_s, u"CAST(1 AS DOUBLE PRECISION)"_s,
                         yerelHareket, {});
    // The rate is the plain average over entries, not weighted by quantity: entries at 30 and 34
    // with an exit at 40 give 32, because the exit yields NULL and AVG passes over it.
    if (m_devir.DovizKullan)
        sorgu += u"\nUNION ALL\n"_s
                 + yari(u"1"_s, u"DOVIZ_BIRIMI"_s, u"DVZ_"_s,
                        u"AVG(CASE WHEN TUTAR_TURU = 1 THEN CAST(DOVIZ_ALIS AS DOUBLE PRECISION) ELSE NULL END)"_s, dovizliHareket,
                        u"DOVIZ_BIRIMI,"_s);
    // Sorted by card, half, currency and branch, which is also the order in which a card's
    // openings are written.
    return stokSatirlariOku(sorgu + u"\nORDER BY 1,2,3,4"_s);
}

// Mode 1: entries and exits with their amounts, costing movements apart.
QHash<qint64, QList<QVariantMap>> NkErpDevir::kumulatifSatirlari()
{
    const QString m = QString::number(m_devir.MiktarHassasiyeti);
    const QString p = QString::number(m_devir.ParaHassasiyeti);
    const QString d = QString::number(m_devir.DovizHassasiyeti);
    // an entry's amount; with the extra costs ticked also its extra cost, as the valuation counts it
    auto girisTutari = [&](const QString &tutarOn, const QString &miktarOn) {
        if (!secenek().STEKMLY)
            return tutarOn + u"GTUT"_s;
        return u"COALESCE(%1GTUT,0)+CASE WHEN COALESCE(%2GMIK,0)<>0 THEN COALESCE(%1EKMALIYET,0) ELSE 0 END"_s.arg(
            tutarOn, miktarOn);
    };
    auto yari = [&](int tur, bool dovizli) {
        const QString on = dovizli ? u"DVZ_"_s : u"KPB_"_s;
        // Costing rows take the average buying rate of their entries, the others the average
        // selling rate of their exits. The one rate serves both directions of the row.
        const QString kur = !dovizli ? u"CAST(0 AS DOUBLE PRECISION)"_s
                            : tur == 1 ? u"AVG(CASE WHEN TUTAR_TURU = 1 THEN CAST(DOVIZ_ALIS AS DOUBLE PRECISION) ELSE NULL END)"_s
                                       : u"AVG(CASE WHEN TUTAR_TURU = 0 THEN CAST(DOVIZ_SATIS AS DOUBLE PRECISION) ELSE NULL END)"_s;
        // The first arg call fills nine markers at once and the second fills %10, the only one
        // then left. GTUT and CTUT are in the row's own currency at its precision; KGTUT and KCTUT
        // are the same amounts in local money.
        return u"SELECT BLSTKODU,%1 AS YARI,%2 AS TUR,%3 AS DOVIZ,COALESCE(SUBE_KODU,'') AS SUBE_KODU,"
               "SUM(SAYIYUVARLA(%4GMIK,%5,0)) AS GMIK,SUM(SAYIYUVARLA(%4CMIK,%5,0)) AS CMIK,"
               "SUM(SAYIYUVARLA(%9,%6,0)) AS GTUT,SUM(SAYIYUVARLA(%4CTUT,%6,0)) AS CTUT,"
               "SUM(SAYIYUVARLA(%10,%7,0)) AS KGTUT,SUM(SAYIYUVARLA(KPB_CTUT,%7,0)) AS KCTUT,"
               "%8 AS ORT_DOVIZKUR FROM STOKHR\n"_s
                   .arg(dovizli ? u"1"_s : u"0"_s, QString::number(tur),
                        dovizli ? u"DOVIZ_BIRIMI"_s : u"CAST('' AS VARCHAR(5))"_s, on, m, dovizli ? d : p, p, kur,
                        girisTutari(on, on))
                   .arg(girisTutari(u"KPB_"_s, on))
               + u"WHERE COALESCE(SILINDI,0)=0 AND BLDEPOTRS_KODU IS NULL AND "_s
               + (dovizli ? dovizliHareket : yerelHareket) + (tur == 1 ? maliyetli : maliyetsiz) + T(u"TARIHI"_s)
               + ServisKosulu2() + u"\nGROUP BY BLSTKODU,"_s + (dovizli ? u"DOVIZ_BIRIMI,"_s : QString())
               + u"COALESCE(SUBE_KODU,'')"_s;
    };
    // The two kinds exclude each other, so every local movement is summed in just one of these
    // selects.
    QString sorgu = yari(1, false) + u"\nUNION ALL\n"_s + yari(2, false);
    if (m_devir.DovizKullan)
        sorgu += u"\nUNION ALL\n"_s + yari(1, true) + u"\nUNION ALL\n"_s + yari(2, true);
    // TUR comes last in the order, which places the costing and the non-costing row of one
    // currency and branch next to each other.
    return stokSatirlariOku(sorgu + u"\nORDER BY 1,2,4,5,3"_s);
}

// Rows are appended as they arrive, so within a card the query's order is kept. Each query passed
// in must therefore supply BLSTKODU and its own sorting.
QHash<qint64, QList<QVariantMap>> NkErpDevir::stokSatirlariOku(const QString &sorgu)
{
    QHash<qint64, QList<QVariantMap>> satirlar;
    auto devir2 = oku(sorgu);
    for (; !devir2->Eof(); devir2->Next()) {
        const QVariantMap satir = nkDevirSatiri(*devir2);
        satirlar[satir.value(u"BLSTKODU"_s).toLongLong()] << satir;
    }
    return satirlar;
}

// Carries what remains as a single entry per branch and currency: the quantity comes from the
// sums, the unit price from StokEnvanterHesapla.
void NkErpDevir::kalanMiktarlar(qint64 kart)
{
    for (const QVariantMap &satir : m_stokSatirlari.value(kart)) {
        const bool dovizli = satir.value(u"YARI"_s).toInt() == 1
                             && satir.value(u"DOVIZ"_s).toString() != m_devir.ParaSimgesi;
        const QString doviz = satir.value(u"DOVIZ"_s).toString();
        const QString sube = satir.value(u"SUBE_KODU"_s).toString();
        StokHareketi h;
        h.kart = kart;
        h.sube = sube;
        h.dovizli = dovizli;
        if (!dovizli) {
            // Result kind 1 fills Q, U and A. K is cleared so that no rate of an earlier currency
            // row is written with a local one.
            StokEnvanterHesapla(kart, m_devir.ParaSimgesi, {}, {}, 1, sube);
            K = 0;
        } else {
            // Two valuations in a fixed order: the first sets Q, U and A in the currency, the
            // second values the same movements in local money and divides by that Q to get UL.
            // Swapped, UL would rest on the quantity of the row before.
            StokEnvanterHesapla(kart, doviz, {}, {}, 1, sube);
            StokEnvanterHesapla(kart, m_devir.ParaSimgesi, doviz,
                                u" AND H.DOVIZ_KULLAN=1 AND H.DOVIZ_HES_ISLE=1 AND H.DOVIZ_BIRIMI="_s
                                    + nkSqlQuoted(doviz),
                                0, sube);
            K = satir.value(u"ORT_DOVIZKUR"_s).toDouble();
            h.doviz = doviz;
        }
        const double degerlenen = Q; // what the valuation found remaining
        // From here Q is the quantity carried, which is why the valued quantity was put aside
        // first.
        Q = satir.value(u"GMIK"_s).toDouble() - satir.value(u"CMIK"_s).toDouble();
        // the valuation also counts movements that stay as they are (a service
        // voucher's): value only what is carried, at the valuation's unit price
        if (degerlenen != 0 && degerlenen != Q) {
            A = U * Q;
            AL = UL * Q;
        }
        // For a local balance the own and the local values are one and the same.
        if (!dovizli) {
            UL = U;
            AL = A;
        }
        StokHareketEkle(h);
    }
}

// Keeps the turnover: each row gives up to two openings, one for the entries and one for the
// exits, priced at their own averages and without any call to the valuation.
void NkErpDevir::kumulatifBakiyeler(qint64 kart)
{
    for (const QVariantMap &satir : m_stokSatirlari.value(kart)) {
        const bool dovizli = satir.value(u"YARI"_s).toInt() == 1
                             && satir.value(u"DOVIZ"_s).toString() != m_devir.ParaSimgesi;
        StokHareketi h;
        h.kart = kart;
        h.sube = satir.value(u"SUBE_KODU"_s).toString();
        h.dovizli = dovizli;
        h.doviz = dovizli ? satir.value(u"DOVIZ"_s).toString() : QString();
        // TUR 2 rows are written with MALIYETE_EKLE 0, so the openings fall under the same
        // non-costing condition as the movements they replace.
        h.maliyeteEkle = satir.value(u"TUR"_s).toInt() == 1 ? 1 : 0;
        K = satir.value(u"ORT_DOVIZKUR"_s).toDouble();
        for (const bool giris : {true, false}) {
            const QString yon = giris ? u"G"_s : u"C"_s;
            Q = satir.value(yon + u"MIK"_s).toDouble();
            // Also guards the divisions below; an amount without a quantity gives no opening.
            if (Q == 0)
                continue;
            A = satir.value(yon + u"TUT"_s).toDouble();
            // With 12 in for 240 and 5 out for 110, the entry is written at 20 and the exit at 22.
            U = A / Q;
            AL = dovizli ? satir.value(u"K"_s + yon + u"TUT"_s).toDouble() : A;
            UL = AL / Q;
            h.tutarTuru = giris ? 1 : 0;
            StokHareketEkle(h);
        }
    }
}

// Runs the stock valuation for one card and puts its result into the working members. sonucTuru 1
// sets Q, U and A; any other value sets UL and AL and relies on the Q left by an earlier call with
// 1.
void NkErpDevir::StokEnvanterHesapla(qint64 kart, const QString &doviz, const QString &ekDoviz,
                                     const QString &ekKosul, int sonucTuru, const QString &sube)
{
    TNkGenelCmp &genel = *m_devir.Ortam().genel;
    const TDatabaseType engine = m_devir.Ortam().layout.databaseType();
    // A new number for each run: the result rows are read back by it, so rows of another run are
    // not picked up.
    const qint64 kullanici = genel.NewKodu(&m_devir.GenelDB(), u"USER_ID_GEN"_s, 1);
    // A blank branch adds no condition at all instead of asking for an empty one.
    const QString subeKosulu = sube.trimmed().isEmpty() ? QString() : u" AND SUBE_KODU="_s + nkSqlQuoted(sube);
    TNkAdQuery envanter;
    envanter.SetConnection(&m_devir.GenelDB());
    envanter.SetSQL(u"EXECUTE PROCEDURE STOK_ENVANTER :P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,:P13,"
                    ":P14,:P15;"_s);
    envanter.ParamByName(u"P0"_s).SetAsInteger(kullanici);
    // The option counts from 0, the value handed to the procedure from 1.
    envanter.ParamByName(u"P1"_s).SetAsInteger(secenek().STFY + 1);
    // The conditions are passed as SQL text, each starting with AND. The prefixes S. here and H.
    // in the caller's text must match the names used inside the procedure.
    envanter.ParamByName(u"P2"_s).SetAsString(u" AND S.BLKODU="_s + QString::number(kart) + ekKosul + subeKosulu);
    envanter.ParamByName(u"P3"_s).SetAsString(u" "_s);
    // The time 23:59:59 lets movements of the whole last day count.
    envanter.ParamByName(u"P4"_s).SetAsString(
        u" "_s + nkSqlDate(engine, {}, false, nkMoment(secenek().SonIslemTarihi, QTime(23, 59, 59))));
    envanter.ParamByName(u"P5"_s).SetAsString(doviz);
    envanter.ParamByName(u"P6"_s).SetAsInteger(sonucTuru);
    for (const QString &ad : {u"P7"_s, u"P8"_s, u"P9"_s, u"P13"_s, u"P15"_s})
        envanter.ParamByName(ad).SetAsInteger(0);
    envanter.ParamByName(u"P10"_s).SetAsString(ekDoviz.isEmpty() ? u" "_s : ekDoviz);
    envanter.ParamByName(u"P11"_s).SetAsInteger(1);
    envanter.ParamByName(u"P12"_s).SetAsString(u" "_s + subeKosulu);
    // The same option adds the extra costs in kumulatifSatirlari, so both modes treat them alike.
    envanter.ParamByName(u"P14"_s).SetAsInteger(secenek().STEKMLY ? 1 : 0);
    genel.ExecProc(&envanter);
    // The name of the result table depends on the database type and on the run's number, so it has
    // to be formed with the same number that was passed as P0.
    auto sonuc = oku(u"SELECT MIKTAR_KALAN,ENV_TUTARI FROM PTMP_STOK_ENVANTER%1 WHERE USERID=:KULLANICI"_s.arg(
                         nkTableSuffix(m_devir.Ortam().layout.databaseType(), kullanici)),
                     {{u"KULLANICI"_s, kullanici}});
    // No result row means nothing remained, and both values are taken as 0.
    const double kalan = sonuc->Eof() ? 0 : sonuc->FieldByName(u"MIKTAR_KALAN"_s).AsFloat();
    const double tutar = sonuc->Eof() ? 0 : sonuc->FieldByName(u"ENV_TUTARI"_s).AsFloat();
    if (sonucTuru == 1) {
        Q = kalan;
        // With nothing remaining there is no unit price to work out, and the value is kept as the
        // amount alone.
        if (Q != 0) {
            U = tutar / Q;
            A = U * Q;
        } else {
            A = tutar;
        }
    } else if (Q != 0) {
        // With Q 10 from the first call and a local value of 6500, UL is 650.
        UL = tutar / Q;
        AL = Q * UL;
    } else {
        AL = tutar;
    }
}

// Writes the working members as one STOKHR row; h only says what kind of movement it is. Both
// stock modes and the warehouse balances end here.
void NkErpDevir::StokHareketEkle(const StokHareketi &h)
{
    // A quantity that rounds to zero writes nothing, even when an amount is left over.
    if (sifir(Q, m_devir.MiktarHassasiyeti))
        return;
    // With KUR 1 the selling rate fetched here replaces the average from the sums. Only the rate
    // columns change; the local amounts stay as they were valued and are not worked out again from
    // K.
    if (h.dovizli && secenek().KUR == 1) {
        DovizKuruAl(h.doviz);
        K = m_devir.DovizSatis;
    }
    auto sayi = [](double v) { return TNkGenelCmp::SQLSayiCevir(v); };
    auto ins = [](double v) { return TNkGenelCmp::SQLSayiCevirIns(u"NULL"_s, v); };
    const bool giris = h.tutarTuru == 1;
    // U and A are in the movement's own currency, so for a foreign one the local columns must take
    // UL and AL.
    const double kpbFiyat = h.dovizli ? UL : U;
    const double kpbTutar = h.dovizli ? AL : A;
    const QString nul = u"NULL"_s;
    // The order must follow the column list of the INSERT below. Quantities of a foreign movement
    // go into both the KPB and the DVZ columns, K serves as buying and selling rate alike, and the
    // unquoted ANA_STOKKODU is a column, not a text.
    const QStringList degerler{
        QString::number(h.kart),
        QString::number(h.tutarTuru),
        tarih(m_acilis),
        sayi(Q),
        sayi(kpbFiyat),
        sayi(kpbTutar),
        h.dovizli ? ins(U) : nul,
        h.dovizli ? ins(A) : nul,
        h.dovizli ? u"1"_s : u"0"_s,
        h.dovizli ? u"0"_s : u"1"_s,
        nkSqlQuoted(h.doviz),
        h.dovizli ? u"1"_s : u"0"_s,
        ins(K),
        ins(K),
        ins(Q),
        giris ? ins(Q) : nul,
        giris ? nul : ins(Q),
        giris ? ins(kpbTutar) : nul,
        giris ? nul : ins(kpbTutar),
        h.dovizli && giris ? ins(Q) : nul,
        h.dovizli && !giris ? ins(Q) : nul,
        h.dovizli && giris ? ins(A) : nul,
        h.dovizli && !giris ? ins(A) : nul,
        u"1"_s,
        QString::number(h.iade),
        u"0"_s,
        kaydeden(),
        QString::number(h.maliyeteEkle),
        u"''"_s,
        h.depoAdi,
        ins(h.depoTransfer),
        u"ANA_STOKKODU"_s,
        nkSqlString(h.sube, true, nul),
    };
    // Selecting from STOK lets ANA_STOKKODU come from the card itself; for a card that does not
    // exist no row is inserted.
    ekle(u"INSERT INTO STOKHR(BLKODU,BLSTKODU,TUTAR_TURU,TARIHI,MIKTARI,KPB_FIYATI,KPB_TUTARI,DOVIZ_FIYATI,"
         "DOVIZ_TUTARI,DOVIZ_KULLAN,KPBDVZ,DOVIZ_BIRIMI,DOVIZ_HES_ISLE,DOVIZ_ALIS,DOVIZ_SATIS,MIKTAR_2,KPB_GMIK,"
         "KPB_CMIK,KPB_GTUT,KPB_CTUT,DVZ_GMIK,DVZ_CMIK,DVZ_GTUT,DVZ_CTUT,DEVIR,IADE,SILINDI,KAYDEDEN,MALIYETE_EKLE,"
         "BIRIM_2,DEPO_ADI,BLDEPOTRS_KODU,ANA_STOKKODU,SUBE_KODU) SELECT GEN_ID(STOKHR_GEN,1),"_s
         + degerler.join(u',') + u" FROM STOK WHERE BLKODU="_s + QString::number(h.kart));
}

// Carries quantities only, per card, warehouse, currency and branch. No card list filters the rows
// here, so the serial number condition is part of the query.
void NkErpDevir::depoBakiyeleri()
{
    const QString m = QString::number(m_devir.MiktarHassasiyeti);
    const QString kosullar = T(u"TARIHI"_s) + ServisKosulu2() + SeriNoKosulu(1);
    // The KPB quantities serve the currency half too, since a foreign movement written by
    // StokHareketEkle fills them as well.
    auto yari = [&](const QString &doviz, const QString &satirlar, const QString &grup) {
        return u"SELECT BLSTKODU,DEPO_ADI,%1 AS DOVIZ,COALESCE(SUBE_KODU,'') AS SUBE_KODU,SUM(SAYIYUVARLA(KPB_GMIK,%2,0)) "
               "AS GMIK,SUM(SAYIYUVARLA(KPB_CMIK,%2,0)) AS CMIK FROM STOKHR\n"_s.arg(doviz, m)
               + u"WHERE COALESCE(DEPO_ADI,'')<>'' AND COALESCE(SILINDI,0)=0 AND "_s + satirlar + kosullar
               + u"\nGROUP BY BLSTKODU,DEPO_ADI,"_s + grup + u"COALESCE(SUBE_KODU,'')"_s;
    };
    QString sorgu = yari(u"CAST('' AS VARCHAR(5))"_s, yerelHareket, {});
    if (m_devir.DovizKullan)
        sorgu += u"\nUNION ALL\n"_s + yari(u"DOVIZ_BIRIMI"_s, dovizliHareket, u"DOVIZ_BIRIMI,"_s);
    auto devir1 = oku(sorgu + u"\nORDER BY 1,2,3,4"_s);
    for (; !devir1->Eof(); devir1->Next()) {
        StokHareketi h;
        h.kart = devir1->FieldByName(u"BLSTKODU"_s).AsLargeInt();
        h.doviz = devir1->FieldByName(u"DOVIZ"_s).AsString();
        // A row in the company's own symbol is written as local, and the symbol is cleared to
        // match.
        h.dovizli = !h.doviz.isEmpty() && h.doviz != m_devir.ParaSimgesi;
        if (!h.dovizli)
            h.doviz.clear();
        h.sube = devir1->FieldByName(u"SUBE_KODU"_s).AsString();
        h.depoTransfer = 1;
        h.depoAdi = nkSqlQuoted(devir1->FieldByName(u"DEPO_ADI"_s).AsString());
        Q = devir1->FieldByName(u"GMIK"_s).AsFloat() - devir1->FieldByName(u"CMIK"_s).AsFloat();
        // Clears the values of the last card valued; without this they would be written as this
        // warehouse row's price and amount.
        U = A = UL = AL = 0;
        StokHareketEkle(h);
    }
}

// Locations have a table of their own, so this neither uses StokHareketEkle nor touches the
// working members.
void NkErpDevir::lokasyonBakiyeleri()
{
    const int m = m_devir.MiktarHassasiyeti;
    // This table keeps one quantity column, and TUTAR_TURU splits it into entries and exits.
    auto devir1 = oku(u"SELECT BLMASKODU,BLSTKODU,SUM(SAYIYUVARLA(CASE WHEN TUTAR_TURU=1 THEN MIKTARI ELSE 0 END,%1,0)) "
                      "GMIK,SUM(SAYIYUVARLA(CASE WHEN TUTAR_TURU=0 THEN MIKTARI ELSE 0 END,%1,0)) CMIK FROM "
                      "DEPO_LOKASYONHR\nWHERE 1=1 "_s.arg(m)
                      + T(u"TARIHI"_s) + u"\nGROUP BY BLMASKODU,BLSTKODU\nORDER BY 1,2"_s);
    const int sayi = devir1->RecordCount();
    gosterge(u"Lokasyon bakiyeleri okunuyor."_s, 0, sayi);
    int konum = 0;
    for (; !devir1->Eof(); devir1->Next()) {
        // Rounded once more after summing, because the two doubles are compared exactly below and
        // a tiny binary remainder would otherwise count as a difference.
        const double giren = TNkGenelCmp::SayiYuvarla(0, m, devir1->FieldByName(u"GMIK"_s).AsFloat());
        const double cikan = TNkGenelCmp::SayiYuvarla(0, m, devir1->FieldByName(u"CMIK"_s).AsFloat());
        // With 7.5 in and 2.25 out a single entry of 5.25 is written. TUTAR_TURU is 1 in every
        // case, so the difference keeps its sign in MIKTARI.
        if (giren != cikan)
            ekle(u"INSERT INTO DEPO_LOKASYONHR (BLKODU,BLMASKODU,BLSTKODU,TARIHI,MIKTARI,TUTAR_TURU,KAYDEDEN,EVRAK_NO) "
                 "VALUES(GEN_ID(DEPO_LOKASYONHR_GEN,1),"_s
                 + QStringList{devir1->FieldByName(u"BLMASKODU"_s).AsString(),
                               devir1->FieldByName(u"BLSTKODU"_s).AsString(), tarih(m_acilis),
                               TNkGenelCmp::SQLSayiCevir(TNkGenelCmp::SayiYuvarla(0, m, giren - cikan)), u"1"_s,
                               kaydeden(), devirMetni()}
                       .join(u',')
                 + u')');
        gosterge(u"Lokasyon bakiyeleri okunuyor."_s, ++konum, sayi);
    }
}

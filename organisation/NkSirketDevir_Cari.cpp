// Current accounts: movements up to the last date give way to one opening
// movement per account, currency and side.
#include "organisation/NkErpDevir.h"

#include "core/NkTranslation.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "core/genel/PelmarGenel.h"
#include "core/sql/NkSqlLiterals.h"
#include "core/sql/TSQLHelper.h"
#include "organisation/NkSirketDevir.h"

#include <QHash>
#include <cmath>

using namespace Qt::StringLiterals;

// One balance row: the sums of an account's movements in one currency.
struct NkErpDevir::CariSatiri
{
    QString doviz;
    bool yerel = true;
    double D = 0, C = 0;   // debits and credits, each rounded
    double GD = 0, GC = 0; // amount x days from the opening date
    double KD = 0, KC = 0; // the local sums of the same movements
};

namespace {

// Finds instalments by their missing parent, not by date, so it has an effect only after the
// CARIHR delete that stands before it.
const QString taksitSilme = u"DELETE FROM TAKSITHR WHERE (SELECT COUNT(*) FROM CARIHR WHERE BLKODU=TAKSITHR.BLCRHRKODU)=0"_s;

// Days to the nearest whole day, halves to even.
qint64 gunYuvarla(double gun)
{
    return qint64(std::nearbyint(gun));
}

} // namespace

// Gives a condition that is true for movements that may be summarised and false for those tied to
// an order in a listed state. With SIPARIS "3, 4", a movement with ENTEGRASYON 'SIP_120' stays as
// it is while order 120 has state 3 or 4. An empty option adds no condition.
QString NkErpDevir::SiparisKosulu() const
{
    const QString kodlar = secenek().SIPARIS.trimmed();
    if (kodlar.isEmpty())
        return {};
    QStringList sayilar;
    for (const QString &kod : kodlar.split(u',', Qt::SkipEmptyParts))
        sayilar << QString::number(kod.trimmed().toInt());
    return u" AND (SUBSTRING(COALESCE(ENTEGRASYON,'') FROM 1 FOR 4) <> 'SIP_' OR (SUBSTRING(COALESCE(ENTEGRASYON,'') "
           "FROM 1 FOR 4) = 'SIP_' AND (SELECT COUNT(*) FROM SIPARIS WHERE BLKODU=CAST(SUBSTRING(ENTEGRASYON FROM 5 "
           "FOR 30) AS BIGINT) AND SIPARIS_DURUMU IN (%1))< 1))"_s.arg(sayilar.join(u','));
}

// Holds back movements with an open instalment, one neither paid nor cancelled.
// CariBakiyeValorHesapla rewrites the qualifier CARIHR. to its own alias, so it has to stay in the
// text.
QString NkErpDevir::TaksitKosulu()
{
    return u" AND (SELECT COUNT(*) FROM TAKSITHR WHERE BLCRHRKODU=CARIHR.BLKODU AND COALESCE(ODEDI,0)=0 AND "
           "COALESCE(IPTAL,0)<>1)< 1"_s;
}

// Holds back movements that belong to an existing service record: 'SRV_15' is looked up as SERVIS
// 15. Other ENTEGRASYON values become 0 in the CASE, so their text is never cast to a number.
QString NkErpDevir::ServisKosulu()
{
    return u" AND (SELECT COUNT(*) FROM SERVIS WHERE BLKODU=CAST(CASE WHEN SUBSTRING(ENTEGRASYON FROM 1 FOR 4) = "
           "'SRV_' THEN SUBSTRING(ENTEGRASYON FROM 5 FOR 30) ELSE 0 END AS DOUBLE PRECISION))< 1"_s;
}

// The date, as SQL text, that a movement counts from: its own date when CARIVALOR is 0, otherwise
// the due date. With KKVADE, rows of ISLEM_TURU 6 use POS_VADE_TARIHI where it is filled.
QString NkErpDevir::ValorIfadesi() const
{
    if (secenek().CARIVALOR == 0)
        return u"TARIHI"_s;
    if (secenek().KKVADE)
        return u"CASE WHEN ISLEM_TURU=6 AND POS_VADE_TARIHI IS NOT NULL THEN POS_VADE_TARIHI ELSE VADESI END"_s;
    return u"VADESI"_s;
}

void NkErpDevir::CariDevir()
{
    ekle(u"DELETE FROM CARIHR_VALOR"_s);
    // Sums payments out of CARIHR, so its update has to stand before the CARIHR deletes below.
    teminatCekleri();
    if (secenek().CARI) {
        if (secenek().CARIBAKIYE) {
            // The same conditions go into the sums in cariBakiyeleri, so a movement they hold back
            // is neither deleted nor counted; change both places together. The delete also has to
            // precede the opening rows, whose TARIHI can be a weighted date before the opening
            // day.
            ekle(u"DELETE FROM CARIHR WHERE BLKODU>0 AND SILINDI <> '3'"_s + T(u"TARIHI"_s) + SiparisKosulu()
                 + TaksitKosulu() + ServisKosulu());
            ekle(taksitSilme);
            cariBakiyeleri();
        } else {
            ekle(u"DELETE FROM CARIHR WHERE 1=1 "_s + T(u"TARIHI"_s));
            ekle(taksitSilme);
        }
        if (secenek().BNSBKY) {
            // Comes after the CARIHR delete: a linked bonus row goes only when its movement no
            // longer exists, so bonuses of movements that were held back stay.
            ekle(u"DELETE FROM BONUSHR WHERE ((COALESCE(BLCHKODU, 0) = 0) OR (BLCHKODU > 0 AND (SELECT COUNT(*) FROM "
                 "CARIHR WHERE BLKODU=BONUSHR.BLCHKODU) < 1)) "_s
                 + T(u"TARIHI"_s));
            BonusHareketleriEkle();
        } else {
            ekle(u"DELETE FROM BONUSHR WHERE 1=1 "_s + T(u"TARIHI"_s));
        }
    } else {
        for (const QString &tablo : {u"CARI"_s, u"CARIHR"_s, u"CARI_DOVIZ"_s, u"CARI_NOTLAR"_s, u"CARI_YETKILI"_s,
                                     u"TAKSITHR"_s, u"CARI_SERVIS"_s, u"BONUSHR"_s, u"CARI_ADRES"_s})
            ekle(u"DELETE FROM "_s + tablo);
    }
    if (!secenek().CARIGRUP)
        grupSil(u"CARI"_s);
}

// Guarantee cheques: what their movements paid up to the last date moves to
// the carried total, what they paid after it stays the paid amount.
void NkErpDevir::teminatCekleri()
{
    const QString tutar = u"COALESCE((SELECT SUM(SAYIYUVARLA(CASE WHEN CEK_SENET.KPBDVZ=1 THEN KPB_ATUT ELSE DVZ_ATUT2 "
                          "END,2,0)) FROM CARIHR WHERE TEMINAT_BLKODU=CEK_SENET.BLKODU AND SILINDI=0%1),0)"_s;
    const QString once = T(u"TARIHI"_s);
    const QString sonra = secenek().SonIslemTarihi.isValid()
                              ? u" AND #001TARIHI#001>"_s + tarih(secenek().SonIslemTarihi)
                              : u" AND 1=0"_s;
    // With 100 already carried, 300 paid up to the last date and 200 after it, the carried total
    // becomes 400 and the paid amount 200.
    ekle(u"UPDATE CEK_SENET SET ODENEN_TUTAR_DEVIR=COALESCE(ODENEN_TUTAR_DEVIR, 0)+"_s + tutar.arg(once)
         + u", ODENEN_TUTAR="_s + tutar.arg(sonra) + u" WHERE TEMINAT_MI=1 AND EVRAK_TURU=2"_s);
}

// Reads the balances with one grouped query into a hash, then walks the accounts and looks up
// their rows, which avoids a query per account. The sums need the very movements that the DELETE
// already given to ekle names, so they have to be read before that statement runs.
void NkErpDevir::cariBakiyeleri()
{
    gosterge(u"Cari bakiyeleri okunuyor."_s, 0, 0); // shown while the balances are read
    const QString acilis = tarih(m_acilis);
    const bool islem = secenek().CARIVALOR == 0;
    // Debits are weighted by d1 and credits by d2, so the card date from ValorIfadesi touches only
    // the credit side.
    const QString d1 = islem ? u"TARIHI"_s : u"VADESI"_s;
    const QString d2 = islem ? u"TARIHI"_s : ValorIfadesi();
    const QString kosullar = T(u"TARIHI"_s) + TaksitKosulu() + ServisKosulu() + SiparisKosulu();
    // the due date is kept as text
    auto yari = [&](const QString &anahtar, const QString &doviz, const QString &borc, const QString &alacak,
                    int hassasiyet, const QString &satirlar, const QString &grup) {
        // GD and GC are amounts times days from the opening date, negative for earlier dates;
        // CariHareketEkle divides them by D and C to get an average date.
        return u"SELECT BLCRKODU,%1 AS YARI,%2 AS DOVIZ,SUM(SAYIYUVARLA(%3,%5,0)) AS D,SUM(SAYIYUVARLA(%4,%5,0)) AS C,"
               "SUM(%3*CAST(CAST(%6 AS TIMESTAMP)-CAST(%8 AS TIMESTAMP) AS FLOAT)) AS GD,"
               "SUM(%4*CAST(CAST(%7 AS TIMESTAMP)-CAST(%8 AS TIMESTAMP) AS FLOAT)) "
               "AS GC,SUM(SAYIYUVARLA(KPB_BTUT,%9,0)) AS KD,SUM(SAYIYUVARLA(KPB_ATUT,%9,0)) AS KC FROM CARIHR\n"_s
                   .arg(anahtar, doviz, borc, alacak, QString::number(hassasiyet), d1, d2, acilis,
                        QString::number(m_devir.ParaHassasiyeti))
               + u"WHERE COALESCE(SILINDI,0)=0 AND "_s + satirlar + kosullar + u"\nGROUP BY BLCRKODU"_s + grup;
    };
    QString sorgu = yari(u"0"_s, u"CAST('' AS VARCHAR(5))"_s, u"KPB_BTUT"_s, u"KPB_ATUT"_s, m_devir.ParaHassasiyeti,
                         u"(COALESCE(DOVIZ_KULLAN,0)<>1 OR COALESCE(DOVIZ_HES_ISLE,0)<>1)"_s, {});
    if (m_devir.DovizKullan)
        sorgu += u"\nUNION ALL\n"_s + yari(u"1"_s, u"DOVIZ_BIRIMI2"_s, u"DVZ_BTUT2"_s, u"DVZ_ATUT2"_s,
                                           m_devir.DovizHassasiyeti, u"DOVIZ_KULLAN=1 AND DOVIZ_HES_ISLE=1"_s,
                                           u",DOVIZ_BIRIMI2"_s);
    // Puts the local half first within an account, then the currencies by name; the lists in the
    // hash keep this order, and so do the opening rows.
    sorgu += u"\nORDER BY 1,2,3"_s;

    QHash<qint64, QList<CariSatiri>> bakiyeler;
    {
        auto devir2 = oku(sorgu);
        for (; !devir2->Eof(); devir2->Next()) {
            CariSatiri satir;
            satir.doviz = devir2->FieldByName(u"DOVIZ"_s).AsString();
            // A row from the foreign half in the company's own currency counts as local too, so no
            // foreign columns are filled for it.
            satir.yerel = devir2->FieldByName(u"YARI"_s).AsInteger() == 0 || satir.doviz == m_devir.ParaSimgesi;
            if (devir2->FieldByName(u"YARI"_s).AsInteger() == 0)
                satir.doviz = m_devir.ParaSimgesi;
            satir.D = devir2->FieldByName(u"D"_s).AsFloat();
            satir.C = devir2->FieldByName(u"C"_s).AsFloat();
            satir.GD = devir2->FieldByName(u"GD"_s).AsFloat();
            satir.GC = devir2->FieldByName(u"GC"_s).AsFloat();
            satir.KD = devir2->FieldByName(u"KD"_s).AsFloat();
            satir.KC = devir2->FieldByName(u"KC"_s).AsFloat();
            bakiyeler[devir2->FieldByName(u"BLCRKODU"_s).AsLargeInt()] << satir;
        }
    }

    auto devir1 = oku(u"SELECT BLKODU,SUBE_KODU FROM CARI ORDER BY BLKODU"_s);
    const int sayi = devir1->RecordCount();
    gosterge(u"Cari bakiyeleri okunuyor."_s, 0, sayi);
    qint64 sonValorHesabi = 0;
    QMap<QString, QPair<int, double>> dusenler;
    int konum = 0;
    for (; !devir1->Eof(); devir1->Next()) {
        const qint64 hesap = devir1->FieldByName(u"BLKODU"_s).AsLargeInt();
        const QString sube = devir1->FieldByName(u"SUBE_KODU"_s).AsString();
        for (const CariSatiri &satir : bakiyeler.value(hesap)) {
            const double fark = satir.D - satir.C;
            // A limit of 0 turns the filter off. With a limit of 10, a difference of exactly 10 is
            // dropped and 10.01 is carried. The DELETE knows no such limit, so the movements
            // behind a dropped balance go as well, and the warning below reports them.
            if (secenek().CARIBKY != 0 && !(std::abs(fark) > secenek().CARIBKY)) {
                if (fark != 0) {
                    auto &dusen = dusenler[satir.doviz];
                    ++dusen.first;
                    dusen.second += fark;
                }
                continue;
            }
            cariSatiriIsle(hesap, sube, satir, sonValorHesabi);
        }
        gosterge(u"Cari bakiyeleri okunuyor."_s, ++konum, sayi);
    }
    for (auto it = dusenler.cbegin(); it != dusenler.cend(); ++it)
        m_devir.UyariEkle(nkTranslate(u"Minimum bakiyenin altında kalan %1 cari bakiyesi aktarılmadı (%2, toplam %3)."_s)
                              .arg(QString::number(it.value().first), it.key(),
                                   TNkGenelCmp::SQLSayiCevir(TNkGenelCmp::SayiYuvarla(0, 2, it.value().second))));
}

// With BAKIYETIPI 0 the two sides stay apart: debits of 500 and credits of 200 give two rows.
// Otherwise one net row is written, here a debit of 300.
void NkErpDevir::cariSatiriIsle(qint64 hesap, const QString &sube, const CariSatiri &satir, qint64 &sonValorHesabi)
{
    const double D = satir.D, C = satir.C;
    if (secenek().BAKIYETIPI == 0) {
        if (D > 0)
            CariHareketEkle(hesap, sube, satir, D, 0, satir.KD, 0);
        if (C > 0)
            CariHareketEkle(hesap, sube, satir, 0, C, 0, satir.KC);
    } else {
        // The local sums are netted on their own, so with moving rates a foreign balance can be a
        // debit while its local value is a credit.
        CariHareketEkle(hesap, sube, satir, std::max(D - C, 0.0), std::max(C - D, 0.0),
                        std::max(satir.KD - satir.KC, 0.0), std::max(satir.KC - satir.KD, 0.0));
    }
    // The date has to be valid because CariBakiyeValorHesapla hands it to the procedure. In
    // two-row mode a value record is added only if at least one row was written.
    if (secenek().CRILKBKY && secenek().IlkBakiyeTarihi.isValid()
        && (secenek().BAKIYETIPI == 1 || D > 0 || C > 0))
        CariValorEkle(hesap, satir.yerel ? m_devir.ParaSimgesi : satir.doviz, sonValorHesabi);
}

void NkErpDevir::CariHareketEkle(qint64 hesap, const QString &sube, const CariSatiri &satir, double borc,
                                 double alacak, double kpbBorc, double kpbAlacak)
{
    if (!satir.yerel)
        DovizKuruAl(satir.doviz);
    // Average date of the side being written, weighted by amount. Debits of 100 ten days and 300
    // two days before the opening give GD -1600 and D 400, so the row is dated 4 days before it.
    // The tests on D and C also guard the divisions; if neither branch applies, the opening date
    // stays.
    QDate agirlikli = m_acilis;
    if (borc > 0 && satir.D > 0)
        agirlikli = m_acilis.addDays(gunYuvarla(satir.GD / satir.D));
    else if (satir.C > 0)
        agirlikli = m_acilis.addDays(gunYuvarla(satir.GC / satir.C));
    const bool islem = secenek().CARIVALOR == 0;
    const QString subeKodu = m_devir.Sirket().SUBE_ORTAK_CARI == 1 ? m_devir.IlkSubeKodu : sube;
    auto ins = [](double v) { return TNkGenelCmp::SQLSayiCevirIns(u"NULL"_s, v); };
    // Foreign rows get DOVIZ_KULLAN and DOVIZ_HES_ISLE 1 and local rows 0, the flags that split
    // the query in cariBakiyeleri. In the value list below, the single text "1,0,0,0,1" fills five
    // columns, ISLEM_TURU to KP_DEVIR, which matters when a column is added.
    const QString dvzBorc = satir.yerel ? u"NULL"_s : ins(borc);
    const QString dvzAlacak = satir.yerel ? u"NULL"_s : ins(alacak);
    const QString doviz = satir.yerel ? u"''"_s : nkSqlQuoted(satir.doviz);
    // the foreign amounts also go where the next rollover reads them
    ekle(u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,DOVIZ_KULLAN,DOVIZ_ALIS,DOVIZ_SATIS,KPBDVZ,DOVIZ_BIRIMI,"
         "DOVIZ_HES_ISLE,KPB_BTUT,KPB_ATUT,DVZ_BTUT,DVZ_ATUT,SILINDI,KAYDEDEN,ISLEM_TURU,CEK_ODENDI,GM_ENTEGRASYON,"
         "MUH_DURUM,KP_DEVIR,SUBE_KODU,BONUS_MIKTARI,DOVIZ_BIRIMI2,DVZ_BTUT2,DVZ_ATUT2) VALUES(GEN_ID(CARIHR_GEN,1),"_s
         + QStringList{QString::number(hesap),
                       tarih(islem ? agirlikli : m_acilis),
                       tarih(islem ? m_acilis : agirlikli),
                       satir.yerel ? u"0"_s : u"1"_s,
                       TNkGenelCmp::SQLSayiCevir(m_devir.DovizAlis),
                       TNkGenelCmp::SQLSayiCevir(m_devir.DovizSatis),
                       satir.yerel ? u"1"_s : u"0"_s,
                       doviz,
                       satir.yerel ? u"0"_s : u"1"_s,
                       ins(satir.yerel ? borc : kpbBorc),
                       ins(satir.yerel ? alacak : kpbAlacak),
                       dvzBorc,
                       dvzAlacak,
                       u"0"_s,
                       kaydeden(),
                       u"1,0,0,0,1"_s,
                       nkSqlString(subeKodu, true, u"NULL"_s),
                       u"NULL"_s,
                       satir.yerel ? u"NULL"_s : doviz,
                       dvzBorc,
                       dvzAlacak}
               .join(u',')
         + u')');
}

void NkErpDevir::CariValorEkle(qint64 hesap, const QString &doviz, qint64 &sonValorHesabi)
{
    // The procedure works on one account, so it runs again only when the account changes. This
    // counts on the caller finishing all currencies of an account before the next one.
    if (hesap != sonValorHesabi) {
        CariBakiyeValorHesapla(hesap);
        sonValorHesabi = hesap;
    }
    // Built after the call above, since that is where m_valorKullanici gets its number.
    const QString tablo = u"PTMP_CARI_BAKIYE_VALOR"_s + nkTableSuffix(m_devir.Ortam().layout.databaseType(), m_valorKullanici);
    auto devir3 = oku(u"SELECT BRC_TUTARI,ALC_TUTARI,BRC_VALOR,ALC_VALOR FROM "_s + tablo
                          + u" WHERE USERID=:KULLANICI AND HESAP=:HESAP"_s,
                      {{u"KULLANICI"_s, m_valorKullanici}, {u"HESAP"_s, doviz}});
    if (devir3->Eof())
        return;
    // The day counts in the table are added to the opening date plus CariOdemeGunu, the same day
    // the procedure receives as P8 and P9. Opening on 1 January with 30 payment days, a BRC_VALOR
    // of -10 gives 21 January.
    const QDate vade = m_acilis.addDays(m_devir.CariOdemeGunu);
    const QString X = tarih(vade.addDays(devir3->FieldByName(u"BRC_VALOR"_s).AsLargeInt()));
    const QString Y = tarih(vade.addDays(devir3->FieldByName(u"ALC_VALOR"_s).AsLargeInt()));
    const QString acilis = tarih(m_acilis);
    const bool islem = secenek().CARIVALOR == 0;
    ekle(u"INSERT INTO CARIHR_VALOR(BLKODU,BLCRKODU,BRC_TUTARI,ALC_TUTARI,KPBDVZ,DOVIZ_BIRIMI,BRC_ISLEM_TARIHI,"
         "BRC_VADE_TARIHI,ALC_ISLEM_TARIHI,ALC_VADE_TARIHI) VALUES(GEN_ID(CARIHR_VALOR_GEN,1),"_s
         + QStringList{QString::number(hesap),
                       TNkGenelCmp::SQLSayiCevirIns(u"NULL"_s, devir3->FieldByName(u"BRC_TUTARI"_s).AsFloat()),
                       TNkGenelCmp::SQLSayiCevirIns(u"NULL"_s, devir3->FieldByName(u"ALC_TUTARI"_s).AsFloat()),
                       doviz == m_devir.ParaSimgesi ? u"1"_s : u"0"_s,
                       nkSqlQuoted(doviz),
                       islem ? X : acilis,
                       islem ? acilis : X,
                       islem ? Y : acilis,
                       islem ? acilis : Y}
               .join(u',')
         + u')');
}

void NkErpDevir::CariBakiyeValorHesapla(qint64 hesap)
{
    TNkGenelCmp &genel = *m_devir.Ortam().genel;
    // Taken from the generator once and reused for later accounts; CariValorEkle needs the same
    // number for the table name and for the USERID filter.
    if (m_valorKullanici == 0)
        m_valorKullanici = genel.NewKodu(&m_devir.GenelDB(), u"USER_ID_GEN"_s, 1);
    QString kosul = SiparisKosulu() + TaksitKosulu() + ServisKosulu();
    // P2 names the account table C, so the shared conditions are rewritten to the short names.
    // "CARI." cannot match inside "CARIHR.", so the order of the two calls does not matter.
    kosul.replace(u"CARI."_s, u"C."_s).replace(u"CARIHR."_s, u"CH."_s);
    const QDateTime vade(m_acilis.addDays(m_devir.CariOdemeGunu), QTime(0, 0));
    const TDatabaseType engine = m_devir.Ortam().layout.databaseType();
    TNkAdQuery devir3;
    devir3.SetConnection(&m_devir.GenelDB());
    devir3.SetSQL(u"EXECUTE PROCEDURE CARI_BAKIYE_VALOR :P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10"_s);
    devir3.ParamByName(u"P1"_s).SetAsInteger(m_valorKullanici);
    devir3.ParamByName(u"P2"_s).SetAsString(u" AND C.BLKODU="_s + QString::number(hesap));
    devir3.ParamByName(u"P3"_s).SetAsString(
        TNkAdQuery::TranslateText(&m_devir.GenelDB(), u" "_s + kosul + T(u"TARIHI"_s)));
    devir3.ParamByName(u"P4"_s).SetAsString(
        nkSqlDate(engine, {}, true, nkMoment(secenek().IlkBakiyeTarihi, QTime(0, 0))));
    devir3.ParamByName(u"P5"_s).SetAsInteger(secenek().CRILKBKY ? 1 : 0);
    devir3.ParamByName(u"P6"_s).SetAsInteger(m_devir.DovizKullan ? 1 : 0);
    devir3.ParamByName(u"P7"_s).SetAsString(ValorIfadesi());
    devir3.ParamByName(u"P8"_s).SetValue(vade);
    devir3.ParamByName(u"P9"_s).SetValue(vade);
    devir3.ParamByName(u"P10"_s).SetAsInteger(secenek().CARIVALOR);
    genel.ExecProc(&devir3);
}

// Bonus movements not linked to a current-account movement, or linked to one
// that is summarised, become one opening row per account and branch.
void NkErpDevir::BonusHareketleriEkle()
{
    const QString p = QString::number(m_devir.ParaHassasiyeti);
    // The date condition appears twice: inside the subquery it limits the current-account
    // movement, outside it the bonus row itself. The linked movement must still exist to be
    // tested, so this read too has to happen before the deletes run.
    auto devir1 = oku(
        u"SELECT BLCRKODU, COALESCE(SUBE_KODU, '') SUBE_KODU, SUM(SAYIYUVARLA(BORC_TUTARI, %1, 0)) BORC_TUTARI, "
        "SUM(SAYIYUVARLA(ALACAK_TUTARI, %1, 0)) ALACAK_TUTARI FROM BONUSHR\n"_s.arg(p)
        + u"WHERE ((COALESCE(BLCHKODU, 0) = 0) OR (BLCHKODU > 0 AND (SELECT COUNT(*) FROM CARIHR WHERE "
          "BLKODU=BONUSHR.BLCHKODU AND SILINDI <> '3'"_s
        + T(u"TARIHI"_s) + SiparisKosulu() + TaksitKosulu() + ServisKosulu() + u") > 0)) "_s + T(u"TARIHI"_s)
        + u" AND SILINDI = 0\nGROUP BY BLCRKODU, COALESCE(SUBE_KODU, '')\nORDER BY 1,2"_s);
    QStringList satirlar;
    TSQLHelper yardimci;
    yardimci.GenelCmp = m_devir.Ortam().genel;
    for (; !devir1->Eof(); devir1->Next()) {
        BonusHrSatiri satir;
        satir.blcrkodu = devir1->FieldByName(u"BLCRKODU"_s).AsLargeInt();
        satir.tarihi = nkMoment(m_acilis, QTime(0, 0));
        satir.borc = devir1->FieldByName(u"BORC_TUTARI"_s).AsFloat();
        satir.alacak = devir1->FieldByName(u"ALACAK_TUTARI"_s).AsFloat();
        satir.aciklama = nkTranslate(u"Devir"_s);
        satir.kaydeden = m_devir.Ortam().genel->DBUserName;
        satir.subeKodu = devir1->FieldByName(u"SUBE_KODU"_s).AsString();
        TCariGenel::BonusHrInsertSQL(yardimci, satir, satirlar);
    }
    for (const QString &satir : std::as_const(satirlar))
        ekle(satir);
}

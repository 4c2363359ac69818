/*
 * Copies the company's data into the offline database area by area. An area builds its source SQL
 * from the rights and branch filters and hands it to the toolkit, which works on the shared
 * m_source and m_target queries or their connections, so areas must run one after another.
 * Definitions are copied as rows, while balances are written by callbacks that bakiyeler calls per
 * source row and that post through bakiyeSatiri. Where an area asks for a right, its absence ends
 * the area before any message, and the narrower rights inside it are not looked at.
 */
#include "offline/NkOfflinePaketKopyaci.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "core/NkTranslation.h"
#include "offline/D_Offline.h"
#include "offline/NkOfflinePaketSql.h"
#include "offline/NkOfflineProtocol.h"

using namespace Qt::StringLiterals;

namespace Sql = NkOfflinePaketSql;

namespace {

QString field(const TNkAdQuery &query, const QString &name)
{
    return query.FieldByName(name).AsString();
}

double number(const TNkAdQuery &query, const QString &name)
{
    return query.FieldByName(name).AsFloat();
}

void set(TNkAdQuery &target, const QString &name, const QVariant &value)
{
    target.FieldByName(name).SetValue(value);
}

} // namespace

// Copies the accounts first and what hangs on them afterwards. That order is needed on SQL Server,
// where the detail condition looks for the account in CARI through the copy's connection. The
// filters are built once for alias C, used in the joined statements, and once without an alias for
// the plain CARI copy.
void NkOfflinePaketKopyaci::PaketCariAktar()
{
    if (!PaketYetkiVar(u"OFFLINE_CARI"_s))
        return;
    // an account's rows follow it: rights and, unless shared, branches
    const QString branchC = m_sirket.subeOrtakCari ? QString() : PaketSubeFiltresi(u"C"_s);
    const QString rightsC = PaketCariYetkiFiltresi(u"C"_s);
    mesaj(u"Cari bilgileri oluşturuluyor"_s);
    alanTablosu(u"CARI"_s,
                u" WHERE BLKODU>0 "_s + PaketCariYetkiFiltresi({})
                    + (m_sirket.subeOrtakCari ? QString() : PaketSubeFiltresi({})),
                {u"ADI_SOYADI"_s});
    // detail rows of the accounts the copy holds
    const auto detail = [&](const QString &table, const QString &keyField, const QString &alias) {
        if (!firebird())
            return PaketTabloAktarMSSQL(
                table, u" WHERE EXISTS(SELECT BLKODU FROM CARI WHERE BLKODU=SRCTABLE.%1)"_s.arg(keyField),
                *m_source->Connection(), *m_target->Connection());
        // On Firebird the rows are read from the source, which holds every account, so the join
        // repeats the rights and branch filters that chose the accounts.
        PaketSorguKopyala(table,
                          u"SELECT %1.* FROM CARI C, %2 %1 WHERE C.BLKODU=%1.%3 "_s.arg(alias, table, keyField) + rightsC
                              + branchC,
                          true, {}, true);
    };
    mesaj(u"Cari kredi limitleri alınıyor."_s);
    detail(u"CARI_DOVIZ"_s, u"BLCRKODU"_s, u"K"_s);

    if (PaketYetkiVar(u"OFFLINE_CARIBKY"_s)) {
        mesaj(u"Cari bakiyeleri alınıyor."_s);
        const QString s1 = Sql::CariBakiye(m_sirket.paraHassasiyeti, branchC + rightsC);
        bakiyeler(u"CARIHR"_s, s1, u"SELECT COUNT(*) FROM ("_s + s1 + u") K1"_s,
                  [this](TNkAdQuery &source, TNkAdQuery &target) {
                      const QString hesap = field(source, u"HESAP"_s);
                      // An account kept in anything other than the company's own currency symbol
                      // counts as foreign, and this decides both the flags and the column that
                      // takes the amount.
                      const bool doviz = hesap != m_sirket.paraSimgesi;
                      // Debit and credit become separate rows. A foreign account with BORC 150 and
                      // ALACAK 0 gives one row with DVZ_BTUT 150, DOVIZ_KULLAN 1 and KPBDVZ 0; in
                      // the company's own currency the 150 goes to KPB_BTUT and the flags are
                      // reversed.
                      for (const auto &[side, column] : {std::pair{u"BORC"_s, u"BTUT"_s}, std::pair{u"ALACAK"_s, u"ATUT"_s}}) {
                          const double amount = number(source, side);
                          // A side of zero or less writes nothing, so an account with both sides
                          // at zero leaves no row.
                          if (amount <= 0)
                              continue;
                          // The lambda may hold references to source and amount because
                          // bakiyeSatiri calls it before returning, while the cursor is still on
                          // this row.
                          bakiyeSatiri(target, u"CARIHR_GEN"_s, field(source, u"SUBE_KODU"_s), [&](TNkAdQuery &row) {
                              set(row, u"BLCRKODU"_s, source.FieldByName(u"BLCRKODU"_s).Value());
                              set(row, u"VADESI"_s, QDateTime::currentDateTime());
                              set(row, u"SILINDI"_s, 0);
                              set(row, u"KAYDEDEN"_s, m_sirket.kullaniciAdi);
                              set(row, u"MUH_DURUM"_s, 0);
                              set(row, u"ISLEM_TURU"_s, 1);
                              set(row, u"CEK_ODENDI"_s, 0);
                              set(row, u"GM_ENTEGRASYON"_s, 0);
                              set(row, u"DOVIZ_KULLAN"_s, doviz ? 1 : 0);
                              set(row, u"KPBDVZ"_s, doviz ? 0 : 1);
                              set(row, u"DOVIZ_HES_ISLE"_s, doviz ? 1 : 0);
                              if (doviz) {
                                  set(row, u"DOVIZ_BIRIMI"_s, hesap);
                                  set(row, u"DVZ_"_s + column, amount);
                              } else {
                                  set(row, u"KPB_"_s + column, amount);
                              }
                          });
                      }
                  });
        mesaj(u"Bonus bakiyeleri alınıyor."_s);
        // Uses the same account filters as the balances above, so bonus rows belong to the same
        // choice of accounts.
        const QString s2 = Sql::BonusBakiye(m_sirket.paraHassasiyeti, branchC + rightsC);
        bakiyeler(u"BONUSHR"_s, s2, u"SELECT COUNT(*) FROM ("_s + s2 + u") K1"_s,
                  [this](TNkAdQuery &source, TNkAdQuery &target) {
                      // One row per positive side again, but without a currency split: BORC 40 and
                      // ALACAK 15 give two rows, BORC_TUTARI 40 and ALACAK_TUTARI 15.
                      for (const QString &side : {u"BORC"_s, u"ALACAK"_s}) {
                          const double amount = number(source, side);
                          if (amount <= 0)
                              continue;
                          bakiyeSatiri(target, u"BONUSHR_GEN"_s, field(source, u"SUBE_KODU"_s), [&](TNkAdQuery &row) {
                              set(row, u"BLCRKODU"_s, source.FieldByName(u"BLCRKODU"_s).Value());
                              set(row, side == u"BORC" ? u"BORC_TUTARI"_s : u"ALACAK_TUTARI"_s, amount);
                              set(row, u"SILINDI"_s, 0);
                              set(row, u"KAYDEDEN"_s, m_sirket.kullaniciAdi);
                          });
                      }
                  });
    }
    if (PaketYetkiVar(u"OFFLINE_CARINOT"_s)) {
        mesaj(u"Cari not bilgileri oluşturuluyor"_s);
        // Notes and authorised persons point to their account through BLMASKODU, whereas
        // CARI_DOVIZ uses BLCRKODU; a wrong key field here would attach rows to the wrong
        // accounts.
        detail(u"CARI_NOTLAR"_s, u"BLMASKODU"_s, u"N"_s);
    }
    if (PaketYetkiVar(u"OFFLINE_CARIYET"_s)) {
        mesaj(u"Cari yetkili bilgileri oluşturuluyor"_s);
        detail(u"CARI_YETKILI"_s, u"BLMASKODU"_s, u"N"_s);
    }
}

// Copies the item cards, barcodes and prices without a branch filter; the branches narrow only the
// price lists and the balances. Items come in full even when the user has no right to the stock
// balances.
void NkOfflinePaketKopyaci::PaketStokAktar()
{
    if (!PaketYetkiVar(u"OFFLINE_STOK"_s))
        return;
    mesaj(u"Stok bilgileri oluşturuluyor"_s);
    alanTablosu(u"STOK"_s, u" WHERE BLKODU>0"_s);
    mesaj(u"Stok ek barkodları oluşturuluyor"_s);
    alanTablosu(u"STOK_BARKOD"_s, u" WHERE BLKODU>0"_s);
    mesaj(u"Stok fiyatları oluşturuluyor"_s);
    alanTablosu(u"STOK_FIYAT"_s, u" WHERE BLKODU>0"_s);
    // Without a branch list no price list is copied at all, rather than all of them.
    if (!m_sirket.subeListesi.isEmpty()) {
        const QString f = Sql::FiyatListesiFiltresi(m_sirket.subeListesi);
        mesaj(u"Stok fiyat listeleri oluşturuluyor"_s);
        alanTablosu(u"STOK_FIYAT_LISTE_VARSAYILAN"_s, u" WHERE BLKODU>0 "_s + PaketSubeFiltresi({}));
        alanTablosu(u"STOK_FIYAT_LISTE"_s, u" WHERE BLKODU>0 "_s + f);
        // The lines are reached through their list header, because the filter is built for alias
        // L. This copy runs row by row on both engines, so STOK_TANIMI is left out on SQL Server
        // as well.
        PaketSorguKopyala(u"STOK_FIYAT_LISTE_DT"_s,
                          u"SELECT D.* FROM STOK_FIYAT_LISTE L, STOK_FIYAT_LISTE_DT D WHERE L.BLKODU=D.BLMASKODU "_s
                              + Sql::FiyatListesiFiltresi(m_sirket.subeListesi, u"L"_s),
                          true, {u"STOK_TANIMI"_s}, true);
    }
    if (PaketYetkiVar(u"OFFLINE_STOKBKY"_s)) {
        const auto stokHr = [this](bool warehouse) {
            // Captures by value, since the returned callback outlives this call and a reference to
            // warehouse would dangle.
            return [this, warehouse](TNkAdQuery &source, TNkAdQuery &target) {
                bakiyeSatiri(target, u"STOKHR_GEN"_s, field(source, u"SUBE_KODU"_s), [&](TNkAdQuery &row) {
                    // The net quantity: 120 in and 45 out give 75, written to all three quantity
                    // fields. There is no sign check as with the money balances, so 10 in and 14
                    // out would be written as -4.
                    const double miktar = number(source, u"GMIK"_s) - number(source, u"CMIK"_s);
                    set(row, u"BLSTKODU"_s, source.FieldByName(u"BLSTKODU"_s).Value());
                    set(row, u"TUTAR_TURU"_s, 1);
                    set(row, u"MIKTARI"_s, miktar);
                    set(row, u"MIKTAR_2"_s, miktar);
                    set(row, u"KPB_GMIK"_s, miktar);
                    set(row, u"DOVIZ_KULLAN"_s, 0);
                    set(row, u"KPBDVZ"_s, 1);
                    set(row, u"DOVIZ_HES_ISLE"_s, 0);
                    set(row, u"SILINDI"_s, 0);
                    set(row, u"DEVIR"_s, 0);
                    set(row, u"IADE"_s, 0);
                    set(row, u"MALIYETE_EKLE"_s, 0);
                    // Both passes write to STOKHR; the warehouse name and BLDEPOTRS_KODU 1 are set
                    // only on the rows of the second pass.
                    if (warehouse) {
                        set(row, u"DEPO_ADI"_s, field(source, u"DEPO_ADI"_s));
                        set(row, u"BLDEPOTRS_KODU"_s, 1);
                    }
                });
            };
        };
        mesaj(u"Stok bakiyeleri oluşturuluyor"_s);
        // The empty count text makes PaketIlerlemeMax wrap the balance statement itself.
        bakiyeler(u"STOKHR"_s, Sql::StokBakiye(m_sirket.miktarHassasiyeti, PaketSubeFiltresi({})), {}, stokHr(false));
        mesaj(u"Depo bakiyeleri oluşturuluyor"_s);
        bakiyeler(u"STOKHR"_s,
                  Sql::DepoBakiye(m_sirket.miktarHassasiyeti, Sql::DepoKosulu(m_istek.isAdmin), PaketSubeFiltresi({})),
                  {}, stokHr(true));
    }
    // From here on the tables go row by row on both engines and report progress, but send no
    // closing message because sendOk stays false.
    PaketSorguKopyala(u"DEPO"_s, Sql::DepoSorgusu(), true);
    PaketTabloKopyala(u"STOK_GMUHASEBE"_s, u" WHERE BLKODU>0"_s, true);
    if (PaketYetkiVar(u"OFFLINE_STOKISK"_s)) {
        mesaj(u"Stok iskonto tanımları oluşturuluyor"_s);
        PaketTabloKopyala(u"STOK_ISKONTO"_s, u" WHERE BLKODU>0"_s, true);
        PaketTabloKopyala(u"STOK_ISKONTO_DETAY"_s, u" WHERE BLKODU>0"_s, true);
    }
    mesaj(u"Stok paket tanımları oluşturuluyor"_s);
    // An empty condition takes the whole table, including keys of zero or below that the BLKODU>0
    // copies leave out.
    PaketTabloKopyala(u"STOK_PAKET"_s, {}, true);
    PaketTabloKopyala(u"STOK_PAKET_DT"_s, {}, true);
}

// Copies the registers of the user's branches, then their balances if the narrower right is there
// as well. Without that right the registers still arrive, just with no opening rows.
void NkOfflinePaketKopyaci::PaketKasaAktar()
{
    if (!PaketYetkiVar(u"OFFLINE_KASA"_s))
        return;
    mesaj(u"Kasa bakiyeleri oluşturuluyor"_s);
    PaketSorguKopyala(u"KASA"_s, Sql::KasaSorgusu() + PaketSubeFiltresi({}), false);
    if (!PaketYetkiVar(u"OFFLINE_KASABKY"_s))
        return;
    bakiyeler(u"KASAHR"_s, Sql::KasaBakiye(m_sirket.paraHassasiyeti, PaketSubeFiltresi({})), {},
              [this](TNkAdQuery &source, TNkAdQuery &target) {
                  const QString birim = field(source, u"DOVIZ_BIRIMI"_s);
                  const bool doviz = birim != m_sirket.paraSimgesi;
                  // The side name is also the end of the column name, so no pairs are needed as
                  // with the accounts. A register in the company's currency with GLTUT 500 and
                  // GDTUT 0 gives one row with KPB_GLTUT 500; in a foreign currency it is
                  // DVZ_GLTUT 500 with DOVIZ_BIRIMI filled.
                  for (const QString &side : {u"GLTUT"_s, u"GDTUT"_s}) {
                      const double amount = number(source, side);
                      if (amount <= 0)
                          continue;
                      // a register's balance belongs to no branch
                      bakiyeSatiri(target, u"KASAHR_GEN"_s, {}, [&](TNkAdQuery &row) {
                          set(row, u"KASA_ADI"_s, field(source, u"KASA_ADI"_s));
                          set(row, u"SILINDI"_s, 0);
                          set(row, u"KPBDVZ"_s, doviz ? 0 : 1);
                          set(row, u"DOVIZ_KULLAN"_s, doviz ? 1 : 0);
                          if (doviz)
                              set(row, u"DOVIZ_BIRIMI"_s, birim);
                          set(row, (doviz ? u"DVZ_"_s : u"KPB_"_s) + side, amount);
                      });
                  }
              });
}

void NkOfflinePaketKopyaci::PaketSeriNoAktar()
{
    if (!PaketYetkiVar(u"OFFLINE_SERINO"_s))
        return;
    mesaj(u"Seri No bilgileri oluşturuluyor"_s);
    // Each source row gives exactly one row in the copy, with no test of its sign or amount, so
    // what counts as still in stock is decided by the statement alone.
    bakiyeler(u"SERI_NO"_s, Sql::SeriNoBakiye(Sql::DepoKosulu(m_istek.isAdmin), PaketSubeFiltresi({})), {},
              [this](TNkAdQuery &source, TNkAdQuery &target) {
                  bakiyeSatiri(target, u"SERI_NO_GEN"_s, field(source, u"SUBE_KODU"_s), [&](TNkAdQuery &row) {
                      // With tracking type 2, GIREN 30 and CIKAN 12 give MIKTARI 18; with other
                      // types MIKTARI is not set here.
                      const int izleme = source.FieldByName(u"SERINO_KULLAN"_s).AsInteger();
                      set(row, u"BLSTKODU"_s, source.FieldByName(u"BLSTKODU"_s).Value());
                      set(row, u"SERINO"_s, field(source, u"SERINO"_s));
                      set(row, u"SILINDI"_s, 0);
                      set(row, u"DEPO_ADI"_s, field(source, u"DEPO_ADI"_s));
                      set(row, u"ISLEM_TURU"_s, 1);
                      set(row, u"IZLEME_TIPI"_s, izleme);
                      set(row, u"SON_KULLANMA_TARIHI"_s, source.FieldByName(u"SKT"_s).Value());
                      // lot tracking carries a quantity; a serial is one piece
                      if (izleme == 2)
                          set(row, u"MIKTARI"_s, number(source, u"GIREN"_s) - number(source, u"CIKAN"_s));
                  });
              });
}

// Copies the currencies as they stand and then the recent rates as new rows. The rate loop drives
// the query pair itself because it binds a date, and it sends neither progress nor a closing
// message.
void NkOfflinePaketKopyaci::PaketDovizAktar()
{
    if (!PaketYetkiVar(u"OFFLINE_DOVIZ"_s))
        return;
    mesaj(u"Döviz bilgileri ve kurları oluşturuluyor"_s);
    PaketTabloKopyala(u"DOVIZ"_s, {}, false);
    TNkAdQuery &source = *m_source;
    TNkAdQuery &target = *m_target;
    source.Close();
    source.SetSQL(u"SELECT * FROM DOVIZ_HAREKET WHERE #001TARIHI#001>=:TARIH"_s);
    // The limit is midnight fifteen days back: on 20 March rates from 5 March 00:00 onwards are
    // read, whatever the hour of the build.
    source.ParamByName(u"TARIH"_s).SetValue(nkMoment(QDate::currentDate().addDays(-15), QTime(0, 0)));
    source.Open();
    target.Close();
    target.SetSQL(u"SELECT * FROM DOVIZ_HAREKET"_s);
    target.Open();
    // The same rule as startTransaction, which is local to the toolkit's source file and cannot be
    // called from here.
    if (!target.Connection()->InTransaction())
        target.Connection()->StartTransaction();
    for (source.First(); !source.Eof(); source.Next()) {
        target.Append();
        // The key comes from the copy's generator, only four values are carried over, and TARIHI
        // becomes the time of the build instead of the rate's own date.
        m_genel.NewKoduField(target.Connection(), &target.FieldByName(u"BLKODU"_s), u"DOVIZ_HAREKET_GEN"_s);
        for (const QString &name : {u"DOVIZ_BIRIMI"_s, u"ALIS_FIYATI"_s, u"SATIS_FIYATI"_s, u"SUBE_KODU"_s})
            set(target, name, source.FieldByName(name).Value());
        set(target, u"TARIHI"_s, QDateTime::currentDateTime());
        target.Post();
    }
    m_genel.TrsCommit(target.Connection());
    source.Close();
    target.Close();
}

// Copies banks, then accounts, then the details allowed by their own rights. The filter in mode2
// is built for the aliases B and H, so a statement that takes it has to join BANKA_ADI as B and
// BANKA_HESAP as H.
void NkOfflinePaketKopyaci::PaketBankaAktar()
{
    if (!PaketYetkiVar(u"OFFLINE_BANKA"_s))
        return;
    const QString &list = m_sirket.subeListesi;
    const QString mode2 = Sql::BankaSubeFiltresi(u"B"_s, u"H"_s, 2, list);
    mesaj(u"Banka bilgileri oluşturuluyor"_s);
    PaketSorguKopyala(u"BANKA_ADI"_s, u"SELECT B.* FROM BANKA_ADI B WHERE 1=1 "_s + Sql::BankaSubeFiltresi(u"B"_s, {}, 1, list),
                      false);
    PaketSorguKopyala(u"BANKA_HESAP"_s, u"SELECT H.* FROM BANKA_HESAP H, BANKA_ADI B WHERE B.BLKODU=H.BLBNKODU "_s + mode2,
                      false);
    if (PaketYetkiVar(u"OFFLINE_BANKAPOS"_s)) {
        // A POS row has to match its bank by key and an account of that bank by number, so one
        // linked to no existing account is left out.
        const QString pos = u"BANKA_HESAP H, BANKA_ADI B, BANKA_POS_DETAY P WHERE B.BLKODU=H.BLBNKODU AND "
                            "P.BLMASKODU=B.BLKODU AND P.BAGLI_HESAPNO=H.HESAP_NO"_s;
        PaketSorguKopyala(u"BANKA_POS_DETAY"_s, u"SELECT P.* FROM "_s + pos + mode2, false);
        // Goes through the same joins and filter as the POS rows, so a row taken here has its
        // parent among those copied above.
        PaketSorguKopyala(u"BANKA_POS_DETAY_VADE"_s,
                          u"SELECT PV.* FROM BANKA_HESAP H, BANKA_ADI B, BANKA_POS_DETAY P, BANKA_POS_DETAY_VADE PV "
                          "WHERE B.BLKODU=H.BLBNKODU AND P.BLMASKODU=B.BLKODU AND P.BAGLI_HESAPNO=H.HESAP_NO AND "
                          "PV.BLMASKODU=P.BLKODU"_s + mode2,
                          false);
    }
    // Cards and cheques hang on the bank and not on an account, so the plain branch filter on B is
    // enough for both.
    if (PaketYetkiVar(u"OFFLINE_BANKAKK"_s))
        PaketSorguKopyala(u"BANKA_KK_DETAY"_s,
                          u"SELECT K.* FROM BANKA_KK_DETAY K, BANKA_ADI B WHERE B.BLKODU=K.BLMASKODU"_s
                              + PaketSubeFiltresi(u"B"_s),
                          false);
    if (PaketYetkiVar(u"OFFLINE_BANKACEK"_s))
        PaketSorguKopyala(u"BANKA_CEKSENET"_s,
                          u"SELECT C.* FROM BANKA_CEKSENET C, BANKA_ADI B WHERE B.BLKODU=C.BLMASKODU"_s
                              + PaketSubeFiltresi(u"B"_s),
                          false);
    if (PaketYetkiVar(u"OFFLINE_BANKABKY"_s))
        bakiyeler(u"BANKAHR"_s, Sql::BankaBakiye(m_sirket.paraHassasiyeti, PaketSubeFiltresi(u"B"_s)), {},
                  [this](TNkAdQuery &source, TNkAdQuery &target) {
                      // The amount goes to one column per side whatever the account's currency:
                      // BORC 900 and ALACAK 250 give two rows, TUTAR_BORC 900 and TUTAR_ALACAK
                      // 250.
                      for (const auto &[side, column] :
                           {std::pair{u"BORC"_s, u"TUTAR_BORC"_s}, std::pair{u"ALACAK"_s, u"TUTAR_ALACAK"_s}}) {
                          const double amount = number(source, side);
                          if (amount <= 0)
                              continue;
                          bakiyeSatiri(target, u"BANKAHR_GEN"_s, field(source, u"SUBE_KODU"_s), [&](TNkAdQuery &row) {
                              set(row, u"BLHSKODU"_s, source.FieldByName(u"BLHSKODU"_s).Value());
                              set(row, u"VADESI"_s, QDateTime::currentDateTime());
                              set(row, u"ISLEM_TURU"_s, 1);
                              set(row, u"SILINDI"_s, 0);
                              set(row, column, amount);
                          });
                      }
                  });
}

void NkOfflinePaketKopyaci::PaketGunSonuAktar()
{
    // The condition 1=1 gives the branch filter a WHERE to extend and keeps the statement valid
    // should the filter be empty.
    PaketSorguKopyala(u"GUN_SONU"_s, u"SELECT * FROM GUN_SONU WHERE 1=1 "_s + PaketSubeFiltresi({}), false);
}

// Copies the definition tables whole and asks for no right. Each table is committed on its own,
// and one that either database lacks is passed over without stopping the rest.
void NkOfflinePaketKopyaci::PaketAyarlarAktar()
{
    mesaj(u"Ayarlar yapılandırılıyor."_s);
    for (const QString &table :
         {u"AYAR"_s, u"BARKOD_TIPI"_s, u"ENBOY_FORMUL_DETAY"_s, u"ENBOY_FORMUL_TANIM"_s, u"FATURA_KESINTI_TANIM"_s,
          u"NOT_TANIMLARI"_s, u"STOK_BIRIMLERI"_s, u"STOK_DEPO"_s, u"STOK_FIYAT_TANIM"_s, u"STOK_OZELLIK_TANIM"_s,
          u"STOK_OZELLIK_TANIM_DT"_s, u"STOK_TEDARIKCI"_s, u"BANKA_TATIL"_s})
        PaketTabloKopyala(table, {}, false);
    // Subtracting 15 takes off days but keeps the time: at 10:00 on 20 March the limit is 5 March
    // 10:00, so a row dated 5 March 00:00 is left out.
    PaketTabloKopyala(u"BANKA_TATIL_DETAY"_s, u" WHERE TARIHI>=CURRENT_TIMESTAMP-15"_s, true);
    PaketTabloKopyala(u"BEDEN_TANIM"_s, {}, false);
    // DURUMU_C is not assigned from the source in the copied rows.
    PaketTabloKopyala(u"BONUS_TANIM"_s, {}, false, {u"DURUMU_C"_s});
    for (const QString &table :
         {u"BONUS_TANIM_KADEME"_s, u"GM_CEKSENET"_s, u"HIZMET"_s, u"MARKA"_s, u"MODEL"_s, u"SIPARIS_DURUM_TANIM"_s,
          u"ZORUNLU_ALANLAR"_s, u"PROMOSYON_TANIM"_s, u"PROMOSYON_TANIM_SATIS_SART"_s, u"PROMOSYON_TANIM_URUN"_s,
          u"ADISYONBUTON"_s, u"MASA"_s, u"ADISYON_BOLUM_ESLESME"_s, u"MASA_SURE_TARIFE"_s, u"ADISYONSTOKDETAY"_s})
        PaketTabloKopyala(table, {}, false);
    alanTablosu(u"KREDILIKART"_s, {});
    alanTablosu(u"KREDILIKARTHR"_s, {});
    // The plain copies above send no closing message, so this one ends the area; on Firebird the
    // two card tables may already have sent their own.
    mesaj(NkOfflineProtocol::Bitti.toString());
}

void NkOfflinePaketKopyaci::PaketSayacAktar()
{
    mesaj(u"Sayaç tanımları oluşturuluyor"_s);
    // Counters depend on the branches and on whether the user is an administrator, while the group
    // tables after them are copied whole.
    PaketSorguKopyala(u"FATURAFISSAYAC"_s, Sql::SayacSorgusu(PaketSubeFiltresi({}), m_istek.isAdmin), true);
    for (const QString &table : {u"GRUP"_s, u"GRUP_ARA"_s, u"GRUP_ALT"_s})
        PaketTabloKopyala(table, {}, true);
}

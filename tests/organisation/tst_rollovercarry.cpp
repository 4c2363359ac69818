// The ERP carry-forward on the private Firebird server: company ABC's 2024
// movements up to 31.12.2024 become the 2025 openings, later ones stay.
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/genel/NkGenelCmp.h"
#include "organisation/NkSirketDevir.h"
#include "tests/organisation/RolloverSite.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <functional>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Fills ABC's 2024 OM database with hand-made movements, rolls the year and compares the 2025
// database with balances worked out from those movements. The builders return plain SQL
// statements, which `site.run` executes before the rollover starts. `upTo` and `openingsOf` split
// a table into what is replaced and what replaces it, and `kinds` tells how a balance is formed;
// `balancesCarried` joins the three. `options` changes one set of choices per row and checks it
// with queries, while `pricingMethods` calls the stock valuation procedure without a rollover. The
// date carries its own quotes, so it can be put into a statement as it is.
const QString lastDate = u"'31.12.2024'"_s;
// Movement keys lie above what the generators give the openings.
const int movementKey = 100000;

// A year of ABC: local and dollar accounts, two stock cards in two branches,
// a cash box, a bank account and a credit card; each with movements before
// and after the last date.
QStringList sourceYear()
{
    // The settings row is deleted first and written anew, so the currency and rounding settings
    // are those given here whatever the database came with. Dates are written day.month.year,
    // which Firebird reads so when the parts are separated by dots: '1.3.2024' is the first of
    // March.
    QStringList s{
        u"DELETE FROM AYAR"_s,
        u"INSERT INTO AYAR (BLKODU,DOVIZ_KULLAN,PARA_SIMGESI,MIKTAR_HASSASIYETI,PARA_HASSASIYETI,DOVIZ_HASSASIYET,"
        "CRBKY_ODEMEGUNU) VALUES (1,1,'TL',2,2,2,0)"_s,
        u"INSERT INTO DOVIZ (BLKODU,DOVIZ_BIRIMI,DOVIZ_SIMGESI,ALIS_FIYATI,SATIS_FIYATI) VALUES (1,'Dolar','USD',30,31)"_s,
        u"INSERT INTO CARI (BLKODU,CARIKODU,SUBE_KODU) VALUES (1,'C1','MERKEZ')"_s,
        u"INSERT INTO CARI (BLKODU,CARIKODU,SUBE_KODU) VALUES (2,'C2','')"_s,
        u"INSERT INTO CARI (BLKODU,CARIKODU,SUBE_KODU) VALUES (3,'C3','SUBE2')"_s,
        // a name the translation must leave alone
        u"INSERT INTO KASA (BLKODU,KASA_ADI) VALUES (1,'Kasa GEN_ID(X,1) son')"_s,
        u"INSERT INTO KASA (BLKODU,KASA_ADI) VALUES (2,'BOS KASA')"_s,
        u"INSERT INTO BANKA_ADI (BLKODU,BANKA_ADI) VALUES (1,'BANKA')"_s,
        u"INSERT INTO BANKA_HESAP (BLKODU,BLBNKODU,HESAP_TURU,SUBE_KODU) VALUES (1,1,'TL','MERKEZ')"_s,
        u"INSERT INTO STOK (BLKODU,STOKKODU) VALUES (1,'S1')"_s,
        u"INSERT INTO STOK (BLKODU,STOKKODU) VALUES (2,'S2')"_s,
        u"INSERT INTO GRUP (BLKODU,GRUP_ADI,MODUL) VALUES (1,'TOPTAN','CARI')"_s,
        u"INSERT INTO GRUP (BLKODU,GRUP_ADI,MODUL) VALUES (2,'GIDA','STOK')"_s,
    };
    // current accounts: key, account, date, local debit, credit, foreign currency, debit, credit
    const QList<std::tuple<int, int, QString, double, double, QString, double, double>> cari{
        {1, 1, u"1.3.2024"_s, 1000, 0, {}, 0, 0},      {2, 1, u"1.6.2024"_s, 0, 400, {}, 0, 0},
        {3, 1, u"5.1.2025"_s, 50, 0, {}, 0, 0},        {4, 2, u"1.2.2024"_s, 310, 0, u"USD"_s, 10, 0},
        {5, 2, u"1.4.2024"_s, 0, 93, u"USD"_s, 0, 3},  {6, 2, u"1.5.2024"_s, 0, 250, {}, 0, 0},
        {7, 3, u"10.10.2024"_s, 500, 500, {}, 0, 0},   {8, 3, u"10.2.2025"_s, 0, 20, u"USD"_s, 0, 2},
    };
    // Up to the last date account 1 has 1000 - 400 = 600 local. Account 2 has 10 - 3 = 7 USD,
    // worth 310 - 93 = 217 local, and apart from that -250 in local currency. Account 3 comes to
    // 500 - 500 = 0 and so has no balance to carry. Keys 3 and 8 are dated 2025 and must come
    // through unchanged.
    for (const auto &[key, account, date, debit, credit, currency, fDebit, fCredit] : cari) {
        // The currency decides three columns together: a foreign movement has DOVIZ_KULLAN and
        // DOVIZ_HES_ISLE at 1 and KPBDVZ at 0, a local one the reverse. `arg` fills the lowest
        // number still open, so the order of the calls has to follow the numbering in the text.
        const bool foreign = !currency.isEmpty();
        s << u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,KPB_BTUT,KPB_ATUT,DOVIZ_KULLAN,DOVIZ_HES_ISLE,"
             "DOVIZ_BIRIMI2,DVZ_BTUT2,DVZ_ATUT2,KPBDVZ,SILINDI) VALUES (%1,%2,'%3','%3',%4,%5,%6,%6,%7,%8,%9,%10,0)"_s
                 .arg(movementKey + key)
                 .arg(account)
                 .arg(date)
                 .arg(debit)
                 .arg(credit)
                 .arg(foreign ? 1 : 0)
                 .arg(foreign ? u"'"_s + currency + u"'"_s : u"NULL"_s)
                 .arg(fDebit)
                 .arg(fCredit)
                 .arg(foreign ? 0 : 1);
    }
    // stock: key, card, date, branch, entry 1 / exit 0, quantity, local amount
    const QList<std::tuple<int, int, QString, QString, int, double, double>> stok{
        {1, 1, u"1.2.2024"_s, u"MERKEZ"_s, 1, 10, 100}, {2, 1, u"1.3.2024"_s, u"MERKEZ"_s, 1, 10, 300},
        {3, 1, u"1.4.2024"_s, u"MERKEZ"_s, 0, 5, 75},   {4, 1, u"1.5.2024"_s, u"SUBE2"_s, 0, 3, 30},
        {5, 2, u"1.6.2024"_s, u"MERKEZ"_s, 1, 4, 40},   {6, 2, u"1.7.2024"_s, u"MERKEZ"_s, 0, 4, 40},
        {7, 1, u"3.1.2025"_s, u"MERKEZ"_s, 0, 1, 10},
    };
    // An entry fills the quantity and amount columns with G and leaves those with C NULL; an exit
    // does the opposite. Card 1 in MERKEZ takes in 10 for 100 and 10 for 300 and gives out 5, so
    // 15 remain at an average of 400 / 20 = 20. In SUBE2 it has an exit of 3 and no entry, which
    // gives a negative remainder. Card 2's first two movements cancel out at 4 in and 4 out.
    for (const auto &[key, card, date, branch, entry, quantity, amount] : stok)
        s << u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TARIHI,SUBE_KODU,TUTAR_TURU,MIKTARI,KPB_GMIK,KPB_CMIK,KPB_GTUT,"
             "KPB_CTUT,DOVIZ_KULLAN,DOVIZ_HES_ISLE,KPBDVZ,IADE,MALIYETE_EKLE,SILINDI) VALUES (%1,%2,'%3','%4',%5,%6,%7,"
             "%8,%9,%10,0,0,1,0,1,0)"_s.arg(movementKey + key)
                 .arg(card)
                 .arg(date, branch)
                 .arg(entry)
                 .arg(quantity)
                 .arg(entry ? QString::number(quantity) : u"NULL"_s, entry ? u"NULL"_s : QString::number(quantity),
                      entry ? QString::number(amount) : u"NULL"_s, entry ? u"NULL"_s : QString::number(amount));
    // a dollar entry on card 2: 5 at 4 dollars, 600 TL
    s << u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TARIHI,SUBE_KODU,TUTAR_TURU,MIKTARI,KPB_GMIK,KPB_GTUT,DVZ_GMIK,DVZ_GTUT,"
         "DOVIZ_KULLAN,DOVIZ_HES_ISLE,DOVIZ_BIRIMI,DOVIZ_ALIS,KPBDVZ,IADE,MALIYETE_EKLE,SILINDI) VALUES (100008,2,"
         "'1.8.2024','MERKEZ',1,5,5,600,5,20,1,1,'USD','30',0,0,1,0)"_s;
    // The first cash box ends 2024 at 700 - 200 = 500, while BOS KASA takes in and gives out 50
    // and ends at 0. The bank account has 500 - 300 = 200 due by the last date; its third movement
    // is dated December 2024 but falls due in 2025, so it is not to be replaced. The credit card
    // has 120 - 20 = 100 in the periods 202411 and 202412, and its row of 202501 stays.
    s << u"INSERT INTO KASAHR (BLKODU,TARIHI,KASA_ADI,KPB_GLTUT,KPB_GDTUT,KPBDVZ,DOVIZ_KULLAN,SILINDI) VALUES "
         "(100001,'1.2.2024','Kasa GEN_ID(X,1) son',700,NULL,1,0,0)"_s
      << u"INSERT INTO KASAHR (BLKODU,TARIHI,KASA_ADI,KPB_GLTUT,KPB_GDTUT,KPBDVZ,DOVIZ_KULLAN,SILINDI) VALUES "
         "(100002,'1.3.2024','Kasa GEN_ID(X,1) son',NULL,200,1,0,0)"_s
      << u"INSERT INTO KASAHR (BLKODU,TARIHI,KASA_ADI,KPB_GLTUT,KPB_GDTUT,KPBDVZ,DOVIZ_KULLAN,SILINDI) VALUES "
         "(100003,'1.3.2024','BOS KASA',50,50,1,0,0)"_s
      << u"INSERT INTO KASAHR (BLKODU,TARIHI,KASA_ADI,KPB_GLTUT,KPB_GDTUT,KPBDVZ,DOVIZ_KULLAN,SILINDI) VALUES "
         "(100004,'2.1.2025','Kasa GEN_ID(X,1) son',5,NULL,1,0,0)"_s
      << u"INSERT INTO BANKAHR (BLKODU,BLHSKODU,TARIHI,VADESI,TUTAR_BORC,TUTAR_ALACAK,SILINDI) VALUES "
         "(100001,1,'1.2.2024','1.2.2024',500,NULL,0)"_s
      << u"INSERT INTO BANKAHR (BLKODU,BLHSKODU,TARIHI,VADESI,TUTAR_BORC,TUTAR_ALACAK,SILINDI) VALUES "
         "(100002,1,'1.3.2024','1.3.2024',NULL,300,0)"_s
      << u"INSERT INTO BANKAHR (BLKODU,BLHSKODU,TARIHI,VADESI,TUTAR_BORC,TUTAR_ALACAK,SILINDI) VALUES "
         "(100003,1,'1.12.2024','5.1.2025',40,NULL,0)"_s
      << u"INSERT INTO KREDI_KARTI (BLKODU,BLBNKODU,BLKKKODU,TARIHI,TUTAR_BORC,TUTAR_ALACAK,DONEM_KODU,SILINDI) "
         "VALUES (100001,1,7,'1.11.2024',120,NULL,'202411',0)"_s
      << u"INSERT INTO KREDI_KARTI (BLKODU,BLBNKODU,BLKKKODU,TARIHI,TUTAR_BORC,TUTAR_ALACAK,DONEM_KODU,SILINDI) "
         "VALUES (100002,1,7,'1.12.2024',NULL,20,'202412',0)"_s
      << u"INSERT INTO KREDI_KARTI (BLKODU,BLBNKODU,BLKKKODU,TARIHI,TUTAR_BORC,TUTAR_ALACAK,DONEM_KODU,SILINDI) "
         "VALUES (100003,1,7,'2.1.2025',9,NULL,'202501',0)"_s;
    return s;
}

// Beside the year: movements a service voucher or a chosen order status keeps
// and ones whose voucher is gone or whose order status is not chosen, bonus
// movements, a guarantee cheque paid before and after the last date, a card
// with serial numbers matched to cost, warehouse and location movements, and
// account 4 whose card payment the POS pays later than it falls due.
QStringList linkedYear()
{
    // Links have a prefix and a key. `SRV_9` finds its voucher here and `SRV_8` finds none;
    // `SIP_6` leads to an order of status 3, `SIP_7` to one of status 1. Cheque 1 is a guarantee
    // and has 5 paid in earlier years, whereas cheque 2 is none and must keep its figures.
    QStringList s{
        u"INSERT INTO SERVIS (BLKODU) VALUES (9)"_s,
        u"INSERT INTO SIPARIS (BLKODU,SIPARIS_DURUMU) VALUES (6,3)"_s,
        u"INSERT INTO SIPARIS (BLKODU,SIPARIS_DURUMU) VALUES (7,1)"_s,
        u"INSERT INTO CARI (BLKODU,CARIKODU,SUBE_KODU) VALUES (4,'C4','')"_s,
        u"INSERT INTO STOK (BLKODU,STOKKODU,SERINO_KULLAN,SERILOT_MALIYET_ESLESTIR) VALUES (3,'S3',1,1)"_s,
        u"INSERT INTO CEK_SENET (BLKODU,TEMINAT_MI,EVRAK_TURU,KPBDVZ,ODENEN_TUTAR_DEVIR,ODENEN_TUTAR) VALUES "
        "(1,'1',2,'1',5,0)"_s,
        u"INSERT INTO CEK_SENET (BLKODU,TEMINAT_MI,EVRAK_TURU,KPBDVZ,ODENEN_TUTAR_DEVIR,ODENEN_TUTAR) VALUES "
        "(2,'0',2,'1',0,3)"_s,
    };
    // key, account, date, due date, debit, credit, link, cheque, operation, POS due date
    const QList<std::tuple<int, int, QString, QString, double, double, QString, QString, QString, QString>> cari{
        {30, 1, u"1.9.2024"_s, u"1.9.2024"_s, 60, 0, u"'SRV_9'"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s},
        {31, 1, u"1.9.2024"_s, u"1.9.2024"_s, 45, 0, u"'SRV_8'"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s},
        {32, 1, u"1.9.2024"_s, u"1.9.2024"_s, 25, 0, u"'SIP_6'"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s},
        {33, 1, u"1.9.2024"_s, u"1.9.2024"_s, 35, 0, u"'SIP_7'"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s},
        {40, 2, u"1.7.2024"_s, u"1.7.2024"_s, 0, 40, u"NULL"_s, u"1"_s, u"NULL"_s, u"NULL"_s},
        {41, 2, u"5.1.2025"_s, u"5.1.2025"_s, 0, 15, u"NULL"_s, u"1"_s, u"NULL"_s, u"NULL"_s},
        {50, 4, u"1.3.2024"_s, u"1.4.2024"_s, 300, 0, u"NULL"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s},
        {51, 4, u"1.5.2024"_s, u"1.6.2024"_s, 0, 100, u"NULL"_s, u"NULL"_s, u"6"_s, u"'1.11.2024'"_s},
    };
    // The link, cheque, operation and POS columns arrive as finished SQL, either quoted text or
    // the word NULL, and are inserted as they are. A debit or credit of 0 is written as NULL, so
    // these rows also test sums over missing values.
    for (const auto &[key, account, date, due, debit, credit, link, cheque, operation, pos] : cari)
        s << u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,VADESI,KPB_BTUT,KPB_ATUT,DOVIZ_KULLAN,KPBDVZ,SILINDI,"
             "ENTEGRASYON,TEMINAT_BLKODU,ISLEM_TURU,POS_VADE_TARIHI) VALUES (%1,%2,'%3','%4',%5,%6,0,1,0,%7,%8,%9,%10)"_s
                 .arg(movementKey + key)
                 .arg(account)
                 .arg(date, due)
                 .arg(debit == 0 ? u"NULL"_s : QString::number(debit), credit == 0 ? u"NULL"_s : QString::number(credit),
                      link, cheque, operation, pos);
    // key, card, date, entry 1 / exit 0, quantity, local amount, link, warehouse, currency
    const QList<std::tuple<int, int, QString, int, double, double, QString, QString, QString>> stok{
        {30, 1, u"1.9.2024"_s, 1, 2, 40, u"'SRV_9'"_s, {}, {}},
        {31, 3, u"1.2.2024"_s, 1, 4, 40, u"NULL"_s, {}, {}},
        {32, 2, u"1.3.2024"_s, 1, 7, 0, u"NULL"_s, u"ANA DEPO"_s, {}},
        {33, 2, u"1.4.2024"_s, 0, 2, 0, u"NULL"_s, u"ANA DEPO"_s, {}},
        {34, 2, u"1.5.2024"_s, 1, 3, 0, u"NULL"_s, u"ANA DEPO"_s, u"USD"_s},
        {35, 2, u"4.1.2025"_s, 1, 1, 0, u"NULL"_s, u"ANA DEPO"_s, {}},
    };
    // A row with a warehouse name also gets BLDEPOTRS_KODU 1, which sets it apart from the
    // ordinary stock movements. Card 2 ends 2024 in ANA DEPO with 7 - 2 = 5 without a currency and
    // 3 under USD, two separate openings; the one piece of January 2025 stays as it is. Card 3's
    // entry of 4 for 40 is the one with serial numbers.
    for (const auto &[key, card, date, entry, quantity, amount, link, warehouse, currency] : stok) {
        const bool foreign = !currency.isEmpty();
        const QString q = QString::number(quantity), a = QString::number(amount);
        s << u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TARIHI,SUBE_KODU,TUTAR_TURU,MIKTARI,KPB_GMIK,KPB_CMIK,KPB_GTUT,"
             "KPB_CTUT,DOVIZ_KULLAN,DOVIZ_HES_ISLE,DOVIZ_BIRIMI,KPBDVZ,IADE,MALIYETE_EKLE,SILINDI,ENTEGRASYON,DEPO_ADI,"
             "BLDEPOTRS_KODU) VALUES (%1,%2,'%3','MERKEZ',%4,%5,%6,%7,%8,%9,%10,%10,%11,%12,0,1,0,%13,%14,%15)"_s
                 .arg(movementKey + key)
                 .arg(card)
                 .arg(date)
                 .arg(entry)
                 .arg(q, entry ? q : u"NULL"_s, entry ? u"NULL"_s : q, entry ? a : u"NULL"_s, entry ? u"NULL"_s : a,
                      foreign ? u"1"_s : u"0"_s, foreign ? u"'"_s + currency + u"'"_s : u"NULL"_s,
                      foreign ? u"0"_s : u"1"_s, link)
                 .arg(warehouse.isEmpty() ? u"NULL"_s : u"'"_s + warehouse + u"'"_s,
                      warehouse.isEmpty() ? u"NULL"_s : u"1"_s);
    }
    // key, location, card, date, quantity, entry 1 / exit 0: location 5 keeps 6 of card 1, location 6 nothing
    const QList<std::tuple<int, int, int, QString, double, int>> locations{
        {1, 5, 1, u"1.2.2024"_s, 10, 1}, {2, 5, 1, u"1.3.2024"_s, 4, 0}, {3, 6, 2, u"1.3.2024"_s, 3, 1},
        {4, 6, 2, u"1.4.2024"_s, 3, 0},  {5, 5, 1, u"2.1.2025"_s, 1, 1},
    };
    // Location 5 holds 10 - 4 = 6 pieces of card 1 at the year's end, and the fifth row, from
    // 2025, must not be counted into them.
    for (const auto &[key, location, card, date, quantity, entry] : locations)
        s << u"INSERT INTO DEPO_LOKASYONHR (BLKODU,BLMASKODU,BLSTKODU,TARIHI,MIKTARI,TUTAR_TURU) VALUES "
             "(%1,%2,%3,'%4',%5,%6)"_s.arg(movementKey + key)
                 .arg(location)
                 .arg(card)
                 .arg(date)
                 .arg(quantity)
                 .arg(entry);
    // key, account, linked movement, date, debit, credit: 1 and 2 stand alone, 3 belongs to a summed
    // movement, 4 to the kept service movement, 5 lies after the last date
    const QList<std::tuple<int, int, QString, QString, double, double>> bonus{
        {1, 1, u"0"_s, u"1.2.2024"_s, 100, 0},
        {2, 1, u"NULL"_s, u"1.3.2024"_s, 0, 30},
        {3, 1, QString::number(movementKey + 1), u"1.3.2024"_s, 50, 0},
        {4, 1, QString::number(movementKey + 30), u"1.9.2024"_s, 7, 0},
        {5, 2, u"0"_s, u"3.1.2025"_s, 9, 0},
    };
    // Movements 1, 2 and 3 make up the carried bonus: debits of 100 + 50 = 150 and a credit of 30.
    // Movement 4 hangs on service movement 100030, which is itself kept, so it has to stay beside
    // it. Account keys and linked keys are given in full because the link column also takes 0 and
    // NULL.
    for (const auto &[key, account, movement, date, debit, credit] : bonus)
        s << u"INSERT INTO BONUSHR (BLKODU,BLCRKODU,BLCHKODU,TARIHI,BORC_TUTARI,ALACAK_TUTARI,BONUS_MIKTARI,SILINDI) "
             "VALUES (%1,%2,%3,'%4',%5,%6,1,0)"_s.arg(movementKey + key)
                 .arg(account)
                 .arg(movement, date)
                 .arg(debit == 0 ? u"NULL"_s : QString::number(debit), credit == 0 ? u"NULL"_s : QString::number(credit));
    return s;
}

// Balances are compared as text, so the amount is rounded and cast to two decimals first. Without
// that, a sum such as 599.9999999 in one database and 600 in the other would count as a
// difference.
QString money(const QString &expression)
{
    return u"CAST(ROUND(%1,2) AS NUMERIC(18,2))"_s.arg(expression);
}

// Cards for the pricing methods. Card 1 (local): entries 10 @ 10, 10 @ 12,
// 5 @ 20, an exit of 12: 13 remain. Card 2 (dollars): entries 4 @ 2, 6 @ 3, an
// exit of 5: 5 remain. Card 3: 2 @ 5 in MERKEZ, 3 @ 7 in SUBE2. Card 4: 2 @ 5
// in, 5 out: -3 remain. Buying prices 1-4: 11-14 TL, 2.1-2.4 USD. Extra
// costs: 10 and 20 TL on card 1's first and third entries, 2 USD (50 TL) on
// card 2's first.
QStringList pricingCards()
{
    QStringList s{u"DELETE FROM AYAR"_s,
                  u"INSERT INTO AYAR (BLKODU,DOVIZ_KULLAN,PARA_SIMGESI,MIKTAR_HASSASIYETI,PARA_HASSASIYETI,"
                  "DOVIZ_HASSASIYET) VALUES (1,1,'TL',2,2,2)"_s};
    // One argument fills both places with the same number, so card 3 gets the code S3.
    for (int card = 1; card <= 4; ++card)
        s << u"INSERT INTO STOK (BLKODU,STOKKODU) VALUES (%1,'S%1')"_s.arg(card);
    // key, card, date, branch, currency, entry quantity, exit quantity, amount
    const QList<std::tuple<int, int, QString, QString, QString, double, double, double>> moves{
        {1, 1, u"1.1.2024"_s, u"MERKEZ"_s, {}, 10, 0, 100},     {2, 1, u"1.2.2024"_s, u"MERKEZ"_s, {}, 10, 0, 120},
        {3, 1, u"1.3.2024"_s, u"MERKEZ"_s, {}, 5, 0, 100},      {4, 1, u"1.4.2024"_s, u"MERKEZ"_s, {}, 0, 12, 150},
        {5, 2, u"1.1.2024"_s, u"MERKEZ"_s, u"USD"_s, 4, 0, 8},  {6, 2, u"1.2.2024"_s, u"MERKEZ"_s, u"USD"_s, 6, 0, 18},
        {7, 2, u"1.3.2024"_s, u"MERKEZ"_s, u"USD"_s, 0, 5, 15}, {8, 3, u"1.1.2024"_s, u"MERKEZ"_s, {}, 2, 0, 10},
        {9, 3, u"1.1.2024"_s, u"SUBE2"_s, {}, 3, 0, 21},        {10, 4, u"1.1.2024"_s, u"MERKEZ"_s, {}, 2, 0, 10},
        {11, 4, u"1.2.2024"_s, u"MERKEZ"_s, {}, 0, 5, 30},      {12, 1, u"1.1.2025"_s, u"MERKEZ"_s, {}, 100, 0, 9999},
    };
    // The currency selects the column family by its prefix, `DVZ_` for dollars and `KPB_` for
    // local amounts, and the prefix is filled into four column names at once. A quantity above 0
    // in `in` makes the row an entry; otherwise the amount goes to the exit column. The last
    // movement, 100 pieces for 9999 in 2025, is there to spoil the result of a valuation that
    // ignores the closing date.
    for (const auto &[key, card, date, branch, currency, in, out, amount] : moves) {
        const bool foreign = !currency.isEmpty();
        auto value = [](double v) { return v == 0 ? u"NULL"_s : QString::number(v); };
        const QString prefix = foreign ? u"DVZ_"_s : u"KPB_"_s;
        s << u"INSERT INTO STOKHR (BLKODU,BLSTKODU,TARIHI,SUBE_KODU,DOVIZ_KULLAN,DOVIZ_BIRIMI,TUTAR_TURU,%1GMIK,%1CMIK,"
             "%1GTUT,%1CTUT,SILINDI) VALUES (%2,%3,'%4','%5',%6,'%7',%8,%9,%10,%11,%12,0)"_s.arg(prefix)
                 .arg(movementKey + key)
                 .arg(card)
                 .arg(date, branch)
                 .arg(foreign ? 1 : 0)
                 .arg(currency)
                 .arg(in > 0 ? 1 : 0)
                 .arg(value(in), value(out), in > 0 ? value(amount) : u"NULL"_s,
                      in > 0 ? u"NULL"_s : value(amount));
    }
    // These updates address movements by key and so must follow the inserts. The extra costs are
    // added to single entries: card 1's first entry becomes 110 for 10, 11 a piece, and its third
    // 120 for 5, 24 a piece.
    for (const auto &[key, extraCosts] : {std::pair{1, u"KPB_EKMALIYET=10"_s}, std::pair{3, u"KPB_EKMALIYET=20"_s},
                                          std::pair{5, u"DVZ_EKMALIYET=2,KPB_EKMALIYET=50"_s}})
        s << u"UPDATE STOKHR SET %1 WHERE BLKODU=%2"_s.arg(extraCosts).arg(movementKey + key);
    // Card 1's four prices are 11 to 14 and card 2's 2.1 to 2.4. The division is by 10.0 because
    // whole-number division would give 2 for each of the four. Card 2's keys start at 11 to stay
    // clear of card 1's 1 to 4.
    for (int no = 1; no <= 4; ++no)
        s << u"INSERT INTO STOK_FIYAT (BLKODU,BLSTKODU,HESAP,ALIS_SATIS,FIYAT_NO,FIYATI) VALUES (%1,1,'TL','1',%2,%3)"_s
                 .arg(no)
                 .arg(no)
                 .arg(10 + no)
          << u"INSERT INTO STOK_FIYAT (BLKODU,BLSTKODU,HESAP,ALIS_SATIS,FIYAT_NO,FIYATI) VALUES (%1,2,'USD','1',%2,"
             "%3)"_s.arg(10 + no)
                 .arg(no)
                 .arg(2 + no / 10.0);
    return s;
}

// The openings each table holds: what the rollover wrote (never NULL, so
// that NOT keeps the other rows).
QString openingsOf(const QString &table)
{
    // The mark differs by table: an own column for the accounts, DEVIR for stock and credit cards,
    // and the document number for whatever is left, which here means cash and bank. A table added
    // to `kinds` falls into that last case unless it gets a branch of its own.
    if (table == u"CARIHR")
        return u"COALESCE(KP_DEVIR,'0')='1'"_s;
    if (table == u"KREDI_KARTI" || table == u"STOKHR")
        return u"COALESCE(DEVIR,0)=1"_s;
    return u"COALESCE(EVRAK_NO,'')='Devir'"_s;
}

// Balances per key and currency of one kind of movement.
struct Kind
{
    // Apart from the name, the fields are pieces of SQL that `balances` puts together: `keys` is
    // the grouping expression, `amount` an aggregate over it, and `rows` a condition that picks
    // this kind's rows. The name appears in failure messages, and `balancesCarried` also uses it
    // to recognise "card value", so it cannot be changed in one place alone.
    QString name, table, keys, amount, rows;
};

// The movements the rollover replaces: up to the last date.
QString upTo(const QString &table)
{
    // The movement date alone is not enough for two tables. A bank movement must also have fallen
    // due, so the one of 1.12.2024 due on 5.1.2025 is left out. A credit card row must belong to a
    // period before 202501; the codes are compared as text, which works because year and month
    // always take six digits here.
    const QString date = u"TARIHI<="_s + lastDate;
    if (table == u"BANKAHR")
        return date + u" AND VADESI<="_s + lastDate;
    if (table == u"KREDI_KARTI")
        return date + u" AND DONEM_KODU<'202501'"_s;
    return date;
}

// An entry has one side NULL, and NULL in a subtraction would make the whole result NULL.
// Replacing it by 0 inside each sum lets a group with debits alone still have a balance.
QString difference(const QString &debit, const QString &credit)
{
    return money(u"SUM(COALESCE(%1,0))-SUM(COALESCE(%2,0))"_s.arg(debit, credit));
}

// The foreign accounts are looked at twice, in their own currency and in local value, because
// either could be lost without the other: account 2 has 7 USD and 217 local. The stock kinds leave
// out warehouse rows, which have openings of their own. Cash, bank and credit card take `1=1`
// because `balances` always joins the condition with AND.
QList<Kind> kinds()
{
    return {
        {u"account local"_s, u"CARIHR"_s, u"BLCRKODU"_s, difference(u"KPB_BTUT"_s, u"KPB_ATUT"_s),
         u"COALESCE(DOVIZ_KULLAN,0)<>1"_s},
        {u"account foreign"_s, u"CARIHR"_s, u"BLCRKODU || DOVIZ_BIRIMI2"_s, difference(u"DVZ_BTUT2"_s, u"DVZ_ATUT2"_s),
         u"DOVIZ_KULLAN=1"_s},
        {u"account foreign, local amount"_s, u"CARIHR"_s, u"BLCRKODU || DOVIZ_BIRIMI2"_s,
         difference(u"KPB_BTUT"_s, u"KPB_ATUT"_s), u"DOVIZ_KULLAN=1"_s},
        {u"card and branch"_s, u"STOKHR"_s, u"BLSTKODU || '-' || COALESCE(SUBE_KODU,'')"_s,
         difference(u"KPB_GMIK"_s, u"KPB_CMIK"_s), u"BLDEPOTRS_KODU IS NULL"_s},
        {u"card value"_s, u"STOKHR"_s, u"BLSTKODU || '-' || COALESCE(SUBE_KODU,'')"_s,
         difference(u"KPB_GTUT"_s, u"KPB_CTUT"_s), u"BLDEPOTRS_KODU IS NULL"_s},
        {u"card foreign"_s, u"STOKHR"_s, u"BLSTKODU || '-' || DOVIZ_BIRIMI"_s, difference(u"DVZ_GMIK"_s, u"DVZ_CMIK"_s),
         u"DOVIZ_KULLAN=1 AND BLDEPOTRS_KODU IS NULL"_s},
        {u"card foreign value"_s, u"STOKHR"_s, u"BLSTKODU || '-' || DOVIZ_BIRIMI"_s,
         difference(u"DVZ_GTUT"_s, u"DVZ_CTUT"_s), u"DOVIZ_KULLAN=1 AND BLDEPOTRS_KODU IS NULL"_s},
        {u"cash box"_s, u"KASAHR"_s, u"KASA_ADI"_s, difference(u"KPB_GLTUT"_s, u"KPB_GDTUT"_s), u"1=1"_s},
        {u"bank account"_s, u"BANKAHR"_s, u"BLHSKODU"_s, difference(u"TUTAR_BORC"_s, u"TUTAR_ALACAK"_s), u"1=1"_s},
        {u"card group"_s, u"KREDI_KARTI"_s, u"BLBNKODU || '-' || BLKKKODU"_s,
         difference(u"TUTAR_BORC"_s, u"TUTAR_ALACAK"_s), u"1=1"_s},
    };
}

} // namespace

// No helper keeps a connection: `column`, `rowsOf` and `writeDueDatesAsMoments` open one for the
// given file and give it up before they return, and `balances` and `rowsAfter` go through the
// first two. This matters on the source side, since the rollover refuses to copy a database that
// another connection has open.
class TestRolloverCarry : public QObject
{
    Q_OBJECT

    QStringList column(RolloverSite &site, const QString &path, const QString &sql)
    {
        TNkAdConnection connection;
        TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &connection, true, path);
        // The guard is declared after the connection and so runs before the connection is
        // destroyed. It also runs when the query throws, so a failing check does not leave the
        // file attached.
        const auto close = qScopeGuard([&connection] {
            connection.RollbackAfterFailure();
            connection.Close();
        });
        return dbColumn(connection, sql);
    }

    QStringList balances(RolloverSite &site, const QString &path, const Kind &kind, const QString &condition)
    {
        // A row comes out as key and amount, for example `1=600.00`. HAVING drops groups that come
        // to 0, because the rollover writes no opening for them, and the sorting makes the lists
        // of two databases comparable as they stand. The five pieces are filled in by a single
        // `arg` call, so text already inserted is not searched for further places.
        return column(site, path,
                      u"SELECT %1 || '=' || %2 FROM %3 WHERE %4 AND %5 GROUP BY %1 HAVING %2<>0 ORDER BY 1"_s.arg(
                          kind.keys, kind.amount, kind.table, kind.rows, condition));
    }

    // Every row of the table with one of these keys, as text.
    QStringList rowsOf(RolloverSite &site, const QString &path, const QString &table, const QStringList &keys)
    {
        TNkAdConnection connection;
        TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &connection, true, path);
        // The reading's transaction is rolled back and the connection closed on every way out,
        // also when reading the table throws.
        const auto close = qScopeGuard([&connection] {
            connection.RollbackAfterFailure();
            connection.Close();
        });
        QStringList rows;
        for (const QString &row : dbTableRows(connection, table))
            for (const QString &key : keys)
                if ((u'|' + row + u'|').contains(u"|BLKODU="_s + key + u'|'))
                    rows << row;
        return rows;
    }

    // Every row of the table dated after the last date, as text.
    QStringList rowsAfter(RolloverSite &site, const QString &path, const QString &table)
    {
        // The keys are found by SQL and the rows then fetched as text. Openings have to be
        // excluded expressly: they are dated 1.1.2025, after the last date, and would otherwise be
        // reported as rows that the source does not have.
        return rowsOf(site, path, table,
                      column(site, path, u"SELECT BLKODU FROM %1 WHERE NOT (%2) AND NOT (%3)"_s.arg(
                                             table, upTo(table), openingsOf(table))));
    }

    // Every due date of the accounts and banks written again from its moment,
    // bound the way the branch copy writes it.
    void writeDueDatesAsMoments(RolloverSite &site, const QString &path)
    {
        TNkAdConnection connection;
        TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &connection, true, path);
        const auto close = qScopeGuard([&connection] {
            connection.RollbackAfterFailure();
            connection.Close();
        });
        for (const QString &table : {u"CARIHR"_s, u"BANKAHR"_s}) {
            // Key and date come back joined, for example `100001|2024-03-01`. The two casts bring
            // the value down to a plain date however the column stores it.
            const QStringList rows = dbColumn(
                connection, u"SELECT BLKODU || '|' || CAST(CAST(VADESI AS TIMESTAMP) AS DATE) FROM %1 WHERE VADESI IS "
                            "NOT NULL"_s.arg(table));
            // With no rows the rewriting would do nothing and the test would repeat the ordinary
            // case unnoticed.
            QVERIFY(!rows.isEmpty());
            TNkAdQuery write;
            write.SetConnection(&connection);
            write.SetSQL(u"UPDATE %1 SET VADESI=:VADESI WHERE BLKODU=:BLKODU"_s.arg(table));
            // The writes of one table form one transaction and have to be committed below, because
            // the guard's rollback at the end would undo them.
            connection.StartTransaction();
            for (const QString &row : rows) {
                // The part after the bar is read as an ISO date and given midnight as its time, so
                // what is bound is a date with a time and not a text; the day itself stays the
                // same.
                write.ParamByName(u"VADESI"_s).SetValue(
                    QDateTime(QDate::fromString(row.section(u'|', 1), Qt::ISODate), QTime(0, 0)));
                write.ParamByName(u"BLKODU"_s).SetAsInteger(row.section(u'|', 0, 0).toLongLong());
                write.ExecSQL();
            }
            connection.Commit();
        }
    }

private Q_SLOTS:
    void init() { REQUIRE_TEST_DATABASE(); }
    void cleanup() { nkInstalledModules() = {}; }

    // Per account and currency, card and branch, cash box, bank account and
    // card group: the source balance up to the last date is what the openings
    // hold, nothing else of the kind is left up to then, later rows stay.
    void balancesCarried_data()
    {
        // `mode` goes to STHRK and `balanceType` to BAKIYETIPI. The third row repeats the first
        // with rewritten due dates and expects the same result, so the way a due date was written
        // may not influence what is carried.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("balanceType");
        QTest::addColumn<bool>("dueMoments");
        QTest::newRow("remaining, debits and credits") << 0 << 0 << false;
        QTest::newRow("cumulative, balance only") << 1 << 1 << false;
        QTest::newRow("due dates written as moments") << 0 << 0 << true;
    }
    void balancesCarried()
    {
        QFETCH(int, mode);
        QFETCH(int, balanceType);
        QFETCH(bool, dueMoments);
        RolloverSite site(NkInstalledModules{true, false, false, false});
        const QString source = site.database(u"ABC"_s, 2024, u"OM"_s);
        // The year is written, and its due dates rewritten, before the rollover object runs; the
        // helpers have closed their connections by then, as the copying requires.
        site.run(source, sourceYear());
        if (dueMoments)
            writeDueDatesAsMoments(site, source);
        NkDevirSecenekleri options = site.options();
        options.STHRK = mode;
        options.BAKIYETIPI = balanceType;
        options.CARIVALOR = 0;
        NkSirketDevir devir(site.environment(), options);
        const NkDevirRaporu report = devir.Calistir(site.companies);
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        const QString target = site.database(u"ABC"_s, 2025, u"OM"_s);

        for (const Kind &kind : kinds()) {
            // In this mode the opening's value is not the difference of the sums. For card 1 in
            // MERKEZ the sums give 400 - 75 = 325, while 15 pieces at the average of 20 are worth
            // 300. The value is therefore checked by itself after the loop.
            if (kind.name == u"card value" && mode == 0)
                continue; // valued by the pricing method: the weighted average, not the sums
            // The expected balances come from the source by the same query. They must not be
            // empty, or two empty lists would compare equal and prove nothing.
            const QStringList before = balances(site, source, kind, upTo(kind.table));
            QVERIFY2(!before.isEmpty(), qPrintable(kind.name));
            QCOMPARE(balances(site, target, kind, openingsOf(kind.table)), before);
            // Beside the openings no row up to the last date may be left, or its amount would be
            // counted once in the opening and once more by itself.
            QCOMPARE(column(site, target,
                            u"SELECT COUNT(*) FROM %1 WHERE %2 AND NOT (%3)"_s.arg(kind.table, upTo(kind.table),
                                                                                  openingsOf(kind.table))),
                     QStringList{u"0"_s});
            // Later rows are compared field by field as text, so a changed column is noticed even
            // where it does not alter a balance.
            QCOMPARE(rowsAfter(site, target, kind.table), rowsAfter(site, source, kind.table));
        }
        // SUBE2's remainder is kept as an entry of -3 with a value of 0: with no entry in that
        // branch there is no average to value it with.
        if (mode == 0) {
            // 15 remain in MERKEZ at the weighted average of 20; SUBE2 only sent 3 out
            QCOMPARE(column(site, target,
                            u"SELECT SUBE_KODU || ' ' || TUTAR_TURU || ' ' || CAST(MIKTARI AS INTEGER) || ' ' || "
                            "CAST(KPB_TUTARI AS INTEGER) FROM STOKHR WHERE DEVIR=1 AND BLSTKODU=1 ORDER BY SUBE_KODU"_s),
                     (QStringList{u"MERKEZ 1 15 300"_s, u"SUBE2 1 -3 0"_s}));
        }
        // The box's 50 in and 50 out cancel out, so the movement is gone and no opening has taken
        // its place.
        QCOMPARE(column(site, target, u"SELECT COUNT(*) FROM KASAHR WHERE KASA_ADI='BOS KASA'"_s),
                 QStringList{u"0"_s});
        // Two movements were due by the last date, the debit of 500 and the credit of 300, and two
        // openings are expected in all three data rows, whatever the balance type.
        QCOMPARE(column(site, target, u"SELECT COUNT(*) FROM BANKAHR WHERE EVRAK_NO='Devir'"_s),
                 QStringList{u"2"_s});
        // The openings carry the last period before the new year, although the debit of 120
        // belonged to 202411.
        QCOMPARE(column(site, target, u"SELECT DISTINCT DONEM_KODU FROM KREDI_KARTI WHERE DEVIR=1"_s),
                 QStringList{u"202412"_s});
    }
    // The valuation of what remains, computed by hand for every method, with
    // the entries' extra costs or without; each user number reads its own rows.
    void pricingMethods()
    {
        RolloverSite site(NkInstalledModules{true, false, false, false});
        const QString path = site.database(u"ABC"_s, 2024, u"OM"_s);
        // The cards are written straight into the 2024 database and valued there. No rollover runs
        // here, so a wrong figure points to the procedure itself.
        site.run(path, pricingCards());
        TNkAdConnection connection;
        TNkGenelCmp::ConnectDatabase(site.f.module->Sirket_DB, &connection, true, path);
        const auto close = qScopeGuard([&connection] {
            connection.RollbackAfterFailure();
            connection.Close();
        });
        // method, card condition, currency, movement currency, remaining, value
        using Cases = QList<std::tuple<int, QString, QString, QString, double, double>>;
        // Methods 1 to 4 use the card's four buying prices: 13 pieces at 11 give 143. Method 6
        // averages the entry prices, (10 + 12 + 20) / 3 = 14, which gives 182; method 7 weights
        // them, 320 / 25 = 12.8, which gives 166.4. Method 10 values the rest at the earliest
        // entries, 10 at 10 and 3 at 12, together 136. Method 11 takes the latest, 5 at 20 and 8
        // at 12, together 196.
        const Cases cases{
            {1, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 143},
            {2, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 156},
            {3, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 169},
            {4, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 182},
            {5, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 260},
            {6, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 182},
            {7, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 166.4},
            {8, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 130},
            {9, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 260},
            {10, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 136},
            {11, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 196},
            {1, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 10.5},
            {4, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 12},
            {5, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 15},
            {6, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 12.5},
            {7, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 13},
            {8, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 10},
            {9, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 15},
            {10, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 11},
            {11, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 15},
            // a condition on the movements and the movement branch
            {7, u" AND S.BLKODU=3 AND SUBE_KODU='SUBE2'"_s, u"TL"_s, {}, 3, 21},
            {7, u" AND S.BLKODU=3 AND H.TUTAR_TURU=1 AND SUBE_KODU='MERKEZ'"_s, u"TL"_s, {}, 2, 10},
            // a negative remaining quantity keeps the average's sign under every method
            {7, u" AND S.BLKODU=4"_s, u"TL"_s, {}, -3, -15},
            {10, u" AND S.BLKODU=4"_s, u"TL"_s, {}, -3, -15},
            {11, u" AND S.BLKODU=4"_s, u"TL"_s, {}, -3, -15},
        };
        // card 1's entries then cost 11, 12 and 24 a unit, card 2's first 2.5 USD; the card's prices stay
        const Cases withExtraCosts{
            {1, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 143},       {5, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 312},
            {6, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 611.0 / 3}, {7, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 182},
            {8, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 143},       {9, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 312},
            {10, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 146},      {11, u" AND S.BLKODU=1"_s, u"TL"_s, {}, 13, 216},
            {7, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 14},        {8, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 12.5},
            {10, u" AND S.BLKODU=2"_s, u"USD"_s, {}, 5, 13},
        };
        // The number is raised before use, so the first case runs as 501 and no two cases share
        // one. The result table keeps the rows apart by this number alone.
        qint64 user = 500;
        QList<std::pair<qint64, double>> written;
        // The flag travels with its table: the same movements are valued first without and then
        // with the extra costs. With them method 7 gives 350 / 25 = 14 a piece and 13 pieces are
        // worth 182, while method 1 stays at 143 because it uses the card's price.
        for (const auto &[extraCosts, table] : {std::pair{0, &cases}, std::pair{1, &withExtraCosts}}) {
            for (const auto &[method, condition, currency, movementCurrency, remaining, value] : *table) {
                TNkAdQuery procedure;
                procedure.SetConnection(&connection);
                procedure.SetSQL(u"EXECUTE PROCEDURE STOK_ENVANTER :P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,"
                                 ":P13,:P14,:P15"_s);
                procedure.ParamByName(u"P0"_s).SetAsInteger(++user);
                procedure.ParamByName(u"P1"_s).SetAsInteger(method);
                procedure.ParamByName(u"P2"_s).SetAsString(condition);
                procedure.ParamByName(u"P3"_s).SetAsString(u" "_s);
                // The closing moment is the end of the last day, so the 100 pieces of 1.1.2025
                // stay out. If they were counted, card 1 would have 113 pieces left and not 13.
                procedure.ParamByName(u"P4"_s).SetAsString(u" 31.Dec.2024 23.59.59"_s);
                procedure.ParamByName(u"P5"_s).SetAsString(currency);
                procedure.ParamByName(u"P10"_s).SetAsString(movementCurrency.isEmpty() ? u" "_s : movementCurrency);
                for (const QString &name : {u"P6"_s, u"P7"_s, u"P8"_s, u"P9"_s, u"P11"_s, u"P13"_s, u"P15"_s})
                    procedure.ParamByName(name).SetAsInteger(0);
                procedure.ParamByName(u"P14"_s).SetAsInteger(extraCosts);
                site.f.genel.ExecProc(&procedure);
                connection.Commit(); // the rows are read outside the procedure's transaction
                // Kept for the loop at the end, which reads the earlier results again and would
                // notice a later call that cleared or overwrote them.
                written.append({user, value});
                const QString row = u"method %1%2 extra costs %3"_s.arg(method).arg(condition).arg(extraCosts);
                // The condition narrows each case to one card, so exactly one row is right; a
                // second would make the single values read below depend on chance.
                QCOMPARE(dbColumn(connection, u"SELECT COUNT(*) FROM PTMP_STOK_ENVANTER WHERE USERID=%1"_s.arg(user)),
                         QStringList{u"1"_s});
                // Quantities and values are compared with a small tolerance because they pass
                // through binary floating point; 611 / 3, for one, has no finite decimal form.
                QVERIFY2(qAbs(dbScalar(connection, u"SELECT MIKTAR_KALAN FROM PTMP_STOK_ENVANTER WHERE USERID=%1"_s.arg(
                                                       user))
                                  .toDouble()
                              - remaining)
                             < 1e-9,
                         qPrintable(row));
                const double found =
                    dbScalar(connection, u"SELECT ENV_TUTARI FROM PTMP_STOK_ENVANTER WHERE USERID=%1"_s.arg(user))
                        .toDouble();
                QVERIFY2(qAbs(found - value) < 1e-9, qPrintable(row + u" gave "_s + QString::number(found)));
            }
        }
        // every user number still holds its own row
        for (const auto &[number, value] : written)
            QVERIFY(qAbs(dbScalar(connection, u"SELECT ENV_TUTARI FROM PTMP_STOK_ENVANTER WHERE USERID=%1"_s.arg(
                                                  number))
                             .toDouble()
                         - value)
                    < 1e-9);
    }
    // Each option against what the new year holds; the source year is the
    // same in every row.
    void options_data()
    {
        // The number is the position of the row's action in the array `set` of `options()`. A row
        // and its action have to be added at the same place in both.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("extra"); // rows beside the year
        QTest::addColumn<QStringList>("checks"); // "statement => first column of its rows"
        // Turning the accounts off removes the accounts and their movements but not the account
        // group, which has a switch of its own, tested two rows further down.
        QTest::newRow("accounts off") << 0 << QStringList{}
                                      << QStringList{u"SELECT COUNT(*) FROM CARI => 0"_s,
                                                     u"SELECT COUNT(*) FROM CARIHR => 0"_s,
                                                     u"SELECT COUNT(*) FROM GRUP WHERE MODUL='CARI' => 1"_s};
        // Without balances the old movements still go. What remains are the two movements of 2025,
        // and no opening replaces the others.
        QTest::newRow("account balances off")
            << 1 << QStringList{}
            << QStringList{u"SELECT COUNT(*) FROM CARIHR WHERE KP_DEVIR='1' => 0"_s,
                           u"SELECT BLKODU FROM CARIHR ORDER BY BLKODU => 100003;100008"_s};
        // The source has two groups, one for accounts and one for stock, so one left over means
        // that the stock group was not touched.
        QTest::newRow("account groups off") << 2 << QStringList{} << QStringList{u"SELECT COUNT(*) FROM GRUP => 1"_s};
        QTest::newRow("stock off") << 3 << QStringList{}
                                   << QStringList{u"SELECT COUNT(*) FROM STOK => 0"_s,
                                                  u"SELECT COUNT(*) FROM STOKHR => 0"_s};
        // 100007 is the stock movement of January 2025; the earlier ones go although nothing takes
        // their place.
        QTest::newRow("stock balances off")
            << 4 << QStringList{} << QStringList{u"SELECT BLKODU FROM STOKHR ORDER BY BLKODU => 100007"_s};
        QTest::newRow("cash off") << 5 << QStringList{}
                                  << QStringList{u"SELECT COUNT(*) FROM KASA => 0"_s,
                                                 u"SELECT COUNT(*) FROM KASAHR => 0"_s};
        QTest::newRow("bank off") << 6 << QStringList{}
                                  << QStringList{u"SELECT COUNT(*) FROM BANKA_HESAP => 0"_s,
                                                 u"SELECT COUNT(*) FROM BANKAHR => 0"_s,
                                                 u"SELECT COUNT(*) FROM KREDI_KARTI => 0"_s};
        // 100003 is dated December 2024 and stays because it falls due in January 2025; the date
        // alone would have removed it.
        QTest::newRow("bank balances off")
            << 7 << QStringList{} << QStringList{u"SELECT BLKODU FROM BANKAHR ORDER BY BLKODU => 100003"_s};
        // The rest is the row of period 202501; the two of 2024 go without an opening.
        QTest::newRow("card balances off")
            << 8 << QStringList{} << QStringList{u"SELECT BLKODU FROM KREDI_KARTI ORDER BY BLKODU => 100003"_s};
        // the dollar balance of 7 stays below the minimum and is reported
        QTest::newRow("minimum balance")
            << 9 << QStringList{}
            << QStringList{u"SELECT BLCRKODU || '=' || CAST(COALESCE(KPB_BTUT,0)-COALESCE(KPB_ATUT,0) AS NUMERIC(18,2)) "
                           "FROM CARIHR WHERE KP_DEVIR='1' ORDER BY BLCRKODU, BLKODU => 1=1000.00;1=-400.00;2=-250.00"_s};
        // debits 1000 on 1.3.2024 and credits 400 on 1.6.2024, days counted from the opening
        QTest::newRow("valor load")
            << 10 << QStringList{}
            << QStringList{u"SELECT CAST(BRC_TUTARI AS INTEGER) || ' ' || CAST(ALC_TUTARI AS INTEGER) || ' ' || BRC_ISLEM_TARIHI || ' ' || BRC_VADE_TARIHI "
                           "|| ' ' || ALC_ISLEM_TARIHI || ' ' || ALC_VADE_TARIHI || ' ' || DOVIZ_BIRIMI FROM CARIHR_VALOR "
                           "WHERE BLCRKODU=1 => 1000 400 2024-03-01 00:00:00.0000 2025-01-01 00:00:00.0000 2024-06-01 "
                           "00:00:00.0000 2025-01-01 00:00:00.0000 TL"_s};
        // an order with a chosen status and an unpaid instalment keep their movements as they are
        QTest::newRow("kept movements")
            << 11
            << QStringList{u"INSERT INTO SIPARIS (BLKODU,SIPARIS_DURUMU) VALUES (5,1)"_s,
                           u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,KPB_BTUT,DOVIZ_KULLAN,KPBDVZ,SILINDI,ENTEGRASYON) "
                           "VALUES (100020,1,'1.9.2024',70,0,1,0,'SIP_5')"_s,
                           u"INSERT INTO CARIHR (BLKODU,BLCRKODU,TARIHI,KPB_BTUT,DOVIZ_KULLAN,KPBDVZ,SILINDI) VALUES "
                           "(100021,1,'1.9.2024',80,0,1,0)"_s,
                           u"INSERT INTO TAKSITHR (BLKODU,BLCRHRKODU,ODEDI) VALUES (1,100021,0)"_s,
                           u"INSERT INTO TAKSITHR (BLKODU,BLCRHRKODU,ODEDI) VALUES (2,100001,1)"_s}
            << QStringList{u"SELECT BLKODU FROM CARIHR WHERE KP_DEVIR IS NULL ORDER BY BLKODU => "
                           "100003;100008;100020;100021"_s,
                           u"SELECT BLKODU FROM TAKSITHR ORDER BY BLKODU => 1"_s,
                           u"SELECT CAST(SUM(KPB_BTUT) AS INTEGER) FROM CARIHR WHERE KP_DEVIR='1' AND BLCRKODU=1 => 1000"_s};
        // The text ends in the separator, so a data row only appends the result it expects.
        // Account 4's debit of 300 keeps its due date of 1.4.2024 in both rows using it. The
        // credit of 100 falls due on 1.11.2024 by the POS date or on 1.6.2024 by its own,
        // depending on KKVADE.
        const QString account4 = u"SELECT CAST(CAST(VADESI AS TIMESTAMP) AS DATE) || ' ' || CAST(TARIHI AS DATE) || ' ' || "
                                 "CAST(COALESCE(KPB_BTUT,0)-COALESCE(KPB_ATUT,0) AS INTEGER) FROM CARIHR WHERE BLCRKODU=4 "
                                 "ORDER BY 1 => "_s;
        // With CARIVALOR 1, as both users of this text have it, the movement dates read 2025-01-01
        // and the due dates keep their 2024 days. In the "valor load" row, with CARIVALOR 0, it is
        // the other way round.
        const QString valor4 = u"SELECT CAST(BRC_TUTARI AS INTEGER) || ' ' || CAST(ALC_TUTARI AS INTEGER) || ' ' || "
                               "CAST(BRC_ISLEM_TARIHI AS DATE) || ' ' || CAST(BRC_VADE_TARIHI AS DATE) || ' ' || "
                               "CAST(ALC_ISLEM_TARIHI AS DATE) || ' ' || CAST(ALC_VADE_TARIHI AS DATE) FROM CARIHR_VALOR "
                               "WHERE BLCRKODU=4 => "_s;
        // NULLS FIRST puts the ordinary opening ahead of the warehouse's, so the expected order is
        // fixed. The ordinary one stays at 600 TL, 20 dollars at the entry's rate of 30, even when
        // today's rate of 31 is written beside it.
        const QString foreignStock = u"SELECT COALESCE(BLDEPOTRS_KODU,0) || ' ' || COALESCE(CAST(DOVIZ_SATIS AS INTEGER),0) || ' ' || "
                                     "CAST(KPB_TUTARI AS INTEGER) FROM STOKHR WHERE DEVIR=1 AND DOVIZ_KULLAN=1 ORDER BY "
                                     "BLDEPOTRS_KODU NULLS FIRST => "_s;
        // orders of a chosen status (7) and service vouchers (9) keep their movements; a serial-numbered card keeps its
        // own; due dates by the POS payment; today's dollar rate of 31 is written beside the local valuation
        QTest::newRow("links, bonus, cheque, warehouse, location, due dates, today's rate")
            << 12 << linkedYear()
            << QStringList{u"SELECT BLKODU FROM CARIHR WHERE KP_DEVIR IS NULL ORDER BY BLKODU => "
                           "100003;100008;100030;100033;100041"_s,
                           u"SELECT CAST(SUM(KPB_BTUT) AS INTEGER) FROM CARIHR WHERE KP_DEVIR='1' AND BLCRKODU=1 => 1070"_s,
                           account4 + u"2024-04-01 2025-01-01 300;2024-11-01 2025-01-01 -100"_s,
                           valor4 + u"300 100 2025-01-01 2024-04-01 2025-01-01 2024-11-01"_s,
                           u"SELECT BLKODU FROM BONUSHR WHERE ACIKLAMA IS DISTINCT FROM 'Devir' ORDER BY BLKODU => "
                           "100004;100005"_s,
                           u"SELECT BLCRKODU || ' ' || CAST(BORC_TUTARI AS INTEGER) || ' ' || CAST(ALACAK_TUTARI AS INTEGER) "
                           "|| ' ' || CAST(TARIHI AS DATE) FROM BONUSHR WHERE ACIKLAMA='Devir' => 1 150 30 2025-01-01"_s,
                           u"SELECT BLKODU || ' ' || CAST(ODENEN_TUTAR_DEVIR AS INTEGER) || ' ' || CAST(ODENEN_TUTAR AS "
                           "INTEGER) FROM CEK_SENET ORDER BY BLKODU => 1 45 15;2 0 3"_s,
                           u"SELECT BLKODU FROM STOKHR WHERE COALESCE(DEVIR,0)=0 ORDER BY BLKODU => 100007;100030;100031;100035"_s,
                           u"SELECT COUNT(*) FROM STOKHR WHERE BLSTKODU=3 AND DEVIR=1 => 0"_s,
                           u"SELECT SUBE_KODU || ' ' || CAST(MIKTARI AS INTEGER) || ' ' || CAST(KPB_TUTARI AS INTEGER) FROM "
                           "STOKHR WHERE DEVIR=1 AND BLSTKODU=1 ORDER BY SUBE_KODU => MERKEZ 15 300;SUBE2 -3 0"_s,
                           u"SELECT BLSTKODU || ' ' || TRIM(DEPO_ADI) || ' ' || DOVIZ_BIRIMI || ' ' || SUBE_KODU || ' ' || "
                           "CAST(MIKTARI AS INTEGER) || ' ' || CAST(MALIYETE_EKLE AS INTEGER) FROM STOKHR WHERE DEVIR=1 AND "
                           "BLDEPOTRS_KODU=1 ORDER BY 1 => 2 ANA DEPO  MERKEZ 5 1;2 ANA DEPO USD MERKEZ 3 1"_s,
                           foreignStock + u"0 31 600;1 31 0"_s,
                           u"SELECT BLMASKODU || ' ' || BLSTKODU || ' ' || CAST(MIKTARI AS INTEGER) || ' ' || TUTAR_TURU || "
                           "' ' || CAST(TARIHI AS DATE) FROM DEPO_LOKASYONHR WHERE EVRAK_NO='Devir' => "
                           "5 1 6 1 2025-01-01"_s,
                           u"SELECT BLKODU FROM DEPO_LOKASYONHR WHERE EVRAK_NO IS DISTINCT FROM 'Devir' => 100005"_s};
        // no order status chosen: every order's movements are summed; serial-numbered cards carried; due dates
        // without the POS payment; the warehouse's dollars keep the last card's rate (card 3: none); without bonus
        // balances every bonus movement up to the last date goes
        QTest::newRow("no order status, serial cards carried, due dates, no bonus")
            << 13 << linkedYear()
            << QStringList{u"SELECT BLKODU FROM CARIHR WHERE KP_DEVIR IS NULL ORDER BY BLKODU => "
                           "100003;100008;100030;100041"_s,
                           u"SELECT CAST(SUM(KPB_BTUT) AS INTEGER) FROM CARIHR WHERE KP_DEVIR='1' AND BLCRKODU=1 => 1105"_s,
                           account4 + u"2024-04-01 2025-01-01 300;2024-06-01 2025-01-01 -100"_s,
                           valor4 + u"300 100 2025-01-01 2024-04-01 2025-01-01 2024-06-01"_s,
                           u"SELECT BLKODU FROM BONUSHR ORDER BY BLKODU => 100005"_s,
                           u"SELECT BLKODU FROM STOKHR WHERE COALESCE(DEVIR,0)=0 ORDER BY BLKODU => 100007;100030;100035"_s,
                           u"SELECT CAST(MIKTARI AS INTEGER) || ' ' || CAST(KPB_TUTARI AS INTEGER) FROM STOKHR WHERE "
                           "DEVIR=1 AND BLSTKODU=3 => 4 40"_s,
                           foreignStock + u"0 30 600;1 0 0"_s};
        // an entry's extra cost of 100 TL raises the weighted average of card 1 in MERKEZ from 20 to 25
        QTest::newRow("extra costs")
            << 14 << QStringList{u"UPDATE STOKHR SET KPB_EKMALIYET=100 WHERE BLKODU=100001"_s}
            << QStringList{u"SELECT SUBE_KODU || ' ' || CAST(MIKTARI AS INTEGER) || ' ' || CAST(KPB_TUTARI AS INTEGER) "
                           "FROM STOKHR WHERE DEVIR=1 AND BLSTKODU=1 ORDER BY SUBE_KODU => MERKEZ 15 375;SUBE2 -3 0"_s};
        // cumulative: card 1's entries in MERKEZ carry 100 + 300 and the extra 100, card 2's dollar entry 20 USD
        // and 2 extra (600 and 62 TL); an exit's extra cost is no entry's
        QTest::newRow("extra costs, cumulative")
            << 15
            << QStringList{u"UPDATE STOKHR SET KPB_EKMALIYET=100 WHERE BLKODU=100001"_s,
                           u"UPDATE STOKHR SET KPB_EKMALIYET=9 WHERE BLKODU=100003"_s,
                           u"UPDATE STOKHR SET DVZ_EKMALIYET=2,KPB_EKMALIYET=62 WHERE BLKODU=100008"_s}
            << QStringList{u"SELECT BLSTKODU || ' ' || SUBE_KODU || ' ' || TUTAR_TURU || ' ' || DOVIZ_BIRIMI || ' ' || "
                           "CAST(MIKTARI AS INTEGER) || ' ' || CAST(KPB_TUTARI AS INTEGER) || ' ' || "
                           "COALESCE(CAST(DOVIZ_TUTARI AS INTEGER),0) FROM STOKHR WHERE DEVIR=1 ORDER BY 1 => "
                           "1 MERKEZ 0  5 75 0;1 MERKEZ 1  20 500 0;1 SUBE2 0  3 30 0;2 MERKEZ 0  4 40 0;"
                           "2 MERKEZ 1  4 40 0;2 MERKEZ 1 USD 5 662 22"_s};
    }
    void options()
    {
        QFETCH(int, row);
        QFETCH(QStringList, extra);
        QFETCH(QStringList, checks);
        RolloverSite site(NkInstalledModules{true, false, false, false});
        // The extra statements come after the year because some of them update its movements by
        // key.
        site.run(site.database(u"ABC"_s, 2024, u"OM"_s), sourceYear() + extra);
        NkDevirSecenekleri o = site.options();
        // The actions change `o` in place and are found by position, 0 to 15, one for each data
        // row. The empty one at 11 belongs to "kept movements", which differs by its additional
        // rows and not by an option.
        const std::function<void()> set[] = {
            [&] { o.CARI = false; },      [&] { o.CARIBAKIYE = false; }, [&] { o.CARIGRUP = false; },
            [&] { o.STOK = false; },      [&] { o.STOKBAKIYE = false; }, [&] { o.KASA = false; },
            [&] { o.BANKA = false; },     [&] { o.BANKABKY = false; },   [&] { o.KK = false; },
            [&] { o.CARIBKY = 100; },
            [&] {
                // These choices fill CARIHR_VALOR, which the "valor load" row reads for account 1.
                o.CRILKBKY = true;
                o.CARIVALOR = 0;
                o.IlkBakiyeTarihi = QDate(2024, 1, 1);
            },
            [] {},
            [&] {
                // KKVADE takes the credit's due date from the POS payment, and KUR = 1 brings the
                // dollar rate of 31 into the openings, the warehouse's included. The order
                // statuses keep the site's own choice, under which status 1 is kept, so `SIP_7`
                // stays and account 1's debits are 1000 + 45 + 25 = 1070.
                o.CARIVALOR = 1;
                o.KKVADE = true;
                o.CRILKBKY = true;
                o.IlkBakiyeTarihi = QDate(2024, 1, 1);
                o.KUR = 1;
            },
            [&] {
                o.CARIVALOR = 1;
                o.CRILKBKY = true;
                o.IlkBakiyeTarihi = QDate(2024, 1, 1);
                // With no status chosen, the 35 of `SIP_7` is summed as well and account 1's
                // debits rise from 1070 to 1105. The service movement stays, since it does not
                // depend on this list.
                o.SIPARIS.clear();
                // With this value card 3 is carried like the others, so its entry 100031 gives way
                // to an opening of 4 pieces for 40; in the row before, the entry itself was kept.
                o.SERINO = 2;
                // Without bonus balances no bonus opening is written, and even movement 100004,
                // whose service movement is kept, goes; the one of 2025 is left.
                o.BNSBKY = false;
            },
            [&] { o.STEKMLY = true; },
            [&] {
                o.STEKMLY = true;
                // In cumulative mode entries and exits stay separate openings, so the extra cost
                // shows in the entries' total, 100 + 300 + 100 = 500, and not in an average.
                o.STHRK = 1;
            },
        };
        set[row]();
        NkSirketDevir devir(site.environment(), o);
        const NkDevirRaporu report = devir.Calistir(site.companies);
        QVERIFY2(report.Basarili(), qPrintable(report.Hata));
        // Account 2's 7 dollars lie below the minimum of 100 and are not carried. The report has
        // to say so with currency and total, because nothing in the new year shows that a balance
        // was left behind.
        if (o.CARIBKY > 0)
            QVERIFY2(report.Uyarilar.join(u'\n').contains(u"1 cari bakiyesi aktarılmadı (USD, toplam 7)"_s),
                     qPrintable(report.Uyarilar.join(u'\n')));
        const QString target = site.database(u"ABC"_s, 2025, u"OM"_s);
        // whatever the new year keeps besides the openings is the source's row as it was
        for (const QString &table : {u"CARIHR"_s, u"STOKHR"_s}) {
            // The keys are read from the new year and then looked up in both databases, so this
            // holds for whatever the row's options let through, 2025 movements as well as kept
            // ones of 2024. Where a table ends up empty, both sides are empty.
            const QStringList kept =
                column(site, target, u"SELECT BLKODU FROM %1 WHERE NOT (%2)"_s.arg(table, openingsOf(table)));
            QCOMPARE(rowsOf(site, target, table, kept),
                     rowsOf(site, site.database(u"ABC"_s, 2024, u"OM"_s), table, kept));
        }
        for (const QString &check : checks) {
            // A check is a query and its expected result around ` => `. The rows' first columns
            // are joined by semicolons, so `100003;100008` means two rows in this order, and a
            // query that can return several rows needs an ORDER BY.
            const QStringList parts = check.split(u" => "_s);
            QCOMPARE(column(site, target, parts[0]).join(u';'), parts[1]);
        }
    }
};

MERKAN_TEST_MAIN(TestRolloverCarry)
#include "tst_rollovercarry.moc"

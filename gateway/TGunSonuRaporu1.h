#pragma once
#include "core/db/DatabaseType.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class NkDataSet;
class TNkAdConnection;
class TNkAdQuery;
class TNkGenelCmp;
class TNkMemTable;

// A row of the movements table's code table: heading, total or separator.
struct NkHareketSatiri
{
    int kodu;
    QString aciklama; // untranslated; empty on separators
    bool master;
    QString gelirTopla;
    QString giderTopla;
};

// What the movements stage reads from the request.
struct NkGunSonuHareketSecimi
{
    QDateTime GunBslTarihi;
    QDateTime GunBtsTarihi;
    qint16 GunKaynakAlan = 0; // 1: the record date, falling back to the date
    QString YetkiliSubeSarti; // " AND ..." on "SUBE." columns
    QString GunSubeKodu;      // the same
    QString GunParaBirimi;
    QString GunPersonel;      // only what this user recorded; blank for all
    QString YetkiliKasaSarti; // " AND ..." on "KASA." columns
    bool GunKasaTrs = false;
    bool GunBankaKasaTrs = false;
    bool GunCekSenTah = false;
    bool GunBankaTrs = false;
    bool GunCariVirman = false;
    bool GunGrupKasaHrk = false;
    bool GunGrupPos = false;
};

// What the balances stage reads from the request.
struct NkGunSonuBakiyeSecimi
{
    QDateTime GnlBtsTarihi;    // balances up to this day
    QDateTime GnlPosBtsTarihi; // bank and POS accounts by value date up to this day
    bool GnlEnvDahilEt = false;
    bool GnlFarkHesDahilEt = false;
    qint16 GnlEnvMaliyet = 0;
    qint16 GnlEnvMiktar = 0;
    double DunkuBorc = 0; // the previous closing balance
    double DunkuAlacak = 0;
    QString GunParaBirimi;
    QString YetkiliSubeSarti; // " AND ..." on "SUBE." columns
    QString GunSubeKodu;      // the same
    QString YetkiliKasaSarti; // " AND ..." on "KASA." columns
};

// The end-of-day report of one company working year: a movements table (a
// day range's income and expense in sections with totals) and a balances
// table, both in-memory tables the caller makes with the fields below. Here:
// the tables' fields, the section codes, the row writers, the code-list
// totals, the colours, the currency rule and the date bounds.
class TGunSonuRaporu1
{
public:
    TGunSonuRaporu1();

    // Codes of the movements table's sections: 10, then 100 to 3300 by hundreds.
    const QList<int> BolumKodlari;
    // Colours as "#RRGGBB" instead of Windows colour values.
    bool HtmlRenk = false;

    // Declares the fields of the movements and the balances table.
    static void HareketTablosuHazirla(TNkMemTable &table);
    static void BakiyeTablosuHazirla(TNkMemTable &table);

    // A movements row: amounts only when above zero, the date only when given.
    void AddTransactionRow(NkDataSet &table, int kodu, const QString &aciklama, const QString &gelirTopla,
                           const QString &giderTopla, bool master, double gelir, double gider,
                           const QDateTime &tarihi) const;
    // A balances row: amounts only when above zero, the balance and its side
    // to two decimals; DETAY 1 on detail rows.
    void AddBalanceRow(NkDataSet &table, int kodu, const QString &aciklama, const QString &borcTopla,
                       const QString &alacakTopla, bool master, double borc, double alacak) const;

    // Walks the rows in the order they were added and stores, in each row with
    // a code list, the sum of that column over the rows the list names (0
    // when none). In the balances table the balance and its side follow each
    // sum, rounded to `ondalik` decimals.
    static void HareketToplamlari(NkDataSet &table);
    static void BakiyeToplamlari(NkDataSet &table, double ondalik);

    // The report is in local currency when the code is the local symbol, as written.
    static bool YerelPara(const QString &gunParaBirimi, const QString &paraSimgesi);

    // The day range of the movements: " AND E >= start AND E <= end", each
    // bound comparing days when its time is midnight, nothing for a bound
    // without a date.
    void GunAraligi(const QDateTime &baslangic, const QDateTime &bitis);
    QString GunSarti(TDatabaseType engine, const QString &expression) const;
    // " AND <day of E> <= <closing day>"; nothing without a date.
    static QString KapanisSarti(TDatabaseType engine, const QString &expression, const QDateTime &kapanis);

    // Both stages on the two tables: the movements of the day range, then the
    // balances as at the closing dates, each table sorted on KODU and on its
    // first row.
    void ExecuteReport(TNkAdConnection &connection, TNkGenelCmp &genel, TNkMemTable &BakiyeTablosu,
                       TNkMemTable &HareketTablosu, const QDateTime &GunBslTarihi, const QDateTime &GunBtsTarihi,
                       const QDateTime &GnlBtsTarihi, const QDateTime &GnlPosBtsTarihi, qint16 GunKaynakAlan,
                       const QString &YetkiliSubeSarti, const QString &GunSubeKodu, const QString &GunParaBirimi,
                       const QString &GunPersonel, const QString &YetkiliKasaSarti, bool GunKasaTrs,
                       bool GunBankaKasaTrs, bool GunCekSenTah, bool GunBankaTrs, bool GunCariVirman,
                       bool GunGrupKasaHrk, bool GunGrupPos, bool GnlEnvDahilEt, bool GnlFarkHesDahilEt,
                       qint16 GnlEnvMaliyet, qint16 GnlEnvMiktar, double DunkuBorc, double DunkuAlacak,
                       bool HtmlRenk);

    // ---- Movements
    // Fills the movements table of the day range: sections 1 to 5, the totals
    // block, sections 6 to 8, the code-list totals, the netted balance rows;
    // sorted on KODU (equal codes keep their order), on the first row. The
    // day range stays set for the balances.
    void FillDailyTransactions(TNkAdConnection &connection, TNkMemTable &table,
                               const NkGunSonuHareketSecimi &secim);
    // The headings, totals and separators of the movements table in code order.
    static const QList<NkHareketSatiri> &HareketSatirlari();
    // Adds the code table's row of the code, its caption translated.
    void BaslikEkle(NkDataSet &table, int kodu) const;
    // The lines a source query appends: the day range on its date (the record
    // date first when GunKaynakAlan is 1), the recording user, the user's and
    // the request's branch conditions on the alias.
    QStringList AddTransactionFilters(const NkGunSonuHareketSecimi &secim, TDatabaseType engine,
                                      const QString &prefix, const QString &alias) const;
    // A condition on "<onek>." columns put on the alias, or on bare columns
    // without one; quoted texts stay as written.
    static QString OnekDegistir(const QString &condition, const QString &onek, const QString &alias);
    // The user's branch condition, then the request's tested only inside it,
    // both put on the alias; the non-empty ones, each a line of its own.
    static QStringList SubeSartSatirlari(const QString &yetkiliSubeSarti, const QString &gunSubeKodu,
                                         const QString &alias);
    // GELIR - GIDER of the code's row on its larger side; equal sides leave both empty.
    static void NetTransactionRow(NkDataSet &table, int kodu);
    // Invoices, dispatch notes and orders of the day range, each with its
    // headings (the last two after their separators).
    void FaturaBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim, bool yerel) const;
    void IrsaliyeBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim, bool yerel) const;
    void SiparisBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim, bool yerel) const;

    // Cash movements (per movement, or per cash box with GunGrupKasaHrk).
    void KasaBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim, bool yerel) const;
    // Current-account transfers (only with GunCariVirman) and the other
    // current-account movements, named by their type with `ayar`'s names.
    void VirmanBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim, bool yerel) const;
    void DigerCariBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim, bool yerel,
                         const NkDataSet *ayar) const;
    // Cheques and bills by their movements' new state; their movement date
    // always bounds them.
    void CekSenetBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim, bool yerel) const;
    // Bank movements (POS per bank with GunGrupPos) and credit cards, in the
    // accounts of the report's currency.
    void BankaBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim) const;
    // Adds the amounts to the row of the code and caption, made first without
    // date or amount when missing.
    void GrupSatirinaEkle(NkDataSet &table, int kodu, const QString &aciklama, double gelir, double gider) const;

    // ---- Balances
    // Fills the balances table as at the closing dates: the sections, the
    // difference accounts when asked for, the closing rows, the code-list
    // totals and the unexplained difference; the difference accounts use the
    // day range the movements stage left. Sorted on KODU, on the first row.
    void FillGeneralBalances(TNkAdConnection &connection, TNkGenelCmp &genel, TNkMemTable &bakiye,
                             NkDataSet &hareket, const NkGunSonuBakiyeSecimi &secim);
    // The stock value of the previous closings of the account (HESAP bound)
    // under the branch conditions; 0 when there is none. A failing query
    // raises like any other of the report.
    static double PreviousStockBalance(TNkAdConnection &connection, const QString &hesap,
                                       const QString &subeSartlari);
    // The user's and the request's branch conditions with "SUBE." made the
    // prefix (such as "B."), or removed without one.
    static QString BranchConditionsWithPrefix(const QString &yetkiliSubeSarti, const QString &gunSubeKodu,
                                              const QString &prefix);
    // The rows after the sections: the separator 291, the general total 300,
    // the previous balance 310 and the day's invoice (320) and dispatch-note
    // (330) totals read from the movements table.
    void BakiyeSonSatirlari(NkDataSet &bakiye, NkDataSet &hareket, double dunkuBorc, double dunkuAlacak) const;
    // Row 340, after the code-list totals: what the general total, the
    // previous balance, the day's documents and the difference accounts leave
    // unexplained, rounded to `ondalik` decimals, as a balance and its side.
    void TespitEdilemeyenFark(NkDataSet &bakiye, double dunkuBorc, double dunkuAlacak, double ondalik) const;

private:
    // A stage's table made active, empty and unfiltered, its controls off
    // until the stage ends, however it ends.
    class TabloHazirligi
    {
    public:
        explicit TabloHazirligi(TNkMemTable &table);
        ~TabloHazirligi();
        TabloHazirligi(const TabloHazirligi &) = delete;
        TabloHazirligi &operator=(const TabloHazirligi &) = delete;
        // Sorted on KODU (equal codes keep their order), on the first row.
        void Bitir();

    private:
        TNkMemTable &m_table;
    };
    struct BelgeTanimi;
    struct BakiyeOrtami;
    // The balance sections, each adding its heading and detail rows.
    void CariBakiyeleri(BakiyeOrtami &o) const;
    void StokEnvanteri(BakiyeOrtami &o) const;
    void Taksitler(BakiyeOrtami &o) const;
    void KasaBakiyeleri(BakiyeOrtami &o) const;
    void CekSenetBakiyeleri(BakiyeOrtami &o) const;
    void BankaBakiyeleri(BakiyeOrtami &o) const;
    void KrediKartlari(BakiyeOrtami &o) const;
    void FarkHesaplari(BakiyeOrtami &o) const;
    // Row 147: the previous closings' stock value against row 20's.
    void EnvanterFarki(BakiyeOrtami &o) const;
    // A one-way difference row: the side the movements miss, when they differ.
    void TekYonluFark(BakiyeOrtami &o, int kodu, double borc, double alacak) const;
    // Runs the non-empty lines on the work query, open on its first row.
    static void sorguAc(TNkAdQuery &query, const QStringList &lines);
    static TDatabaseType motor(const TNkAdQuery &query);
    // The non-blank parts joined by " - ".
    static QString aciklamaBirlestir(const QStringList &parts);
    void belgeBolumu(TNkAdQuery &query, NkDataSet &table, const NkGunSonuHareketSecimi &secim, bool yerel,
                     const BelgeTanimi &tanim) const;
    void renkYaz(NkDataSet &table, bool master, int kodu) const;

    QDateTime m_baslangic;
    QDateTime m_bitis;
};

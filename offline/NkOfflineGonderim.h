#pragma once
#include "core/files/DatabaseLayout.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/NkOfflineGonderimAyarlari.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

class NkDataSet;
class NkOfflineGonderimLogu;
class TD_Offline;
class TNkAdConnection;
class TNkAdQuery;

// The "Veri Gönder" run of a branch: opens the branch's and the centre's
// databases side by side and, company by company, copies the branch's new
// records and logged changes to the centre. Runs on the thread that calls it
// (a worker of its own) with connections of its own; what it has to say goes
// out through the callbacks.
class NkOfflineGonderim
{
public:
    struct Cikis
    {
        std::function<void(const QString &line)> log;
        // gauge: position and maximum; maximum 0 hides it
        std::function<void(qint64 position, qint64 maximum)> ilerleme;
        // a line of the main form's status log
        std::function<void(const QString &line, bool withTime)> durum;
        // automatic receive of the current company after its send (hidden runs only)
        std::function<void(NkOfflineGonderim &run)> otomatikVeriAl;
    };

    // The copy of a branch row: the centre key and whether it was made now
    // (false: the centre had the row already, found by its OFFLINE_GUID).
    struct Kopya
    {
        qint64 blKodu = 0;
        bool yeni = true;
    };

    NkOfflineGonderim(NkOfflineGonderimAyarlari ayarlar, Cikis cikis);
    ~NkOfflineGonderim();

    // The whole run. A failure is logged as "Hata : " + message and written
    // to the send log and to the centre's OFFLINE_LOG; a hidden run then
    // raises it, a visible run ends quietly.
    void VeriGonder();

    // ---- The centre's databases and the closing steps of a company
    // Path (Firebird) or database name (SQL Server) of a centre database.
    QString MerkezYolu(const QString &desen, bool butunKurulum) const;
    // Closes the connection, sets it to the centre's database and opens it.
    void MerkezeBaglan(TNkAdConnection *connection, const QString &desen, bool butunKurulum);
    void MerkezParametreleri(TNkAdConnection *connection, const QString &desen, bool butunKurulum) const;
    bool MerkezGMVar() const { return m_ayarlar.merkez.genelMuhasebeYuklu; }
    void GunSonuGonder();
    void SayacGonder();
    void GonderimZamaniYaz();
    // A row of the centre's OFFLINE_LOG; a failure goes to the error log.
    void OfflineLogYaz(const QString &islemTipi, const QString &mesaj);
    QString IPAdresi() const;
    // The centre's time the current company's run started from (OFFLINE_LOG).
    void SunucuTarihi(const QDateTime &zaman) { m_sunucuTarihi = zaman; }
    qint64 SirketKodu() const { return m_sirket.blKodu; }
    const NkOfflineMerkezBilgisi &Merkez() const { return m_ayarlar.merkez; }
    // The user's rows at the centre (OFFLINE_VERIGOND): the condition on
    // BLPERSKODU and its value bound as :PERSONEL.
    QString PersonelKosulu() const;
    void PersonelBagla(TNkAdQuery &query) const;
    void DurumYaz(const QString &text, bool withTime);
    void GonderimLogYaz(const QString &modul, const QString &evrakNo, qint64 localBlkodu, qint64 serverBlkodu);

    // ---- Shared operations of the copy steps
    static QString YeniGuid();
    static QString YeniCariKoduSQL(const QString &alias, const QString &sonuc);
    static QString YeniStokKoduSQL();
    // A key read with a selection (a card's centre key, ...); 0 when NULL.
    static QVariant Anahtar(TNkAdQuery *row, const QString &kolon);
    // Inserts the centre copy of the source's current row unless the centre
    // has it already (same OFFLINE_GUID); a row without a GUID gets one,
    // committed on the branch at once.
    Kopya KayitKopyala(TNkAdQuery *kaynak, TNkAdQuery *merkez, const QString &generator, const QStringList &alanlar,
                       const QVariantList &degerler, const QStringList &haric = {});
    // Opens the step's branch rows and the centre's empty template; sets the gauge.
    void GonderimHazirla(const QString &tablo, const QString &secim, TNkAdQuery *kaynak, TNkAdQuery *merkez);
    void Sablon(TNkAdQuery *merkez, const QString &tablo);
    void IlerlemeArtir(int adet);
    // ERP side applied and committed (with the centre statements, if any),
    // then the general ledger's.
    void MerkezKaydet(const std::vector<NkDataSet *> &erp, const std::vector<NkDataSet *> &gm,
                      TNkGenelCmp::StatementList *merkezListesi = nullptr);
    // The centre key of the table's row with the GUID; 0 when none.
    qint64 MerkezdekiKod(const QString &tablo, const QString &guid);
    // Cash, bank or card rows tied to a branch current-account movement;
    // a movement the centre had already only marks them.
    void BagliHareketGonder(TNkAdQuery *hareket, Kopya merkezHareket, qint64 merkezCari, QStringList &liste);
    // The general-ledger vouchers of a movement or document.
    void YevmiyeGonder(const QString &onEk, qint64 kaynakKodu, qint64 merkezKodu);
    // Runs the branch's marks as one script and commits.
    void SubeIsaretle(QStringList &liste);
    void LogYaz(const QString &text);
    // Empties the document step's centre templates that hold more than 99 rows.
    void HedefSorgulariTazele();

    // ---- Send steps, in the run's order
    void CariGonder();
    void CariHrGonder();
    void StokGonder();
    void StokHrGonder();
    void BankaHrGonder();
    void FaturaGonder();
    void IrsaliyeGonder();
    void SiparisGonder();
    void TeklifGonder();
    void CekSenetGonder();
    void KasaHrGonder();
    void SeriNoGonder();
    void AdisyonGonder();

    TD_Offline &Modul() { return *m_dm; }
    TNkGenelCmp &Genel() { return *m_genel; }

private:
    // Query pool numbers: sources and centre templates.
    enum Havuz {
        HavuzAna = 1,
        HavuzDetay = 2,
        HavuzBagli = 3,
        HavuzCekCari = 5,
        HavuzKasa = 13,
        HavuzBanka = 14,
        HavuzKart = 15,
        HavuzYevmiye = 17,
        HavuzYevmiyeHr = 18,
    };
    // A step of one table: each row copied, its companions added, the
    // centre committed, then the branch marked.
    struct Basit
    {
        // every member has an initializer: steps name only what they set
        QString baslik{}; // progress text; empty: none
        QString tablo{}, secim{}; // keys drawn from <tablo>_GEN
        QString yevmiyeOnEki{};
        QStringList haric{};
        std::function<void(TNkAdQuery *row, QStringList &alanlar, QVariantList &degerler)> degerler{};
        std::function<void(TNkAdQuery *row, Kopya kopya, QStringList &liste, std::vector<NkDataSet *> &erp)> ek{};
        // the branch's mark; "UPDATE <table> SET OFFLINE_DURUM=20 ..." when not set
        std::function<QString(qint64 subeKodu, qint64 merkezKodu)> isaret{};
        bool okSonra = false; // the caller logs "OK..."
        // read afresh before the copy; false: the row is left alone
        std::function<bool(qint64 subeKodu)> gonderilsin{};
        // after the branch's mark
        std::function<void(TNkAdQuery *row, Kopya kopya)> gonderildi{};
    };
    struct Evrak;
    struct Sirket
    {
        qint64 blKodu = 0;
        NkCompanyYear yil;
    };
    // A transfer: the selected half and its partner arrive as keys k-1 and k.
    struct Transfer
    {
        QString tablo, bagAlani, partnerSecimi; // keys drawn from <tablo>_GEN
        QString kartAlani, kartSonucu; // the card override: field and the selection's column
        QString yevmiyeOnEki;
    };

    void sirketGonder(const Sirket &sirket, bool erpVar);
    void gonderimAdimlari();
    // Title logged, the step's branch rows and the centre's template opened,
    // each row handed to `satir` with the gauge moved one, then closed.
    void satirSatirGonder(const QString &baslik, const QString &tablo, const QString &secim,
                          const std::function<void(TNkAdQuery *kaynak, TNkAdQuery *merkez)> &satir);
    // Opens the selection on the query, runs `satir` on each row and closes it.
    static void herSatir(TNkAdQuery *query, const QString &secim, const std::function<void()> &satir);
    // The branch's mark of a sent row.
    static QString isaret(const QString &tablo, qint64 subeKodu);
    TNkAdQuery *acikSablon(int havuz, const QString &tablo);
    // The centre templates of tied cash, bank and card rows: closed before a
    // record, and those its rows opened are committed with it.
    void bagliSablonlariKapat();
    void bagliSablonlariEkle(std::vector<NkDataSet *> &erp);
    std::vector<NkDataSet *> yevmiyeSablonlari();
    void basitGonder(const Basit &adim);
    // Reopens a centre template that holds more than 99 rows.
    void sorguTazele(NkDataSet *dataSet);
    void transferGonder(const Transfer &transfer, const QString &secim, const QString &baslik);
    void evrakGonder(const Evrak &evrak);
    void evrakSatirlari(const Evrak &evrak, qint64 subeKodu, qint64 merkezKodu,
                        TNkGenelCmp::StatementList &merkezListesi);
    void evrakEkleri(const Evrak &evrak, qint64 subeKodu, qint64 merkezKodu);
    void evrakHareketleri(const Evrak &evrak, qint64 subeKodu, Kopya belge, QStringList &liste);
    void atifBagla(const Evrak &evrak, qint64 subeKodu, qint64 merkezKodu, TNkGenelCmp::StatementList &merkezListesi);
    TNkAdQuery *hedef(const QString &tablo);
    QString guidKosulu(const QString &kolon, const QString &secim);
    void ekKopyala(const QString &secim, const QString &tablo, const QStringList &alanlar,
                   const std::function<QVariantList(TNkAdQuery *)> &degerler);
    void subeKodlariOku(const Sirket &sirket);
    void kaynakBaglan(TNkAdConnection *connection, const QString &yol);
    void kapat(TNkAdConnection *connection);
    void kapatHepsi();
    void ilerleme(qint64 position, qint64 maximum);
    QString sq(const QString &text) const;

    NkOfflineGonderimAyarlari m_ayarlar;
    Cikis m_cikis;
    NkDatabaseLayout m_layout;
    std::unique_ptr<TNkGenelCmp> m_genel;
    std::unique_ptr<TD_Offline> m_dm;
    std::unique_ptr<NkOfflineGonderimLogu> m_log;
    Sirket m_sirket;
    QDateTime m_sunucuTarihi;
    QString m_subeKodlari;
    int m_fisNumaraSistemi = 1;
    qint64 m_pozisyon = 0;
    qint64 m_maksimum = 0;
    std::vector<TNkAdQuery *> m_hedefler; // the document step's centre templates
};

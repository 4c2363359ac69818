/*
 * Builds an end-of-day report in two in-memory tables, one of the day's income and expense rows
 * and one of balances. ExecuteReport runs the transactions stage before the balances stage,
 * because the second reads the table the first one filled. Rows can carry comma-separated code
 * lists, and the totals passes replace such a row's amount with the sum of the rows it names, so
 * the rows must be in the table by then. HtmlRenk steers the colouring of added rows, and the
 * stored day range feeds GunSarti.
 */
#include "gateway/TGunSonuRaporu1.h"

#include "core/db/NkField.h"
#include "core/db/NkMemTable.h"
#include "core/db/NkMoment.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlDateBound.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

QList<int> bolumKodlari()
{
    QList<int> kodlar{10};
    for (int kod = 100; kod <= 3300; kod += 100)
        kodlar << kod;
    return kodlar;
}

// Windows colour values (blue in the high byte).
constexpr quint32 Kirmizi = 255;
constexpr quint32 Beyaz = 16777215;
// 11859442 is 0xB4F5F2, so blue is 180, green 245 and red 242: a pale yellow.
constexpr quint32 Sari = 11859442;
constexpr quint32 Siyah = 0;

// The items of a code list; a list may end with ",".
QStringList kodlar(const QString &liste)
{
    // "100,200," gives two items and an empty text none, which makes the summing skip that row.
    // Items are not trimmed, so a space after a comma becomes part of the code.
    return liste.split(u',', Qt::SkipEmptyParts);
}

// One column's code-list sums in the order the rows were added; `sonra` runs
// on each row whose sum was stored.
void kodListesiTopla(NkDataSet &table, const QString &listeAlani, const QString &tutarAlani,
                     const std::function<void(NkDataSet &)> &sonra)
{
    // The columns are copied out so that the sums need no cursor moves. Index i stands for the
    // same row in both walks of the table, so nothing may reorder or filter it in between.
    std::vector<QString> kodu;
    std::vector<QString> liste;
    std::vector<double> tutar;
    for (table.First(); !table.Eof(); table.Next()) {
        kodu.push_back(table.FieldByName(u"KODU"_s).AsString());
        liste.push_back(table.FieldByName(listeAlani).AsString());
        tutar.push_back(table.FieldByName(tutarAlani).AsFloat());
    }
    std::vector<bool> yazilacak(kodu.size(), false);
    for (size_t i = 0; i < kodu.size(); ++i) {
        const QStringList ogeler = kodlar(liste[i]);
        if (ogeler.isEmpty())
            continue;
        double toplam = 0;
        // A code listed twice counts once, but two rows sharing a listed code are both added. A
        // code that no row has adds nothing.
        for (size_t j = 0; j < kodu.size(); ++j)
            if (ogeler.contains(kodu[j]))
                toplam += tutar[j];
        // Stored back at once, so later rows that list this one add its new total, while earlier
        // rows have already used the old amount. With 101 at 5 and 102 at 7, a row 100 listing
        // "101,102" becomes 12, and a row after it listing "100" becomes 12 too.
        tutar[i] = toplam;
        yazilacak[i] = true;
    }
    size_t i = 0;
    for (table.First(); !table.Eof(); table.Next(), ++i)
        if (yazilacak[i]) {
            table.Edit();
            table.FieldByName(tutarAlani).SetAsFloat(tutar[i]);
            // Runs between Edit and Post, so fields derived from the new sum are saved in the same
            // edit.
            if (sonra)
                sonra(table);
            table.Post();
        }
}

// Works from the BORC and ALACAK already in the row, so it must run after they are written and
// again whenever either changes.
void bakiyeYaz(NkDataSet &table, double ondalik)
{
    const double borc = table.FieldByName(u"BORC"_s).AsFloat();
    const double alacak = table.FieldByName(u"ALACAK"_s).AsFloat();
    table.FieldByName(u"BAKIYE"_s).SetAsFloat(TNkGenelCmp::NkABS(ondalik, borc - alacak));
    table.FieldByName(u"BTR"_s).SetAsString(TNkGenelCmp::BorcAlacakHesapla(ondalik, borc, alacak));
}

} // namespace

TGunSonuRaporu1::TGunSonuRaporu1() : BolumKodlari(bolumKodlari()) {}

TGunSonuRaporu1::TabloHazirligi::TabloHazirligi(TNkMemTable &table) : m_table(table)
{
    if (!table.Active())
        table.Open();
    table.EmptyTable();
    table.DisableControls();
    table.SetFiltered(false);
}

// the rows added so far stay
TGunSonuRaporu1::TabloHazirligi::~TabloHazirligi()
{
    // Runs on an exception as well, so the controls do not stay disabled when a fill stops
    // halfway.
    m_table.EnableControls();
}

void TGunSonuRaporu1::TabloHazirligi::Bitir()
{
    m_table.SortOnFields(u"KODU"_s);
    m_table.First();
}

void TGunSonuRaporu1::ExecuteReport(TNkAdConnection &connection, TNkGenelCmp &genel, TNkMemTable &BakiyeTablosu,
                                    TNkMemTable &HareketTablosu, const QDateTime &GunBslTarihi,
                                    const QDateTime &GunBtsTarihi, const QDateTime &GnlBtsTarihi,
                                    const QDateTime &GnlPosBtsTarihi, qint16 GunKaynakAlan,
                                    const QString &YetkiliSubeSarti, const QString &GunSubeKodu,
                                    const QString &GunParaBirimi, const QString &GunPersonel,
                                    const QString &YetkiliKasaSarti, bool GunKasaTrs, bool GunBankaKasaTrs,
                                    bool GunCekSenTah, bool GunBankaTrs, bool GunCariVirman, bool GunGrupKasaHrk,
                                    bool GunGrupPos, bool GnlEnvDahilEt, bool GnlFarkHesDahilEt,
                                    qint16 GnlEnvMaliyet, qint16 GnlEnvMiktar, double DunkuBorc, double DunkuAlacak,
                                    bool HtmlRenk)
{
    // The parameter hides the member of the same name. renkYaz reads the member, so it is set
    // before either stage adds rows.
    this->HtmlRenk = HtmlRenk;
    NkGunSonuHareketSecimi hareket;
    hareket.GunBslTarihi = GunBslTarihi;
    hareket.GunBtsTarihi = GunBtsTarihi;
    hareket.GunKaynakAlan = GunKaynakAlan;
    hareket.YetkiliSubeSarti = YetkiliSubeSarti;
    hareket.GunSubeKodu = GunSubeKodu;
    hareket.GunParaBirimi = GunParaBirimi;
    hareket.GunPersonel = GunPersonel;
    hareket.YetkiliKasaSarti = YetkiliKasaSarti;
    hareket.GunKasaTrs = GunKasaTrs;
    hareket.GunBankaKasaTrs = GunBankaKasaTrs;
    hareket.GunCekSenTah = GunCekSenTah;
    hareket.GunBankaTrs = GunBankaTrs;
    hareket.GunCariVirman = GunCariVirman;
    hareket.GunGrupKasaHrk = GunGrupKasaHrk;
    hareket.GunGrupPos = GunGrupPos;
    FillDailyTransactions(connection, HareketTablosu, hareket);

    // This stage has closing dates of its own instead of the day range. The currency, branch and
    // YetkiliKasaSarti limits are the same values the first stage got.
    NkGunSonuBakiyeSecimi bakiye;
    bakiye.GnlBtsTarihi = GnlBtsTarihi;
    bakiye.GnlPosBtsTarihi = GnlPosBtsTarihi;
    bakiye.GnlEnvDahilEt = GnlEnvDahilEt;
    bakiye.GnlFarkHesDahilEt = GnlFarkHesDahilEt;
    bakiye.GnlEnvMaliyet = GnlEnvMaliyet;
    bakiye.GnlEnvMiktar = GnlEnvMiktar;
    bakiye.DunkuBorc = DunkuBorc;
    bakiye.DunkuAlacak = DunkuAlacak;
    bakiye.GunParaBirimi = GunParaBirimi;
    bakiye.YetkiliSubeSarti = YetkiliSubeSarti;
    bakiye.GunSubeKodu = GunSubeKodu;
    bakiye.YetkiliKasaSarti = YetkiliKasaSarti;
    FillGeneralBalances(connection, genel, BakiyeTablosu, HareketTablosu, bakiye);
    HareketTablosu.First(); // the balances stage read it through
}

void TGunSonuRaporu1::HareketTablosuHazirla(TNkMemTable &table)
{
    table.CreateField(u"KODU"_s, NkDataType::Integer);
    table.CreateField(u"TARIHI"_s, NkDataType::DateTime);
    table.CreateField(u"ACIKLAMA"_s, NkDataType::WideString, 100);
    table.CreateField(u"GELIR"_s, NkDataType::Float);
    table.CreateField(u"GIDER"_s, NkDataType::Float);
    table.CreateField(u"MASTER"_s, NkDataType::Boolean);
    table.CreateField(u"GIDER_TOPLA"_s, NkDataType::String, 50);
    table.CreateField(u"GELIR_TOPLA"_s, NkDataType::String, 50);
    table.CreateField(u"BACKCOLOR"_s, NkDataType::String, 20);
    table.CreateField(u"FONTCOLOR"_s, NkDataType::String, 20);
}

void TGunSonuRaporu1::BakiyeTablosuHazirla(TNkMemTable &table)
{
    table.CreateField(u"KODU"_s, NkDataType::Integer);
    table.CreateField(u"ACIKLAMA"_s, NkDataType::WideString, 100);
    table.CreateField(u"BORC"_s, NkDataType::Float);
    table.CreateField(u"ALACAK"_s, NkDataType::Float);
    table.CreateField(u"BAKIYE"_s, NkDataType::Float);
    table.CreateField(u"BTR"_s, NkDataType::WideString, 10);
    table.CreateField(u"MASTER"_s, NkDataType::Boolean);
    table.CreateField(u"BORC_TOPLA"_s, NkDataType::WideString, 100);
    table.CreateField(u"ALACAK_TOPLA"_s, NkDataType::WideString, 100);
    table.CreateField(u"BAKIYE_TOPLA"_s, NkDataType::WideString, 100);
    table.CreateField(u"BACKCOLOR"_s, NkDataType::String, 20);
    table.CreateField(u"FONTCOLOR"_s, NkDataType::String, 20);
    table.CreateField(u"DETAY"_s, NkDataType::LargeInt);
}

void TGunSonuRaporu1::renkYaz(NkDataSet &table, bool master, int kodu) const
{
    // Master wins over the code test. Otherwise the last digit decides: 110 is yellow and 111
    // white, both with black text.
    const auto [arka, yazi] = master ? std::pair{Kirmizi, Beyaz}
        : QString::number(kodu).endsWith(u'0') ? std::pair{Sari, Siyah}
                                               : std::pair{Beyaz, Siyah};
    const auto metin = [this](quint32 renk) {
        return HtmlRenk ? TNkGenelCmp::ColorToHTML(renk) : QString::number(renk);
    };
    table.FieldByName(u"BACKCOLOR"_s).SetAsString(metin(arka));
    table.FieldByName(u"FONTCOLOR"_s).SetAsString(metin(yazi));
}

void TGunSonuRaporu1::AddTransactionRow(NkDataSet &table, int kodu, const QString &aciklama,
                                        const QString &gelirTopla, const QString &giderTopla, bool master,
                                        double gelir, double gider, const QDateTime &tarihi) const
{
    table.Append();
    table.FieldByName(u"ACIKLAMA"_s).SetAsString(aciklama);
    table.FieldByName(u"MASTER"_s).SetAsBoolean(master);
    table.FieldByName(u"KODU"_s).SetAsInteger(kodu);
    // A zero or negative amount leaves its field unset; HareketToplamlari can still fill it from
    // the row's list.
    if (gelir > 0)
        table.FieldByName(u"GELIR"_s).SetAsFloat(gelir);
    if (gider > 0)
        table.FieldByName(u"GIDER"_s).SetAsFloat(gider);
    TNkGenelCmp::DBDateValueAktar2(&table.FieldByName(u"TARIHI"_s), tarihi);
    table.FieldByName(u"GELIR_TOPLA"_s).SetAsString(gelirTopla);
    table.FieldByName(u"GIDER_TOPLA"_s).SetAsString(giderTopla);
    renkYaz(table, master, kodu);
    table.Post();
}

void TGunSonuRaporu1::AddBalanceRow(NkDataSet &table, int kodu, const QString &aciklama, const QString &borcTopla,
                                    const QString &alacakTopla, bool master, double borc, double alacak) const
{
    table.Append();
    table.FieldByName(u"KODU"_s).SetAsInteger(kodu);
    table.FieldByName(u"ACIKLAMA"_s).SetAsString(aciklama);
    table.FieldByName(u"MASTER"_s).SetAsBoolean(master);
    if (borc > 0)
        table.FieldByName(u"BORC"_s).SetAsFloat(borc);
    if (alacak > 0)
        table.FieldByName(u"ALACAK"_s).SetAsFloat(alacak);
    // Needs BORC and ALACAK in place. BakiyeToplamlari works the balance out again, with its
    // caller's ondalik, for rows that carry a list.
    bakiyeYaz(table, 2);
    table.FieldByName(u"BORC_TOPLA"_s).SetAsString(borcTopla);
    table.FieldByName(u"ALACAK_TOPLA"_s).SetAsString(alacakTopla);
    table.FieldByName(u"BAKIYE_TOPLA"_s).SetAsString(QString());
    // A master row without a description keeps MASTER true but is coloured by its code, like an
    // ordinary row.
    renkYaz(table, master && !aciklama.isEmpty(), kodu);
    // DETAY becomes 1 for code 101, say, but stays unset for 100, 110 and master rows.
    if (!master && !QString::number(kodu).endsWith(u'0'))
        table.FieldByName(u"DETAY"_s).SetAsLargeInt(1);
    table.Post();
}

void TGunSonuRaporu1::HareketToplamlari(NkDataSet &table)
{
    kodListesiTopla(table, u"GELIR_TOPLA"_s, u"GELIR"_s, {});
    kodListesiTopla(table, u"GIDER_TOPLA"_s, u"GIDER"_s, {});
}

void TGunSonuRaporu1::BakiyeToplamlari(NkDataSet &table, double ondalik)
{
    // Both passes rewrite the balance. A row with both lists first gets an interim one from the
    // new BORC and old ALACAK, then the final one once ALACAK is summed.
    const auto bakiye = [ondalik](NkDataSet &t) { bakiyeYaz(t, ondalik); };
    kodListesiTopla(table, u"BORC_TOPLA"_s, u"BORC"_s, bakiye);
    kodListesiTopla(table, u"ALACAK_TOPLA"_s, u"ALACAK"_s, bakiye);
}

bool TGunSonuRaporu1::YerelPara(const QString &gunParaBirimi, const QString &paraSimgesi)
{
    return gunParaBirimi == paraSimgesi;
}

// Must be called before GunSarti, which takes its bounds from these members.
void TGunSonuRaporu1::GunAraligi(const QDateTime &baslangic, const QDateTime &bitis)
{
    m_baslangic = baslangic;
    m_bitis = bitis;
}

QString TGunSonuRaporu1::GunSarti(TDatabaseType engine, const QString &expression) const
{
    // Both ends of the range are inclusive.
    return nkSqlTarihSiniri(engine, expression, u">="_s, m_baslangic)
        + nkSqlTarihSiniri(engine, expression, u"<="_s, m_bitis);
}

QString TGunSonuRaporu1::KapanisSarti(TDatabaseType engine, const QString &expression, const QDateTime &kapanis)
{
    // The time of day is dropped: a closing at 18:30 on 31 March gives a bound of 00:00 that day.
    return nkSqlTarihSiniri(engine, expression, u"<="_s, nkMoment(kapanis.date(), QTime(0, 0)));
}

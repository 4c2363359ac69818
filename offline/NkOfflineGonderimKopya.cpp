/*
 * Copies branch records to the centre in a way that lets a broken run be repeated. A row is
 * recognised by its OFFLINE_GUID, appended to an empty template query under a centre key,
 * committed there and then marked in the branch with OFFLINE_DURUM=20. The commit has to come
 * before the mark: after a break between them the next run finds the row by its GUID and does not
 * copy it twice. Queries come from shared pool slots, so nested steps must use different slots.
 */
#include "offline/NkOfflineGonderim.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/D_Offline.h"

#include <QUuid>

using namespace Qt::StringLiterals;

// Gives 36 characters in upper case with hyphens, without braces; the value is stored and compared
// as text.
QString NkOfflineGonderim::YeniGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// A centre key above 0 wins, otherwise the branch's own key is used. NULL > 0 is not true in SQL,
// so a NULL also falls to ELSE: 501 gives 501, while 0 or NULL with BLKODU 7 gives 7.
QString NkOfflineGonderim::YeniCariKoduSQL(const QString &alias, const QString &sonuc)
{
    return u"CASE WHEN %1.OFFLINEBLCRKODU > 0 THEN %1.OFFLINEBLCRKODU ELSE %1.BLKODU END AS %2"_s.arg(alias, sonuc);
}

// The same choice for stock. The selection it is put into has to name the stock table S, and
// readers find the result as NEWBLSTKODU.
QString NkOfflineGonderim::YeniStokKoduSQL()
{
    return u"CASE WHEN S.OFFLINEBLSTKODU > 0 THEN S.OFFLINEBLSTKODU ELSE S.BLKODU END AS NEWBLSTKODU"_s;
}

// Turns NULL into 0, so callers can convert the result to a number without a test of their own.
QVariant NkOfflineGonderim::Anahtar(TNkAdQuery *row, const QString &kolon)
{
    const NkField &field = row->FieldByName(kolon);
    return field.IsNull() ? QVariant(qint64(0)) : QVariant(field.AsLargeInt());
}

// Returns the centre's key for a GUID, or 0 when the centre has no such row. An empty GUID also
// gives 0, so the caller treats the record as not sent.
qint64 NkOfflineGonderim::MerkezdekiKod(const QString &tablo, const QString &guid)
{
    if (guid.trimmed().isEmpty())
        return 0;
    // Vouchers and their lines are kept in DestGM_DB, the other tables in DestW_DB.
    TNkAdConnection *merkez = tablo == u"YEVMIYE"_s || tablo == u"YEVMIYEHR"_s ? m_dm->DestGM_DB : m_dm->DestW_DB;
    TNkAdQuery query;
    query.SetConnection(merkez);
    query.SetSQL(u"SELECT BLKODU FROM %1 WHERE OFFLINE_GUID=:GUID"_s.arg(tablo));
    query.ParamByName(u"GUID"_s).SetValue(guid.trimmed());
    query.Open();
    return query.IsEmpty() ? 0 : query.Fields(0)->AsLargeInt();
}

// Copies the current row of kaynak and returns the centre's key, with yeni false when the row was
// there already. The row is posted here but not committed; the caller does that with MerkezKaydet.
// The lists alanlar and degerler run in parallel, and their values replace what was copied.
NkOfflineGonderim::Kopya NkOfflineGonderim::KayitKopyala(TNkAdQuery *kaynak, TNkAdQuery *merkez,
                                                         const QString &generator, const QStringList &alanlar,
                                                         const QVariantList &degerler, const QStringList &haric)
{
    // The table's name comes from the template query, so merkez must already be open on the target
    // table.
    const QString tablo = merkez->UpdateTableName();
    const bool guidVar = merkez->FindField(u"OFFLINE_GUID"_s) && kaynak->FindField(u"OFFLINE_GUID"_s);
    QString guid = guidVar ? kaynak->FieldByName(u"OFFLINE_GUID"_s).AsString().trimmed() : QString();
    // sent before, the centre's commit came and the branch's mark did not
    if (const qint64 found = MerkezdekiKod(tablo, guid); found > 0)
        return {found, false};

    merkez->Append();
    m_genel->AssignDsRecord(kaynak, merkez, haric);
    // An empty generator means that the caller supplies BLKODU through alanlar, as transferGonder
    // does.
    if (!generator.isEmpty())
        merkez->FieldByName(u"BLKODU"_s).SetValue(m_genel->DrawKey(merkez->Connection(), generator, 1));
    // Comes after the plain copy and the drawn key, so these values have the last word. If
    // degerler is shorter, value(i) gives an empty QVariant instead of reading past the end.
    for (qsizetype i = 0; i < alanlar.size(); ++i)
        merkez->FieldByName(alanlar.at(i)).SetValue(degerler.value(i));
    if (merkez->FindField(u"OFFLINE_GUID"_s)) {
        if (guid.isEmpty()) {
            guid = YeniGuid();
            // The GUID can be kept at the branch only when both tables have the column; otherwise
            // just the centre's row receives it.
            if (guidVar) {
                // the branch row keeps it from now on, whatever happens to the copy
                TNkAdQuery update;
                update.SetConnection(kaynak->Connection());
                update.SetSQL(u"UPDATE %1 SET OFFLINE_GUID=:GUID WHERE BLKODU=:BLKODU"_s.arg(tablo));
                update.ParamByName(u"GUID"_s).SetValue(guid);
                update.ParamByName(u"BLKODU"_s).SetValue(kaynak->FieldByName(u"BLKODU"_s).AsLargeInt());
                update.ExecSQL();
                m_genel->TrsCommit(kaynak->Connection());
            }
        }
        merkez->FieldByName(u"OFFLINE_GUID"_s).SetValue(guid);
    }
    merkez->Post();
    return {merkez->FieldByName(u"BLKODU"_s).AsLargeInt(), true};
}

// Opens the table with a key that normal rows do not have, which gives its columns for Append
// without loading its rows.
void NkOfflineGonderim::Sablon(TNkAdQuery *merkez, const QString &tablo)
{
    merkez->Close();
    merkez->SetSQL(u"SELECT * FROM "_s + tablo + u" WHERE BLKODU=-1"_s);
    merkez->Open();
}

void NkOfflineGonderim::GonderimHazirla(const QString &tablo, const QString &secim, TNkAdQuery *kaynak,
                                        TNkAdQuery *merkez)
{
    kaynak->Close();
    kaynak->SetSQL(secim);
    kaynak->Open();
    Sablon(merkez, tablo);
    ilerleme(0, kaynak->RecordCount());
}

// Walks the selected rows and leaves copying, commit and mark to satir. Slot HavuzAna is in use on
// both sides until the loop ends, so satir must not open another selection in it. The final call
// sets the gauge back to zero.
void NkOfflineGonderim::satirSatirGonder(const QString &baslik, const QString &tablo, const QString &secim,
                                         const std::function<void(TNkAdQuery *kaynak, TNkAdQuery *merkez)> &satir)
{
    if (!baslik.isEmpty())
        LogYaz(DilCevir(baslik));
    TNkAdQuery *kaynak = m_dm->KaynakSorgusu(HavuzAna);
    TNkAdQuery *merkez = m_dm->MerkezSorgusu(HavuzAna);
    GonderimHazirla(tablo, secim, kaynak, merkez);
    for (kaynak->First(); !kaynak->Eof(); kaynak->Next()) {
        satir(kaynak, merkez);
        IlerlemeArtir(1);
    }
    kaynak->Close();
    ilerleme(0, 0);
}

// The callback reads the current row from the query itself. A nested call needs a query of its
// own, since opening a new selection on this one would lose the outer position.
void NkOfflineGonderim::herSatir(TNkAdQuery *query, const QString &secim, const std::function<void()> &satir)
{
    query->Close();
    query->SetSQL(secim);
    query->Open();
    for (query->First(); !query->Eof(); query->Next())
        satir();
    query->Close();
}

// Only builds the statement; SubeIsaretle runs it later. Table KASAHR with key 15 gives UPDATE
// KASAHR SET OFFLINE_DURUM=20 WHERE BLKODU=15.
QString NkOfflineGonderim::isaret(const QString &tablo, qint64 subeKodu)
{
    return u"UPDATE %1 SET OFFLINE_DURUM=20 WHERE BLKODU=%2"_s.arg(tablo).arg(subeKodu);
}

void NkOfflineGonderim::IlerlemeArtir(int adet)
{
    ilerleme(m_pozisyon + adet, m_maksimum);
}

// These are two commits, not one. If the second fails, the records in DestW_DB stay;
// transferGonder then finds the pair by its GUID on the next run and sends the missing vouchers.
void NkOfflineGonderim::MerkezKaydet(const std::vector<NkDataSet *> &erp, const std::vector<NkDataSet *> &gm,
                                     TNkGenelCmp::StatementList *merkezListesi)
{
    m_genel->TrsCommitA(m_dm->DestW_DB, erp, {merkezListesi}, false, true);
    if (m_dm->DestGM_DB->Connected())
        m_genel->TrsCommitA(m_dm->DestGM_DB, gm, {}, false, true);
}

// Belongs after MerkezKaydet, because a marked row counts as sent.
void NkOfflineGonderim::SubeIsaretle(QStringList &liste)
{
    if (!liste.isEmpty())
        m_genel->SQLCalistirScr(m_dm->SourceW_DB, {&liste}, true, u";"_s, false);
}

TNkAdQuery *NkOfflineGonderim::acikSablon(int havuz, const QString &tablo)
{
    TNkAdQuery *merkez = m_dm->MerkezSorgusu(havuz);
    // A template already open on the same table is kept, so several copies gather in it before one
    // commit. A slot last used for another table is opened anew.
    if (!merkez->Active() || merkez->UpdateTableName() != tablo)
        Sablon(merkez, tablo);
    return merkez;
}

// Once closed, a slot is left out by bagliSablonlariEkle until a tied row opens it again.
void NkOfflineGonderim::bagliSablonlariKapat()
{
    for (int havuz : {HavuzKasa, HavuzBanka, HavuzKart})
        m_dm->MerkezSorgusu(havuz)->Close();
}

void NkOfflineGonderim::bagliSablonlariEkle(std::vector<NkDataSet *> &erp)
{
    for (int havuz : {HavuzKasa, HavuzBanka, HavuzKart})
        if (m_dm->MerkezSorgusu(havuz)->Active())
            erp.push_back(m_dm->MerkezSorgusu(havuz));
}

// Sends the cash, bank or card rows tied to an account movement, with their links changed from the
// branch's key to the centre's. The marks are collected in liste for the caller to run after its
// commit.
void NkOfflineGonderim::BagliHareketGonder(TNkAdQuery *hareket, Kopya merkezHareket, qint64 merkezCari,
                                           QStringList &liste)
{
    struct Bag
    {
        QString tablo, generator, secim;
        int havuz;
        bool hepsi; // every row, not only the first
    };
    const qint64 kod = hareket->FieldByName(u"BLKODU"_s).AsLargeInt();
    // Bank and card rows point to the movement by text, such as CH15 for key 15; cash rows hold
    // the plain number in BLCHKODU.
    const QString chBag = sq(u"CH"_s + QString::number(kod));
    Bag bag;
    // The movement type decides where the tied rows are. Types 4 and 6 share the bank table and
    // take every row, 3 and 5 take the first, and any other type returns before a template is
    // opened.
    switch (hareket->FieldByName(u"ISLEM_TURU"_s).AsInteger()) {
    case 3:
        bag = {u"KASAHR"_s, u"KASAHR_GEN"_s, u"SELECT * FROM KASAHR WHERE BLCHKODU=%1"_s.arg(kod), HavuzKasa, false};
        break;
    case 4:
    case 6:
        bag = {u"BANKAHR"_s, u"BANKAHR_GEN"_s, u"SELECT * FROM BANKAHR WHERE BAG_NO="_s + chBag, HavuzBanka, true};
        break;
    case 5:
        bag = {u"KREDI_KARTI"_s, u"KREDI_KARTI_GEN"_s, u"SELECT * FROM KREDI_KARTI WHERE BAG_NO="_s + chBag,
               HavuzKart, false};
        break;
    default: return;
    }
    TNkAdQuery *merkez = acikSablon(bag.havuz, bag.tablo);
    TNkAdQuery *kaynak = m_dm->KaynakSorgusu(HavuzBagli);
    kaynak->Close();
    kaynak->SetSQL(bag.secim);
    kaynak->Open();
    for (kaynak->First(); !kaynak->Eof(); kaynak->Next()) {
        // A key below 1 is no real record, and the loop ends there.
        if (kaynak->FieldByName(u"BLKODU"_s).AsLargeInt() < 1)
            break;
        // a movement the centre had came with its tied rows in the same commit
        if (merkezHareket.yeni) {
            // If branch movement 15 became 900 at the centre, the cash row gets BLCHKODU 900 and
            // the bank or card row BAG_NO CH900. Cash and bank rows also get the centre's account
            // key; the card row's link is the only field replaced.
            if (bag.tablo == u"KASAHR"_s)
                KayitKopyala(kaynak, merkez, bag.generator, {u"BLCHKODU"_s, u"BLCRKODU"_s},
                             {merkezHareket.blKodu, merkezCari});
            else if (bag.tablo == u"BANKAHR"_s)
                KayitKopyala(kaynak, merkez, bag.generator, {u"BAG_NO"_s, u"BLCRKODU"_s},
                             {u"CH"_s + QString::number(merkezHareket.blKodu), merkezCari});
            else
                KayitKopyala(kaynak, merkez, bag.generator, {u"BAG_NO"_s},
                             {u"CH"_s + QString::number(merkezHareket.blKodu)});
        }
        // The mark is added even when nothing was copied: in that case the row is already at the
        // centre and only its mark is missing.
        liste << isaret(bag.tablo, kaynak->FieldByName(u"BLKODU"_s).AsLargeInt());
        if (!bag.hepsi)
            break;
    }
    kaynak->Close();
}

// Copies the vouchers of one record with their lines. They are tied by DISHRKODU, the prefix
// followed by the record's key, so prefix X with branch key 15 and centre key 900 turns X15 into
// X900. Without a connection to both GM databases it returns without sending.
void NkOfflineGonderim::YevmiyeGonder(const QString &onEk, qint64 kaynakKodu, qint64 merkezKodu)
{
    if (!MerkezGMVar() || !m_dm->SourceGM_DB->Connected() || !m_dm->DestGM_DB->Connected())
        return;
    const QString merkezBag = onEk + QString::number(merkezKodu);
    // vouchers the centre has already for the record are not sent again
    if (m_genel->SQLCalistir1(m_dm->DestGM_DB, u"SELECT COUNT(*) FROM YEVMIYE WHERE DISHRKODU="_s + sq(merkezBag), 0,
                              true)
            .toLongLong() > 0)
        return;
    TNkAdQuery *fisler = m_dm->KaynakSorgusu(HavuzYevmiye);
    TNkAdQuery *satirlar = m_dm->KaynakSorgusu(HavuzYevmiyeHr);
    TNkAdQuery *merkezFis = acikSablon(HavuzYevmiye, u"YEVMIYE"_s);
    TNkAdQuery *merkezSatir = acikSablon(HavuzYevmiyeHr, u"YEVMIYEHR"_s);
    herSatir(fisler, u"SELECT * FROM YEVMIYE WHERE DISHRKODU="_s + sq(onEk + QString::number(kaynakKodu)), [&] {
        // System 2 numbers all vouchers from one generator, any other system has one for each
        // type: FIS_TIPI 3 draws from FIS_TIPINO_3_GEN.
        const QString numara = m_fisNumaraSistemi == 2
                                   ? u"FIS_TIPI_GENEL_GEN"_s
                                   : u"FIS_TIPINO_"_s + fisler->FieldByName(u"FIS_TIPI"_s).AsString() + u"_GEN"_s;
        const qint64 fisNo = m_genel->DrawKey(m_dm->DestGM_DB, numara, 1);
        const Kopya fis = KayitKopyala(fisler, merkezFis, u"YEVMIYE_GEN"_s, {u"FIS_NO"_s, u"DISHRKODU"_s},
                                       {QString::number(fisNo), merkezBag});
        // The lines need fis.blKodu as their master key, so the voucher is copied first. They have
        // a slot of their own because the voucher's query is still being walked.
        herSatir(satirlar,
                 u"SELECT * FROM YEVMIYEHR WHERE BLMASKODU=%1"_s.arg(fisler->FieldByName(u"BLKODU"_s).AsLargeInt()),
                 [&] { KayitKopyala(satirlar, merkezSatir, u"YEVMIYEHR_GEN"_s, {u"BLMASKODU"_s}, {fis.blKodu}); });
    });
}

// The same two templates that YevmiyeGonder fills, as the list MerkezKaydet commits on DestGM_DB.
std::vector<NkDataSet *> NkOfflineGonderim::yevmiyeSablonlari()
{
    return {m_dm->MerkezSorgusu(HavuzYevmiye), m_dm->MerkezSorgusu(HavuzYevmiyeHr)};
}

// Sends transfers, each made of two rows of one table that hold each other's key in bagAlani. Both
// rows, and their vouchers if there are any, are sent and marked together.
void NkOfflineGonderim::transferGonder(const Transfer &transfer, const QString &secim, const QString &baslik)
{
    TNkAdQuery *partner = m_dm->KaynakSorgusu(HavuzDetay);
    // Gives a row its new key and its partner's new key, and where kartAlani is set also the card
    // key that the selection computed in kartSonucu.
    auto overrides = [&](TNkAdQuery *row, qint64 blKodu, qint64 bagKodu) {
        QStringList alanlar{u"BLKODU"_s, transfer.bagAlani};
        QVariantList degerler{blKodu, bagKodu};
        if (!transfer.kartAlani.isEmpty()) {
            alanlar << transfer.kartAlani;
            degerler << row->FieldByName(transfer.kartSonucu).Value();
        }
        return std::pair{alanlar, degerler};
    };
    satirSatirGonder(baslik, transfer.tablo, secim, [&](TNkAdQuery *kaynak, TNkAdQuery *merkez) {
        const qint64 secilen = kaynak->FieldByName(u"BLKODU"_s).AsLargeInt();
        const qint64 esKodu = kaynak->FieldByName(transfer.bagAlani).AsLargeInt();
        partner->Close();
        partner->SetSQL(transfer.partnerSecimi + QString::number(esKodu));
        partner->Open();
        const bool guidVar = kaynak->FindField(u"OFFLINE_GUID"_s) != nullptr;
        const qint64 merkezde =
            guidVar ? MerkezdekiKod(transfer.tablo, kaynak->FieldByName(u"OFFLINE_GUID"_s).AsString()) : 0;
        if (merkezde == 0) {
            // Draws two keys at once and gets the last one. With k = 42 the selected row becomes
            // 41 and points to 42, the partner becomes 42 and points to 41.
            const qint64 k = m_genel->DrawKey(m_dm->DestW_DB, transfer.tablo + u"_GEN"_s, 2);
            const auto [alanlar, degerler] = overrides(kaynak, k - 1, k);
            KayitKopyala(kaynak, merkez, {}, alanlar, degerler);
            // A missing partner does not stop the selected row from being sent.
            if (!partner->IsEmpty()) {
                const auto [esAlanlar, esDegerler] = overrides(partner, k, k - 1);
                KayitKopyala(partner, merkez, {}, esAlanlar, esDegerler);
            }
            if (!transfer.yevmiyeOnEki.isEmpty()) {
                YevmiyeGonder(transfer.yevmiyeOnEki, secilen, k - 1);
                if (!partner->IsEmpty())
                    YevmiyeGonder(transfer.yevmiyeOnEki, esKodu, k);
            }
        } else if (!transfer.yevmiyeOnEki.isEmpty()) {
            // the pair reached the centre as k-1 and k; only missing vouchers go
            YevmiyeGonder(transfer.yevmiyeOnEki, secilen, merkezde);
            YevmiyeGonder(transfer.yevmiyeOnEki, esKodu, merkezde + 1);
        }
        MerkezKaydet({merkez}, yevmiyeSablonlari());
        // One statement marks both rows, so the branch cannot end up with only half of a transfer
        // marked.
        QStringList liste{u"UPDATE %1 SET OFFLINE_DURUM=20 WHERE BLKODU IN (%2,%3)"_s.arg(transfer.tablo)
                              .arg(secilen)
                              .arg(esKodu)};
        SubeIsaretle(liste);
    });
    partner->Close();
}

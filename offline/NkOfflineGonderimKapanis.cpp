/*
 * Sends the branch's closing state to the centre: day-end marks, document counters and the time of
 * the user's last send. The first two read the centre's rows into a hash, compare the branch's
 * rows with it in memory and commit on DestW_DB after the loop. Both use source query 1, so
 * neither may run inside the other. The send time goes to Dest_DB with a commit and rollback of
 * its own.
 */
#include "offline/NkOfflineGonderim.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "offline/D_Offline.h"

#include <QHash>

using namespace Qt::StringLiterals;

// The day-end marks of the user's branches: a centre row of the same branch
// and account gets the branch's value, any other is added.
void NkOfflineGonderim::GunSonuGonder()
{
    TNkAdQuery &kaynak = *m_dm->KaynakSorgusu(1);
    TNkAdQuery &merkez = *m_dm->MerkezSorgusu(1);
    kaynak.SetSQL(u"SELECT * FROM GUN_SONU WHERE 1=1  AND COALESCE(SUBE_KODU,'') IN (%1,%2)"_s.arg(u"''"_s,
                                                                                                  m_subeKodlari));
    kaynak.Open();
    merkez.SetSQL(u"SELECT * FROM GUN_SONU"_s);
    merkez.Open();
    // branch and account compared exactly, whatever the column's collation
    QHash<QString, qint64> merkezdekiler;
    // QChar(0) separates the two parts of the key: without it branch "1" with account "23" and
    // branch "12" with account "3" would both give "123".
    for (merkez.First(); !merkez.Eof(); merkez.Next())
        merkezdekiler.insert(merkez.FieldByName(u"SUBE_KODU"_s).AsString() + QChar(0) +
                                 merkez.FieldByName(u"HESAP"_s).AsString(),
                             merkez.FieldByName(u"BLKODU"_s).AsLargeInt());
    for (kaynak.First(); !kaynak.Eof(); kaynak.Next()) {
        const QString sube = kaynak.FieldByName(u"SUBE_KODU"_s).AsString();
        // The branch code is half of the key, so a row without one cannot be matched.
        if (sube.isEmpty())
            continue;
        const QString hesap = kaynak.FieldByName(u"HESAP"_s).AsString();
        const auto found = merkezdekiler.constFind(sube + QChar(0) + hesap);
        // The hash only tells which key to look for; Locate puts the cursor on that row for Edit.
        // When either step fails the row is added under a key drawn at the centre.
        if (found != merkezdekiler.cend() && merkez.Locate(u"BLKODU"_s, QVariant(*found))) {
            merkez.Edit();
        } else {
            merkez.Append();
            merkez.FieldByName(u"BLKODU"_s).SetValue(m_genel->DrawKey(m_dm->DestW_DB, u"GUN_SONU_GEN"_s, 1));
        }
        merkez.FieldByName(u"HESAP"_s).SetValue(kaynak.FieldByName(u"HESAP"_s).Value());
        merkez.FieldByName(u"SUBE_KODU"_s).SetValue(sube);
        merkez.FieldByName(u"RESTAURANT_GUNSONU"_s).SetValue(kaynak.FieldByName(u"RESTAURANT_GUNSONU"_s).Value());
        merkez.Post();
        // A row just added joins the hash, so a second branch row with the same branch and account
        // edits it instead of adding another.
        if (found == merkezdekiler.cend())
            merkezdekiler.insert(sube + QChar(0) + hesap, merkez.FieldByName(u"BLKODU"_s).AsLargeInt());
    }
    kaynak.Close();
    // The query is handed over while still open and closed only after the commit.
    m_genel->TrsCommitA(m_dm->DestW_DB, {&merkez}, {}, false, true);
    merkez.Close();
}

// The branch's document counters: the centre keeps the larger value; a
// counter the centre lacks is made there (it gets its value next run).
void NkOfflineGonderim::SayacGonder()
{
    TNkAdQuery &kaynak = *m_dm->KaynakSorgusu(1);
    // The join rebuilds the counter's name from its definition: SAYACTIPI "ABC" with BLKODU 12
    // gives SAYAC_ABC_12_GEN.
    QString sql = u"SELECT G.* FROM GEN_IDT G, FATURAFISSAYAC S WHERE G.GEN_NAME=CAST('SAYAC_' || S.SAYACTIPI || '_' "
                  "|| CAST(S.BLKODU AS VARCHAR(30))  || '_GEN' AS VARCHAR(64)) AND G.GEN_NAME LIKE 'SAYAC_%'"_s +
                  u" AND COALESCE(SUBE_KODU,'') IN (%1,%2)"_s.arg(u"''"_s, m_subeKodlari);
    // A user whose name equals the database user gets the counters without the KULLANICILAR
    // filter.
    const bool yonetici = m_ayarlar.kullanici == m_ayarlar.dbUserName;
    if (!yonetici)
        sql += u" AND (KULLANICILAR IS NULL OR ('|' || KULLANICILAR) LIKE :KULLANICI ESCAPE '\\')"_s;
    sql += u" AND SAYACKODU NOT LIKE 'PELMAR\\_%' ESCAPE '\\' AND SAYACTIPI NOT IN ('BUR')"_s;
    kaynak.SetSQL(sql);
    // The parameter exists only when the condition was added above, so both depend on the same
    // flag.
    if (!yonetici) {
        QString escaped = m_ayarlar.kullanici;
        // The backslash is doubled first; done last, it would also double the ones put before %
        // and _. The name a_b becomes a\_b, and its underscore matches only an underscore.
        escaped.replace(u"\\"_s, u"\\\\"_s).replace(u"%"_s, u"\\%"_s).replace(u"_"_s, u"\\_"_s);
        // The bars make whole names match: the list "U1|U12|" is compared as "|U1|U12|", which
        // holds "|U1|" but not "|U|".
        kaynak.ParamByName(u"KULLANICI"_s).SetValue(u"%|"_s + escaped + u"|%"_s);
    }
    kaynak.Open();
    QHash<QString, qint64> merkezdekiler;
    {
        TNkAdQuery merkez;
        merkez.SetConnection(m_dm->DestW_DB);
        merkez.SetSQL(u"SELECT * FROM GEN_IDT WHERE GEN_NAME LIKE 'SAYAC_%'"_s);
        merkez.Open();
        // Names are trimmed here and in the loop below, so padding cannot keep equal names apart.
        for (merkez.First(); !merkez.Eof(); merkez.Next())
            merkezdekiler.insert(merkez.FieldByName(u"GEN_NAME"_s).AsString().trimmed(),
                                 merkez.FieldByName(u"GEN_VALUE"_s).AsLargeInt());
    }
    TNkGenelCmp::StatementList degerler;
    for (kaynak.First(); !kaynak.Eof(); kaynak.Next()) {
        const QString ad = kaynak.FieldByName(u"GEN_NAME"_s).AsString().trimmed();
        const qint64 deger = kaynak.FieldByName(u"GEN_VALUE"_s).AsLargeInt();
        const auto found = merkezdekiler.constFind(ad);
        if (found == merkezdekiler.cend()) {
            m_genel->NewKodu(m_dm->DestW_DB, ad, 0);
            continue;
        }
        // With 120 at the branch and 100 at the centre the statement sets 120; with 90 at the
        // branch nothing is written, so the counter does not go back.
        if (deger > *found)
            degerler << u"UPDATE GEN_IDT SET GEN_VALUE=%1 WHERE GEN_NAME=%2"_s.arg(deger).arg(sq(ad));
    }
    kaynak.Close();
    m_genel->TrsCommitA(m_dm->DestW_DB, {}, {&degerler}, false, true);
}

QString NkOfflineGonderim::PersonelKosulu() const
{
    // In SQL a comparison with NULL is never true, so a missing personnel key needs IS NULL
    // instead of a parameter.
    return m_ayarlar.merkez.personelBlKodu.isEmpty() ? u"BLPERSKODU IS NULL"_s : u"BLPERSKODU=:PERSONEL"_s;
}

void NkOfflineGonderim::PersonelBagla(TNkAdQuery &query) const
{
    // Follows the same test as PersonelKosulu: without a personnel key the statement has no
    // PERSONEL parameter to fill.
    if (!m_ayarlar.merkez.personelBlKodu.isEmpty())
        query.ParamByName(u"PERSONEL"_s).SetValue(m_ayarlar.merkez.personelBlKodu.toLongLong());
}

// The user's last send for the company; the row gets a new key every time.
void NkOfflineGonderim::GonderimZamaniYaz()
{
    TNkAdConnection *dest = m_dm->Dest_DB;
    const QString personel = m_ayarlar.merkez.personelBlKodu;
    QDateTime zaman = m_genel->GetServerDate(dest);
    // The local clock stands in when the server gives no valid time.
    if (!zaman.isValid())
        zaman = QDateTime::currentDateTime();
    // One key is drawn for both statements below; whichever writes the row uses it.
    const qint64 blKodu = m_genel->DrawKey(dest, u"OFFLINE_VERIGOND_GEN"_s, 1);
    auto bind = [&](TNkAdQuery &query) {
        query.ParamByName(u"BLKODU"_s).SetValue(blKodu);
        query.ParamByName(u"SIRKET"_s).SetValue(m_sirket.blKodu);
        PersonelBagla(query);
        query.ParamByName(u"IP"_s).SetValue(IPAdresi());
        query.ParamByName(u"ZAMAN"_s).SetValue(zaman);
    };
    try {
        TNkAdQuery update;
        update.SetConnection(dest);
        update.SetSQL(u"UPDATE OFFLINE_VERIGOND SET BLKODU=:BLKODU, IP_ADRESI=:IP, SON_GONDERIM_ZAMANI=:ZAMAN WHERE "
                      "BLSIRKETKODU=:SIRKET AND "_s +
                      PersonelKosulu());
        bind(update);
        update.ExecSQL();
        // No row changed means the company and person have no entry yet, so one is added in the
        // same transaction.
        if (update.RowsAffected() == 0) {
            TNkAdQuery insert;
            insert.SetConnection(dest);
            insert.SetSQL(u"INSERT INTO OFFLINE_VERIGOND (BLKODU, BLSIRKETKODU, BLPERSKODU, IP_ADRESI, "
                          "SON_GONDERIM_ZAMANI) VALUES (:BLKODU, :SIRKET, %1, :IP, :ZAMAN)"_s
                              .arg(personel.isEmpty() ? u"NULL"_s : u":PERSONEL"_s));
            bind(insert);
            insert.ExecSQL();
        }
        m_genel->TrsCommit(dest);
    } catch (const std::exception &error) {
        m_genel->TrsRollBack(dest);
        throw NkError(nkMessageOf(error));
    }
}

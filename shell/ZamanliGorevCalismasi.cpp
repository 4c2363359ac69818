/*
 * Runs the due rows of ZAMANLI_GOREV against the year databases of their companies. Tasks and
 * companies are read on m_baglanti, while the task's SQL goes through m_yilBaglantisi. After each
 * company the task's last run time is written back on m_baglanti, and Zamani reads it in the next
 * run.
 */
#include "shell/ZamanliGorevCalismasi.h"

#include "core/NkErrors.h"
#include "core/NkTranslation.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "shell/IsciSorgusu.h"
#include "shell/YilBaglantisi.h"

using namespace Qt::StringLiterals;


// m_yilBaglantisi is built from m_ayarlar, since the parameter has already been moved from. This
// needs m_ayarlar declared before it in the class.
NkZamanliGorevCalismasi::NkZamanliGorevCalismasi(TNkGenelCmp &genel, TNkAdConnection &sirketDB,
                                                 NkZamanliGorevAyarlari ayarlar)
    : m_genel(genel), m_sirketDB(sirketDB), m_ayarlar(std::move(ayarlar)),
      m_baglanti(std::make_unique<TNkAdConnection>()),
      m_yilBaglantisi(genel, sirketDB, m_ayarlar.yerlesim, m_ayarlar.pelmarDBAdi)
{
}

NkZamanliGorevCalismasi::~NkZamanliGorevCalismasi() = default;

bool NkZamanliGorevCalismasi::Zamani(const QDateTime &sonIslem, int sureGun, const QDateTime &simdi)
{
    // The product is taken in 64 bits because 25 days are already 2,160,000,000 ms, more than an
    // int holds. The comparison is strict: with SURE_GUN 1, exactly 86,400,000 ms is not yet due
    // and one more is.
    return !sonIslem.isValid() || sonIslem.msecsTo(simdi) > qint64(sureGun) * 86'400'000;
}

void NkZamanliGorevCalismasi::GorevleriCalistir()
{
    m_genel.ConnectDatabase(&m_sirketDB, m_baglanti.get(), true, m_sirketDB.Params().Value(u"Database"_s));
    auto gorevler = nkIsciSorgusu(*m_baglanti, u"SELECT * FROM ZAMANLI_GOREV"_s);
    gorevler->Open();
    NkSirketYillari sirketler(*m_baglanti);
    // Read once, so that a long run measures all tasks against the same moment.
    const QDateTime simdi = m_ayarlar.saat();
    for (gorevler->First(); !gorevler->Eof(); gorevler->Next()) {
        const NkField &sonIslem = gorevler->FieldByName(u"SON_ISLEM_ZAMANI"_s);
        if (!Zamani(sonIslem.IsNull() ? QDateTime() : sonIslem.AsDateTime(),
                    gorevler->FieldByName(u"SURE_GUN"_s).AsInteger(), simdi))
            continue;
        const QString aciklama = gorevler->FieldByName(u"ACIKLAMA"_s).AsString();
        const QString sql = gorevler->FieldByName(u"SQL_KODU"_s).AsString();
        // the form refuses it in any letter case, so does the worker
        const bool silme = sql.contains(u"delete"_s, Qt::CaseInsensitive);
        // The match is on the bare text, so a column called DELETED also holds the task back.
        const bool calistir = gorevler->FieldByName(u"GOREV_TIPI"_s).AsInteger() == 1 && !silme;
        if (silme && m_ayarlar.durum)
            m_ayarlar.durum(nkTranslate(u"\"Delete\" komutu içeren SQL kodu çalıştırılamaz."_s) + u" : "_s + aciklama);
        const qint64 gorevKodu = gorevler->FieldByName(u"BLKODU"_s).AsLargeInt();
        sirketler.Listedekiler(gorevler->FieldByName(u"SIRKET_KODLARI"_s).AsString(), [&](const NkCompanyYear &sirket) {
            try {
                TNkAdConnection &yil = m_yilBaglantisi.Baglan(sirket);
                if (calistir) {
                    // the task's text is the engine's own
                    auto query = nkIsciSorgusu(yil, sql);
                    query->Translated = false;
                    yil.Dialect() == NkDialect::Firebird ? query->ExecSQLFirstRow() : query->ExecSQL();
                    // Committed company by company: if the third one fails, the work done in the
                    // first two stays.
                    m_genel.TrsCommit(&yil);
                }
            } catch (const NkError &error) {
                // Leaves the callback and both loops, so later companies and tasks are not tried
                // in this run.
                throw NkError(nkTranslate(u"Zamanlı görev çalıştırılamadı"_s) + u" : "_s + aciklama + u" - "_s
                              + sirket.sirketKodu + u"\n"_s + error.message());
            }
            // Sits inside the company callback, so a task whose list names no known company gets
            // no stamp and stays due.
            nkIsciSorgusu(*m_baglanti,
                          u"UPDATE ZAMANLI_GOREV SET SON_ISLEM_ZAMANI=CURRENT_TIMESTAMP WHERE BLKODU=:BLKODU"_s,
                          {{u"BLKODU"_s, gorevKodu}})
                ->ExecSQL();
            m_genel.TrsCommit(m_baglanti.get());
        });
    }
}

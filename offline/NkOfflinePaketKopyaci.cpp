/*
 * Moves rows from the source database into the copy and reports on the way through m_satir. A row
 * copy opens both queries, appends row by row in a transaction and commits once per table; on SQL
 * Server a whole table can instead go by statements run on the copy's connection. Balance copies
 * follow the same course as row copies but leave the writing to a callback. The query pair, the
 * progress step and the table lookup are shared by all steps, so one step has to finish before the
 * next begins.
 */
#include "offline/NkOfflinePaketKopyaci.h"

#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "core/NkTranslation.h"
#include "core/text/NkTextParts.h"
#include "offline/D_Offline.h"
#include "offline/NkOfflinePaketSql.h"
#include "offline/NkOfflineProtocol.h"

using namespace Qt::StringLiterals;

namespace {
const QString UserParameter = u"KULLANICI"_s;

void startTransaction(TNkAdConnection *connection)
{
    // A transaction already open is joined, not started a second time.
    if (connection && !connection->InTransaction())
        connection->StartTransaction();
}
} // namespace

NkOfflinePaketKopyaci::NkOfflinePaketKopyaci(TDatabaseType engine, const NkOfflinePaketIstegi &istek,
                                             const NkOfflineSirket &sirket, TD_Offline &dm, TNkGenelCmp &genel,
                                             Satir satir)
    : m_engine(engine), m_istek(istek), m_sirket(sirket), m_dm(dm), m_genel(genel), m_satir(std::move(satir)),
      m_source(dm.SourceW_Q), m_target(dm.DestW_Q)
{
}

void NkOfflinePaketKopyaci::KaynakHedef(TNkAdQuery &source, TNkAdQuery &target)
{
    m_source = &source;
    m_target = &target;
    // The remembered answers belong to the previous pair of databases.
    m_tablolar.clear();
}

bool NkOfflinePaketKopyaci::PaketYetkiVar(const QString &code) const
{
    // The line break is part of the search, so the entry OFFLINE_CARIBKY does not grant
    // OFFLINE_CARI.
    return m_istek.isAdmin || m_sirket.yetkiler.contains(code + u"\r\n"_s);
}

void NkOfflinePaketKopyaci::KaynakAc(TNkAdQuery &query, const QString &sql)
{
    query.Close();
    query.SetSQL(sql);
    // Not every source text has the parameter, so it is bound only where :KULLANICI appears in it.
    if (sql.contains(u':' + UserParameter))
        query.ParamByName(UserParameter).SetValue(NkOfflinePaketSql::KullaniciDeseni(m_sirket.kullaniciAdi));
    query.Open();
}

qint64 NkOfflinePaketKopyaci::PaketIlerlemeMax(TNkAdQuery &source, const QString &countSql)
{
    TNkAdQuery count;
    count.SetConnection(source.Connection());
    // Without a count statement the source's own text is wrapped, so the caller must have set it:
    // SELECT * FROM KASA is counted as SELECT COUNT(*) FROM (SELECT * FROM KASA) B. Opening
    // through KaynakAc binds the user's name in the count as well.
    KaynakAc(count, countSql.isEmpty() ? u"SELECT COUNT(*) FROM ("_s + source.SQL() + u") B"_s : countSql);
    const qint64 rows = count.IsEmpty() ? 0 : count.Fields(0)->AsLargeInt();
    // Kept for PaketIlerlemeAdim, which is why the count has to run before the row loop.
    m_adim = NkOfflineProtocol::IlerlemeAdimi(rows);
    m_satir(NkOfflineProtocol::IlerlemeMax.toString(), QString::number(rows));
    return rows;
}

void NkOfflinePaketKopyaci::PaketIlerlemeAdim(const TNkAdQuery &source)
{
    if (NkOfflineProtocol::IlerlemeGonderilir(source.RecNo(), m_adim))
        m_satir(NkOfflineProtocol::IlerlemePoz.toString(), QString::number(source.RecNo()));
}

void NkOfflinePaketKopyaci::PaketSatirKopyala(const QStringList &excluded, bool progress, TNkAdQuery &target,
                                              TNkAdQuery &source, bool sendOk)
{
    // one commit per table
    startTransaction(target.Connection());
    // Both fields are looked up once before the loop and may be null, as not every table has them.
    NkField *durum = target.FindField(u"OFFLINE_DURUM"_s);
    NkField *guid = target.FindField(u"OFFLINE_GUID"_s);
    for (source.First(); !source.Eof(); source.Next()) {
        target.Append();
        // Comes before the two OFFLINE fields are set, otherwise the source's values would
        // overwrite them.
        m_genel.AssignDsRecord(&source, &target, excluded);
        if (durum)
            durum->SetAsInteger(10);
        if (guid)
            guid->Clear();
        target.Post();
        if (progress)
            PaketIlerlemeAdim(source);
    }
    m_genel.TrsCommit(target.Connection());
    if (sendOk)
        mesaj(NkOfflineProtocol::Bitti.toString());
}

void NkOfflinePaketKopyaci::PaketTabloKopyala(const QString &table, const QString &condition, bool progress,
                                              const QStringList &excluded, bool sendOk)
{
    PaketSorguKopyala(table, u"SELECT * FROM "_s + table + u' ' + condition, progress, excluded, sendOk);
}

void NkOfflinePaketKopyaci::PaketSorguKopyala(const QString &table, const QString &sourceSql, bool progress,
                                              const QStringList &excluded, bool sendOk)
{
    // A skipped table sends neither progress nor the closing message, even with sendOk.
    if (!tabloVar(table))
        return;
    TNkAdQuery &source = *m_source;
    TNkAdQuery &target = *m_target;
    source.Close();
    // PaketIlerlemeMax reads the text back from the query, so it is set before the count; KaynakAc
    // then sets it again and opens it.
    source.SetSQL(sourceSql);
    if (progress)
        PaketIlerlemeMax(source, {});
    KaynakAc(source, sourceSql);
    target.Close();
    target.SetSQL(u"SELECT * FROM "_s + table);
    target.Open();
    PaketSatirKopyala(excluded, progress, target, source, sendOk);
    source.Close();
    target.Close();
}

void NkOfflinePaketKopyaci::PaketTabloAktarMSSQL(const QString &table, const QString &condition,
                                                 TNkAdConnection &source, TNkAdConnection &target)
{
    TNkAdQuery columns;
    columns.SetConnection(&target);
    columns.SetSQL(NkOfflinePaketSql::MssqlKolonlar(table));
    columns.Open();
    QStringList names;
    for (columns.First(); !columns.Eof(); columns.Next()) {
        const QString name = columns.FieldByName(u"FIELD_NAME"_s).AsString();
        // The column list comes from the copy, and OFFLINE_GUID is left out of it whatever its
        // case, so the transfer does not name that column.
        if (name.compare(u"OFFLINE_GUID"_s, Qt::CaseInsensitive) != 0)
            names << name;
    }
    // Runs on the copy's connection and is given the source's database name, so that connection
    // must be able to reach the source database too.
    m_genel.SQLCalistir1(&target,
                         NkOfflinePaketSql::MssqlAktar(table, names, condition, source.Params().Value(u"Database"_s)),
                         {}, true);
    m_genel.SQLCalistir1(&target, NkOfflinePaketSql::MssqlDurum(table), {}, false);
}

QString NkOfflinePaketKopyaci::PaketSubeFiltresi(const QString &alias) const
{
    return NkOfflinePaketSql::SubeFiltresi(alias, m_sirket.subeListesi);
}

QString NkOfflinePaketKopyaci::PaketCariYetkiFiltresi(const QString &alias) const
{
    return NkOfflinePaketSql::CariYetkiFiltresi(NkText::StringGetPart(m_sirket.ekYetkiler, u"CARI_YETKI"_s), alias);
}

void NkOfflinePaketKopyaci::mesaj(const QString &text)
{
    m_satir(NkOfflineProtocol::Mesaj.toString(), DilCevir(text));
}

void NkOfflinePaketKopyaci::alanTablosu(const QString &table, const QString &condition,
                                        const QStringList &excludedFirebird)
{
    // excludedFirebird plays no part on this path; only the row-by-row copy below uses it.
    if (!firebird())
        return PaketTabloAktarMSSQL(table, condition, *m_source->Connection(), *m_target->Connection());
    PaketTabloKopyala(table, condition, true, excludedFirebird, true);
}

void NkOfflinePaketKopyaci::bakiyeSatiri(TNkAdQuery &target, const QString &generator, const QString &subeKodu,
                                         const std::function<void(TNkAdQuery &)> &fill)
{
    target.Append();
    m_genel.NewKoduField(target.Connection(), &target.FieldByName(u"BLKODU"_s), generator);
    if (NkField *tarih = target.FindField(u"TARIHI"_s))
        tarih->SetAsDateTime(QDateTime::currentDateTime());
    if (NkField *durum = target.FindField(u"OFFLINE_DURUM"_s))
        durum->SetAsInteger(10);
    // With an empty branch the field is not even looked up, which is what register balances rely
    // on.
    if (!subeKodu.isEmpty())
        target.FieldByName(u"SUBE_KODU"_s).SetAsString(subeKodu);
    // Runs last before the post, so an area can replace the values set above.
    fill(target);
    target.Post();
}

// Calls rows once per source row with the target open and a transaction running. The callback may
// post no row, one or two, while progress follows the source rows and not the rows written.
void NkOfflinePaketKopyaci::bakiyeler(const QString &table, const QString &sql, const QString &countSql,
                                      const std::function<void(TNkAdQuery &, TNkAdQuery &)> &rows)
{
    TNkAdQuery &source = *m_source;
    TNkAdQuery &target = *m_target;
    source.Close();
    source.SetSQL(sql);
    PaketIlerlemeMax(source, countSql);
    KaynakAc(source, sql);
    target.Close();
    target.SetSQL(u"SELECT * FROM "_s + table);
    target.Open();
    startTransaction(target.Connection());
    for (source.First(); !source.Eof(); source.Next()) {
        rows(source, target);
        PaketIlerlemeAdim(source);
    }
    m_genel.TrsCommit(target.Connection());
    mesaj(NkOfflineProtocol::Bitti.toString());
    source.Close();
    target.Close();
}

void NkOfflinePaketKopyaci::GeneratorEsitle(TNkAdConnection &source, TNkAdConnection &target)
{
    if (!firebird())
        return;
    // a database of a structure without the generator has nothing to align
    if (source.ReadInteger(u"SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME='GEN_IDT_GEN'"_s).value_or(0) == 0)
        return;
    // the engine's own statements, untranslated
    const qint64 value = source.ReadInteger(u"SELECT GEN_ID(GEN_IDT_GEN,0) FROM RDB$DATABASE"_s).value_or(0);
    target.ExecuteDirect(u"SET GENERATOR GEN_IDT_GEN TO %1"_s.arg(value));
}

bool NkOfflinePaketKopyaci::tabloVar(const QString &table)
{
    // Each table is asked for once per pair of databases, then answered from the hash.
    const auto found = m_tablolar.constFind(table);
    if (found != m_tablolar.cend())
        return *found;
    // The name is compared as text, and Firebird stores unquoted names in capitals, so tables have
    // to be passed in capitals.
    const QString sql = firebird()
        ? u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='%1'"_s.arg(table)
        : u"SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME='%1'"_s.arg(table);
    const bool exists = m_source->Connection()->ReadInteger(sql).value_or(0) > 0
        && m_target->Connection()->ReadInteger(sql).value_or(0) > 0;
    m_tablolar.insert(table, exists);
    return exists;
}

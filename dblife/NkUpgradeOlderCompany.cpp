/*
 * Copies one company from the old company database into the current SIRKET table and makes sure
 * its newest working year has a SIRKET_YIL row. The company step comes first because the year row
 * is keyed by the company key it returns, whether that key was found or newly made. Each insert
 * commits in its own transaction, so a failure in the year step leaves the company in place and a
 * repeated run picks it up by its code. The optional callbacks tell the caller about new rows and
 * have to be set before the run.
 */
#include "dblife/NkUpgradeOlderCompany.h"

#include "core/NkErrors.h"
#include "core/datamodule/SirketDefaults.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkNextRow.h"
#include "core/db/NkTransactionGuard.h"
#include "core/genel/NkGenelCmp.h"

#include <QDate>
#include <QSqlField>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// Target column of SIRKET and the older product's column it takes as it stands.
const QList<QPair<QString, QString>> SameValues{
    {u"KISA_ADI"_s, u"KISAAD"_s},           {u"TEL1"_s, u"TEL1"_s},
    {u"TEL2"_s, u"TEL2"_s},                 {u"TEL3"_s, u"TEL3"_s},
    {u"FAX"_s, u"FAX"_s},                   {u"ADRES1"_s, u"ADRES1"_s},
    {u"ADRES2"_s, u"ADRES2"_s},             {u"ADRES3"_s, u"ADRES3"_s},
    {u"NOT1"_s, u"NOT1"_s},                 {u"NOT2"_s, u"NOT2"_s},
    {u"NOT3"_s, u"NOT3"_s},                 {u"BANKA1"_s, u"BANKA1"_s},
    {u"BANKA2"_s, u"BANKA2"_s},             {u"BANKA3"_s, u"BANKA3"_s},
    {u"EMAIL"_s, u"EMAIL"_s},               {u"WEB"_s, u"WEB"_s},
    {u"ADI"_s, u"ADI"_s},                   {u"SOYADI"_s, u"SOYADI"_s},
    {u"BABA_ADI"_s, u"BABA_ADI"_s},         {u"DINI"_s, u"DINI"_s},
    {u"CILT_NO"_s, u"CILT_NO"_s},           {u"SIRA_NO"_s, u"SIRA_NO"_s},
    {u"NUFUS_IL"_s, u"IL"_s},               {u"NUFUS_ILCE"_s, u"ILCE"_s},
    {u"TICARI_UNVANI"_s, u"TICARIUNVAN"_s}, {u"YETKILISI"_s, u"YETKILI"_s},
    {u"VERGI_DAIRESI"_s, u"VERGIDAIRESI"_s}, {u"VERGI_NO"_s, u"VERGINUMARASI"_s},
    {u"VERGI_DAIRE_KODU"_s, u"VDAIRE_KODU"_s}, {u"ILI"_s, u"IL"_s},
    {u"ILCESI"_s, u"ILCE"_s},               {u"TC_KIMLIK_NO"_s, u"TCKIMLIK"_s},
    {u"CUZDAN_SERI"_s, u"SERI"_s},          {u"CUZDAN_SERI_NO"_s, u"S_NO"_s},
    {u"DOGUM_YERI"_s, u"DOG_YERI"_s},       {u"AILE_SIRANO"_s, u"AILE_SNO"_s},
    {u"VERILDIGI_YER"_s, u"VER_YER"_s},     {u"VERILIS_NEDENI"_s, u"VER_NDN"_s},
    {u"MAH_KOY"_s, u"MH_KOY"_s}};

// Dates that are not positive stay empty (DBDateValueAktar).
const QList<QPair<QString, QString>> DateValues{
    {u"KURULUS_TARIHI"_s, u"KURULUSTARIH"_s}, {u"KAYIT_TARIHI"_s, u"KAYITTARIHI"_s}, {u"DOGUM_TARIHI"_s, u"DOG_TARIH"_s}};

QVariant positiveDate(const QVariant &value)
{
    // 1899-12-30 is day zero of Delphi's date type, so that day and anything earlier counts as
    // unset; 1899-12-31 is the first date kept.
    const QDate date = value.toDate();
    return value.isNull() || !date.isValid() || date <= QDate(1899, 12, 30) ? QVariant() : QVariant(date);
}

// MDN_HALI's first letter: "E" married, "B" single, anything else other.
QVariant maritalState(const QString &text)
{
    // Empty text stays NULL instead of becoming 3; the letters are matched case-sensitively, so
    // "e" gives 3.
    if (text.isEmpty())
        return {};
    return text.startsWith(u'E') ? 1 : text.startsWith(u'B') ? 2 : 3;
}

} // namespace

// The three objects are held by reference and must outlive this one.
NkUpgradeOlderCompany::NkUpgradeOlderCompany(TNkGenelCmp &genel, TNkAdConnection &sourceCompany,
                                             TNkAdConnection &target)
    : m_genel(genel), m_source(sourceCompany), m_target(target)
{
}

// `wanted` when no row of the table holds it, else a key of the generator;
// the generator is moved past the key taken either way.
qint64 NkUpgradeOlderCompany::newKey(const QString &generator, qint64 wanted, const QString &table)
{
    // A wanted key of 0 or less, or one already in the table, falls through to a fresh generator
    // key.
    if (wanted > 0) {
        QSqlQuery taken = nkRunBound(m_target, u"SELECT COUNT(*) FROM %1 WHERE BLKODU=?"_s.arg(table), {wanted});
        if (nkNextRow(taken) && taken.value(0).toLongLong() == 0) {
            // Step 0 serves to read the generator without advancing it. With 12 wanted and the
            // generator at 7, the next call adds 5 to reach 12; at 20 it is left alone. Without
            // the move, a later generated key could collide with the one kept here.
            const qint64 current = m_genel.NewKodu(&m_target, generator, 0);
            if (current < wanted)
                m_genel.NewKodu(&m_target, generator, wanted - current);
            return wanted;
        }
    }
    return m_genel.NewKodu(&m_target, generator, 1);
}

qint64 NkUpgradeOlderCompany::companyRow(const NkUpgradeCompanyYear &row, QStringList &log)
{
    {
        // The target is searched by the new code, the source below by the original one, since the
        // two may differ. The block ends this query before the copy starts.
        QSqlQuery present = nkRunBound(m_target, u"SELECT BLKODU FROM SIRKET WHERE SIRKETKODU=?"_s, {row.srKodu});
        if (nkNextRow(present))
            return present.value(0).toLongLong();
    }
    QSqlQuery source = nkRunBound(m_source, u"SELECT * FROM SIRKET WHERE SIRKETKODU=?"_s, {row.srKoduOrj});
    if (!nkNextRow(source))
        throw NkError(u"Kaynak şirket bulunamadı : %1"_s.arg(row.srKoduOrj));
    const QSqlRecord from = source.record();
    // The target's own column list decides which values can be written and how wide texts may be.
    const QSqlRecord target = m_target.Database().record(u"SIRKET"_s);
    QStringList columns{u"BLKODU"_s, u"SIRKETKODU"_s};
    // The 0 holds BLKODU's place until the key is drawn just before the insert. Both lists must
    // grow together, because values are bound by position.
    QVariantList values{0, row.srKodu};
    // texts are cut to the target's width, as the company form's fields take them
    const auto put = [&](const QString &column, const QVariant &value) {
        if (!target.contains(column))
            return;
        // A width of 0 or less means no usable limit, so the text is then kept whole.
        const int width = target.field(column).length();
        columns << column;
        values << (value.typeId() == QMetaType::QString && width > 0 ? QVariant(value.toString().left(width)) : value);
    };
    for (const auto &[to, at] : SameValues)
        if (from.contains(at))
            put(to, from.value(at));
    for (const auto &[to, at] : DateValues)
        if (from.contains(at))
            put(to, positiveDate(from.value(at)));
    if (from.contains(u"MUH_TIPI"_s)) {
        bool number = false;
        // Text that is not a whole number, empty text included, gives type 1.
        const int type = from.value(u"MUH_TIPI"_s).toString().trimmed().toInt(&number);
        put(u"MUH_TIPI"_s, number ? type : 1);
    }
    if (from.contains(u"MDN_HALI"_s))
        put(u"MEDENI_HALI"_s, maritalState(from.value(u"MDN_HALI"_s).toString().trimmed()));
    // a new company row's defaults where the old row gives nothing: above all AKTIF,
    // without which the structure update after the run passes the company by
    for (const auto &[column, value] : nkSirketYeniKayitDegerleri())
        if (!columns.contains(column))
            put(column, value);
    source = QSqlQuery();
    // The old key is kept when it is free in the target.
    values[0] = newKey(u"SIRKET_GEN"_s, row.blKodu, u"SIRKET"_s);
    NkTransactionGuard guard(m_target);
    QStringList marks;
    marks.fill(u"?"_s, columns.size());
    nkRunBound(m_target, u"INSERT INTO SIRKET (%1) VALUES (%2)"_s.arg(columns.join(u", "_s), marks.join(u", "_s)),
               values);
    guard.Commit();
    log << u"Şirket aktarımı tamamlandı"_s;
    // Runs after the commit, and only when a row was really added.
    if (companiesChanged)
        companiesChanged();
    return values[0].toLongLong();
}

NkUpgradeOlderCompanyResult NkUpgradeOlderCompany::Aktar(const NkUpgradeCompanyYear &row, QStringList &log)
{
    log << u"Şirket aktarımı başlatıldı"_s;
    NkUpgradeOlderCompanyResult result;
    result.companyKey = companyRow(row, log);
    // The source's years hang on the old company key, not on result.companyKey. MAX over no rows
    // yields one NULL row, which reads as 0 and ends the run with an empty year.
    QSqlQuery newest = nkRunBound(m_source, u"SELECT MAX(CYILI) FROM SIRKET_YIL WHERE BLSRKODU=?"_s, {row.blKodu});
    const qint64 year = nkNextRow(newest) ? newest.value(0).toLongLong() : 0;
    newest = QSqlQuery();
    if (year <= 0)
        return result;
    result.year = QString::number(year);
    // From here on the new company key applies, as this is the target's table.
    QSqlQuery present = nkRunBound(m_target, u"SELECT BLKODU FROM SIRKET_YIL WHERE BLMASKODU=? AND CALISMA_YILI=?"_s,
                                   {result.companyKey, year});
    if (nkNextRow(present)) {
        result.yearKey = present.value(0).toLongLong();
        return result;
    }
    present = QSqlQuery();
    // Unlike the company, the year always gets a generated key; the old one is not tried.
    result.yearKey = m_genel.NewKodu(&m_target, u"SIRKET_YIL_GEN"_s, 1);
    NkTransactionGuard guard(m_target);
    // The key is reported inside the transaction and before the insert, so the callback cannot
    // expect to find the row yet.
    if (rowInserted)
        rowInserted(u"SIRKET_YIL"_s, u"BLKODU"_s, result.yearKey);
    nkRunBound(m_target, u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (?, ?, ?)"_s,
               {result.yearKey, result.companyKey, year});
    guard.Commit();
    // Called only after the commit, and not at all for a year that was already there.
    if (createYearDatabases)
        createYearDatabases(result.year);
    return result;
}

/*
 * Carries old rows from the source connection to the target for the routines of one module. A
 * routine calls Rows, or a method built on it, which names the routine, runs the query and hands
 * over each corrected record; the routine then fills the writer through Put and ends each row with
 * Write. Finish closes the routine, and needs the name Rows has set to find the skipped rows.
 * Look-ups on either side can run between rows.
 */
#include "dblife/NkUpgradeOlderTransfer.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkNextRow.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkUpgradeCopy.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Table and column names cannot be bound as values and are pasted into the SQL text, so they are
// checked here first. Lower case, blanks, quotes, an empty name or one of 64 characters raise
// NkError.
void requirePlain(const QString &name)
{
    static const QRegularExpression plain(u"^[A-Z0-9_$]{1,63}$"_s);
    if (!plain.match(name).hasMatch())
        throw NkError(u"Geçersiz ad: %1"_s.arg(name));
}

// Each row of a read as one record, its fields described once for the whole
// read: describing them again for every row costs as much as the row itself.
void eachRow(QSqlQuery &read, const std::function<void(const QSqlRecord &)> &row)
{
    // One record is refilled for every row, so a callback that wants to keep a row must copy it,
    // not hold the reference.
    QSqlRecord record = read.record();
    while (nkNextRow(read)) {
        for (int i = 0; i < record.count(); ++i)
            record.setValue(i, read.value(i));
        row(record);
    }
}

} // namespace

NkUpgradeOlderTransfer::NkUpgradeOlderTransfer(NkUpgradeCopy &copy)
    : m_copy(copy), m_writer(copy.Target(), copy.Genel().DBCollate)
{
    // The callback holds a reference to the copy, which therefore has to outlive this object.
    m_writer.SetRowWritten([&copy] { copy.KayitYazildi(); });
    // the source is read in one transaction, so its per-row look-ups are prepared once
    if (!copy.Source().InTransaction()) {
        // Started only when none is open, and remembered, so that the destructor ends this
        // transaction but leaves a caller's alone.
        copy.Source().StartTransaction();
        m_sourceTransaction = true;
    }
}

NkUpgradeOlderTransfer::~NkUpgradeOlderTransfer()
{
    // nothing was written through it: ending it cannot lose anything
    if (m_sourceTransaction)
        m_copy.Source().RollbackAfterFailure();
    for (const NkTransferProblem &problem : m_writer.Problems())
        m_copy.Listele(problem);
}

TNkAdConnection &NkUpgradeOlderTransfer::Target()
{
    return m_copy.Target();
}

const QString &NkUpgradeOlderTransfer::KPBSimgesi() const
{
    return m_copy.kpbSimgesi;
}

void NkUpgradeOlderTransfer::Rows(const QString &routine, const QString &caption, qint64 count, const QString &table,
                                  const QString &select, const QVariantList &values, const Row &row)
{
    // Skip and Finish file their counts under this name, so it stays set after the loop, until the
    // next Rows call.
    m_routine = routine;
    // The count only scales the gauge; it does not limit the rows read, and may be higher than
    // their number when the query filters.
    m_copy.Gosterge(NkUpgradeGauge::Tablo, 0, count, caption);
    QSqlQuery read = nkRunBound(m_copy.Source(), select, values);
    qint64 position = 0;
    eachRow(read, [&](const QSqlRecord &record) {
        row(m_copy.DuzeltilmisSatir(table, record));
        m_copy.Gosterge(NkUpgradeGauge::Tablo, ++position, count, caption);
    });
}

void NkUpgradeOlderTransfer::TableRows(const QString &routine, const QString &caption, const QString &table,
                                       const QString &key, const Row &row)
{
    requirePlain(table);
    requirePlain(key);
    const qint64 count = SourceValue(u"SELECT COUNT(*) FROM %1"_s.arg(table)).toLongLong();
    Rows(routine, caption, count, table, u"SELECT * FROM %1 ORDER BY %2"_s.arg(table, key), {}, row);
}

void NkUpgradeOlderTransfer::OneToOne(const QString &routine, const QString &caption, const QString &oldTable,
                                      const QString &oldKey, const NkOlderTable &table,
                                      const QList<QPair<QString, QString>> &generators, const More &more)
{
    TableRows(routine, caption, oldTable, oldKey,
              [&](const QSqlRecord &old) { WriteRow(table, old, old.value(oldKey).toString(), more); });
    Finish(generators);
}

void NkUpgradeOlderTransfer::Put(const NkOlderTable &table, const QSqlRecord &old, const QString &key)
{
    m_writer.Begin(table.target, key);
    // Places are kept by the table's address, so pass a table that outlives this object; a
    // temporary could leave its places to another table built at the same address.
    nkPutOlderColumns(m_writer, old, table.columns, m_places[&table]);
}

void NkUpgradeOlderTransfer::WriteRow(const NkOlderTable &table, const QSqlRecord &old, const QString &key,
                                      const More &more)
{
    Put(table, old, key);
    // Runs while the row is still open, so it can set the LookedUp columns or a new key before
    // Write.
    if (more)
        more(m_writer, old);
    m_writer.Write();
}

NkUpgradeOlderTransfer::More NkUpgradeOlderTransfer::NewKey(const QString &generator)
{
    // The generator's name is copied but this object is only pointed to, so the returned function
    // must not outlive it. Each row that runs it draws its own key.
    return [this, generator](NkUpgradeRowWriter &writer, const QSqlRecord &) {
        writer.Constant(u"BLKODU"_s, DrawKey(generator));
    };
}

void NkUpgradeOlderTransfer::SubRows(const QString &table, const QString &select, const QVariantList &values,
                                     const Row &row)
{
    // The rows are collected into a list before the first callback, so the callback is free to run
    // look-ups of its own.
    for (const QSqlRecord &record : nkRowsKept(m_copy.Source(), select, values))
        row(m_copy.DuzeltilmisSatir(table, record));
}

QVariant NkUpgradeOlderTransfer::SourceValue(const QString &sql, const QVariantList &values)
{
    // With no row, both value(0) calls fall back to defaults and the result is an invalid
    // QVariant, which toLongLong turns into 0.
    return nkRowsKept(m_copy.Source(), sql, values, 1).value(0).value(0);
}

QSqlRecord NkUpgradeOlderTransfer::SourceRow(const QString &table, const QString &sql, const QVariantList &values)
{
    const QList<QSqlRecord> found = nkRowsKept(m_copy.Source(), sql, values, 1);
    return found.isEmpty() ? QSqlRecord() : m_copy.DuzeltilmisSatir(table, found[0]);
}

QSqlRecord NkUpgradeOlderTransfer::TargetRow(const QString &sql, const QVariantList &values)
{
    return nkRowsKept(m_copy.Target(), sql, values, 1).value(0);
}

QSqlRecord NkUpgradeOlderTransfer::UnchangedTargetRow(const QString &sql, const QVariantList &values)
{
    // The separator keeps the values 1, 23 apart from 12, 3, and the marker keeps a NULL apart
    // from an empty text.
    QString key = sql;
    for (const QVariant &value : values)
        key += value.isNull() ? u"\x1f<null>"_s : u'\x1f' + value.toString();
    const auto found = m_unchanged.constFind(key);
    if (found != m_unchanged.cend())
        return *found;
    // A look-up that finds nothing is remembered as well, as an empty record, so a missing row is
    // not searched for again in this routine.
    return *m_unchanged.insert(key, TargetRow(sql, values));
}

void NkUpgradeOlderTransfer::DovizKuruAktar(const QString &rateTable, const QString &rateMaster,
                                            const QString &currency, const QString &master, const QString &lineTable,
                                            const QString &lineKey, const QSqlRecord &old)
{
    const qint64 document = nkOlderInteger(old.value(master));
    if (document <= 0)
        return;
    // Only these three names enter the SQL text; the other names pick fields out of the old
    // record.
    for (const QString &name : {rateTable, rateMaster, lineTable})
        requirePlain(name);
    const QString symbol = old.value(currency).toString();
    // A null symbol is replaced because a comparison with SQL NULL matches no row.
    const QSqlRecord rate = TargetRow(u"SELECT * FROM %1 WHERE %2=? AND DOVIZ_BIRIMI=?"_s.arg(rateTable, rateMaster),
                                      {document, symbol.isNull() ? u""_s : symbol});
    if (rate.isEmpty())
        return;
    // The line is found by its old key, so this works for tables whose rows keep that key as
    // BLKODU.
    m_writer.UpgradeSQLCalistir(u"UPDATE %1 SET DOVIZ_ALIS=?, DOVIZ_SATIS=? WHERE BLKODU=?"_s.arg(lineTable),
                                {NkUpgradeRowWriter::SayiVeyaNull(rate.value(u"DOVIZ_ALIS"_s)),
                                 NkUpgradeRowWriter::SayiVeyaNull(rate.value(u"DOVIZ_SATIS"_s)),
                                 nkOlderInteger(old.value(lineKey))});
}

qint64 NkUpgradeOlderTransfer::DrawKey(const QString &generator)
{
    return m_copy.Genel().DrawKey(&m_copy.Target(), generator, 1);
}

void NkUpgradeOlderTransfer::GrowGenerator(const QString &generator, qint64 value)
{
    // The counterpart of the call in Finish: no table and a given value here, a table and 0 there.
    m_copy.GeneratorSonDegerAyarla({}, u"BLKODU"_s, value, generator);
}

void NkUpgradeOlderTransfer::Finish(const QList<QPair<QString, QString>> &tableGenerators)
{
    // The writer is finished first, so that the generators below are set with the routine's rows
    // already in their tables.
    m_writer.Finish();
    // The next routine may write to the tables these rows came from, so they are not carried over.
    m_unchanged.clear();
    for (const auto &[table, generator] : tableGenerators)
        m_copy.GeneratorSonDegerAyarla(table, u"BLKODU"_s, 0, generator);
    // Taking the counts out lets a routine call Finish more than once, as StokHareketAktar does,
    // without logging the same rows twice.
    const QMap<QString, qint64> skipped = m_skipped.take(m_routine);
    for (auto reason = skipped.cbegin(); reason != skipped.cend(); ++reason)
        m_copy.Logla(u"%1: %2 kayıt aktarılmadı (%3)"_s.arg(m_routine).arg(reason.value()).arg(reason.key()));
}

#pragma once
#include "dblife/NkUpgradeOlderMapping.h"
#include "dblife/NkUpgradeRowWriter.h"

#include <QHash>
#include <QMap>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <functional>

class NkUpgradeCopy;
class TNkAdConnection;

// What the older products' routines share for one module of a company-year:
// the source read forward-only with the wizard's date corrections applied,
// the row writer on the target, the table gauge, and the rows a routine
// leaves out, counted per routine and reason into the log. The listed rows
// go to the run's list when this object ends.
class NkUpgradeOlderTransfer
{
public:
    using Row = std::function<void(const QSqlRecord &old)>;

    explicit NkUpgradeOlderTransfer(NkUpgradeCopy &copy);
    ~NkUpgradeOlderTransfer();
    NkUpgradeOlderTransfer(const NkUpgradeOlderTransfer &) = delete;
    NkUpgradeOlderTransfer &operator=(const NkUpgradeOlderTransfer &) = delete;

    NkUpgradeRowWriter &Writer() { return m_writer; }
    NkUpgradeCopy &Copy() { return m_copy; }
    TNkAdConnection &Target();
    const QString &KPBSimgesi() const;

    // A routine's rows: the table gauge at 0 of `count` with the caption, then
    // each row of the source query in its order, the gauge stepped after each.
    void Rows(const QString &routine, const QString &caption, qint64 count, const QString &table,
              const QString &select, const QVariantList &values, const Row &row);
    // "SELECT * FROM <table> ORDER BY <key>" counted by "SELECT COUNT(*) FROM <table>".
    void TableRows(const QString &routine, const QString &caption, const QString &table, const QString &key,
                   const Row &row);
    // What a routine adds to a row beyond its mapped columns.
    using More = std::function<void(NkUpgradeRowWriter &writer, const QSqlRecord &old)>;
    // Begins the target row of the table under the key, its mapped columns put.
    void Put(const NkOlderTable &table, const QSqlRecord &old, const QString &key);
    // Put, then whatever `more` adds, then the row written.
    void WriteRow(const NkOlderTable &table, const QSqlRecord &old, const QString &key, const More &more = {});
    // A row's BLKODU drawn from the generator, for tables whose rows get new keys.
    More NewKey(const QString &generator);
    // A routine whose every old row is one row of the target table (WriteRow); then Finish.
    void OneToOne(const QString &routine, const QString &caption, const QString &oldTable, const QString &oldKey,
                  const NkOlderTable &table, const QList<QPair<QString, QString>> &generators, const More &more = {});
    // Rows of another old table, read while a routine's rows are. These and
    // the source's look-ups below are prepared once in the source's transaction.
    void SubRows(const QString &table, const QString &select, const QVariantList &values, const Row &row);
    QVariant SourceValue(const QString &sql, const QVariantList &values = {});
    // The first row of another old table's query, corrected as SubRows' are;
    // an empty record when there is none.
    QSqlRecord SourceRow(const QString &table, const QString &sql, const QVariantList &values);
    // The first row of a target query; an empty record when there is none.
    // Prepared once in the target's open transaction: the routines look up
    // their rows' banks, accounts and cards this way, row after row.
    QSqlRecord TargetRow(const QString &sql, const QVariantList &values = {});
    // TargetRow of a target table the routine writes nothing to: read once
    // per routine for the same values (a bank named by many rows).
    QSqlRecord UnchangedTargetRow(const QString &sql, const QVariantList &values);

    // DovizKuruAktar: when the old row's master key is above 0 and the target
    // rate table has a row for that document in the old row's currency, the
    // target line keyed by the old row's line key gets its buy and sell rates.
    void DovizKuruAktar(const QString &rateTable, const QString &rateMaster, const QString &currency,
                        const QString &master, const QString &lineTable, const QString &lineKey, const QSqlRecord &old);

    // The row in hand is left out for the reason.
    void Skip(const QString &reason, qint64 count = 1) { m_skipped[m_routine][reason] += count; }
    // A key from the generator, drawn now.
    qint64 DrawKey(const QString &generator);
    // The generator grown by the value (when above 0).
    void GrowGenerator(const QString &generator, qint64 value);
    // Ends the routine: its statements committed, each generator moved past
    // the largest BLKODU of its table, the left-out rows counted in the log.
    void Finish(const QList<QPair<QString, QString>> &tableGenerators = {});

private:
    NkUpgradeCopy &m_copy;
    NkUpgradeRowWriter m_writer;
    QHash<const NkOlderTable *, NkOlderPlaces> m_places;
    QString m_routine;
    QMap<QString, QMap<QString, qint64>> m_skipped;
    QHash<QString, QSqlRecord> m_unchanged; // this routine's, by statement and values
    bool m_sourceTransaction = false;       // started here
};

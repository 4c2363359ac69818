/*
 * Copies the tables of one database into another, then sets the target's generators. Copy takes
 * the tables in CopyOrder; copyTable empties the target table, has planTable match the columns,
 * and moves the rows through copyRows, moveBatch and insertRow, with one target transaction per
 * batch. Custom field columns are added while the definitions table is handled, before the tables
 * that need them are planned. syncGenerators runs last because it reads the highest copied keys.
 * Names, columns and rows that cannot be carried over are listed in m_problems, and the copy goes
 * on.
 */
#include "dblife/NkTransferCopier.h"

#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkBindValue.h"
#include "core/db/NkTransactionGuard.h"
#include "core/genel/NKOzelAlan.h"
#include "core/genel/NkGenelCmp.h"
#include "dblife/NkStampTexts.h"
#include "core/db/NkBoundQuery.h"
#include "core/db/NkNextRow.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString KeyColumn = u"BLKODU"_s;
const QString GeneratorTable = u"GEN_IDT"_s;
const QString GroupTableName = u"OZELALANGRUP"_s;
const QString DefinitionTable = u"OZELALANTANIM"_s;
const QString SerialModule = u"SERI_NO"_s;
const QStringList SerialTables = {u"FATURA_SERINO"_s, u"IRSALIYE_SERINO"_s, u"SIPARIS_SERINO"_s,
                                  u"SERVIS_SERINO"_s};

// Catalogue names reach statements as they stand, so only plain ones are taken.
bool isPlainCopyName(const QString &name)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_$]{1,63}$"_s);
    return plain.match(name).hasMatch();
}

// Gives the first column of the first row, or a null QVariant when there is no row; callers that
// go on to toLongLong then read 0.
QVariant scalar(TNkAdConnection &connection, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = nkRunBound(connection, sql, values);
    return nkNextRow(query) ? query.value(0) : QVariant();
}

QStringList column(TNkAdConnection &connection, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = nkRunBound(connection, sql, values);
    QStringList names;
    // Trimmed because Firebird's catalogue can pad names with blanks, and a padded name would
    // match none of the constants and lists it is compared with.
    while (nkNextRow(query))
        names << query.value(0).toString().trimmed();
    return names;
}

// The first text value longer than its target column: the likely cause of a refused row.
QString overlongColumn(const QList<NkTransferCopier::Column> &targetColumns, const QSqlRecord &row)
{
    // A length of 0 or below means no limit is known, as for a number column or an unbounded SQL
    // Server text, so such columns are passed over.
    for (const NkTransferCopier::Column &column : targetColumns) {
        const QVariant value = row.value(column.name);
        if (column.length > 0 && value.typeId() == QMetaType::QString && value.toString().size() > column.length)
            return column.name;
    }
    return {};
}

} // namespace

// How one table is copied, filled by planTable and used up by moveBatch and insertRow. columns,
// kinds and integers run in parallel, and the places in insertSql follow the same order, so index
// i means the same column in all four.
struct NkTransferCopier::TablePlan
{
    QStringList columns; // copied: source columns with a writable twin
    QList<NkColumnKind> kinds; // what each copied column holds in the target
    QList<std::optional<NkIntegerRange>> integers; // what each copied integer column holds in the target
    QList<Column> targetColumns;
    QString insertSql;
    QSqlQuery insert; // prepared anew in each target transaction: the driver binds it to the one it starts in
    NkStampTexts stamps; // of the copied columns
    bool keyed = false;
    // Counted before the copy. moved grows by whole committed batches and includes refused rows,
    // so progress can reach sourceRows even when some rows stay behind.
    qint64 sourceRows = 0;
    qint64 moved = 0;
    qint64 refused = 0;
};

NkTransferCopier::NkTransferCopier(TNkGenelCmp &genel, TNkAdConnection &source, TNkAdConnection &target,
                                   int batchSize)
    : m_genel(genel), m_source(source), m_target(target), m_batchSize(batchSize)
{
}

QStringList NkTransferCopier::ReadOnlyFields(TNkAdConnection &target, const QString &table, const QStringList &names)
{
    // The caller's names come first and are returned alone for a database that is not Firebird;
    // the catalogue query below only adds to them.
    QStringList fields = names;
    if (target.DriverName() != u"IB"_s)
        return fields;
    // computed columns count as well: the server refuses a value for them
    fields << column(target,
                     u"SELECT RF.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                     "F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE WHERE COALESCE(RF.RDB$SYSTEM_FLAG,0) = 0 AND "
                     "(RF.RDB$UPDATE_FLAG=0 OR F.RDB$COMPUTED_BLR IS NOT NULL) AND RF.RDB$RELATION_NAME=?"_s,
                     {table});
    return fields;
}

QStringList NkTransferCopier::CopyOrder(QStringList tables)
{
    // The table moved last ends up in front, so groups come before definitions: A, OZELALANGRUP,
    // OZELALANTANIM becomes OZELALANGRUP, OZELALANTANIM, A. Definitions must precede the module
    // tables, whose plans look for the columns the definitions add. A table that is missing (-1)
    // or already first (0) is left as it is.
    for (const QString &first : {DefinitionTable, GroupTableName}) {
        const qsizetype at = tables.indexOf(first);
        if (at > 0)
            tables.move(at, 0);
    }
    return tables;
}

QStringList NkTransferCopier::TableNames(TNkAdConnection &connection)
{
    QStringList tables = column(connection, connection.Dialect() == NkDialect::SqlServer
                                                ? u"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE "
                                                  "TABLE_TYPE='BASE TABLE'"_s
                                                : u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE "
                                                  "COALESCE(RDB$SYSTEM_FLAG,0) = 0 AND RDB$VIEW_BLR IS NULL"_s);
    // Upper case on both sides lets source and target names be compared directly, and matched with
    // the constants above.
    for (QString &table : tables)
        table = table.toUpper();
    tables.sort();
    return tables;
}

QStringList NkTransferCopier::IdentityTables(TNkAdConnection &connection)
{
    // An empty list on Firebird sends its tables through copyRows without the identity switch.
    if (connection.Dialect() != NkDialect::SqlServer)
        return {};
    QStringList tables = column(connection, u"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                                            "COLUMNPROPERTY(OBJECT_ID(TABLE_NAME), COLUMN_NAME, 'IsIdentity') = 1"_s);
    for (QString &table : tables)
        table = table.toUpper();
    return tables;
}

QList<NkTransferCopier::Column> NkTransferCopier::Columns(TNkAdConnection &connection, const QString &table)
{
    // the name is a plain catalogue name (checked by the caller), written in so a statement log shows it
    QSqlQuery query = nkRunBound(connection, connection.Dialect() == NkDialect::SqlServer
                                          ? u"SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE, 0 FROM "
                                            "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME='%1' ORDER BY ORDINAL_POSITION"_s
                                                .arg(table)
                                          : u"SELECT RF.RDB$FIELD_NAME, F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_TYPE, "
                                            "COALESCE(F.RDB$FIELD_SCALE, 0) FROM RDB$RELATION_FIELDS RF "
                                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE WHERE "
                                            "RF.RDB$RELATION_NAME='%1' ORDER BY RF.RDB$FIELD_POSITION"_s.arg(table));
    QList<Column> columns;
    while (nkNextRow(query)) {
        // On Firebird the type is the catalogue's number as text, on SQL Server its name in lower
        // case; NkIntegerRange::OfType and nkColumnKind take either form.
        const QString type = query.value(2).toString().trimmed().toLower();
        const int scale = query.value(3).toInt();
        // A NULL length, as number columns have, becomes 0 through toInt, which overlongColumn
        // reads as no limit.
        columns.append({query.value(0).toString().trimmed().toUpper(), query.value(1).toInt(),
                        NkIntegerRange::OfType(type, scale),
                        type == u"35"_s || type == u"datetime"_s || type == u"datetime2"_s, nkColumnKind(type, scale)});
    }
    return columns;
}

void NkTransferCopier::Copy(const QStringList &excluded)
{
    // Both lists must be filled before the loop: copyTable, addCustomFieldColumn and highestKey
    // look tables up in them, and an empty target list would report each table as missing.
    m_targetTables = TableNames(m_target);
    m_identityTables = IdentityTables(m_target);
    for (const QString &table : CopyOrder(TableNames(m_source))) {
        // generators move on their own, after the rows
        if (excluded.contains(table) || table.startsWith(u"PTMP_"_s) || table == GeneratorTable)
            continue;
        // Checked before copyTable, which writes the name straight into its statements.
        if (!isPlainCopyName(table)) {
            list(table, {}, {}, u"tablo adı aktarılamaz"_s);
            continue;
        }
        copyTable(table);
    }
    syncGenerators();
}

void NkTransferCopier::copyTable(const QString &table)
{
    if (!m_targetTables.contains(table)) {
        list(table, {}, {}, u"tablo hedef veritabanında yok"_s);
        return;
    }
    // a new target's own rows give way to the source's
    nkRunBound(m_target, u"DELETE FROM %1"_s.arg(table));
    TablePlan plan;
    plan.sourceRows = scalar(m_source, u"SELECT COUNT(*) FROM %1"_s.arg(table)).toLongLong();
    if (m_progress)
        m_progress(table, 0, plan.sourceRows);
    // An empty source table needs no plan, and its unmatched columns are not reported since no
    // value is lost.
    if (plan.sourceRows == 0 || !planTable(table, plan))
        return;
    // Reached only when the source has definitions. The columns must exist before later tables are
    // planned, or planTable would find no twin for them and list their values as lost.
    if (table == DefinitionTable)
        addCustomFieldColumns();
    if (m_identityTables.contains(table))
        copyIdentityRows(table, plan);
    else
        copyRows(table, plan);
    // Counted in the target itself as a cross-check: with 100 source rows and 3 refused, anything
    // but 97 is listed.
    const qint64 targetRows = scalar(m_target, u"SELECT COUNT(*) FROM %1"_s.arg(table)).toLongLong();
    if (targetRows != plan.sourceRows - plan.refused)
        list(table, {}, {},
             u"satır sayıları farklı: kaynak %1, hedef %2, listelenen %3"_s.arg(plan.sourceRows).arg(targetRows).arg(
                 plan.refused));
}

// Matches source columns with writable target columns and builds the INSERT from them. Returns
// false, with the reason listed, when no column is left; the caller then copies no rows, though
// the target table has already been emptied.
bool NkTransferCopier::planTable(const QString &table, TablePlan &plan)
{
    plan.targetColumns = Columns(m_target, table);
    QStringList targetColumns;
    for (const Column &column : plan.targetColumns)
        targetColumns << column.name;
    QStringList sourceColumns;
    for (const Column &column : Columns(m_source, table))
        sourceColumns << column.name;
    const QStringList readOnly = ReadOnlyFields(m_target, table, {});
    const QStringList sourceComputed = ReadOnlyFields(m_source, table, {});
    plan.keyed = sourceColumns.contains(KeyColumn);
    for (const QString &name : sourceColumns) {
        // Columns the source itself computes or keeps read-only are left out without being listed.
        if (sourceComputed.contains(name))
            continue;
        if (targetColumns.contains(name) && !readOnly.contains(name)) {
            const Column &target = plan.targetColumns.at(targetColumns.indexOf(name));
            plan.columns << name;
            plan.kinds << target.kind;
            plan.integers << target.integers;
            continue;
        }
        // a column nobody filled costs nothing; one with values is lost and must be said
        if (!isPlainCopyName(name)
            || scalar(m_source, u"SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL"_s.arg(table, name)).toLongLong() > 0)
            list(table, {}, name, u"hedefte yazılabilir karşılığı yok"_s);
    }
    if (plan.columns.isEmpty()) {
        list(table, {}, {}, u"hedefte yazılabilir sütun yok"_s);
        return false;
    }
    plan.stamps = NkStampTexts::Of(m_source, m_target, table);
    // Of knows nothing of read-only columns, so those not copied are dropped here. This has to
    // come before SelectList and TextColumn are used, because removing a column renumbers the
    // aliases of those after it.
    plan.stamps.columns.removeIf([&plan](const QString &name) { return !plan.columns.contains(name); });
    QStringList marks;
    // One place per copied column in the order of plan.columns, since insertRow binds by index.
    for (const QString &name : std::as_const(plan.columns))
        marks << (plan.stamps.columns.contains(name) ? NkStampTexts::Mark : u"?"_s);
    plan.insertSql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, plan.columns.join(u", "_s), marks.join(u", "_s));
    return true;
}

// Moves up to m_batchSize rows from an open read in one target transaction and returns how many it
// read, refused ones included. A result below the batch size tells copyRows that the read is
// exhausted. lastKey is null for a table without keys.
qint64 NkTransferCopier::moveBatch(const QString &table, TablePlan &plan, QSqlQuery &read, QVariant *lastKey)
{
    // started with the first row, so an empty range commits nothing; a failure rolls the range back
    std::optional<NkTransactionGuard> range;
    QList<int> positions; // of the copied columns in the read's row, found once a range
    QList<int> texts;     // of their stamp texts, -1 for a column of another type
    int keyPosition = -1;
    qint64 rows = 0;
    // The count is tested before the next row is fetched. The other way round, a full batch would
    // fetch one row more and drop it, and a table read in one piece would lose a row at each batch
    // boundary.
    while (rows < m_batchSize && nkNextRow(read)) {
        if (!range) {
            range.emplace(m_target);
            // Positions are looked up by name because the select reads whole rows, whose order and
            // extra columns need not match plan.columns.
            const QSqlRecord first = read.record();
            positions.clear();
            texts.clear();
            for (const QString &column : std::as_const(plan.columns)) {
                positions << first.indexOf(column);
                const QString text = plan.stamps.TextColumn(column);
                texts << (text.isEmpty() ? -1 : first.indexOf(text));
            }
            keyPosition = first.indexOf(KeyColumn);
            // prepared in the range's own transaction: the driver binds a statement to the one it starts in
            plan.insert = QSqlQuery(m_target.Database());
            if (!plan.insert.prepare(plan.insertSql))
                throw NkDbError(plan.insert.lastError().text(), plan.insertSql,
                                plan.insert.lastError().nativeErrorCode());
        }
        // Noted before the insert, so a refused row moves the range forward as well and is not
        // read again by the next one.
        if (lastKey)
            *lastKey = read.value(keyPosition);
        insertRow(table, plan, read, positions, texts, lastKey ? lastKey->toString() : QString());
        ++rows;
    }
    if (!range)
        return 0;
    // The statement belongs to the transaction that is about to end, so it is let go before the
    // commit.
    plan.insert = QSqlQuery();
    range->Commit();
    // Counted only after the commit, so a batch that was rolled back never shows as progress.
    plan.moved += rows;
    if (m_progress)
        m_progress(table, plan.moved, plan.sourceRows);
    return rows;
}

void NkTransferCopier::copyRows(const QString &table, TablePlan &plan)
{
    if (!plan.keyed) {
        // a table without keys moves in one piece, committed in batches all the same
        QSqlQuery read = nkRunBound(m_source, u"SELECT %1 FROM %2"_s.arg(plan.stamps.SelectList(table), table));
        // The read stays open between batches and goes on where the last one stopped. With 1000
        // rows and batches of 500, two full batches are followed by one that returns 0 and ends
        // the loop.
        while (moveBatch(table, plan, read, nullptr) == m_batchSize) {
        }
        return;
    }
    const bool sqlServer = m_source.Dialect() == NkDialect::SqlServer;
    const QString limit = sqlServer ? u"TOP %1"_s.arg(m_batchSize) : u"FIRST %1"_s.arg(m_batchSize);
    // ranges go by the keys present, so keys of any sign move and gaps cost nothing
    const QString columns = plan.stamps.SelectList(table);
    // With batches of 2 and keys -5, 3, 9, the first range reads -5 and 3, the next asks for keys
    // above 3 and reads 9; one row is fewer than two, so the copy ends. The ORDER BY is needed,
    // because without it the last key read need not be the highest.
    const QString firstRange = u"SELECT %1 %2 FROM %3 ORDER BY BLKODU"_s.arg(limit, columns, table);
    const QString nextRange = u"SELECT %1 %2 FROM %3 WHERE BLKODU > ? ORDER BY BLKODU"_s.arg(limit, columns, table);
    QVariant lastKey;
    for (;;) {
        // lastKey is null only for the first range; a further one follows a full batch, which has
        // set it.
        QSqlQuery read = lastKey.isNull() ? nkRunBound(m_source, firstRange) : nkRunBound(m_source, nextRange, {lastKey});
        if (moveBatch(table, plan, read, &lastKey) < m_batchSize)
            return;
    }
}

// The copied keys are kept; the server moves the identity past them. The
// session allows one such table at a time, so it is switched off again also
// after a failure.
void NkTransferCopier::copyIdentityRows(const QString &table, TablePlan &plan)
{
    const QString identityInsert = u"SET IDENTITY_INSERT %1 %2"_s;
    // SQL Server refuses explicit values for an identity column until this is on, so it comes
    // before the first row.
    nkRunBound(m_target, identityInsert.arg(table, u"ON"_s));
    try {
        copyRows(table, plan);
    } catch (const NkError &) {
        try {
            nkRunBound(m_target, identityInsert.arg(table, u"OFF"_s));
        } catch (const NkError &) {
            // the copy's own failure is the one to report
        }
        throw;
    }
    nkRunBound(m_target, identityInsert.arg(table, u"OFF"_s));
}

// Converts, checks and binds one row, then runs the prepared INSERT. A row that cannot go in is
// counted in plan.refused, listed, and left behind without an exception, so the rest of the batch
// still commits.
void NkTransferCopier::insertRow(const QString &table, TablePlan &plan, const QSqlQuery &read,
                                 const QList<int> &positions, const QList<int> &texts, const QString &key)
{
    for (int i = 0; i < plan.columns.size(); ++i) {
        QVariant value = read.value(positions[i]);
        const NkColumnKind kind = plan.kinds[i];
        // a text where the target keeps a number or moment (a source made when the column was text)
        if (value.typeId() == QMetaType::QString && !value.isNull() && kind != NkColumnKind::Text
            && kind != NkColumnKind::Other) {
            std::optional<QVariant> typed = nkColumnValue(kind, value.toString());
            // A text that does not convert costs only its value: it is listed, what nkColumnValue
            // gives for an empty text takes its place, and the row is still inserted and not
            // counted as refused.
            if (!typed) {
                list(table, key, plan.columns[i], nkColumnValueReason(kind));
                typed = nkColumnValue(kind, {});
            }
            value = *typed;
        }
        // a number the column cannot hold is never written as another: the row stays behind, named
        const std::optional<NkIntegerRange> &integers = plan.integers.at(i);
        // Tested after the conversion above, so it judges the value that would really be bound.
        // Returning here leaves earlier places bound, but the next row binds each of them again
        // before it runs.
        if (integers && !integers->Holds(value)) {
            ++plan.refused;
            list(table, key, plan.columns[i], nkOutOfRangeText(*integers, value, table, plan.columns[i], key));
            return;
        }
        // The value as read is passed beside the converted one, so that Bound can tell whether the
        // source's text still describes it.
        plan.insert.bindValue(i, texts[i] < 0 ? nkBindValue(value)
                                              : NkStampTexts::Bound(value, read.value(positions[i]),
                                                                    read.value(texts[i])));
    }
    if (plan.insert.exec())
        return;
    ++plan.refused;
    // The column is a likely culprit, not a certain one, and stays empty when no text is too long;
    // the driver's own message is the reason given.
    list(table, key, overlongColumn(plan.targetColumns, read.record()), plan.insert.lastError().text());
}

void NkTransferCopier::addCustomFieldColumns()
{
    // each column is committed on its own, before the rows and tables that need it
    QSqlQuery definitions = nkRunBound(m_source, u"SELECT * FROM OZELALANTANIM ORDER BY BLKODU"_s);
    while (nkNextRow(definitions))
        addCustomFieldColumn(definitions.record(), definitions.record().value(KeyColumn).toString());
}

void NkTransferCopier::addCustomFieldColumn(const QSqlRecord &definition, const QString &key)
{
    // The group's module names the table that gets the column. A missing group gives an empty
    // name, which is not among the target's tables and is therefore listed below.
    const QString modul =
        scalar(m_source, u"SELECT MODUL FROM OZELALANGRUP WHERE BLKODU=?"_s, {definition.value(u"BLGRUPKODU"_s)})
            .toString()
            .trimmed()
            .toUpper();
    bool integral = false;
    const int uzunluk = definition.value(u"UZUNLUK"_s).toString().trimmed().toInt(&integral);
    const int veriTipi = definition.value(u"VERITIPI"_s).toInt();
    const bool text = veriTipi == TNKOzelAlan::Metin || veriTipi == TNKOzelAlan::CoktanSecmeli;
    // Only text fields need a length; for the other types an empty or odd one is ignored and 0 is
    // passed on.
    if (text && !integral) {
        list(DefinitionTable, key, u"UZUNLUK"_s, u"uzunluk tamsayı değil"_s);
        return;
    }
    // The definition's key makes the name, so definition 12 gives OZELALANTANIM_12; it must match
    // the source's column for planTable to pair the two.
    const QString columnName = u"OZELALANTANIM_"_s + key;
    // A definition of the serial number module is added to each table in SerialTables, other
    // modules to their one table.
    for (const QString &table : modul == SerialModule ? SerialTables : QStringList{modul}) {
        if (!m_targetTables.contains(table) || !isPlainCopyName(table)) {
            list(DefinitionTable, key, u"MODUL"_s, u"modül tablosu hedefte yok: %1"_s.arg(table));
            continue;
        }
        // The target may already have the column, and adding it a second time would fail.
        if (hasColumn(m_target, table, columnName))
            continue;
        try {
            QString statement = TNKOzelAlan::OddFieldStatement(m_genel, key, table, text ? uzunluk : 0, veriTipi);
            statement.chop(1); // the server's own statement takes no terminator
            nkRunBound(m_target, statement);
        } catch (const NkError &error) {
            // A failure is listed and the loop goes on with the next table, so one refused column
            // does not stop the others.
            list(DefinitionTable, key, columnName, error.message());
        }
    }
}

bool NkTransferCopier::hasColumn(TNkAdConnection &connection, const QString &table, const QString &name)
{
    const QList<Column> columns = Columns(connection, table);
    // The comparison is exact and Columns gives upper case, so name must come in upper case too.
    return std::any_of(columns.begin(), columns.end(), [&](const Column &column) { return column.name == name; });
}

qint64 NkTransferCopier::highestKey(TNkAdConnection &connection, const QString &table)
{
    // Returns 0 for a table the target lacks or one without a key column; MAX over an empty table
    // is NULL and reads as 0 as well. syncGenerators can thus call it for any generator name.
    if (!m_targetTables.contains(table) || !hasColumn(connection, table, KeyColumn))
        return 0;
    return scalar(connection, u"SELECT MAX(BLKODU) FROM %1"_s.arg(table)).toLongLong();
}

QHash<QString, qint64> NkTransferCopier::sourceGenerators()
{
    QHash<QString, qint64> values;
    if (m_source.Dialect() == NkDialect::SqlServer) {
        QSqlQuery query = nkRunBound(m_source, u"SELECT GEN_NAME, GEN_VALUE FROM GEN_IDT"_s);
        while (nkNextRow(query))
            values.insert(query.value(0).toString().trimmed().toUpper(), query.value(1).toLongLong());
        return values;
    }
    // the generator itself, not the view over it, holds the value
    for (const QString &name : column(m_source, u"SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE "
                                                "COALESCE(RDB$SYSTEM_FLAG,0) = 0"_s)) {
        if (isPlainCopyName(name))
            values.insert(name, scalar(m_source, u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(name)).toLongLong());
        else
            list(GeneratorTable, {}, name, u"üreteç adı aktarılamaz"_s);
    }
    return values;
}

void NkTransferCopier::syncGenerators()
{
    const QHash<QString, qint64> values = sourceGenerators();
    const bool sqlServer = m_target.Dialect() == NkDialect::SqlServer;
    const QStringList targetGenerators =
        sqlServer ? QStringList()
                  : column(m_target, u"SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE "
                                     "COALESCE(RDB$SYSTEM_FLAG,0) = 0"_s);
    // On SQL Server this keeps the delete and insert of a GEN_IDT row together, so no generator is
    // left without its row in between.
    m_target.StartTransaction();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString &name = it.key();
        // keys drawn later must stay above every copied one, whatever the source's generator says
        qint64 value = it.value();
        // The table's name is the generator's without its last four characters. If X_GEN stands at
        // 10 and the highest BLKODU in X is 57, the target gets 57; a generator already at 80
        // keeps 80. Other names take the source's value as it is.
        if (name.endsWith(u"_GEN"_s))
            value = std::max(value, highestKey(m_target, name.chopped(4)));
        if (sqlServer) {
            // Deleting first covers both cases, a row already there and none yet, without asking
            // which applies.
            nkRunBound(m_target, u"DELETE FROM GEN_IDT WHERE GEN_NAME=?"_s, {name});
            nkRunBound(m_target, u"INSERT INTO GEN_IDT (GEN_NAME, GEN_VALUE) VALUES (?, ?)"_s, {name, value});
        } else if (!targetGenerators.contains(name)) {
            list(GeneratorTable, {}, name, u"üreteç hedefte yok"_s);
        } else {
            nkRunBound(m_target, u"SET GENERATOR %1 TO %2"_s.arg(name).arg(value));
        }
    }
    m_target.Commit();
}

// Only records the problem and never raises, so callers decide themselves whether to skip or
// return. An empty key or column means the problem concerns the table as a whole or no column in
// particular.
void NkTransferCopier::list(const QString &table, const QString &key, const QString &column, const QString &reason)
{
    m_problems.append({table, key, column, reason});
}

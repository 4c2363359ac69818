/*
 * Times two ways of copying a table between databases and supplies the pieces such benches are
 * built from. The runner opens both connections, lets the bench prepare its tables once, then
 * alternates ours and the reference and reports the best of each. The helpers generate the STOKHR
 * rows on the server, start the reference's read and write its rows in batches. Their failures are
 * raised as exceptions, which the runner turns into a printed line and exit code 1.
 */
#include "bench/support/TableCopyBench.h"

#include "bench/support/BenchServer.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkNextRow.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

int nkRunTableCopyBench(const TableCopyBench &bench)
{
    if (!nkBenchServerReady(bench.name + u": "_s))
        return 1;
    QTextStream out(stdout);
    try {
        // Declared before the connections, so they are destroyed after them.
        TestDatabase sourceDb, targetDb;
        sourceDb.create();
        auto source = sourceDb.connection();
        std::unique_ptr<TNkAdConnection> target;
        if (bench.target) {
            target = bench.target();
        } else {
            targetDb.create();
            target = targetDb.connection();
        }
        source->Open();
        target->Open();
        bench.prepare(*source, *target);
        // Larger than any real time, so the first round always replaces it.
        double oursBest = 1e30, referenceBest = 1e30;
        for (int round = 0; round < 2; ++round) {
            oursBest = std::min(oursBest, bench.ours(*source, *target));
            referenceBest = std::min(referenceBest, bench.reference(*source, *target));
        }
        out << "rows: " << bench.rows << Qt::endl;
        out << bench.oursLabel << ": " << oursBest << " s, " << bench.rows / oursBest << " rows/s" << Qt::endl;
        out << "reference (forward-only read, one prepared INSERT): " << referenceBest << " s, "
            << bench.rows / referenceBest << " rows/s" << Qt::endl;
        // Above 1 when ours is faster: 6 s for the reference against 3 s for ours gives 2.
        out << bench.ratioName << '=' << referenceBest / oursBest << Qt::endl;
    } catch (const std::exception &error) {
        out << bench.name << ": " << error.what() << Qt::endl;
        return 1;
    }
    return 0;
}

void nkInsertCommittedEvery(QSqlQuery &read, TNkAdConnection &target, const QString &insertSql, int batch,
                            const std::function<void(const QSqlQuery &read, QSqlQuery &insert)> &bind)
{
    int rows = 0;
    target.StartTransaction();
    QSqlQuery insert(target.Database());
    insert.prepare(insertSql);
    while (nkNextRow(read)) {
        bind(read, insert);
        if (!insert.exec())
            throw std::runtime_error(insert.lastError().text().toStdString());
        // With a batch of 250, 600 rows are committed after 250 and 500, and the last 100 by the
        // commit after the loop.
        if (++rows % batch == 0) {
            // the statement goes before its transaction ends
            insert = QSqlQuery();
            target.Commit();
            target.StartTransaction();
            insert = QSqlQuery(target.Database());
            insert.prepare(insertSql);
        }
    }
    // The statement is released before this commit too; after an exact multiple of the batch the
    // transaction is simply empty.
    insert = QSqlQuery();
    target.Commit();
}

void nkServerRows(TNkAdConnection &connection, const QString &body, int count)
{
    // The count is filled in first, so a percent mark inside the body is not taken for its place.
    // The body must end its own statements with semicolons, as the increment follows directly.
    dbRun(connection, {u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN %2 I = I + 1; "
                       "END END"_s.arg(count)
                           .arg(body)});
}

namespace {
// Adds the comma only when there is something after it, so an empty last part leaves a valid list.
QString withLast(const QString &common, const QString &last)
{
    return last.isEmpty() ? common : common + u", "_s + last;
}
} // namespace

QString nkStokHrColumns(const QString &dateColumns, const QString &lastColumns)
{
    // The date columns sit between STOK_ADI and EVRAK_NO and bring no comma at either end. The
    // order here must match the values in nkFillStokHr, whose INSERT names no columns.
    return u"("_s +
           withLast(u"BLKODU BIGINT NOT NULL PRIMARY KEY, BLSTKODU BIGINT, BLFTKODU BIGINT, STOKKODU VARCHAR(25), "
                    "STOK_ADI VARCHAR(100), %1, EVRAK_NO VARCHAR(20), MIKTARI DOUBLE PRECISION, BIRIMI VARCHAR(10), "
                    "FIYATI DOUBLE PRECISION, TUTARI DOUBLE PRECISION, KDV_ORANI DOUBLE PRECISION, "
                    "DEPO_ADI VARCHAR(30), ACIKLAMA VARCHAR(100)"_s.arg(dateColumns),
                    lastColumns) +
           u")"_s;
}

void nkFillStokHr(TNkAdConnection &source, const QString &columns, int rows, const QString &dateValues,
                  const QString &lastValues)
{
    dbRun(source, {u"CREATE TABLE STOKHR "_s + columns});
    // Row 10 gets stock 10, invoice 10 / 4 = 2 (shared by rows 8 to 11), quantity 11, price 22.5
    // and total 247.5.
    nkServerRows(source,
                 u"INSERT INTO STOKHR VALUES ("_s +
                     withLast(u":I, MOD(:I, 5000), :I / 4, 'STK-' || MOD(:I, 5000), "
                              "'Stok kartı açıklaması ' || MOD(:I, 5000), %1, 'FT' || (:I / 4), MOD(:I, 17) + 1, "
                              "'ADET', 12.5 + MOD(:I, 100), (MOD(:I, 17) + 1) * (12.5 + MOD(:I, 100)), 20, "
                              "'MERKEZ DEPO', 'Satış faturası satırı ' || :I"_s.arg(dateValues),
                              lastValues) +
                     u");"_s,
                 rows);
}

void nkCreateCopyTargets(TNkAdConnection &target, const QString &columns)
{
    dbRun(target, {u"CREATE TABLE STOKHR "_s + columns, u"CREATE TABLE STOKHR_TWIN "_s + columns});
}

void nkExpectCopied(TNkAdConnection &target, qsizetype problems, int rows, const QString &table)
{
    // A reported problem is enough to fail, and the count is then not queried.
    if (problems > 0 || dbScalar(target, u"SELECT COUNT(*) FROM "_s + table).toInt() != rows)
        throw std::runtime_error("the copy is incomplete");
}

QSqlQuery nkReadForward(TNkAdConnection &source, const QString &sql)
{
    QSqlQuery read(source.Database());
    // Must be set before exec to take effect; it spares the driver from keeping rows already
    // passed.
    read.setForwardOnly(true);
    if (!read.exec(sql))
        throw std::runtime_error(read.lastError().text().toStdString());
    return read;
}

QSqlQuery nkTwinReference(TNkAdConnection &source, TNkAdConnection &target, QElapsedTimer &timer)
{
    // Emptied before the timer starts, so clearing the previous round's rows is not measured,
    // while executing the SELECT is.
    dbRun(target, {u"DELETE FROM STOKHR_TWIN"_s});
    timer.start();
    return nkReadForward(source, u"SELECT * FROM STOKHR"_s);
}

QString nkInsertMarks(const QString &table, int values)
{
    QStringList marks;
    // Fill also resizes the list, so 3 values give "?, ?, ?".
    marks.fill(u"?"_s, values);
    return u"INSERT INTO %1 VALUES (%2)"_s.arg(table, marks.join(u", "_s));
}

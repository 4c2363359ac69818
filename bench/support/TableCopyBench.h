#pragma once
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>

class TNkAdConnection;

// What the table-copy benchmarks share: a source and a target database on the
// test server, best of two rounds of ours and the reference, rows/s of both and
// the ratio line.
struct TableCopyBench
{
    QString name;      // "bench_upgrade"
    QString ratioName; // "upgrade_ratio"
    QString oursLabel; // how ours copies, for the report
    int rows = 0;
    std::function<void(TNkAdConnection &source, TNkAdConnection &target)> prepare;
    std::function<double(TNkAdConnection &source, TNkAdConnection &target)> ours, reference;
    // The target both write into, not yet open; a fresh empty database on the
    // test server when not given.
    std::function<std::unique_ptr<TNkAdConnection>()> target = {};
};

// Runs the bench and prints its report; the program's exit code.
int nkRunTableCopyBench(const TableCopyBench &bench);

// The reference's writing: each row of `read`, bound by `bind`, through one
// prepared INSERT, committed every `batch` rows.
void nkInsertCommittedEvery(QSqlQuery &read, TNkAdConnection &target, const QString &insertSql, int batch,
                            const std::function<void(const QSqlQuery &read, QSqlQuery &insert)> &bind);

// `body` (statements on :I) run by the server for I from 1 to `count` in one
// block, committed.
void nkServerRows(TNkAdConnection &connection, const QString &body, int count);

// The STOKHR of invoice lines the copy benches copy. Its versions differ in the
// date columns and in the columns after the common ones.
QString nkStokHrColumns(const QString &dateColumns, const QString &lastColumns = {});
// STOKHR of those columns made on the source with `rows` lines; the values of
// the date and last columns are given for row :I.
void nkFillStokHr(TNkAdConnection &source, const QString &columns, int rows, const QString &dateValues,
                  const QString &lastValues = {});
// An empty STOKHR on the target for ours, and its twin STOKHR_TWIN for the reference.
void nkCreateCopyTargets(TNkAdConnection &target, const QString &columns);
// Raises unless the copy met no problem and the target's table holds `rows` rows.
void nkExpectCopied(TNkAdConnection &target, qsizetype problems, int rows,
                    const QString &table = QStringLiteral("STOKHR"));

// Every row of a statement on the source, read forward-only.
QSqlQuery nkReadForward(TNkAdConnection &source, const QString &sql);
// The STOKHR reference's start: the target's STOKHR_TWIN emptied, then, on the
// started timer, the source's STOKHR read forward-only.
QSqlQuery nkTwinReference(TNkAdConnection &source, TNkAdConnection &target, QElapsedTimer &timer);
// "INSERT INTO <table> VALUES (?, ...)" with `values` marks.
QString nkInsertMarks(const QString &table, int values);

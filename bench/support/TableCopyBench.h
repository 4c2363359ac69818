#pragma once
#include <QSqlQuery>
#include <QString>
#include <functional>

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
};

// Runs the bench and prints its report; the program's exit code.
int nkRunTableCopyBench(const TableCopyBench &bench);

// The reference's writing: each row of `read`, bound by `bind`, through one
// prepared INSERT, committed every `batch` rows.
void nkInsertCommittedEvery(QSqlQuery &read, TNkAdConnection &target, const QString &insertSql, int batch,
                            const std::function<void(const QSqlQuery &read, QSqlQuery &insert)> &bind);

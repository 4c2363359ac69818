#include "bench/support/TableCopyBench.h"

#include "core/db/NkAdConnection.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QTextStream>
#include <algorithm>
#include <stdexcept>

int nkRunTableCopyBench(const TableCopyBench &bench)
{
    QTextStream out(stdout);
    QString reason;
    if (!TestDatabase::available(&reason)) {
        out << bench.name << ": " << reason << Qt::endl;
        return 1;
    }
    try {
        TestDatabase sourceDb, targetDb;
        sourceDb.create();
        targetDb.create();
        auto source = sourceDb.connection();
        auto target = targetDb.connection();
        source->Open();
        target->Open();
        bench.prepare(*source, *target);
        double oursBest = 1e30, referenceBest = 1e30;
        for (int round = 0; round < 2; ++round) {
            oursBest = std::min(oursBest, bench.ours(*source, *target));
            referenceBest = std::min(referenceBest, bench.reference(*source, *target));
        }
        out << "rows: " << bench.rows << Qt::endl;
        out << bench.oursLabel << ": " << oursBest << " s, " << bench.rows / oursBest << " rows/s" << Qt::endl;
        out << "reference (forward-only read, one prepared INSERT): " << referenceBest << " s, "
            << bench.rows / referenceBest << " rows/s" << Qt::endl;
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
    while (read.next()) {
        bind(read, insert);
        if (!insert.exec())
            throw std::runtime_error(insert.lastError().text().toStdString());
        if (++rows % batch == 0) {
            // the statement goes before its transaction ends
            insert = QSqlQuery();
            target.Commit();
            target.StartTransaction();
            insert = QSqlQuery(target.Database());
            insert.prepare(insertSql);
        }
    }
    insert = QSqlQuery();
    target.Commit();
}

/*
 * Gates a bench on the test server and reads statement results in full. An unreachable server is
 * reported and returned as false, while a failing statement ends the process through qFatal.
 */
#include "bench/support/BenchServer.h"

#include "core/db/NkNextRow.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QTextStream>

bool nkBenchServerReady(const QString &skipText)
{
    QString reason;
    if (TestDatabase::available(&reason))
        return true;
    QTextStream(stdout) << skipText << reason << Qt::endl;
    return false;
}

int nkReadAllAsText(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql))
        qFatal("%s", qPrintable(query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qFatal("%s", qPrintable(query.lastError().text()));
    int rows = 0;
    const int columns = query.record().count();
    // Overwritten by each value, so every conversion to text is paid for while nothing
    // accumulates.
    QString text;
    for (; nkNextRow(query); ++rows)
        for (int i = 0; i < columns; ++i)
            text = query.value(i).toString();
    query.finish();
    return rows;
}

#pragma once
#include <QList>
#include <QString>
#include <QTest>

// Ways the server fails a read of a table's rows at the row with a given key,
// and only there: a computed column that divides by zero, casts a text that
// is no number or overflows on that row. Reads that take the table's columns
// (SELECT *) fail when they reach the row.
struct FailingRead
{
    const char *name;
    QString expression; // "%1" stands for the key column, "%2" for the key
    QString message;    // a part of the server's message

    QString addTo(const QString &table, qint64 key, const QString &keyColumn = QStringLiteral("BLKODU")) const
    {
        return QStringLiteral("ALTER TABLE %1 ADD OKUMA_HATASI COMPUTED BY (%2)")
            .arg(table, expression.arg(keyColumn).arg(key));
    }
    // The key and the failing value of every row of a table, in key order.
    QString select(const QString &table, qint64 key, const QString &keyColumn) const
    {
        return QStringLiteral("SELECT %1, %2 AS OKUMA_HATASI FROM %3 ORDER BY %1")
            .arg(keyColumn, expression.arg(keyColumn).arg(key), table);
    }
    static QString dropFrom(const QString &table)
    {
        return QStringLiteral("ALTER TABLE %1 DROP OKUMA_HATASI").arg(table);
    }
};

inline QList<FailingRead> failingReads()
{
    return {{"division by zero", QStringLiteral("1 / (%1 - %2)"), QStringLiteral("divide by zero")},
            {"failing cast", QStringLiteral("CAST(IIF(%1 = %2, 'X', '1') AS INTEGER)"),
             QStringLiteral("conversion error")},
            {"overflow", QStringLiteral("IIF(%1 = %2, 9223372036854775807, 0) + 1"), QStringLiteral("overflow")}};
}

// The rows of a test over failingReads(): the columns "read" (its index) and
// "key" (the row that fails), one key a way.
inline void addFailingReadRows(const QList<qint64> &keys)
{
    QTest::addColumn<int>("read");
    QTest::addColumn<qint64>("key");
    for (int read = 0; read < failingReads().size(); ++read)
        QTest::addRow("%s at key %lld", failingReads().at(read).name, keys.at(read)) << read << keys.at(read);
}

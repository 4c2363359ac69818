#pragma once
#include "core/db/NkAdConnection.h"
#include "core/db/NkBoundQuery.h"
#include "dblife/NkTransferProblem.h"
#include "dblife/NkUpgradeOlderMapping.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

// What the older products' transfer tests compare: stored values spelled as
// their tables of expected values write them, and the listed rows.

// A stored value as the tables spell it.
inline QString olderSpelled(const QVariant &value)
{
    using namespace Qt::StringLiterals;
    if (value.isNull())
        return u"<null>"_s;
    switch (value.typeId()) {
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    default:
        return value.toString();
    }
}

// A table of expected values: table, the row's condition, column, value ("<null>" for NULL).
inline void olderExpectedRows(const QList<QStringList> &rows)
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    for (const QStringList &row : rows)
        QTest::addRow("%s %s %s", qPrintable(row[0]), qPrintable(row[1]), qPrintable(row[2]))
            << row[0] << row[1] << row[2] << row[3];
}

// The column of the one row the condition selects; "<no row>" or "<more rows>" otherwise.
inline QString olderStoredValue(TNkAdConnection &target, const QString &table, const QString &where,
                                const QString &column)
{
    using namespace Qt::StringLiterals;
    QSqlQuery query = nkRunBound(target, u"SELECT %1 FROM %2 WHERE %3"_s.arg(column, table, where));
    if (!query.next())
        return u"<no row>"_s;
    const QString value = olderSpelled(query.value(0));
    return query.next() ? u"<more rows>"_s : value;
}

// The current row of a table of expected values, compared with the target.
inline void olderCheck(TNkAdConnection &target)
{
    QFETCH(QString, table);
    QFETCH(QString, where);
    QFETCH(QString, column);
    QFETCH(QString, value);
    target.StartTransaction();
    const QString stored = olderStoredValue(target, table, where, column);
    target.Commit();
    QCOMPARE(stored, value);
}

inline bool olderListed(const QList<NkTransferProblem> &problems, const QString &table, const QString &key,
                        const QString &column)
{
    for (const NkTransferProblem &problem : problems)
        if (problem.table == table && problem.key == key && problem.column == column)
            return true;
    return false;
}

// The columns (TABLE.COLUMN) of the tables the target lacks.
inline QStringList olderMissingColumns(TNkAdConnection &target, const QList<NkOlderTable> &tables)
{
    using namespace Qt::StringLiterals;
    QStringList missing;
    target.StartTransaction();
    for (const NkOlderTable &table : tables)
        for (const NkOlderColumn &column : table.columns)
            if (!nkRunBound(target,
                            u"SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=? AND RDB$FIELD_NAME=?"_s,
                            {table.target, column.target})
                     .next())
                missing << table.target + u'.' + column.target;
    target.Commit();
    return missing;
}

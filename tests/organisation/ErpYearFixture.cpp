/*
 * Fills an ERP database with one row per case in each table that nkBranchCodeColumns() names,
 * reads those columns back as text, and builds the text the same cases should give. All three
 * functions walk that one list, so the lines of erpValues and erpExpected come in the same order
 * and can be compared as whole lists. The two agree only if the tables were empty before erpFill,
 * because erpValues reads all rows it finds.
 */
#include "tests/organisation/ErpYearFixture.h"

#include "organisation/NkBranchCodeStatements.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"

#include <QMap>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

QString shown(const QVariant &value)
{
    return value.isNull() ? u"<null>"_s : value.toString();
}

QString literal(const QVariant &value)
{
    // Inner quotes are doubled, so A'B becomes 'A''B'. NULL stays unquoted, or it would be stored
    // as a word.
    return value.isNull() ? u"NULL"_s : u"'%1'"_s.arg(value.toString().replace(u"'"_s, u"''"_s));
}

// A value for a column the table requires, distinct per row.
QString requiredValue(int fieldType, int row)
{
    switch (fieldType) {
    case 7: case 8: case 16: case 10: case 27: return QString::number(row + 1);
    case 12: return u"CURRENT_DATE"_s;
    case 13: return u"CURRENT_TIME"_s;
    case 35: return u"CURRENT_TIMESTAMP"_s;
    case 23: return u"FALSE"_s;
    default: return u"'K%1'"_s.arg(row + 1);
    }
}

QMap<QString, QStringList> codeColumnsByTable()
{
    QMap<QString, QStringList> tables;
    for (const NkBranchCodeColumn &c : nkBranchCodeColumns())
        tables[c.table] << c.column;
    return tables;
}

} // namespace

void erpFill(const QString &file, const QList<ErpCase> &cases)
{
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    const QMap<QString, QStringList> tables = codeColumnsByTable();
    QStringList statements;
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        QSqlQuery required(connection->Database());
        // Firebird keeps NOT NULL on the column or on its domain, hence the COALESCE over both
        // flags. Columns with a default of their own are left out, since the INSERT can omit them.
        required.exec(u"SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF "
                      "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                      "WHERE RF.RDB$RELATION_NAME = '%1' AND COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) = 1 "
                      "AND RF.RDB$DEFAULT_SOURCE IS NULL"_s.arg(it.key()));
        // Code columns are skipped because they get the case's value below, and an INSERT may not
        // name a column twice.
        QList<std::pair<QString, int>> requiredColumns;
        while (required.next())
            if (!it.value().contains(required.value(0).toString()))
                requiredColumns.append({required.value(0).toString(), required.value(1).toInt()});
        for (int row = 0; row < cases.size(); ++row) {
            QStringList columns, values;
            for (const QString &column : it.value()) {
                columns << column;
                values << literal(column == u"GECERLI_SUBELER"_s ? cases[row].list : cases[row].code);
            }
            for (const auto &[column, type] : requiredColumns) {
                columns << column;
                values << requiredValue(type, row);
            }
            statements << u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(it.key(), columns.join(u','), values.join(u','));
        }
    }
    dbRun(*connection, statements);
}

QStringList erpValues(const QString &file)
{
    auto connection = TestDatabase::connectionTo(file);
    connection->Open();
    QStringList result;
    for (const NkBranchCodeColumn &c : nkBranchCodeColumns()) {
        QSqlQuery rows(connection->Database());
        // Ordering by the physical row key brings freshly filled rows back in case order. A failed
        // query, for example on an absent column, gives a line without "=", which can't equal an
        // expected one.
        if (!rows.exec(u"SELECT %1 FROM %2 ORDER BY RDB$DB_KEY"_s.arg(c.column, c.table))) {
            result << c.table + u'.' + c.column + u" missing"_s;
            continue;
        }
        QStringList values;
        while (rows.next())
            values << shown(rows.value(0));
        result << c.table + u'.' + c.column + u'=' + values.join(u';');
    }
    return result;
}

// Chooses list or code by c.codeList, while erpFill goes by the column name GECERLI_SUBELER, so
// the two have to agree for a new list column. Codes 1 and NULL give "TABLE.COLUMN=1;<null>".
QStringList erpExpected(const QList<ErpCase> &cases)
{
    QStringList result;
    for (const NkBranchCodeColumn &c : nkBranchCodeColumns()) {
        QStringList values;
        for (const ErpCase &row : cases)
            values << shown(c.codeList ? row.list : row.code);
        result << c.table + u'.' + c.column + u'=' + values.join(u';');
    }
    return result;
}

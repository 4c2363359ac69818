// What the structure update reads from a column an earlier ERP description made
// as text: the same forms on both engines, nothing invented, and no entry of
// the offline change log for a new type.
#include "core/databases/OfflineTriggers.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkValueTexts.h"
#include "dblife/ColumnRetype.h"
#include "dblife/RetypeConversion.h"
#include "dblife/StructureHolders.h"
#include "tests/dblife/ValueTextCases.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/ErpYearSite.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Filters the module's own list by "TABLE.COLUMN". A name the module does not know drops out
// silently, which is why the callers compare the size first. The result keeps the module's order,
// not the order of the names, so nothing may rely on the first name being the first column.
QList<NkRetypedColumn> retyped(const QStringList &names)
{
    QList<NkRetypedColumn> columns = nkModuleRetypedColumns(u"pelmardb"_s);
    columns.removeIf([&names](const NkRetypedColumn &column) {
        return !names.contains(column.table + u'.' + column.column);
    });
    return columns;
}

// The columns as an earlier description made them.
QStringList asText(const QList<NkRetypedColumn> &columns)
{
    // Two statements for each column. The drop discards whatever the column held, so these run
    // before any row is inserted.
    QStringList statements;
    for (const NkRetypedColumn &column : columns)
        statements << u"ALTER TABLE %1 DROP %2"_s.arg(column.table, column.column)
                   << u"ALTER TABLE %1 ADD %2 VARCHAR(%3) COLLATE PXW_TURK_CI_AI"_s.arg(column.table, column.column)
                          .arg(ValueTextWidth);
    return statements;
}

// Each row has its own transaction, committed at once, so the conversion and a second attachment
// can see it. The text travels as a parameter, so quotes and blanks in it arrive unchanged; a null
// QVariant stores NULL.
void insertRow(TNkAdConnection &connection, const QString &table, int key, const QString &column, const QVariant &value)
{
    TNkAdQuery insert;
    insert.SetConnection(&connection);
    connection.StartTransaction();
    insert.SetSQL(u"INSERT INTO %1 (BLKODU, %2) VALUES (:BLKODU, :VALUE)"_s.arg(table, column));
    insert.ParamByName(u"BLKODU"_s).SetAsInteger(key);
    insert.ParamByName(u"VALUE"_s).SetValue(value);
    insert.ExecSQL();
    connection.Commit();
}

// The patterns a conversion reads its forms by, each with a NOT before it where negated.
QStringList patternsOf(const QString &sql, const QString &operation)
{
    QStringList patterns;
    // The first capture is "NOT " or empty, the second the pattern up to the next quote: NOT LIKE
    // '%a%' gives "NOT %a%", LIKE '%a%' gives "%a%". A pattern with a doubled quote inside would
    // be cut there.
    const QRegularExpression pattern(u"(NOT )?%1 '([^']*)'"_s.arg(operation));
    for (auto it = pattern.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        patterns << match.captured(1) + match.captured(2);
    }
    return patterns;
}

// One line for each log entry: its key, the record's key, the table, the time and the state, as in
// "12 3 FATURA ... U". TRIM removes padding, so " 3 FATURA " can be searched for. The entry's key
// and time are part of the line, so an entry that was rewritten shows up as a difference, not only
// one that was added.
QStringList changeLog(TNkAdConnection &connection)
{
    return dbColumn(connection, u"SELECT BLKODU || ' ' || BLMODULKODU || ' ' || TRIM(MODUL) || ' ' || TARIHI || ' ' || "
                                "DURUMU FROM OFFLINE_UPDATE_LOG ORDER BY MODUL, BLMODULKODU"_s);
}

} // namespace

// The tests with a database open a year whose columns asText has turned back into text, fill it,
// and run nkRetypeColumns over it. bothEnginesReadTheSameForms only builds statements and compares
// them, so it needs no database.
class TestRetypeConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Firebird converts the table's texts the writers read to the values they
    // write, in a column of the installation's collation, and keeps every other
    // text in the kept column, which the run names; a blank text is NULL.
    void firebirdConvertsOnlyTheWritersForms()
    {
        REQUIRE_TEST_DATABASE();
        const QList<NkRetypedColumn> columns =
            retyped({u"CARIHR.VADESI"_s, u"CARIHR.DOVIZ_HES_ISLE"_s, u"CARIHR.DOVIZ_ALIS"_s});
        QCOMPARE(columns.size(), 3);
        ErpYearSite site;
        site.OpenYear({asText(columns)});
        // A failed QCOMPARE returns from the test at once; the guard closes the year on that path
        // too. It is declared after site and so runs while site still exists.
        const auto close = qScopeGuard([&site] { site.CloseYear(); });
        TNkAdConnection &year = *site.year;
        const QList<ValueTextCase> &cases = valueTextCases();
        // Case i becomes the row with BLKODU i + 1 and fills only its own column. The loop that
        // reads the rows back relies on the same numbering.
        for (int i = 0; i < cases.size(); ++i)
            insertRow(year, u"CARIHR"_s, i + 1, cases[i].column, cases[i].text);
        QStringList log;
        const NkRetypeResult result =
            nkRetypeColumns(year, dbtFirebird, columns, [&log](const QString &line) { log << line; });
        QCOMPARE(result.failures, 0);
        QMap<QString, int> kept;
        QStringList differences;
        for (int i = 0; i < cases.size(); ++i) {
            const ValueTextCase &text = cases[i];
            // Value and kept text are read as one string: a converted flag gives "1|<null>", a
            // text x that reads as nothing gives "<null>|x". The query needs the _METIN column to
            // be there still, and a column with nothing kept loses it, so the table must hold a
            // text to keep for each of the three columns.
            const QString row = dbColumn(year, u"SELECT %1 || '|' || COALESCE(%2_METIN, '<null>') FROM CARIHR WHERE "
                                               "BLKODU = %3"_s.arg(storedTextSql(text.column), text.column)
                                                   .arg(i + 1))
                                    .value(0);
            // A number outside the range is kept as text just like one of no form; it is neither
            // cut to the range nor an error.
            const bool keeps = text.kind == ValueTextCase::None || text.kind == ValueTextCase::OutOfRange;
            const QString expected = keeps ? u"<null>|"_s + text.text
                                     : text.kind == ValueTextCase::Blank ? u"<null>|<null>"_s
                                                                         : text.stored + u"|<null>"_s;
            // A converted value is judged by storedAsCase, so the two halves are checked apart;
            // the kept half must still be exactly "<null>". The other kinds compare the whole
            // string.
            const bool same = text.kind == ValueTextCase::Value
                                  ? row.section(u'|', 1) == u"<null>"_s && storedAsCase(text, row.section(u'|', 0, 0))
                                  : row == expected;
            if (!same)
                differences << u"%1 (%2): %3, not %4"_s.arg(text.name, text.text, row, expected);
            if (keeps)
                ++kept[text.column];
        }
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
        QStringList named;
        QStringList keptColumns;
        for (const NkRetypedColumn &column : columns) {
            // Log lines and result.kept are expected in the order of the columns, with the count
            // gathered from the cases themselves, so a new case needs no change here.
            const int count = kept.value(column.column);
            named << u"   CARIHR.%1 : %2 değer çevrilemedi, CARIHR.%1_METIN sütununda saklandı."_s.arg(column.column)
                         .arg(count);
            keptColumns << u"CARIHR.%1_METIN (%2)"_s.arg(column.column).arg(count);
        }
        QCOMPARE(log, named);
        QCOMPARE(result.kept, keptColumns);
    }

    // Both engines read a column's forms by the same patterns, the writers'
    // own, each matched in the collation that compares characters as they are.
    void bothEnginesReadTheSameForms()
    {
        const QList<NkRetypedColumn> columns =
            retyped({u"CARIHR.VADESI"_s, u"CARIHR.DOVIZ_HES_ISLE"_s, u"CARIHR.DOVIZ_ALIS"_s});
        QCOMPARE(columns.size(), 3);
        for (const NkRetypedColumn &column : columns) {
            const QString kept = NkColumnRetype::keptColumn(column);
            const QString firebirdSql = nkRetypedValueSql(column, kept, dbtFirebird, u"WIN1254"_s);
            const QString sqlServerSql = nkRetypedValueSql(column, kept, dbtSQLServer, u"Latin1_General_BIN"_s);
            QStringList firebird = patternsOf(firebirdSql, u"SIMILAR TO"_s);
            QStringList sqlServer = patternsOf(sqlServerSql, u"LIKE"_s);
            // As many COLLATE clauses as patterns means no pattern is matched in the column's own
            // collation, where case or accents might not count. This is counted before the
            // duplicates go, because repeated parts carry their own clause.
            QCOMPARE(firebirdSql.count(u" COLLATE WIN1254 "_s), firebird.size());
            QCOMPARE(sqlServerSql.count(u" COLLATE Latin1_General_BIN "_s), sqlServer.size());
            // SQL Server repeats a part where it keeps its moments within DATETIME
            firebird.removeDuplicates();
            sqlServer.removeDuplicates();
            // Without this, two statements in which patternsOf finds nothing would compare as
            // equal.
            QVERIFY(firebird.size() >= 3);
            QCOMPARE(firebird, sqlServer);
            // The expected forms follow the new type: moments for a stamp, a leading digit for a
            // smallint, a digit anywhere for the rest. contains() compares whole entries, so a
            // form that occurs only behind NOT does not count.
            const QStringList forms = column.type.value(0) == u"stamp"_s ? nkValueText::MomentPatterns()
                                      : column.type.value(0) == u"smallint"_s
                                          ? QStringList{nkValueText::Signed, nkValueText::DigitFirst}
                                          : QStringList{nkValueText::Signed, nkValueText::HasDigit};
            for (const QString &form : forms)
                QVERIFY2(firebird.contains(form), qPrintable(form));
        }
    }

    void retypeLeavesTheChangeLog_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<bool>("branch");
        // the branch copy logs its waybills' and orders' updates
        QTest::newRow("branch") << QStringList{u"IRSALIYE.FATURALANDI"_s, u"SIPARIS.DOVIZ_KULLAN"_s} << true;
        // the centre logs each change of the tables its settings track
        QTest::newRow("centre") << QStringList{u"FATURA.CARIHRK_ISLE"_s, u"CARIHR.VADESI"_s} << false;
    }

    // The conversion's row updates fire the tables' change-log triggers; the
    // log is left as it was, while a row a user changes meanwhile is logged.
    void retypeLeavesTheChangeLog()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(QStringList, columns);
        QFETCH(bool, branch);
        const QList<NkRetypedColumn> retypedColumns = retyped(columns);
        QCOMPARE(retypedColumns.size(), 2);
        ErpYearSite site;
        site.OpenYear({asText(retypedColumns)});
        const auto close = qScopeGuard([&site] { site.CloseYear(); });
        TNkAdConnection &year = *site.year;
        QStringList tables;
        for (const NkRetypedColumn &column : retypedColumns)
            tables << column.table;
        // The triggers are created before the rows, so the inserts and the update below already go
        // through them.
        if (branch)
            OfflineTriggerlariOlustur(year, u"TEKLIF\r\nIRSALIYE\r\nSIPARIS\r\nSIPARISHR"_s, false, true, false);
        else
            OfflineTriggerlariYenile(year, tables);
        for (const NkRetypedColumn &column : retypedColumns) {
            const bool stamp = column.type.value(0) == u"stamp";
            // Rows 1 and 2 hold texts the new type can read, for a stamp in two different
            // notations, and row 3 holds NULL. So nothing may be kept, and two values that are not
            // NULL must remain in each column.
            insertRow(year, column.table, 1, column.column, stamp ? u"05.03.2024"_s : u"1"_s);
            insertRow(year, column.table, 2, column.column, stamp ? u"2024-03-06"_s : u"0"_s);
            insertRow(year, column.table, 3, column.column, QVariant());
            dbRun(year, {u"UPDATE %1 SET ACIKLAMA = 'önce' WHERE BLKODU = 1"_s.arg(column.table)});
        }
        const QStringList before = changeLog(year);
        QVERIFY(!before.isEmpty());
        // another attachment changes a row while the update converts
        const std::unique_ptr<TNkAdConnection> user = TestDatabase::connectionTo(site.yearFile);
        user->Open();
        user->StartTransaction();
        // Row 3 has nothing to convert. An uncommitted change to row 1 or 2 would collide with the
        // conversion's own update of that row. The transaction stays open until the conversion has
        // returned, so the two overlap for its whole length.
        user->ExecuteDirect(u"UPDATE %1 SET ACIKLAMA = 'kullanıcı' WHERE BLKODU = 3"_s.arg(tables[0]));
        const NkRetypeResult result = nkRetypeColumns(year, dbtFirebird, retypedColumns, [](const QString &) {});
        user->Commit();
        QCOMPARE(result.failures, 0);
        QVERIFY(result.kept.isEmpty());
        for (const NkRetypedColumn &column : retypedColumns)
            QCOMPARE(dbScalar(year, u"SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL"_s.arg(column.table, column.column))
                         .toInt(),
                     2);
        const QString userKey = u" 3 %1 "_s.arg(tables[0]);
        QStringList after = changeLog(year);
        // Matches an update entry of row 3 of the first table, such as "12 3 FATURA ... U".
        const qsizetype userRow = after.indexOf(QRegularExpression(u"^\\d+%1.* U$"_s.arg(userKey)));
        QVERIFY2(userRow >= 0, qPrintable(after.join(u'\n')));
        after.removeAt(userRow);
        QStringList expected = before;
        // Only the user's line was taken out of after, but each line of row 3 is taken out of
        // expected. The comparison therefore also demands that row 3 has no other entry left in
        // the log.
        expected.removeIf([&userKey](const QString &row) { return row.contains(userKey); });
        QCOMPARE(after, expected);
    }

    // steps is how many of the three statements have already run. After 1 only the _METIN column
    // exists, after 2 the new column is there but empty, and after 3 it is converted and only the
    // drop is left.
    void resumesAfterEachStep_data()
    {
        QTest::addColumn<int>("steps");
        QTest::newRow("after the rename") << 1;
        QTest::newRow("after the add") << 2;
        QTest::newRow("before the drop") << 3;
    }

    // 20,000 flags: a run that stopped after any step (each commits) leaves,
    // once run again, what a whole run leaves.
    void resumesAfterEachStep()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(int, steps);
        const QList<NkRetypedColumn> columns = retyped({u"CARIHR.DOVIZ_HES_ISLE"_s});
        QCOMPARE(columns.size(), 1);
        const NkRetypedColumn &flag = columns[0];
        ErpYearSite site;
        // The rows form a second list because they need the text column the first one adds. MOD
        // gives the flags 1, 2, 0 in turn: key 4 holds '1', key 5 '2' and key 6 '0'.
        site.OpenYear({asText(columns),
                       {u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 20000) DO BEGIN INSERT INTO "
                        "CARIHR (BLKODU, DOVIZ_HES_ISLE) VALUES (:I, MOD(:I, 3)); I = I + 1; END END"_s}});
        const auto close = qScopeGuard([&site] { site.CloseYear(); });
        TNkAdConnection &year = *site.year;
        NkColumnRetype retype(year, dbtFirebird);
        // All three statements are built while the table is still untouched, and come from the
        // same class the conversion uses, so the half-finished state is one a real run leaves.
        const QStringList done{retype.renameStatement(flag), retype.addStatement(flag),
                               retype.convertStatement(flag, true, retype.exactCollation(flag),
                                                       retype.heldWhiteSpace(retype.exactCollation(flag)))};
        for (const QString &statement : done.mid(0, steps))
            dbRun(year, {statement});
        QStringList log;
        const NkRetypeResult result =
            nkRetypeColumns(year, dbtFirebird, columns, [&log](const QString &line) { log << line; });
        QCOMPARE(result.failures, 0);
        QVERIFY(result.kept.isEmpty());
        // Each flag can be read, so the resumed run has nothing to report and must drop the _METIN
        // column.
        QVERIFY(log.isEmpty());
        QCOMPARE(dbScalar(year, u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CARIHR' AND "
                                "RDB$FIELD_NAME = 'DOVIZ_HES_ISLE_METIN'"_s)
                     .toInt(),
                 0);
        // The flag is worked out again from the key, so a value lost or shifted by the repeated
        // steps lowers the count below 20000.
        QCOMPARE(dbScalar(year, u"SELECT COUNT(*) FROM CARIHR WHERE DOVIZ_HES_ISLE = MOD(BLKODU, 3)"_s).toInt(), 20000);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestRetypeConversion)

#include "tst_retypeconversion.moc"

/*
 * Checks the SQL text that TNkGenelCmp and the nkSql functions build for Firebird and SQL Server,
 * from single literals up to IN conditions and alias changes. Where a test has a _data slot, that
 * slot fills a table of inputs and expected texts, and the slot of the same name runs once per
 * row. Tests that depend on the engine set DatabaseType on a fresh TNkGenelCmp before the call, so
 * no engine choice carries over from one row to the next. The Turkish default locale set at the
 * start is shared by the whole class. The list tests feed small in-memory datasets through the
 * same functions.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/db/NkSqlTranslate.h"
#include "core/db/NkMemTable.h"
#include "core/genel/NkGenelCmp.h"
#include "core/sql/NkSqlLiterals.h"
#include "tests/core/sql/RowsDataSet.h"
#include "tests/support/DatabaseTypeMetaType.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TestMain.h"

#include <QLocale>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Day, month, minute and second are all below ten, so a literal that pads with zeros shows at
// once: the expected form is 5.Jan.2024 13.4.5, not 05.Jan.2024 13.04.05.
const QDateTime sampleMoment(QDate(2024, 1, 5), QTime(13, 4, 5));

// Counts from 1, so numbered(3, true) gives '1', '2', '3' with the quotes inside the strings. The
// values are all distinct, which keeps a function that drops duplicates from changing the count.
QStringList numbered(int count, bool quote)
{
    QStringList values;
    for (int i = 1; i <= count; ++i)
        values << (quote ? u"'%1'"_s.arg(i) : QString::number(i));
    return values;
}

} // namespace

class TestSqlLiterals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt runs this once before the other tests. Turkish writes a decimal comma and its own month
    // names, so a literal that followed the locale would come out as 1234,5 or with a month other
    // than Jan, and the rows below would fail.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // Mode 1 writes date and time, mode 2 the date alone, and mode 0 leaves the choice to
    // dateOnlySwitch. Each row gives the bare text and the quoted one, because the two come from
    // different methods.
    void dateLiterals_data()
    {
        QTest::addColumn<TDatabaseType>("engine");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dateOnlySwitch");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("expectedQuoted");

        // Firebird rows put points between the parts of the time and SQL Server rows put colons;
        // the date part reads the same for both.
        QTest::newRow("firebird date and time") << dbtFirebird << 1 << false << sampleMoment << u"5.Jan.2024 13.4.5"_s
                                                << u"'5.Jan.2024 13.4.5'"_s;
        QTest::newRow("sql server date and time") << dbtSQLServer << 1 << false << sampleMoment
                                                  << u"5.Jan.2024 13:4:5"_s << u"'5.Jan.2024 13:4:5'"_s;
        // The switch is on here and the time is still written, so only mode 0 may look at it.
        QTest::newRow("mode 1 ignores the switch") << dbtFirebird << 1 << true << sampleMoment
                                                   << u"5.Jan.2024 13.4.5"_s << u"'5.Jan.2024 13.4.5'"_s;
        QTest::newRow("firebird date only") << dbtFirebird << 2 << false << sampleMoment << u"5.Jan.2024"_s
                                            << u"'5.Jan.2024'"_s;
        QTest::newRow("sql server date only") << dbtSQLServer << 2 << false << sampleMoment << u"5.Jan.2024"_s
                                              << u"'5.Jan.2024'"_s;
        QTest::newRow("mode 0 switch off") << dbtFirebird << 0 << false << sampleMoment << u"5.Jan.2024 13.4.5"_s
                                           << u"'5.Jan.2024 13.4.5'"_s;
        QTest::newRow("mode 0 switch on") << dbtSQLServer << 0 << true << sampleMoment << u"5.Jan.2024"_s
                                          << u"'5.Jan.2024'"_s;
        // Mode 7 stands for an unknown mode. With the switch on, the result still has its time,
        // which tells the mode 1 path from the mode 0 path.
        QTest::newRow("other modes as mode 1") << dbtFirebird << 7 << true << sampleMoment
                                               << u"5.Jan.2024 13.4.5"_s << u"'5.Jan.2024 13.4.5'"_s;
        QTest::newRow("midnight, December")
            << dbtFirebird << 1 << false << QDateTime(QDate(1999, 12, 31), QTime(0, 0)) << u"31.Dec.1999 0.0.0"_s
            << u"'31.Dec.1999 0.0.0'"_s;
        // GetLastTime is 23:59:59.999. The milliseconds appear as a fourth part only when they are
        // not zero; the midnight row above ends in 0.0.0 without one.
        QTest::newRow("firebird end of day") << dbtFirebird << 1 << false
                                             << QDateTime(QDate(2024, 2, 29), TNkGenelCmp::GetLastTime())
                                             << u"29.Feb.2024 23.59.59.999"_s << u"'29.Feb.2024 23.59.59.999'"_s;
        // SQL Server's datetime type keeps steps of about a three-hundredth of a second and would
        // round .999 up to midnight of 1 March. The literal therefore ends in .997, the last step
        // that is still 29 February.
        QTest::newRow("sql server end of day stays in the day")
            << dbtSQLServer << 1 << false << QDateTime(QDate(2024, 2, 29), TNkGenelCmp::GetLastTime())
            << u"29.Feb.2024 23:59:59.997"_s << u"'29.Feb.2024 23:59:59.997'"_s;
        // The milliseconds are a decimal fraction, so 59 has to be written .059; as .59 it would
        // be read as 590 milliseconds.
        QTest::newRow("milliseconds padded") << dbtFirebird << 1 << false
                                             << QDateTime(QDate(2024, 6, 1), QTime(8, 0, 0, 59))
                                             << u"1.Jun.2024 8.0.0.059"_s << u"'1.Jun.2024 8.0.0.059'"_s;
        // 30 December 1899 at midnight counts as no date. The plain method then gives back the
        // caller's text, here a dash, and the quoted one gives NULL without quotes, so that it is
        // the SQL null and not a string.
        QTest::newRow("zero date") << dbtFirebird << 1 << false << QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                                   << u"-"_s << u"NULL"_s;
        QTest::newRow("before the zero date") << dbtSQLServer << 1 << false
                                              << QDateTime(QDate(1800, 1, 1), QTime(0, 0)) << u"-"_s << u"NULL"_s;
        QTest::newRow("no date") << dbtSQLServer << 2 << false << QDateTime() << u"-"_s << u"NULL"_s;
        // One second later the value is a real date again, so the test for an empty date has to
        // look at the time as well as the day.
        QTest::newRow("just after the zero date")
            << dbtFirebird << 1 << false << QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1)) << u"30.Dec.1899 0.0.1"_s
            << u"'30.Dec.1899 0.0.1'"_s;
    }

    void dateLiterals()
    {
        QFETCH(TDatabaseType, engine);
        QFETCH(int, mode);
        QFETCH(bool, dateOnlySwitch);
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QFETCH(QString, expectedQuoted);
        TNkGenelCmp genel;
        genel.DatabaseType = engine;
        genel.SadeceTarih = dateOnlySwitch;
        // The dash is the text to return when there is no date. SQLTarihCevirQ takes no such
        // argument, which is why its empty rows expect NULL.
        QCOMPARE(genel.SQLTarihCevir(u"-"_s, mode, value), expected);
        QCOMPARE(genel.SQLTarihCevirQ(mode, value), expectedQuoted);
    }

    // A reading the machine's zone skips is written as it reads, as is a
    // date whose midnight the zone skips.
    void readingsTheZoneSkipsKeepTheirLiteral_data()
    {
        QTest::addColumn<TDatabaseType>("engine");
        QTest::addColumn<int>("mode");
        // Date and time are kept in separate columns. A QDateTime built here would be resolved in
        // whatever zone the machine has now, before the test slot brings in Istanbul.
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        // On 27 March 2016 Istanbul's clocks went from 3:00 straight to 4:00, so 3:30 did not
        // exist there. The literal must still say 3.30.0 and not move by an hour.
        QTest::newRow("firebird, 2016's gap") << dbtFirebird << 1 << QDate(2016, 3, 27) << QTime(3, 30)
                                              << u"27.Mar.2016 3.30.0"_s;
        QTest::newRow("sql server, 2015's gap") << dbtSQLServer << 1 << QDate(2015, 3, 29) << QTime(3, 30, 15)
                                                << u"29.Mar.2015 3:30:15"_s;
        // Mode 2 with a midnight that does not exist: a shift in either direction could change the
        // day or bring a time into the text.
        QTest::newRow("date only, its midnight skipped") << dbtFirebird << 2 << QDate(1964, 5, 15) << QTime(0, 0)
                                                         << u"15.May.1964"_s;
    }
    void readingsTheZoneSkipsKeepTheirLiteral()
    {
        QFETCH(TDatabaseType, engine);
        QFETCH(int, mode);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        // The zone comes before the QDateTime in the last line, because a QDateTime made from a
        // date and a time is in local time and depends on the zone in force at that moment.
        const MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        TNkGenelCmp genel;
        genel.DatabaseType = engine;
        QCOMPARE(genel.SQLTarihCevir(u"-"_s, mode, QDateTime(date, time)), expected);
    }

    // SQLSaatCevir1 gives the bare text and SQLSaatCevirIns2 the same text in quotes. The
    // separators follow the engine as they do in the date literals, and no part is padded.
    void timeLiterals_data()
    {
        QTest::addColumn<TDatabaseType>("engine");
        QTest::addColumn<QTime>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("expectedForInsert");
        QTest::newRow("firebird") << dbtFirebird << QTime(13, 4, 5) << u"13.4.5"_s << u"'13.4.5'"_s;
        QTest::newRow("sql server") << dbtSQLServer << QTime(13, 4, 5) << u"13:4:5"_s << u"'13:4:5'"_s;
        QTest::newRow("midnight") << dbtSQLServer << QTime(0, 0) << u"0:0:0"_s << u"'0:0:0'"_s;
        // An invalid QTime gives an empty text from both methods, without even a pair of quotes.
        // Midnight, in the row above, is a valid time and gives 0:0:0.
        QTest::newRow("no time") << dbtFirebird << QTime() << QString() << QString();
    }

    void timeLiterals()
    {
        QFETCH(TDatabaseType, engine);
        QFETCH(QTime, value);
        QFETCH(QString, expected);
        QFETCH(QString, expectedForInsert);
        TNkGenelCmp genel;
        genel.DatabaseType = engine;
        QCOMPARE(genel.SQLSaatCevir1(value), expected);
        QCOMPARE(genel.SQLSaatCevirIns2(value), expectedForInsert);
    }

    void numberLiterals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("expectedForInsert");
        QTest::newRow("decimal under a comma locale") << 1234.5 << u"1234.5"_s << u"'1234.5'"_s;
        // Zero is a number for SQLSayiCevir but counts as not filled in for SQLSayiCevirIns, which
        // returns the caller's default text unquoted.
        QTest::newRow("zero") << 0.0 << u"0"_s << u"DEF"_s;
        QTest::newRow("whole") << 100.0 << u"100"_s << u"'100'"_s;
        QTest::newRow("negative") << -0.25 << u"-0.25"_s << u"'-0.25'"_s;
        // The sum is not exactly 0.3 in binary. The text carries as many digits as are needed to
        // read the same double back, so nothing is rounded away on the path to the database.
        QTest::newRow("shortest form") << 0.1 + 0.2 << u"0.30000000000000004"_s << u"'0.30000000000000004'"_s;
        QTest::newRow("large amount") << 123456789012.75 << u"123456789012.75"_s << u"'123456789012.75'"_s;
        // Very large and very small numbers switch to an exponent with a capital E, a sign and at
        // least two digits: 1E+20, 1E-09. The twelve-digit amount above stays in plain digits.
        QTest::newRow("huge") << 1e20 << u"1E+20"_s << u"'1E+20'"_s;
        QTest::newRow("tiny") << 1e-9 << u"1E-09"_s << u"'1E-09'"_s;
    }

    void numberLiterals()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QFETCH(QString, expectedForInsert);
        QCOMPARE(TNkGenelCmp::SQLSayiCevir(value), expected);
        QCOMPARE(TNkGenelCmp::SQLSayiCevirIns(u"DEF"_s, value), expectedForInsert);
    }

    // NaN and infinity cannot be written as an SQL number. The call raises NkError rather than
    // putting a word such as nan into a statement; HUGE_VAL is positive infinity.
    void numbersWithoutLiteralRaise()
    {
        QVERIFY_THROWS_EXCEPTION(NkError, TNkGenelCmp::SQLSayiCevir(std::nan("")));
        QVERIFY_THROWS_EXCEPTION(NkError, TNkGenelCmp::SQLSayiCevir(HUGE_VAL));
    }

    // SQLGetStr gives its third argument, DEF in these rows, in place of an empty text or the word
    // null; otherwise it returns the text, quoted or as it stands.
    void stringLiterals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quote");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quoted") << u"ABC"_s << true << u"'ABC'"_s;
        QTest::newRow("inner quotes doubled") << u"O'Brien's"_s << true << u"'O''Brien''s'"_s;
        // With quote off the text goes in as code, which lets a generator call reach the server as
        // a call and not as a string.
        QTest::newRow("unquoted expression") << u"GEN_ID(X_GEN, 1)"_s << false << u"GEN_ID(X_GEN, 1)"_s;
        // The word null is matched in any letter case and with quote on or off, but only as the
        // whole text: NULLABLE below stays an ordinary string.
        QTest::newRow("null in lower case") << u"null"_s << true << u"DEF"_s;
        QTest::newRow("NULL") << u"NULL"_s << false << u"DEF"_s;
        QTest::newRow("empty") << QString() << true << u"DEF"_s;
        QTest::newRow("blank") << u"   "_s << true << u"DEF"_s;
        QTest::newRow("null inside a word") << u"NULLABLE"_s << true << u"'NULLABLE'"_s;
        // Blanks alone count as empty, yet a leading blank in front of other text is part of the
        // value. Trimming may decide whether there is a value but must not alter it.
        QTest::newRow("leading blank kept") << u" A"_s << true << u"' A'"_s;
    }

    void stringLiterals()
    {
        QFETCH(QString, text);
        QFETCH(bool, quote);
        QFETCH(QString, expected);
        QCOMPARE(TNkGenelCmp::SQLGetStr(text, quote, u"DEF"_s), expected);
    }

    // A value quoted as written comes out of either translation as written
    // (SQL Server's reads STARTING WITH as LIKE), wherever it stands, even
    // ending as the program's patterns do.
    void quotedAsWritten_data()
    {
        QTest::addColumn<QString>("before"); // the code before the literal
        QTest::addColumn<QString>("text");
        // Every opening is crossed with every text, sixteen rows in all. The texts put the marked
        // ending at the end, after an inner quote and before another character, with one plain
        // text for comparison.
        for (const QString &before : {u"K LIKE "_s, u"K NOT STARTING WITH "_s, u"K = "_s, u"K IN ("_s})
            for (const QString &text : {u"x#004 #004"_s, u"a'b#004 #004"_s, u"#004 #004x"_s, u"plain"_s})
                QTest::newRow(qPrintable(before + text)) << before << text;
    }
    void quotedAsWritten()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        // Only the IN opening leaves a bracket open. It is closed as part of the literal, so that
        // the endsWith check below also covers what follows the closing quote.
        const QString literal = nkSqlQuotedAsWritten(text) + (before.endsWith(u'(') ? u")"_s : QString());
        const QString sql = u"SELECT 1 FROM T WHERE "_s + before + literal;
        QCOMPARE(nkTranslateSql(sql, NkTranslateContext{.dialect = NkDialect::Firebird}), sql);
        const QString sqlServer = nkTranslateSql(sql, NkTranslateContext{.dialect = NkDialect::SqlServer});
        // Only the end is compared for SQL Server, because the code before the literal may change,
        // as STARTING WITH does. For Firebird the whole statement has to come back unchanged.
        QVERIFY2(sqlServer.endsWith(literal), qPrintable(sqlServer));
        QCOMPARE(nkSqlQuotedAsWritten(u"plain"_s), nkSqlQuoted(u"plain"_s));
    }

    // The start 2 and the length 3 are the same in all rows; only the form differs, FROM and FOR
    // for Firebird and commas for SQL Server. The quote flag decides whether KOD is a column or a
    // string.
    void subStrings_data()
    {
        QTest::addColumn<TDatabaseType>("engine");
        QTest::addColumn<bool>("quote");
        QTest::addColumn<QString>("expected");
        QTest::newRow("firebird column") << dbtFirebird << false << u"SUBSTRING(KOD FROM 2 FOR 3)"_s;
        QTest::newRow("sql server column") << dbtSQLServer << false << u"SUBSTRING(KOD,2,3)"_s;
        QTest::newRow("firebird text") << dbtFirebird << true << u"SUBSTRING('KOD' FROM 2 FOR 3)"_s;
        QTest::newRow("sql server text") << dbtSQLServer << true << u"SUBSTRING('KOD',2,3)"_s;
    }

    void subStrings()
    {
        QFETCH(TDatabaseType, engine);
        QFETCH(bool, quote);
        QFETCH(QString, expected);
        TNkGenelCmp genel;
        genel.DatabaseType = engine;
        QCOMPARE(genel.SQLSubStr(u"KOD"_s, 2, 3, quote), expected);
    }

    // GetDate keeps the type QDateTime and sets the time to midnight, while GetTime keeps the
    // milliseconds. DBDateValueAktar turns both an invalid date and the zero date into a null
    // variant, the same rule the literals follow.
    void dateParts()
    {
        const QDateTime moment(QDate(2024, 1, 5), QTime(13, 4, 5, 250));
        QCOMPARE(TNkGenelCmp::GetDate(moment), QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
        QCOMPARE(TNkGenelCmp::GetTime(moment), QTime(13, 4, 5, 250));
        QCOMPARE(TNkGenelCmp::GetLastTime(), QTime(23, 59, 59, 999));
        QCOMPARE(TNkGenelCmp::DBDateValueAktar(moment), QVariant(moment));
        QVERIFY(TNkGenelCmp::DBDateValueAktar(QDateTime()).isNull());
        QVERIFY(TNkGenelCmp::DBDateValueAktar(QDateTime(QDate(1899, 12, 30), QTime(0, 0))).isNull());
    }

    // On a Turkish machine the date part of a day whose midnight the clock
    // skips is still that midnight.
    void datePartOfADayWithoutMidnight()
    {
        MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        const QDateTime day = TNkGenelCmp::GetDate(QDateTime(QDate(1964, 5, 15), QTime(10, 0)));
        QCOMPARE(day.date(), QDate(1964, 5, 15));
        // Midnight is skipped on this day, so a plain local QDateTime may report a moved time or
        // none. Callers that compare date parts need 0:00 here as on other days.
        QCOMPARE(day.time(), QTime(0, 0));
    }

    void dateIntoFields()
    {
        TNkMemTable table;
        table.CreateField(u"TARIHI"_s, NkDataType::DateTime);
        table.Open();
        table.Append();
        NkField &field = table.FieldByName(u"TARIHI"_s);
        TNkGenelCmp::DBDateValueAktar2(&field, sampleMoment);
        QCOMPARE(field.AsDateTime(), sampleMoment);
        // A real date is written first, so the null found afterwards comes from this call and not
        // from the fresh record, whose field has had no value yet.
        TNkGenelCmp::DBDateValueAktar2(&field, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QVERIFY(field.IsNull());
    }

    // Without an engine set there is no suffix; for SQL Server the number follows an underscore,
    // so 5 gives _5.
    void tableSuffix()
    {
        TNkGenelCmp genel;
        QCOMPARE(genel.GetTableSuffix(5), QString());
        genel.DatabaseType = dbtSQLServer;
        QCOMPARE(genel.GetTableSuffix(5), u"_5"_s);
    }

    void aliasReplace_data()
    {
        QTest::addColumn<TDatabaseType>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("oldAliases");
        QTest::addColumn<QStringList>("newAliases");
        QTest::addColumn<QString>("expected");
        // The search is for the alias with its point, wherever that occurs: F. becomes FT., and
        // REF. becomes REFT. as well. The bare F after FATURA has no point and stays.
        QTest::newRow("alias and any text ending in it")
            << dbtFirebird << u"SELECT F.TARIHI, REF.KOD FROM FATURA F"_s << QStringList{u"F"_s}
            << QStringList{u"FT"_s} << u"SELECT FT.TARIHI, REFT.KOD FROM FATURA F"_s;
        QTest::newRow("case-sensitive") << dbtFirebird << u"f.A, F.B"_s << QStringList{u"F"_s} << QStringList{u"X"_s}
                                        << u"f.A, X.B"_s;
        // Each pair works on the result of the one before: A.X becomes B.X, and the second pair
        // turns that into C.X. The order of the lists therefore matters when a new alias equals a
        // later old one.
        QTest::newRow("pairs in order") << dbtFirebird << u"A.X, B.Y"_s << QStringList{u"A"_s, u"B"_s}
                                        << QStringList{u"B"_s, u"C"_s} << u"C.X, C.Y"_s;
        // For SQL Server the prefix PTMP_ also becomes ##, the mark of a global temporary table.
        // This is done along with the aliases, in the same call.
        QTest::newRow("sql server work tables") << dbtSQLServer << u"SELECT * FROM PTMP_STOK P WHERE P.USERID=1"_s
                                                << QStringList{u"P"_s} << QStringList{u"Q"_s}
                                                << u"SELECT * FROM ##STOK P WHERE Q.USERID=1"_s;
        // Text inside quotes, line comments and block comments is left alone by both the alias
        // change and the work table change.
        QTest::newRow("literals and comments kept") << dbtSQLServer
            << u"SELECT F.A, 'F.B PTMP_X' FROM PTMP_Y F -- F.C\n/* PTMP_ */"_s << QStringList{u"F"_s}
            << QStringList{u"G"_s} << u"SELECT G.A, 'F.B PTMP_X' FROM ##Y F -- F.C\n/* PTMP_ */"_s;
        QTest::newRow("firebird keeps work tables") << dbtFirebird << u"SELECT * FROM PTMP_STOK"_s << QStringList{}
                                                    << QStringList{} << u"SELECT * FROM PTMP_STOK"_s;
    }

    void aliasReplace()
    {
        QFETCH(TDatabaseType, engine);
        QFETCH(QString, text);
        QFETCH(QStringList, oldAliases);
        QFETCH(QStringList, newAliases);
        QFETCH(QString, expected);
        TNkGenelCmp genel;
        genel.DatabaseType = engine;
        QCOMPARE(genel.AliasReplaceStr(text, oldAliases, newAliases), expected);
    }

    void aliasReplaceOnQuery()
    {
        TNkGenelCmp genel;
        TNkAdQuery query;
        // An entry from an earlier use is put in first, to show that AliasReplace replaces the
        // whole list and does not add to it. Afterwards the list holds one old=new entry per pair.
        query.AliasList() << u"OLD=STALE"_s;
        query.SetSQL(u"SELECT C.KOD, H.TUTAR FROM CARI C JOIN CARIHR H ON H.BLCRKODU=C.BLKODU"_s);
        genel.AliasReplace(&query, {u"C"_s, u"H"_s}, {u"CR"_s, u"HR"_s});
        QCOMPARE(query.SQL(), u"SELECT CR.KOD, HR.TUTAR FROM CARI C JOIN CARIHR H ON HR.BLCRKODU=CR.BLKODU"_s);
        QCOMPARE(query.AliasList(), (QStringList{u"C=CR"_s, u"H=HR"_s}));
    }

    // The rows sit on the edges of the limit. The limit is 1300, as the '1301' expected further
    // down shows, so 1300 values give one list, 1301 give two and 2605 give three.
    void inConditions_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lists");
        QTest::newRow("one value") << 1 << 1;
        QTest::newRow("exactly one list") << NkInListLimit << 1;
        QTest::newRow("one more") << NkInListLimit + 1 << 2;
        QTest::newRow("three lists") << 2 * NkInListLimit + 5 << 3;
    }

    void inConditions()
    {
        QFETCH(int, count);
        QFETCH(int, lists);
        const QStringList values = numbered(count, true);
        const QString condition = nkSqlInCondition(u"S.KOD"_s, values);
        QCOMPARE(condition.count(u"S.KOD IN ("_s), lists);
        QCOMPARE(condition.count(u" OR "_s), lists - 1);
        // Brackets go around the whole only when lists are joined by OR. Without them an AND next
        // to the condition would bind to just one of the lists.
        QCOMPARE(condition.startsWith(u'('), lists > 1);
        // every value once, none cut
        QString inner = condition;
        // Takes the condition apart again. The joints have to go first: once the plain openings
        // were removed, the joint text would no longer be found. What remains is the values with
        // commas, compared in order.
        inner.replace(u") OR S.KOD IN ("_s, u","_s).remove(u"S.KOD IN ("_s).remove(u'(').remove(u')');
        QCOMPARE(inner.split(u','), values);
    }

    void inConditionTexts()
    {
        QCOMPARE(nkSqlInCondition(u"K"_s, {u"1"_s, u"2"_s}), u"K IN (1,2)"_s);
        // SQL does not allow an empty IN list, so no values give 1=0, a condition that is false
        // for each row.
        QCOMPARE(nkSqlInCondition(u"K"_s, {}), u"1=0"_s);
    }

    void valueLists_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("quote");
        QTest::addColumn<QString>("expected");
        // With nothing to list the result is -1, quoted when asked, so that text put between IN
        // brackets stays valid SQL. Rows with only null or empty values end the same way.
        QTest::newRow("empty dataset") << QStringList{} << false << u"-1"_s;
        QTest::newRow("empty dataset quoted") << QStringList{} << true << u"'-1'"_s;
        QTest::newRow("only empty values") << QStringList{QString(), u""_s} << true << u"'-1'"_s;
        // The first spelling met is the one kept: ab stays, AB and the second ab are dropped as
        // repeats, and the missing value is skipped.
        QTest::newRow("distinct, letter case ignored")
            << QStringList{u"ab"_s, u"AB"_s, QString(), u"c"_s, u"ab"_s} << false << u"ab,c"_s;
        QTest::newRow("quoted with inner quotes") << QStringList{u"O'N"_s, u"X"_s} << true << u"'O''N','X'"_s;
    }

    void valueLists()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, quote);
        QFETCH(QString, expected);
        RowsDataSet dataSet(u"KOD"_s, rows);
        dataSet.Open();
        TNkGenelCmp genel;
        QCOMPARE(genel.NkSQLListFunc(&dataSet, u"KOD"_s, quote), expected);
    }

    // Amounts go into the list in the C form, whatever the locale shows.
    void amountListIsLocaleFree()
    {
        TNkMemTable table;
        table.CreateField(u"TUTAR"_s, NkDataType::Float);
        table.Open();
        for (const double amount : {1.5, 2.25}) {
            table.Append();
            table.FieldByName(u"TUTAR"_s).SetAsFloat(amount);
            table.Post();
        }
        // Confirms first that the locale is at work in the display text. If it leaked into the
        // list, 1,5,2,25 would read as four values instead of two.
        QCOMPARE(table.FieldByName(u"TUTAR"_s).DisplayText(), u"2,25"_s);
        TNkGenelCmp genel;
        QCOMPARE(genel.NkSQLListFunc(&table, u"TUTAR"_s, false), u"1.5,2.25"_s);
    }

    // NkSQLListFunc has to walk the dataset to collect its values. Starting from the second row,
    // the test expects the same row afterwards and the controls switched on again, so a bound grid
    // neither jumps nor stays frozen.
    void valueListKeepsTheRow()
    {
        RowsDataSet dataSet(u"KOD"_s, {u"A"_s, u"B"_s, u"C"_s});
        dataSet.Open();
        dataSet.Next();
        TNkGenelCmp genel;
        genel.NkSQLListFunc(&dataSet, u"KOD"_s, false);
        QCOMPARE(dataSet.RecNo(), 2);
        QVERIFY(!dataSet.ControlsDisabled());
        QCOMPARE(dataSet.FieldByName(u"KOD"_s).AsString(), u"B"_s);
    }

    void longValueListsAreSplitNeverCut()
    {
        RowsDataSet dataSet(u"KOD"_s, numbered(NkInListLimit + 1, false));
        dataSet.Open();
        TNkGenelCmp genel;
        // One value over the limit cannot go into a single list, so NkSQLListFunc raises.
        // NkSQLInFilter takes the same dataset and splits it, leaving '1301' alone in the second
        // list.
        QVERIFY_THROWS_EXCEPTION(NkError, genel.NkSQLListFunc(&dataSet, u"KOD"_s, true));
        const QString condition = genel.NkSQLInFilter(u"C.KOD"_s, &dataSet, u"KOD"_s, true);
        QVERIFY(condition.startsWith(u"(C.KOD IN ('1',"_s));
        QVERIFY(condition.endsWith(u") OR C.KOD IN ('1301'))"_s));
    }

    // Here the empty dataset shows up as the quoted -1 inside a normal IN, unlike
    // nkSqlInCondition, which gives 1=0 for an empty list.
    void emptyFilterMatchesNothing()
    {
        RowsDataSet dataSet(u"KOD"_s, {});
        dataSet.Open();
        TNkGenelCmp genel;
        QCOMPARE(genel.NkSQLInFilter(u"KOD"_s, &dataSet, u"KOD"_s, true), u"KOD IN ('-1')"_s);
    }

    // A plain QObject is refused although its property matches the group asked for, and a null
    // pointer is refused even with an empty group name.
    void filterGroupNeedsAControl()
    {
        QObject plain;
        plain.setProperty("F_FiltreGrubu", u"A"_s);
        QVERIFY(!TNkGenelCmp::FiltreGrubuUygun(&plain, u"A"_s));
        QVERIFY(!TNkGenelCmp::FiltreGrubuUygun(nullptr, QString()));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestSqlLiterals)
#include "tst_sqlliterals.moc"

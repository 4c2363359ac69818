/*
 * Checks how the upgrade's row writer turns old values into stored columns, by writing rows to
 * small real tables and reading them back with SQL. A row follows one order: Begin names the
 * table, Key and the value calls put columns, Write sends the row, and Finish ends the work with a
 * commit. The data-driven slots carry the value call itself as a function in the data row, so one
 * body serves many value kinds. The later slots cover field widths, key texts, rows with changing
 * columns, and what a second connection sees before the commit.
 */
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "dblife/NkUpgradeRowWriter.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/MachineZone.h"
#include "tests/support/QueryDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDate>
#include <QDateTime>
#include <QTest>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

using Put = std::function<void(NkUpgradeRowWriter &)>;
// Makes the function type known to Qt's meta-type system, through which QTest keeps column values,
// so that a data row can hold a writer call.
Q_DECLARE_METATYPE(Put)

class TestUpgradeRowWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each value kind as the target stores it; every row is one case. Some
    // run where the machine's zone skips the moment's reading.
    void storesEachKindAsItsLiteralWould_data()
    {
        QTest::addColumn<Put>("put");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored"); // "<null>" for NULL
        QTest::addColumn<bool>("inIstanbul");
        // The last argument is given only by the cases that need the Istanbul zone; the others run
        // in whatever zone the machine has.
        const auto row = [](const char *name, Put put, const QString &column, const QString &stored,
                            bool inIstanbul = false) { QTest::newRow(name) << put << column << stored << inIstanbul; };
        // KISA is a VARCHAR(5), so the seven letters ABCDEFG are stored as ABCDE instead of being
        // rejected by the database.
        row("text cut to the width", [](auto &w) { w.Text(u"KISA"_s, u"ABCDEFG"_s); }, u"KISA"_s, u"ABCDE"_s);
        // A carriage return with its line feed counts as one break and gives one blank; a lone one
        // of either gives one blank too. The four letters therefore end up with single blanks
        // between them.
        row("line breaks become blanks", [](auto &w) { w.Text(u"UZUN"_s, u"a\r\nb\rc\nd"_s); }, u"UZUN"_s,
            u"a b c d"_s);
        row("a quote stays a quote", [](auto &w) { w.Text(u"UZUN"_s, u"O'Neil"_s); }, u"UZUN"_s, u"O'Neil"_s);
        // With the third argument true a missing value becomes NULL; the next case adds a fourth
        // argument, 4, which is then stored in place of the NULL.
        row("text or NULL", [](auto &w) { w.Text(u"UZUN"_s, QVariant(), true); }, u"UZUN"_s, u"<null>"_s);
        row("text or its default", [](auto &w) { w.Text(u"UZUN"_s, QVariant(), true, 4); }, u"UZUN"_s, u"4"_s);
        // The literal knows its length, so the string has three characters with the NUL in the
        // middle, and all three must come back rather than just the a.
        row("a NUL stays", [](auto &w) { w.Text(u"UZUN"_s, QString(u"a\0b"_s)); }, u"UZUN"_s, QString(u"a\0b"_s));
        row("breaks kept", [](auto &w) { w.TextBreaksKept(u"UZUN"_s, u"a\nb"_s); }, u"UZUN"_s, u"a\nb"_s);
        // The two parts are put together with nothing between them: the blank in the result is the
        // one that leads the second part.
        row("joined", [](auto &w) { w.Joined(u"UZUN"_s, u"Cad."_s, u" 5"_s); }, u"UZUN"_s, u"Cad. 5"_s);
        row("number zero", [](auto &w) { w.Number(u"SAYI"_s, 0); }, u"SAYI"_s, u"0.000000000000000"_s);
        row("number", [](auto &w) { w.Number(u"SAYI"_s, 12.5); }, u"SAYI"_s, u"12.50000000000000"_s);
        // Zero is where the two number kinds differ: Number stores it as 0, NumberOrNull turns it
        // into NULL.
        row("number or NULL: zero", [](auto &w) { w.NumberOrNull(u"SAYI"_s, 0.0); }, u"SAYI"_s, u"<null>"_s);
        row("number or NULL", [](auto &w) { w.NumberOrNull(u"SAYI"_s, 2.25); }, u"SAYI"_s, u"2.250000000000000"_s);
        row("integer of a text", [](auto &w) { w.Integer(u"TAM"_s, u"42"_s); }, u"TAM"_s, u"42"_s);
        // The text has to be a number as a whole. 12x gives 0, not the 12 it starts with.
        row("integer of no number", [](auto &w) { w.Integer(u"TAM"_s, u"12x"_s); }, u"TAM"_s, u"0"_s);
        row("empty date", [](auto &w) { w.Date(u"ZAMAN"_s, QVariant()); }, u"ZAMAN"_s, u"<null>"_s);
        // 1899-12-30 is day zero of the Delphi and OLE date count, so it stands for an empty date
        // and becomes NULL. Earlier dates, as in the next case, are treated the same way.
        row("zero date", [](auto &w) { w.Date(u"ZAMAN"_s, QDate(1899, 12, 30)); }, u"ZAMAN"_s, u"<null>"_s);
        row("a date before the zero date", [](auto &w) { w.Date(u"ZAMAN"_s, QDate(1850, 6, 1)); }, u"ZAMAN"_s,
            u"<null>"_s);
        // Here the zero date is wanted: with a time but no date the time must survive, and the
        // timestamp column needs some day to carry it.
        row("a time alone, on the zero date", [](auto &w) { w.DateAndTime(u"ZAMAN"_s, QVariant(), QTime(10, 15)); },
            u"ZAMAN"_s, u"1899-12-30 10:15:00.0000"_s);
        row("date", [](auto &w) { w.Date(u"ZAMAN"_s, QDate(2024, 3, 5)); }, u"ZAMAN"_s,
            u"2024-03-05 00:00:00.0000"_s);
        row("date and time", [](auto &w) { w.DateAndTime(u"ZAMAN"_s, QDate(2024, 3, 5), QTime(14, 25, 30)); },
            u"ZAMAN"_s, u"2024-03-05 14:25:30.0000"_s);
        // The QDateTime is built inside the lambda, so it comes into being after the test has
        // switched the zone. On that day Istanbul's clocks jumped over 03:30, yet the stored
        // reading must still be 03:30 and not an hour later.
        row("a moment in the gap, as the driver reads it",
            [](auto &w) { w.Date(u"ZAMAN"_s, QDateTime(QDate(2016, 3, 27), QTime(3, 30))); }, u"ZAMAN"_s,
            u"2016-03-27 03:30:00.0000"_s, true);
        row("date and time in the gap",
            [](auto &w) { w.DateAndTime(u"ZAMAN"_s, QDate(2015, 3, 29), QTime(3, 30, 15)); }, u"ZAMAN"_s,
            u"2015-03-29 03:30:15.0000"_s, true);
        // A date alone is stored as midnight, and in that zone this day has no midnight; the
        // column must hold 00:00 all the same.
        row("a date whose midnight is skipped", [](auto &w) { w.Date(u"ZAMAN"_s, QDate(1964, 5, 15)); }, u"ZAMAN"_s,
            u"1964-05-15 00:00:00.0000"_s, true);
        // Text put into a timestamp column is read as day, month, year, and the missing seconds
        // become 00.
        row("a text naming a moment in the gap", [](auto &w) { w.Text(u"ZAMAN"_s, u"29.03.2015 03:30"_s); },
            u"ZAMAN"_s, u"2015-03-29 03:30:00.0000"_s, true);
        row("upper name", [](auto &w) { w.UpperName(u"KISA"_s, u"abc"_s, 5); }, u"KISA"_s, u"ABC"_s);
        row("constant", [](auto &w) { w.Constant(u"TAM"_s, 1); }, u"TAM"_s, u"1"_s);
        row("key NULL stays NULL", [](auto &w) { w.Key(u"TAM"_s, QVariant()); }, u"TAM"_s, u"<null>"_s);
    }
    void storesEachKindAsItsLiteralWould()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(Put, put);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, inIstanbul);
        // Declared ahead of the database and the writer, so it is destroyed after them and the
        // zone holds for the whole case. It must be set before the put runs, as some puts build
        // local times.
        std::optional<MachineZone> zone;
        if (inIstanbul) {
            zone.emplace(IstanbulZone);
            REQUIRE_ISTANBUL_GAP();
        }
        const QueryDatabase db({u"CREATE TABLE SATIR (BLKODU BIGINT NOT NULL PRIMARY KEY, KISA VARCHAR(5), "
                                "UZUN VARCHAR(40), SAYI DOUBLE PRECISION, TAM BIGINT, ZAMAN TIMESTAMP)"_s});
        TNkAdConnection *target = db.connection.get();
        NkUpgradeRowWriter writer(*target, {});
        // The order matters: Begin opens the row, the key and the tested column are put, Write
        // sends it, and Finish has to come before the row is read back.
        writer.Begin(u"SATIR"_s);
        writer.Key(u"BLKODU"_s, u"7"_s);
        put(writer);
        writer.Write();
        writer.Finish();
        target->StartTransaction();
        // The database itself turns the value into text, so neither the driver nor the zone can
        // alter what is compared. NULL would make the whole result NULL, hence the marker text.
        const QString sql = u"SELECT COALESCE(CAST(%1 AS VARCHAR(40)), '<null>') FROM SATIR WHERE BLKODU=7"_s.arg(column);
        QCOMPARE(dbColumn(*target, sql), QStringList({stored}));
        target->Commit();
        // The last statement must hold no quote character: values are bound and not written into
        // the SQL. That is also why O'Neil needs no doubling.
        QCOMPARE(writer.SonKomut().contains(u'\''), false);
    }

    // Both number kinds keep every digit: the value a number-or-NULL column
    // is given is the shortest text that reads back as the same number.
    void numbersKeepEveryDigit_data()
    {
        QTest::addColumn<bool>("orNull");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text"); // what the number-or-NULL kind binds
        // Both kinds take the same five numbers, which makes ten cases; the kind is put in front
        // of the row's name to keep the names apart.
        for (const bool orNull : {false, true}) {
            const char *kind = orNull ? "number or NULL" : "number";
            const auto row = [&](const char *name, double number, const QString &text) {
                QTest::addRow("%s: %s", kind, name) << orNull << number << text;
            };
            row("17 digits", 1.2345678901234567, u"1.2345678901234567"_s);
            // In doubles this sum is 0.30000000000000004. Written with 16 digits it would read
            // back as 0.3, a different number.
            row("a sum's last digit", 0.1 + 0.2, u"0.30000000000000004"_s);
            row("negative", -98765.43210987654, u"-98765.43210987654"_s);
            // The expected text fixes the form as well: a capital E and an exponent of two digits.
            // The large number after it is written out in full, without an exponent.
            row("small, with an exponent", 1.0000000000000002e-7, u"1.0000000000000002E-07"_s);
            row("large", 1.2345678901234568e+20, u"123456789012345680000"_s);
        }
    }
    void numbersKeepEveryDigit()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(bool, orNull);
        QFETCH(double, number);
        QFETCH(QString, text);
        // Tests the conversion by itself, without the database, and does so for both kinds, as it
        // depends on the number alone.
        QCOMPARE(NkUpgradeRowWriter::SayiVeyaNull(number), QVariant(text));
        const QueryDatabase db({u"CREATE TABLE SATIR (BLKODU BIGINT NOT NULL PRIMARY KEY, SAYI DOUBLE PRECISION)"_s});
        TNkAdConnection *target = db.connection.get();
        NkUpgradeRowWriter writer(*target, {});
        writer.Begin(u"SATIR"_s);
        writer.Key(u"BLKODU"_s, 7);
        if (orNull)
            writer.NumberOrNull(u"SAYI"_s, number);
        else
            writer.Number(u"SAYI"_s, number);
        writer.Write();
        writer.Finish();
        const double stored = dbScalar(*target, u"SELECT SAYI FROM SATIR WHERE BLKODU=7"_s).toDouble();
        // Compared as 17-digit texts because QCOMPARE on two doubles allows a small difference and
        // would let a lost last digit pass. Seventeen digits tell any two doubles apart.
        QCOMPARE(QString::number(stored, 'g', 17), QString::number(number, 'g', 17));
    }

    // Integer columns take a number whole or refuse it naming it: never
    // another number, as a cut to the column's width would give.
    void integersArriveWholeOrNotAtAll_data()
    {
        QTest::addColumn<Put>("put");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addColumn<QString>("error");
        const auto row = [](const char *name, Put put, const QString &column, const QString &stored,
                            const QString &error = {}) { QTest::newRow(name) << put << column << stored << error; };
        // Endings of the refusal message: the range of the column's type and the row's key, which
        // is 7 in every case.
        const QString small = u" (-32768 - 32767 arası; kayıt: 7)"_s;
        const QString middle = u" (-2147483648 - 2147483647 arası; kayıt: 7)"_s;
        const QString big = u" (-9223372036854775808 - 9223372036854775807 arası; kayıt: 7)"_s;
        // The two ends of the range must still be accepted; the cases after them go beyond it.
        row("smallint lowest", [](auto &w) { w.Integer(u"KUCUK"_s, u"-32768"_s); }, u"KUCUK"_s, u"-32768"_s);
        row("smallint highest", [](auto &w) { w.Constant(u"KUCUK"_s, 32767); }, u"KUCUK"_s, u"32767"_s);
        // Cut to 16 bits, -99999 would become 31073 (-99999 + 131072), a value that looks quite
        // normal. The refusal must name the old number instead.
        row("smallint below", [](auto &w) { w.Integer(u"KUCUK"_s, u"-99999"_s); }, u"KUCUK"_s, {},
            u"SATIR.KUCUK sütunu -99999 değerini tutamaz"_s + small);
        row("smallint above", [](auto &w) { w.Integer(u"KUCUK"_s, u"99999"_s); }, u"KUCUK"_s, {},
            u"SATIR.KUCUK sütunu 99999 değerini tutamaz"_s + small);
        // A number given as a double is checked too, and the message shows it without decimals, as
        // 40000.
        row("smallint from a number", [](auto &w) { w.Constant(u"KUCUK"_s, 40000.0); }, u"KUCUK"_s, {},
            u"SATIR.KUCUK sütunu 40000 değerini tutamaz"_s + small);
        row("integer highest", [](auto &w) { w.Key(u"ORTA"_s, u"2147483647"_s); }, u"ORTA"_s, u"2147483647"_s);
        // One more than the highest INTEGER, which the case above accepts.
        row("integer from a 64-bit key", [](auto &w) { w.Key(u"ORTA"_s, u"2147483648"_s); }, u"ORTA"_s, {},
            u"SATIR.ORTA sütunu 2147483648 değerini tutamaz"_s + middle);
        // The low 32 bits of this number are all ones, so a plain cut would store -1.
        row("integer from the largest", [](auto &w) { w.Integer(u"ORTA"_s, u"9223372036854775807"_s); }, u"ORTA"_s,
            {}, u"SATIR.ORTA sütunu 9223372036854775807 değerini tutamaz"_s + middle);
        row("integer from a code text", [](auto &w) { w.Constant(u"ORTA"_s, u"-3000000000"_s); }, u"ORTA"_s, {},
            u"SATIR.ORTA sütunu -3000000000 değerini tutamaz"_s + middle);
        row("bigint lowest", [](auto &w) { w.Integer(u"BUYUK"_s, u"-9223372036854775808"_s); }, u"BUYUK"_s,
            u"-9223372036854775808"_s);
        // Such a text does not fit a 64-bit integer at all. It must be told apart from a text that
        // is no number, like 12x in the last case, which is stored as 0.
        row("bigint beyond 64 bits", [](auto &w) { w.Integer(u"BUYUK"_s, u"99999999999999999999"_s); }, u"BUYUK"_s,
            {}, u"SATIR.BUYUK sütunu 99999999999999999999 değerini tutamaz"_s + big);
        row("bigint key beyond 64 bits", [](auto &w) { w.Key(u"BUYUK"_s, u"-9223372036854775809"_s); }, u"BUYUK"_s,
            {}, u"SATIR.BUYUK sütunu -9223372036854775809 değerini tutamaz"_s + big);
        row("no number stays 0", [](auto &w) { w.Integer(u"KUCUK"_s, u"12x"_s); }, u"KUCUK"_s, u"0"_s);
    }
    void integersArriveWholeOrNotAtAll()
    {
        REQUIRE_TEST_DATABASE();
        QFETCH(Put, put);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, error);
        const QueryDatabase db({u"CREATE TABLE SATIR (BLKODU BIGINT NOT NULL PRIMARY KEY, KUCUK SMALLINT, "
                                "ORTA INTEGER, BUYUK BIGINT)"_s});
        TNkAdConnection *target = db.connection.get();
        NkUpgradeRowWriter writer(*target, {});
        writer.Begin(u"SATIR"_s, u"7"_s);
        writer.Key(u"BLKODU"_s, u"7"_s);
        // Either the put or Write may refuse the value. Without an exception the expected error
        // has to be empty; with one, its message must match, so a refusal in a case that should
        // pass fails the comparison with the empty text.
        try {
            put(writer);
            writer.Write();
            QVERIFY2(error.isEmpty(), "the value must be refused");
        } catch (const NkError &refused) {
            QCOMPARE(refused.message(), error);
        }
        // Finish runs after a refusal too. The row begun before it must not reach the table, so
        // the select below finds no row at all, not a row with NULL.
        writer.Finish();
        target->StartTransaction();
        QCOMPARE(dbColumn(*target, u"SELECT %1 FROM SATIR"_s.arg(column)),
                 stored.isEmpty() ? QStringList() : QStringList{stored});
        target->Commit();
    }

    void widthsAndKeys()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase database;
        database.create();
        auto target = database.connection();
        target->Open();
        dbRun(*target, {u"CREATE TABLE SATIR (BLKODU BIGINT NOT NULL PRIMARY KEY, KISA VARCHAR(5), SAYI INTEGER)"_s});
        NkUpgradeRowWriter writer(*target, {});
        // The widths are read from the table's own definition, and AlanBoyu answers from what was
        // loaded here.
        writer.AlanBoylariniYukle(u"SATIR"_s);
        QCOMPARE(writer.AlanBoyu(u"KISA"_s), 5);
        // a column the list lacks, or one that is no text, takes no text
        QCOMPARE(writer.AlanBoyu(u"SAYI"_s), 0);
        QCOMPARE(writer.AlanBoyu(u"YOK"_s), 0);
        writer.Begin(u"SATIR"_s);
        try {
            // Keys are stricter than ordinary integers: Integer would store 0 for a text that is
            // no number, while Key throws and names the table and column. A key of 0 would tie the
            // row to the wrong record.
            writer.Key(u"BLKODU"_s, u"12A"_s);
            QFAIL("a key that is no integer was taken");
        } catch (const NkError &error) {
            QCOMPARE(error.message(), u"SATIR: BLKODU bir tam sayı anahtar değil"_s);
        }
    }

    // Rows of one table may put other columns, or the same ones in other
    // forms, and rows of another table may come between: each row gets the
    // statement of what it put.
    void eachRowGetsTheStatementOfItsColumns()
    {
        REQUIRE_TEST_DATABASE();
        const QueryDatabase db({u"CREATE TABLE SATIR (BLKODU BIGINT NOT NULL PRIMARY KEY, KISA VARCHAR(5), TAM BIGINT)"_s,
                                u"CREATE TABLE DIGER (BLKODU BIGINT NOT NULL PRIMARY KEY)"_s});
        TNkAdConnection &target = *db.connection;
        NkUpgradeRowWriter writer(target, {});
        // The fourth row puts the same column as the first after two rows of other forms, so a
        // statement used earlier must take the new value.
        const QList<std::function<void()>> rows{
            [&] { writer.Text(u"KISA"_s, u"bir"_s); },
            [&] { writer.Integer(u"TAM"_s, 2); },
            [&] { writer.UpperName(u"KISA"_s, u"uc"_s, 5); },
            [&] { writer.Text(u"KISA"_s, u"dört"_s); },
        };
        // Keys start at 1 while the list starts at 0, hence key - 1. After every row of SATIR
        // comes one of DIGER, so the writer changes tables on each Begin.
        for (int key = 1; key <= rows.size(); ++key) {
            writer.Begin(u"SATIR"_s);
            writer.Key(u"BLKODU"_s, key);
            rows[key - 1]();
            writer.Write();
            writer.Begin(u"DIGER"_s);
            writer.Key(u"BLKODU"_s, key);
            writer.Write();
        }
        writer.Finish();
        // A column a row did not put shows as a dash. The second row thus proves that the text of
        // the first did not carry over into it.
        QCOMPARE(dbColumn(target, u"SELECT COALESCE(KISA, '-') || '/' || COALESCE(TAM, '-') FROM SATIR ORDER BY BLKODU"_s),
                 QStringList({u"bir/-"_s, u"-/2"_s, u"UC/-"_s, u"dört/-"_s}));
        QCOMPARE(dbScalar(target, u"SELECT COUNT(*) FROM DIGER"_s).toInt(), 4);
    }

    // Nothing is seen by others before the commit that ends the routine.
    void commitsAtTheEnd()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase database;
        database.create();
        auto target = database.connection();
        target->Open();
        dbRun(*target, {u"CREATE TABLE SATIR (BLKODU BIGINT NOT NULL PRIMARY KEY)"_s});
        // A second connection to the same database sees just what has been committed, which makes
        // it the witness for this test.
        auto other = database.connection();
        other->Open();
        NkUpgradeRowWriter writer(*target, {});
        for (int key = 1; key <= 3; ++key) {
            writer.Begin(u"SATIR"_s);
            writer.Key(u"BLKODU"_s, key);
            writer.Write();
        }
        // Three rows have been written, one statement each, and none of them is visible from
        // outside yet: the other connection still counts 0 until Finish, then 3.
        QCOMPARE(writer.KomutSayaci(), 3);
        QCOMPARE(dbScalar(*other, u"SELECT COUNT(*) FROM SATIR"_s).toInt(), 0);
        writer.Finish();
        QCOMPARE(dbScalar(*other, u"SELECT COUNT(*) FROM SATIR"_s).toInt(), 3);
    }
};

MERKAN_TEST_MAIN(TestUpgradeRowWriter)
#include "tst_upgraderowwriter.moc"

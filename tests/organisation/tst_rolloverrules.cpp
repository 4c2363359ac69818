// The rollover's small rules and the statement file's lines, as tables.
#include "organisation/NkDevirDosyasi.h"
#include "organisation/NkDevirKurallari.h"
#include "organisation/NkDevirYedegi.h"
#include "organisation/NkSirketDevir.h"
#include "core/NkErrors.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Records what the replay asks; a statement containing "FAIL" fails.
class RecordingRunner : public NkDevirCalistirici
{
public:
    // Holds the calls in the order they were made. The tests compare the whole list, so an extra,
    // missing or misplaced commit fails them too.
    QStringList calls;
    // The answer to every query. The 12 reappears in the expected SET GENERATOR lines, and
    // errorLines puts null, text and a large number in its place.
    QVariant generatorValue = 12;
    QVariant Sorgu(const QString &sql) override
    {
        // Logged without the FAIL check, so a generator line gets past its query and can fail only
        // in the script built from the answer.
        calls << u"query:"_s + sql;
        return generatorValue;
    }
    // The prefix records which of the runner's methods a line was sent to, which is how the tests
    // tell the line kinds apart.
    void Blok(const QString &sql) override { record(u"block:"_s + sql); }
    void Betik(const QString &sql) override { record(u"script:"_s + sql); }
    void Ifade(const QString &sql) override { record(u"statement:"_s + sql); }
    void Onayla() override { calls << u"commit"_s; }
    void GeriAl() override { calls << u"rollback"_s; }

private:
    void record(const QString &call)
    {
        // Throws before the call is logged, so a failing statement never appears in the expected
        // lists. The search is case-sensitive.
        if (call.contains(u"FAIL"_s))
            throw NkError(u"no such table"_s);
        calls << call;
    }
};

} // namespace

// Most rules come as a pair: the slot ending in _data fills a table, and Qt Test runs its partner
// once per row. Nothing here needs a database server; the replay talks to RecordingRunner and the
// statement file lies in a temporary program folder.
class TestRolloverRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dateCondition_data()
    {
        // The engine travels through the table as int and is cast back in the test, so the enum
        // need not be registered with Qt's meta-type system.
        QTest::addColumn<int>("engine");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("condition");
        // A null date gives no condition at all, so the caller's statement stays unrestricted.
        // Otherwise the text opens with AND, ready to follow an existing condition, and the month
        // is an English abbreviation on both engines.
        QTest::newRow("no date") << int(dbtFirebird) << QDate() << QString();
        QTest::newRow("firebird") << int(dbtFirebird) << QDate(2024, 12, 31) << u" AND #001TARIHI#001<='31.Dec.2024'"_s;
        QTest::newRow("sql server") << int(dbtSQLServer) << QDate(2024, 12, 31) << u" AND #001TARIHI#001<='31.Dec.2024'"_s;
    }
    void dateCondition()
    {
        QFETCH(int, engine);
        QFETCH(QDate, date);
        QFETCH(QString, condition);
        QCOMPARE(nkDevirTarihKosulu(TDatabaseType(engine), u"TARIHI"_s, date), condition);
    }

    void openingDate()
    {
        // With 31 December 2024 as the first date the result is 1 January 2025 and the second date
        // plays no part. A null first date hands the second one back unchanged.
        QCOMPARE(nkDevirAcilisTarihi(QDate(2024, 12, 31), QDate(2025, 3, 1)), QDate(2025, 1, 1));
        QCOMPARE(nkDevirAcilisTarihi(QDate(), QDate(2025, 3, 1)), QDate(2025, 3, 1));
    }

    void moduleDatabase_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("dataPath");
        QTest::addColumn<QString>("expected"); // "<data>" stands for the data folder
        QTest::newRow("firebird ERP") << int(dbtFirebird) << u"OM"_s << QString() << u"<data>ABC/2025/PELMAR.FDB"_s;
        QTest::newRow("firebird documents") << int(dbtFirebird) << u"D2"_s << QString() << u"<data>ABC/2025/DOSYA_2.FDB"_s;
        // A data path given by the caller takes the place of the data folder, while the company
        // and year folders below it stay the same.
        QTest::newRow("firebird own folder") << int(dbtFirebird) << u"GM"_s << u"/srv/veri"_s
                                             << u"/srv/veri/ABC/2025/GMUHASEBE.FDB"_s;
        QTest::newRow("sql server") << int(dbtSQLServer) << u"IK"_s << QString() << u"PELMAR7_ABC_2025_IKAYNAK"_s;
        // On SQL Server the result is a database name and not a path, so the data path given here
        // leaves no trace in it.
        QTest::newRow("sql server ledger") << int(dbtSQLServer) << u"IM"_s << u"/srv/veri"_s << u"PELMAR7_ABC_2025_IMUHASEBE"_s;
    }
    void moduleDatabase()
    {
        QFETCH(int, engine);
        QFETCH(QString, code);
        QFETCH(QString, dataPath);
        QFETCH(QString, expected);
        TempProgramFolder program;
        const NkDatabaseLayout layout(NkLayoutSettings{TDatabaseType(engine), false, u"_kural"_s, {}});
        // The data folder differs from run to run, so the marker is filled in only now. The SQL
        // Server rows carry no marker, and the replacement does nothing to them.
        QCOMPARE(nkModulVeritabaniYolu(layout, code, u"ABC"_s, dataPath, 2025),
                 QString(expected).replace(u"<data>"_s, engine == dbtFirebird ? layout.VeritabaniDizini() : QString()));
    }

    void moduleCodes()
    {
        QVERIFY_THROWS_EXCEPTION(NkError, nkDevirModulTabanAdi(u"XX"_s));
        // A company code becomes part of a path, so one holding separators and dots is refused
        // before it can lead out of its folder.
        QVERIFY_THROWS_EXCEPTION(NkError, nkModulVeritabaniYolu(NkDatabaseLayout(NkLayoutSettings{}), u"OM"_s,
                                                                u"A/../B"_s, {}, 2025));
    }

    void yearRights_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("expected");
        // An empty list already grants every year; adding 2025 to it would narrow the right to
        // that one year. A list of blanks is left alone in the same way.
        QTest::newRow("empty: every year") << QString() << QString();
        QTest::newRow("spaces only") << u"  "_s << u"  "_s;
        QTest::newRow("comma list") << u"2024,"_s << u"2024,2025,"_s;
        // Without a closing separator the new year would run into the last one as 20242025, so a
        // comma is put in first.
        QTest::newRow("no trailing comma") << u"2023,2024"_s << u"2023,2024,2025,"_s;
        // Old separators are kept as they are; only the added year brings its own comma.
        QTest::newRow("pipe list") << u"2024|"_s << u"2024|2025,"_s;
        QTest::newRow("holds the year") << u"2025,"_s << u"2025,"_s;
        QTest::newRow("holds it with pipes") << u"2024|2025|"_s << u"2024|2025|"_s;
        // Years are compared as whole entries: 20251 contains the digits 2025 but does not count
        // as holding that year.
        QTest::newRow("a longer number is not the year") << u"20251,"_s << u"20251,2025,"_s;
    }
    void yearRights()
    {
        QFETCH(QString, list);
        QFETCH(QString, expected);
        QCOMPARE(nkYilYetkisiEkle(list, 2025), expected);
    }

    void companyFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("company form") << u"AND BLKODU=12"_s << true;
        QTest::newRow("leading blank") << u" AND BLKODU=12"_s << true;
        // Each refused row breaks the accepted form, a single AND BLKODU=number, in one way: a
        // further OR, a quoted value, another statement, a second condition.
        QTest::newRow("or") << u" AND BLKODU=12 OR 1=1"_s << false;
        QTest::newRow("text") << u" AND BLKODU='12'"_s << false;
        QTest::newRow("statement") << u"; DELETE FROM SIRKET"_s << false;
        QTest::newRow("two") << u"AND BLKODU=1 AND BLKODU=2"_s << false;
    }
    void companyFilter()
    {
        QFETCH(QString, filter);
        QFETCH(bool, accepted);
        // The check reports refusal by throwing, so the outcome is turned into a flag and one body
        // serves accepted and refused rows alike. Any other exception type escapes and fails the
        // test.
        bool passed = true;
        try {
            nkSirketFiltresiDenetle(filter);
        } catch (const NkError &) {
            passed = false;
        }
        QCOMPARE(passed, accepted);
    }

    void oneLine_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("line");
        // The statement file holds one statement per line, so breaks must go. Carriage return and
        // line feed become one space each, hence the two spaces.
        QTest::newRow("break outside literals") << int(dbtFirebird) << u"UPDATE A\r\nSET B=1"_s << u"UPDATE A  SET B=1"_s;
        // Inside a literal a space would change the data, so the literal is closed, the character
        // is joined on by its code and the literal is reopened. The empty literal in the middle is
        // what lies between the carriage return and the line feed.
        QTest::newRow("firebird literal") << int(dbtFirebird) << u"SELECT 'a\r\nb' FROM X"_s
                                          << u"SELECT 'a' || ASCII_CHAR(13) || '' || ASCII_CHAR(10) || 'b' FROM X"_s;
        QTest::newRow("sql server literal") << int(dbtSQLServer) << u"SELECT 'a\nb;c'"_s
                                            << u"SELECT 'a' + CHAR(10) + 'b;c'"_s;
        // A doubled quote does not end the literal, so the break after it still counts as inside
        // and is written as a character code.
        QTest::newRow("doubled quote") << int(dbtFirebird) << u"SELECT 'it''s\nx'"_s
                                       << u"SELECT 'it''s' || ASCII_CHAR(10) || 'x'"_s;
    }
    void oneLine()
    {
        QFETCH(int, engine);
        QFETCH(QString, statement);
        QFETCH(QString, line);
        QCOMPARE(NkDevirDosyasi::TekSatir(statement, TDatabaseType(engine)), line);
    }

    // Each line kind as the replay reads it. On Firebird single data-changing
    // statements share a transaction committed before any other kind of line.
    void lineKinds_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QStringList>("appended");
        QTest::addColumn<int>("counted");
        QTest::addColumn<QStringList>("calls");
        const int fb = dbtFirebird;
        QTest::newRow("nothing") << fb << QStringList() << 0 << QStringList();
        QTest::newRow("blank not written") << fb << QStringList{u"   "_s} << 0 << QStringList();
        QTest::newRow("commit") << fb << QStringList{u"  ***  "_s} << 1 << QStringList{u"commit"_s};
        // Only a line that is exactly three stars once trimmed is a commit; with anything after
        // them it goes to the runner as a script.
        QTest::newRow("starts with stars") << fb << QStringList{u"*** X"_s} << 1 << QStringList{u"script:*** X"_s};
        // The part after the bar is run as a query, and its answer, 12 here, completes the part
        // before the bar.
        QTest::newRow("generator") << fb << QStringList{u"SET GENERATOR G TO |SELECT MAX(B) FROM T"_s} << 1
                                   << QStringList{u"query:SELECT MAX(B) FROM T"_s, u"script:SET GENERATOR G TO 12"_s};
        QTest::newRow("block") << fb << QStringList{u"EXECUTE BLOCK AS BEGIN DELETE FROM X; END"_s} << 1
                               << QStringList{u"block:EXECUTE BLOCK AS BEGIN DELETE FROM X; END"_s};
        QTest::newRow("sql server batch") << int(dbtSQLServer)
                                          << QStringList{u"DECLARE @A INT SET @A=1; DELETE FROM X WHERE B=@A"_s} << 1
                                          << QStringList{u"block:DECLARE @A INT SET @A=1; DELETE FROM X WHERE B=@A"_s};
        // Leading blanks and the closing semicolon are removed, and keywords match in lower case.
        // The semicolon inside Z's literal does not make that line two statements. One commit at
        // the end covers all three.
        QTest::newRow("statements") << fb << QStringList{u"DELETE FROM X"_s, u" insert into Y values (1);"_s,
                                                         u"UPDATE Z SET A=';'"_s}
                                    << 3
                                    << QStringList{u"statement:DELETE FROM X"_s, u"statement:insert into Y values (1)"_s,
                                                   u"statement:UPDATE Z SET A=';'"_s, u"commit"_s};
        // The generator's query runs before the commit, so it still reads within the transaction
        // that deleted from Y; the commit then comes before the generator is set. The last line
        // holds two statements and therefore goes out as a script, with nothing left to commit
        // after it.
        QTest::newRow("other lines commit first")
            << fb
            << QStringList{u"DELETE FROM X"_s, u"CREATE TABLE T (A INTEGER)"_s, u"DELETE FROM Y"_s,
                           u"SET GENERATOR G TO |SELECT MAX(B) FROM T"_s, u"DELETE FROM Z"_s,
                           u"EXECUTE BLOCK AS BEGIN END"_s, u"DELETE FROM W; DELETE FROM V"_s}
            << 7
            << QStringList{u"statement:DELETE FROM X"_s, u"commit"_s, u"script:CREATE TABLE T (A INTEGER)"_s,
                           u"statement:DELETE FROM Y"_s, u"query:SELECT MAX(B) FROM T"_s, u"commit"_s,
                           u"script:SET GENERATOR G TO 12"_s, u"statement:DELETE FROM Z"_s, u"commit"_s,
                           u"block:EXECUTE BLOCK AS BEGIN END"_s, u"script:DELETE FROM W; DELETE FROM V"_s};
        // The stars commit the pending statement, and the end of the file then finds nothing open,
        // so there is one commit and not two.
        QTest::newRow("stars after statements") << fb << QStringList{u"DELETE FROM X"_s, u"***"_s} << 2
                                                << QStringList{u"statement:DELETE FROM X"_s, u"commit"_s};
        QTest::newRow("sql server commits every line")
            << int(dbtSQLServer) << QStringList{u"DELETE FROM X"_s, u"DELETE FROM Y"_s} << 2
            << QStringList{u"script:DELETE FROM X"_s, u"script:DELETE FROM Y"_s};
        QStringList many, manyCalls;
        // One statement more than the batch size: a commit is due right after statement number
        // TopluOnay, and the one left over needs the closing commit added below.
        for (int i = 1; i <= NkDevirDosyasi::TopluOnay + 1; ++i) {
            many << u"DELETE FROM X WHERE A=%1"_s.arg(i);
            manyCalls << u"statement:"_s + many.last();
            if (i == NkDevirDosyasi::TopluOnay)
                manyCalls << u"commit"_s;
        }
        QTest::newRow("a commit every so many statements") << fb << many << int(many.size())
                                                           << (manyCalls << u"commit"_s);
    }
    void lineKinds()
    {
        QFETCH(int, engine);
        QFETCH(QStringList, appended);
        QFETCH(int, counted);
        QFETCH(QStringList, calls);
        TempProgramFolder program;
        NkDevirDosyasi file(program.path(), TDatabaseType(engine));
        file.Baslat();
        for (const QString &statement : appended)
            file.SatirEkle(statement);
        QCOMPARE(file.SatirSayisi(), counted);
        RecordingRunner runner;
        QList<QPair<int, int>> gauge;
        file.Calistir(runner, [&gauge](int position, int maximum) { gauge.append({position, maximum}); });
        QCOMPARE(runner.calls, calls);
        // The gauge must be told 0 of the total before any line is run, also for a file without
        // lines, where this is what keeps the list from being empty.
        QCOMPARE(gauge.first(), (QPair<int, int>{0, counted}));
        // The file's statements can carry company data, so neither the group nor others may read
        // it.
        QCOMPARE(QFile(file.Yol()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QFile written(file.Yol());
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Each line ends in CR LF, so a break left inside a statement, or a blank line written
        // after all, would upset this count.
        QCOMPARE(written.readAll().count("\r\n"), counted);
    }

    // What a failing line leaves: the ordinary lines before it committed, a
    // block's work after the last of them not.
    void failureCommits_data()
    {
        QTest::addColumn<QStringList>("appended");
        QTest::addColumn<QStringList>("calls");
        // The delete from A is done when the second line throws, so it is committed. The failed
        // line leaves no entry and B is never reached.
        QTest::newRow("statements before") << QStringList{u"DELETE FROM A"_s, u"DELETE FROM FAIL"_s, u"DELETE FROM B"_s}
                                           << QStringList{u"statement:DELETE FROM A"_s, u"commit"_s};
        QTest::newRow("first line") << QStringList{u"DELETE FROM FAIL"_s} << QStringList{u"rollback"_s};
        // The commit after A comes from the change of line kind. The block then stands uncommitted
        // when the next line fails, so it is rolled back while A stays.
        QTest::newRow("block before")
            << QStringList{u"DELETE FROM A"_s, u"EXECUTE BLOCK AS BEGIN END"_s, u"DELETE FROM FAIL"_s}
            << QStringList{u"statement:DELETE FROM A"_s, u"commit"_s, u"block:EXECUTE BLOCK AS BEGIN END"_s,
                           u"rollback"_s};
        // Here an ordinary statement succeeded after the block in the same transaction, so the
        // commit that keeps A keeps the block's work as well.
        QTest::newRow("block kept by a later line")
            << QStringList{u"EXECUTE BLOCK AS BEGIN END"_s, u"DELETE FROM A"_s, u"DELETE FROM FAIL"_s}
            << QStringList{u"block:EXECUTE BLOCK AS BEGIN END"_s, u"statement:DELETE FROM A"_s, u"commit"_s};
        // The pending delete is already committed before the script is sent, so its failure leaves
        // nothing open and no rollback is asked for.
        QTest::newRow("failing script") << QStringList{u"DELETE FROM A"_s, u"CREATE TABLE FAIL (A INTEGER)"_s}
                                        << QStringList{u"statement:DELETE FROM A"_s, u"commit"_s};
        QTest::newRow("failing block") << QStringList{u"DELETE FROM A"_s, u"EXECUTE BLOCK AS BEGIN FAIL END"_s}
                                       << QStringList{u"statement:DELETE FROM A"_s, u"commit"_s};
    }
    void failureCommits()
    {
        QFETCH(QStringList, appended);
        QFETCH(QStringList, calls);
        TempProgramFolder program;
        NkDevirDosyasi file(program.path(), dbtFirebird);
        file.Baslat();
        for (const QString &statement : appended)
            file.SatirEkle(statement);
        RecordingRunner runner;
        QVERIFY_THROWS_EXCEPTION(NkError, file.Calistir(runner, {}));
        QCOMPARE(runner.calls, calls);
    }

    void errorLines_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("generatorValue");
        QTest::addColumn<QString>("failing");
        QTest::newRow("statement") << u"DELETE FROM FAIL"_s << QVariant(1) << u"DELETE FROM FAIL"_s;
        // A null answer or one that is not a number cannot complete the statement, so the error
        // shows the line as it stands in the file.
        QTest::newRow("generator without a row") << u"SET GENERATOR G TO |SELECT 1"_s << QVariant()
                                                 << u"SET GENERATOR G TO |SELECT 1"_s;
        QTest::newRow("generator not a number") << u"SET GENERATOR G TO |SELECT 1"_s << QVariant(u"x"_s)
                                                << u"SET GENERATOR G TO |SELECT 1"_s;
        // 9000000000 does not fit in 32 bits and must arrive whole. The failure comes from the
        // finished script, so the message shows that text and not the line with the query.
        QTest::newRow("large generator") << u"SET GENERATOR FAIL TO |SELECT 1"_s << QVariant(9'000'000'000LL)
                                         << u"SET GENERATOR FAIL TO 9000000000"_s;
    }
    void errorLines()
    {
        QFETCH(QString, statement);
        QFETCH(QVariant, generatorValue);
        QFETCH(QString, failing);
        TempProgramFolder program;
        NkDevirDosyasi file(program.path(), dbtFirebird);
        file.Baslat();
        file.SatirEkle(u"DELETE FROM A"_s);
        file.SatirEkle(statement);
        file.SatirEkle(u"DELETE FROM B"_s);
        RecordingRunner runner;
        runner.generatorValue = generatorValue;
        try {
            file.Calistir(runner, {});
            QFAIL("the replay went on");
        } catch (const NkError &error) {
            // The message has three parts joined by CR LF: a fixed heading, the failing statement
            // and the cause. The cause is only counted here, not compared.
            const QStringList lines = error.message().split(u"\r\n"_s);
            QCOMPARE(lines.value(0), u"Devir işleminde hata ile karşılaşıldı."_s);
            QCOMPARE(lines.value(1), failing);
            QCOMPARE(lines.size(), 3);
        }
        QVERIFY(!runner.calls.contains(u"statement:DELETE FROM B"_s));
        // A failed replay leaves its statement file on disk.
        QVERIFY(QFile::exists(file.Yol()));
    }

    // A full disk, met by the lines still in the buffer or by a line longer
    // than the buffer: nothing replays.
    void fullDiskReplaysNothing_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("roomInBytes");
        // Ten bytes are fewer than the first line alone needs: 13 characters and its line end make
        // 15.
        QTest::newRow("short lines") << u"DELETE FROM B"_s << 10;
        // the line is written in part: only the count tells
        QTest::newRow("a line longer than the buffer")
            << u"DELETE FROM B WHERE BLKODU IN (%1)"_s.arg(QString(u"1,"_s).repeated(20'000) + u'1') << 1000;
    }
    void fullDiskReplaysNothing()
    {
        QFETCH(QString, statement);
        QFETCH(int, roomInBytes);
        TempProgramFolder program;
        NkDevirDosyasi file(program.path(), dbtFirebird);
        file.Baslat();
        RecordingRunner runner;
        {
            // Set only after Baslat, so that opening the file succeeds and it is the writing of
            // lines that meets the limit.
            const FileSizeLimit fullDisk{rlim_t(roomInBytes)};
            // Without the limit in force the file would be written in full and the test would say
            // nothing about a full disk.
            QVERIFY(fullDisk.isSet());
            try {
                // The error may come up while a line is added or only when the replay begins, so
                // both lie in the same try and either is accepted.
                file.SatirEkle(u"DELETE FROM A"_s);
                file.SatirEkle(statement);
                file.Calistir(runner, {});
                QFAIL("a replay of a file not written went on");
            } catch (const NkError &error) {
                QVERIFY2(error.message().startsWith(file.Yol() + u" yazılamadı: "_s), qPrintable(error.message()));
            }
        }
        // Not even a commit or rollback may be logged: the write error has to surface before the
        // runner is touched.
        QCOMPARE(runner.calls, QStringList());
    }

    // One program folder runs one rollover at a time.
    void secondRunRefused()
    {
        TempProgramFolder program;
        NkDevirDosyasi first(program.path(), dbtFirebird);
        first.Baslat();
        // Creating a second object on the folder is allowed; it is Baslat that refuses, while the
        // first object is still alive and started.
        NkDevirDosyasi second(program.path(), dbtFirebird);
        QVERIFY_THROWS_EXCEPTION(NkError, second.Baslat());
    }

    void sqlServerStatements()
    {
        // A closing bracket in a database name is doubled inside the brackets, and a quote is
        // doubled inside a literal; unescaped, either would end the name or text early.
        QCOMPARE(nkDevirMsSilmeIfadesi(u"A]B_2025_PELMAR"_s), u"DROP DATABASE [A]]B_2025_PELMAR]"_s);
        QCOMPARE(nkDevirMsVarMiIfadesi(u"O'K"_s), u"SELECT COUNT(*) FROM sys.databases WHERE name=N'O''K'"_s);
        // Restoring under a new name needs MOVE for both the data and the log file, or SQL Server
        // would aim at the paths recorded in the backup.
        QCOMPARE(nkDevirMsTasimaIfadesi(u"ABC_2025_PELMAR"_s, u"/t/P.BCK"_s, u"/d/PELMAR.MDF"_s, u"/d/PELMAR_log.ldf"_s),
                 u"RESTORE DATABASE [ABC_2025_PELMAR] FROM DISK=N'/t/P.BCK' WITH MOVE N'd' TO N'/d/PELMAR.MDF', "
                 "MOVE N'd_log' TO N'/d/PELMAR_log.ldf', NOUNLOAD,  STATS = 10"_s);
        QCOMPARE(nkDevirMsYedekIfadesi(u"X]"_s, u"/t/X.BCK"_s),
                 u"BACKUP DATABASE [X]]] TO DISK=N'/t/X.BCK' WITH INIT, FORMAT, CHECKSUM"_s);
        // The database is restored over itself, so REPLACE is needed and its files stay where they
        // are, without MOVE.
        QCOMPARE(nkDevirMsGeriYuklemeIfadesi(u"X"_s, u"/t/X.BCK"_s),
                 u"RESTORE DATABASE [X] FROM DISK=N'/t/X.BCK' WITH REPLACE, NOUNLOAD,  STATS = 10"_s);
    }
};

MERKAN_TEST_MAIN(TestRolloverRules)
#include "tst_rolloverrules.moc"

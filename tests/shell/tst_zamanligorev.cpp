#include "core/NkErrors.h"
#include "shell/ZamanliGorevCalismasi.h"
#include "tests/shell/MailQueueDatabases.h"
#include "core/db/NkAdQuery.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkerRun.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestZamanliGorev : public QObject
{
    Q_OBJECT

private:
    MailQueueDatabases m_db;
    QStringList m_status;

    // One row of ZAMANLI_GOREV as a test writes it. sonIslem goes into the statement unquoted, so
    // it can be NULL or a date expression, while sql is stored as text.
    struct Gorev
    {
        int blkodu;
        QString sirketler;
        int sureGun;
        QString sonIslem; // SQL expression
        QString sql;
    };

    void prepare(const QList<Gorev> &gorevler)
    {
        // Company 5 with two working years is the one company that exists, so a task naming
        // company 9 refers to nothing.
        QStringList statements{u"DELETE FROM ZAMANLI_GOREV"_s, u"DELETE FROM SIRKET_YIL"_s, u"DELETE FROM SIRKET"_s,
                               u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, VERIYOLU_KUL, VERIYOLU) VALUES "
                               "(5, 'C1', 1, '%1')"_s.arg(m_db.folder()),
                               u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 5, 2025)"_s,
                               u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (2, 5, 2026)"_s};
        for (const Gorev &g : gorevler) {
            // The copy is needed because replace() edits in place and g is const. Doubling the
            // quotes keeps the task's SQL whole inside a literal: 'DAILY' is sent as ''DAILY'' and
            // stored with single quotes again.
            QString sql = g.sql;
            // The marker %1 stands twice, so task 4 gets the description "Gorev 4". The arg()
            // calls are chained and a later one also searches text already inserted, so task texts
            // must not contain a percent sign followed by a digit.
            statements << u"INSERT INTO ZAMANLI_GOREV (BLKODU, ACIKLAMA, GOREV_TIPI, SQL_KODU, SIRKET_KODLARI, "
                          "SURE_GUN, SON_ISLEM_ZAMANI) VALUES (%1, 'Gorev %1', 1, '%2', '%3', %4, %5)"_s
                              .arg(g.blkodu)
                              .arg(sql.replace(u'\'', u"''"_s))
                              .arg(g.sirketler)
                              .arg(g.sureGun)
                              .arg(g.sonIslem);
        }
        dbRun(m_db.company(), statements);
        dbRun(m_db.year(), {u"DELETE FROM MAIL_SMS_LOG"_s});
        m_status.clear();
    }

    // Raises what the run raised.
    QString run()
    {
        QString failure;
        runOnWorker([&] {
            NkZamanliGorevAyarlari ayarlar;
            ayarlar.yerlesim.databaseType = dbtFirebird;
            ayarlar.pelmarDBAdi = MailQueueDatabases::yearPattern();
            ayarlar.durum = [this](const QString &line) { m_status << line; };
            try {
                // The error is caught inside the work and carried out as text, so an empty result
                // means that the pass ended without an NkError. The captured locals require
                // runOnWorker to finish the work before it returns.
                NkZamanliGorevCalismasi(m_db.genel(), m_db.company(), ayarlar).GorevleriCalistir();
            } catch (const NkError &error) {
                failure = error.message();
            }
        });
        return failure;
    }

    // Minutes since the task's last run; -1 when never run.
    int minutesSince(int blkodu)
    {
        // DATEDIFF with a NULL time gives NULL, which COALESCE turns into -1, so "never run"
        // differs from 0, "run just now".
        return dbScalar(m_db.company(), u"SELECT COALESCE(DATEDIFF(MINUTE FROM SON_ISLEM_ZAMANI TO CURRENT_TIMESTAMP), "
                                        "-1) FROM ZAMANLI_GOREV WHERE BLKODU=%1"_s.arg(blkodu)).toInt();
    }

    QStringList logged()
    {
        QSqlQuery query(m_db.year().Database());
        // BLKODU comes from a generator in insertLog(), so sorting by it gives the order in which
        // the rows were inserted.
        query.exec(u"SELECT MODUL FROM MAIL_SMS_LOG ORDER BY BLKODU"_s);
        QStringList result;
        while (query.next())
            result << query.value(0).toString();
        return result;
    }

    static QString insertLog(const QString &modul)
    {
        return u"INSERT INTO MAIL_SMS_LOG (BLKODU, MODUL) VALUES (GEN_ID(MAIL_SMS_LOG_GEN, 1), '%1')"_s.arg(modul);
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_db.create();
        // A selectable procedure that writes a log row before it returns one. It lets a task that
        // looks like a plain SELECT leave a visible effect.
        dbRun(m_db.year(), {u"CREATE PROCEDURE P_TEST_GOREV RETURNS (X INTEGER) AS BEGIN "_s + insertLog(u"PROC"_s)
                            + u"; X = 1; SUSPEND; END"_s});
    }

    void due_data()
    {
        QTest::addColumn<int>("hoursAgo");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("due");
        // The -1 becomes an invalid QDateTime in due(), which counts as never run and so due. The
        // next rows fix the limit: exactly 24 hours is not yet due for a daily task, 25 hours is.
        QTest::newRow("never") << -1 << 1 << true;
        QTest::newRow("23 hours, daily") << 23 << 1 << false;
        QTest::newRow("24 hours, daily") << 24 << 1 << false;
        QTest::newRow("25 hours, daily") << 25 << 1 << true;
        QTest::newRow("25 hours, weekly") << 25 << 7 << false;
    }

    void due()
    {
        QFETCH(int, hoursAgo);
        QFETCH(int, days);
        QFETCH(bool, due);
        // A fixed time keeps the limit exact: 25 hours before it is 9 March 11:00.
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        QCOMPARE(NkZamanliGorevCalismasi::Zamani(hoursAgo < 0 ? QDateTime() : now.addSecs(-3600 * hoursAgo), days, now),
                 due);
    }

    void runsDueTasksNatively()
    {
        // Task 1 names an unknown company beside a known one, task 2 is not due, task 3 has an
        // unknown company alone, task 4 is refused for its lower-case delete, task 5 writes
        // through a procedure and task 6 just reads.
        prepare({{1, u"5,9"_s, 1, u"NULL"_s, insertLog(u"DAILY"_s)},
                 {2, u"5"_s, 7, u"DATEADD(-2 DAY TO CURRENT_TIMESTAMP)"_s, insertLog(u"WEEKLY"_s)},
                 {3, u"9"_s, 1, u"NULL"_s, insertLog(u"MISSING"_s)},
                 {4, u"5"_s, 1, u"NULL"_s, u"delete from MAIL_SMS_LOG"_s},
                 {5, u"5"_s, 1, u"NULL"_s, u"SELECT X FROM P_TEST_GOREV"_s},
                 {6, u"5"_s, 1, u"NULL"_s, u"SELECT FIRST 1 1 FROM RDB$DATABASE"_s}});
        QCOMPARE(run(), QString());
        // DAILY appears once although task 1 lists two companies, and PROC shows that the
        // procedure's write was kept.
        QCOMPARE(logged(), (QStringList{u"DAILY"_s, u"PROC"_s}));
        QCOMPARE(minutesSince(1), 0);
        // Two days are 2880 minutes, so the time of the weekly task was left as it was.
        QCOMPARE(minutesSince(2), 2 * 24 * 60);
        QCOMPARE(minutesSince(3), -1);
        // A refused task still gets its time stored, and the tasks after it still run; the refusal
        // shows up as a status line, not as an error.
        QCOMPARE(minutesSince(4), 0);
        QCOMPARE(minutesSince(5), 0);
        QCOMPARE(minutesSince(6), 0);
        QCOMPARE(m_status, QStringList{u"\"Delete\" komutu içeren SQL kodu çalıştırılamaz. : Gorev 4"_s});
    }

    void failingTaskEndsTheRun()
    {
        prepare({{1, u"5"_s, 1, u"NULL"_s, u"UPDATE NO_SUCH_TABLE SET X=1"_s},
                 {2, u"5"_s, 1, u"NULL"_s, insertLog(u"LATER"_s)}});
        const QString failure = run();
        // The message names the task and the company code, then on a new line gives the database's
        // own text with the unknown table.
        QVERIFY2(failure.startsWith(u"Zamanlı görev çalıştırılamadı : Gorev 1 - C1\n"_s), qPrintable(failure));
        QVERIFY2(failure.contains(u"NO_SUCH_TABLE"_s), qPrintable(failure));
        QCOMPARE(minutesSince(1), -1);
        // The second task was due but has no time and no log row: unlike a refused Delete, a
        // failing statement stops the pass.
        QCOMPARE(minutesSince(2), -1);
        QCOMPARE(logged(), QStringList{});
    }

    // On SQL Server the task's text is the server's own: it reaches the
    // server and the trace as written, where the program's own statements
    // are translated.
    void sqlServerTextRunsAsWritten()
    {
        TempProgramFolder folder;
        // Switches on the statement trace that is read back from sqlquery.txt at the end, so it
        // has to be in place before the run.
        folder.writeFile(u"sqldebug.txt"_s, "ALLSQL=1\n");
        const QString sql = u"INSERT INTO ISLEM_GUNLUGU (ACIKLAMA) SELECT TOP 1 ACIKLAMA FROM STOK WHERE "
                            "ACIKLAMA LIKE 'gece%'"_s;
        RecordingSqlServer server;
        // The scripted answer is chosen by a piece of the query text. The last value is a null
        // QVariant, so the task has never run and is due.
        server.answer(u"FROM ZAMANLI_GOREV"_s, {{1, u"Gece"_s, 1, sql, u"5"_s, 1, QVariant()}},
                      {u"BLKODU"_s, u"ACIKLAMA"_s, u"GOREV_TIPI"_s, u"SQL_KODU"_s, u"SIRKET_KODLARI"_s,
                       u"SURE_GUN"_s, u"SON_ISLEM_ZAMANI"_s});
        server.answer(u"FROM SIRKET S"_s, {{5, u"C1"_s, 0, QString(), 2026}},
                      {u"BLKODU"_s, u"SIRKETKODU"_s, u"VERIYOLU_KUL"_s, u"VERIYOLU"_s, u"CALISMA_YILI"_s});
        TNkAdConnection company;
        company.SetDriverName(u"MSSQL"_s);
        company.Params().SetValue(u"Database"_s, u"MERKAN_SIRKET"_s);
        company.Open();
        // Guards the test itself: if translation left this text unchanged, finding it as written
        // would prove nothing.
        QVERIFY(TNkAdQuery::TranslateText(&company, sql) != sql);

        NkZamanliGorevAyarlari ayarlar;
        ayarlar.yerlesim.databaseType = dbtSQLServer;
        ayarlar.pelmarDBAdi = u"MERKAN_%s_PELMAR"_s;
        NkZamanliGorevCalismasi(m_db.genel(), company, ayarlar).GorevleriCalistir();
        // the task's own text on the year database, committed, then its time
        QCOMPARE(server.statements().mid(3),
                 (QStringList{u"BEGIN TRANSACTION"_s, sql, u"COMMIT"_s,
                              u"UPDATE ZAMANLI_GOREV SET SON_ISLEM_ZAMANI=CURRENT_TIMESTAMP WHERE BLKODU=?"_s,
                              u"COMMIT"_s}));
        const QString trace = QString::fromUtf8(folder.readFile(u"sqlquery.txt"_s));
        // The line breaks on both sides require the text to stand in the trace as a whole line,
        // not as part of a longer statement.
        QVERIFY2(trace.contains(u"\n"_s + sql + u"\n"_s), qPrintable(trace));
    }
};

MERKAN_TEST_MAIN(TestZamanliGorev)
#include "tst_zamanligorev.moc"

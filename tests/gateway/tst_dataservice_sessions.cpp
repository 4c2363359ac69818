// Log-in, tokens, log-out, the token check, the command table and the sweep.
#include "core/text/NkTextEncodings.h"
#include "tests/gateway/DataServiceFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An active user ALI ("parola") and an inactive one VELI ("parola").
QStringList users()
{
    // Stored passwords are the Md5Metni text, the same form the log-in requests send.
    const QString md5 = NkText::Md5Metni(u"parola"_s);
    return {u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (7, 'ALI', '%1', 1)"_s.arg(md5),
            u"INSERT INTO PERSONEL (BLKODU, USERNAME, USERPWD, AKTIF) VALUES (8, 'VELI', '%1', 0)"_s.arg(md5)};
}

} // namespace

// Tests that go through the service ask for the test database first and then build their own
// DataServiceFixture, so each starts without sessions. The sweep and date tests call TKPHttp
// directly and need no database.
class TestDataServiceSessions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void logins_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("accepted");
        const QString admin = TestDatabase::user();
        const QString adminMd5 = DataServiceFixture::adminPassword();
        const QString md5 = NkText::Md5Metni(u"parola"_s);
        QTest::newRow("administrator") << u"command=login&username=%1&password=%2"_s.arg(admin, adminMd5) << true;
        // Command name, user name and digest all change case at once here, so a failure does not
        // tell which of them became case-sensitive.
        QTest::newRow("administrator, other case, lower-case md5")
            << u"command=LoGiN&username=%1&password=%2"_s.arg(admin.toUpper(), adminMd5.toLower()) << true;
        // A well-formed digest, but the one of "parola", so the refusal comes from the value and
        // not from its form.
        QTest::newRow("administrator, wrong password")
            << u"command=login&username=%1&password=%2"_s.arg(admin, md5) << false;
        QTest::newRow("administrator, clear password")
            << u"command=login&username=%1&password=%2"_s.arg(admin, TestDatabase::password()) << false;
        QTest::newRow("active user") << u"command=login&username=ALI&password=%1"_s.arg(md5) << true;
        QTest::newRow("active user, wrong password")
            << u"command=login&username=ALI&password=%1"_s.arg(adminMd5) << false;
        QTest::newRow("inactive user") << u"command=login&username=VELI&password=%1"_s.arg(md5) << false;
        // Pasted into a statement, this quote would end the literal early and give an SQL error.
        // The plain "0" expected here shows that the name is handled as data.
        QTest::newRow("quote in the name") << u"command=login&username=A'LI&password=%1"_s.arg(md5) << false;
        QTest::newRow("empty user") << u"command=login&username=&password="_s << false;
    }
    void logins()
    {
        QFETCH(QString, request);
        QFETCH(bool, accepted);
        REQUIRE_TEST_DATABASE();
        DataServiceFixture f;
        f.run(users());
        const QString reply = f.ask(request);
        // Success is "1&" and a token of 32 upper-case hex digits, 34 characters in all. A refusal
        // is exactly "0", so an "ERROR : 1002" reply fails the refused rows too.
        if (accepted)
            QVERIFY2(QRegularExpression(u"^1&[0-9A-F]{32}$"_s).match(reply).hasMatch(), qPrintable(reply));
        else
            QCOMPARE(reply, u"0"_s);
        // A refused log-in must leave no session behind.
        QCOMPARE(f.kpHttp.OturumSayisi(), accepted ? 1 : 0);
    }

    void tokensDifferAndIgnoreCase()
    {
        REQUIRE_TEST_DATABASE();
        DataServiceFixture f;
        // The same user logs in twice. The second log-in opens a session of its own and leaves the
        // first one usable, as the two requests below show.
        const QString first = f.adminLogin();
        const QString second = f.adminLogin();
        QVERIFY(first != second);
        QVERIFY(f.ask(u"command=get_companylist&tPwd="_s + first.toLower()).startsWith(u"<?xml"_s));
        QVERIFY(f.ask(u"command=get_companylist&tPwd="_s + second).startsWith(u"<?xml"_s));
    }

    void logoutEndsTheSession()
    {
        REQUIRE_TEST_DATABASE();
        DataServiceFixture f;
        const QString token = f.adminLogin();
        // The token is sent in lower case but ends the session that was issued in upper case. The
        // reply to a log-out is empty text.
        QCOMPARE(f.ask(u"command=wlogout&tPwd="_s + token.toLower()), QString());
        QCOMPARE(f.ask(u"command=get_companylist&tPwd="_s + token), u"ERROR : 1001"_s);
        // Logging out again, or with a token that was not issued, also gives the empty reply, not
        // the "ERROR : 1001" other commands get for a dead token.
        QCOMPARE(f.ask(u"command=wlogout&tPwd="_s + token), QString());
        QCOMPARE(f.ask(u"command=wlogout&tPwd=nothing"_s), QString());
    }

    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("reply");
        // A posting error starts with "XML_POST_ERROR^M" instead of "ERROR : 1002". The closing
        // pair of quotes holds the company code, empty because the request names none.
        const QString noCompany =
            u"XML_POST_ERROR^MŞirket kodu yalnızca harf, rakam, \"_\" ve \"-\" içerebilir : \"\""_s;
        QTest::newRow("empty, live token") << QString() << true << u"ERROR : 1002\r\nKomut belirtilmemiş."_s;
        // With the row above this fixes the order of checks: the same empty command gives 1002
        // with a live token and 1001 with a dead one, so the token is judged first.
        QTest::newRow("empty, dead token") << QString() << false << u"ERROR : 1001"_s;
        QTest::newRow("list, dead token") << u"get_companylist"_s << false << u"ERROR : 1001"_s;
        // The reply repeats the command in lower case, the form it is looked up in.
        QTest::newRow("unknown") << u"Get_Nothing"_s << true << u"ERROR : 1002\r\nBilinmeyen komut : get_nothing"_s;
        QTest::newRow("end-of-day summary without a company")
            << u"GET_GUNSONURAPORU1"_s << true
            << u"ERROR : 1002\r\nŞirket kodu yalnızca harf, rakam, \"_\" ve \"-\" içerebilir : \"\""_s;
        // the posting answers in its own form; without a company nothing is posted
        QTest::newRow("document posting") << u"PostXML_Fatura"_s << true << noCompany;
        // The prefix alone is enough to reach the posting; otherwise this would answer as an
        // unknown command.
        QTest::newRow("the bare prefix") << u"postxml_"_s << true << noCompany;
        // The token check comes before the posting, so the refusal has the common form and not the
        // posting's own.
        QTest::newRow("posting, dead token") << u"postxml_fatura"_s << false << u"ERROR : 1001"_s;
    }
    void commands()
    {
        QFETCH(QString, command);
        QFETCH(bool, live);
        QFETCH(QString, reply);
        REQUIRE_TEST_DATABASE();
        DataServiceFixture f;
        // The dead token has the length and digits of a real one, so it fails because no session
        // has it, not because of its shape.
        const QString token = live ? f.adminLogin() : u"0123456789ABCDEF0123456789ABCDEF"_s;
        QCOMPARE(f.ask(u"command=%1&tPwd=%2"_s.arg(command, token)), reply);
    }

    // Every exception becomes "ERROR : 1002" with its message, also before
    // the data-service object exists and when the database refuses.
    void exceptionsAnswer1002()
    {
        // This call needs neither an object nor a database, so it stands before the database
        // requirement.
        QCOMPARE(NkDataService::IstekCevabi(nullptr, u"command=login"_s),
                 u"ERROR : 1002\r\nVeri servisi henüz hazır değil."_s);
        REQUIRE_TEST_DATABASE();
        DataServiceFixture f;
        // Points the company connection at a path that does not exist, before the first request
        // makes use of it.
        f.sirketDB->Params().SetValue(u"Database"_s, f.company.database().path() + u".yok"_s);
        const QString reply = f.ask(u"command=login&username=ALI&password=x"_s);
        // "ERROR : 1002" and its line break take 14 characters, so a longer reply proves that a
        // message follows.
        QVERIFY2(reply.startsWith(u"ERROR : 1002\r\n"_s) && reply.size() > 14, qPrintable(reply));
        QVERIFY(!reply.contains(u"password"_s, Qt::CaseInsensitive));
    }

    // The company connection's transaction that a request leaves open ends
    // once its time is up, though no other request comes: the worker ends it
    // on its own and keeps the connection.
    void idleCompanyTransactionEnds()
    {
        REQUIRE_TEST_DATABASE();
        DataServiceFixture f;
        f.run(users());
        auto monitor = f.company.database().connection();
        monitor->Open();
        // Shared tail of both counts. It leaves out Firebird's own attachments and the monitor's,
        // so that watching does not change the numbers.
        const QString others = u"FROM MON$ATTACHMENTS A WHERE A.MON$SYSTEM_FLAG = 0 "
                               "AND A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"_s;
        const auto attachments = [&] { return dbScalar(*monitor, u"SELECT COUNT(*) "_s + others).toInt(); };
        const auto transactions = [&] {
            return dbScalar(*monitor, u"SELECT COUNT(*) FROM MON$TRANSACTIONS T WHERE EXISTS (SELECT 1 "_s + others
                                          + u" AND A.MON$ATTACHMENT_ID = T.MON$ATTACHMENT_ID)"_s)
                .toInt();
        };
        // Taken before the log-in, because the fixture may already hold connections; the checks
        // below compare with this number.
        const int before = attachments();
        f.login(u"ALI"_s, NkText::Md5Metni(u"parola"_s));
        QCOMPARE(attachments(), before + 1);
        // far less than the time an idle connection is kept
        QVERIFY(f.kpHttp.Baglantilar.Bosta >= std::chrono::seconds(60));
        // The wait of 30 s is half the least idle time checked above. The connection therefore
        // cannot expire meanwhile, and the unchanged count below means that only the transaction
        // ended.
        QTRY_COMPARE_WITH_TIMEOUT(transactions(), 0, 30000);
        QCOMPARE(attachments(), before + 1);
    }

    // A session idle for exactly its time-out stays; one idle a second longer
    // goes with the next sweep. A lookup renews it.
    void sweepDropsIdleSessions()
    {
        TNkGenelCmp genel;
        genel.DBUserName = u"SYSDBA"_s;
        genel.DBPassword = u"gizli"_s;
        TKPHttp kpHttp;
        kpHttp.GenelCmp = &genel;
        QDateTime now(QDate(2026, 5, 4), QTime(10, 0));
        // The clock reads the local variable by reference, so each change to it moves the time the
        // sweep sees, without real waiting.
        kpHttp.Saat = [&now] { return now; };
        // The administrator is checked against the two values set above, so no database is passed.
        // 60 is the time-out in seconds, and mid(2) cuts off "1&" to leave the token.
        const QString first = kpHttp.Giris(u"sysdba"_s, NkText::Md5Metni(u"gizli"_s), 60, nullptr).mid(2);
        now = now.addSecs(30);
        const QString second = kpHttp.Giris(u"SYSDBA"_s, NkText::Md5Metni(u"gizli"_s), 60, nullptr).mid(2);
        QCOMPARE(kpHttp.OturumSayisi(), 2);

        now = now.addSecs(30); // first: 60 s idle, second: 30 s
        kpHttp.TimerOturumTimer();
        QCOMPARE(kpHttp.OturumSayisi(), 2);
        // Now the first session is idle for 61 s and goes, while the second is at 31 s and stays.
        now = now.addSecs(1);
        kpHttp.TimerOturumTimer();
        QCOMPARE(kpHttp.OturumSayisi(), 1);
        QVERIFY(!kpHttp.OturumBul(first));
        QVERIFY(kpHttp.OturumBul(second.toLower())); // renewed now
        // The lookup renewed the second session at 10:01:01, so at 10:02:01 it is idle for exactly
        // 60 s and stays. Counted from its log-in at 10:00:30 it would be 91 s and gone.
        now = now.addSecs(60);
        kpHttp.TimerOturumTimer();
        QCOMPARE(kpHttp.OturumSayisi(), 1);
        QVERIFY(kpHttp.TimerOturum->isActive());
        now = now.addSecs(61);
        kpHttp.TimerOturumTimer();
        QCOMPARE(kpHttp.OturumSayisi(), 0);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // No valid row has this date, so a result equal to it means the text was refused. It must
        // match the fallback that dates() passes.
        const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
        QTest::newRow("date") << u"04.05.2026"_s << QDateTime(QDate(2026, 5, 4), QTime(0, 0));
        QTest::newRow("date and time") << u"4.5.2026 13:14:15"_s << QDateTime(QDate(2026, 5, 4), QTime(13, 14, 15));
        // The two rows around the limit: 31.12.1899 is still read as a date, the day before gives
        // the fallback.
        QTest::newRow("first day") << u"31.12.1899"_s << QDateTime(QDate(1899, 12, 31), QTime(0, 0));
        QTest::newRow("before the first day") << u"30.12.1899"_s << fallback;
        QTest::newRow("not a date") << u"yarın"_s << fallback;
        QTest::newRow("empty") << QString() << fallback;
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(TKPHttp::TarihCevir(text, QDateTime(QDate(2000, 1, 1), QTime(0, 0))), expected);
    }

    // A request's date and time the machine's zone skips is the one asked for.
    void datesInTheGap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reading");
        // Istanbul's clocks went from 03:00 to 04:00 that night, so 03:30 did not occur there. A
        // plain local time would be moved out of the gap or be invalid.
        QTest::newRow("2015's gap") << u"29.03.2015 03:30"_s << u"29.03.2015 03:30:00"_s;
        QTest::newRow("2016's gap, with seconds") << u"27.03.2016 3:59:59"_s << u"27.03.2016 03:59:59"_s;
        QTest::newRow("a day whose midnight is skipped") << u"15.05.1964"_s << u"15.05.1964 00:00:00"_s;
    }
    void datesInTheGap()
    {
        QFETCH(QString, text);
        QFETCH(QString, reading);
        // The zone must be set before the text is converted, since the gap exists only in that
        // zone.
        const MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        const QDateTime value = TKPHttp::TarihCevir(text, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        QVERIFY(value.isValid());
        // Compared as text, because an expected local QDateTime built for the same moment would
        // meet the same gap.
        QCOMPARE(value.toString(u"dd.MM.yyyy HH:mm:ss"_s), reading);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestDataServiceSessions)
#include "tst_dataservice_sessions.moc"

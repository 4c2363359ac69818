#include "core/datamodule/D_Genel.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkKeptConnections.h"
#include "core/genel/NkPelmarGenelCmp.h"
#include "shell/AnaFormU.h"
#include "shell/MailKuyrukCalismasi.h"
#include "tests/shell/MailQueueDatabases.h"
#include "tests/shell/StartupFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/OwnAttachments.h"
#include "tests/support/ProgramThreadRun.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkWait.h"

#include <QTest>
#include <QThread>
#include <QTimer>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QDateTime simdi(QDate(2026, 3, 10), QTime(12, 0));

// The AYAR row's worker settings; an empty text stands for NULL.
struct Ayar
{
    int mail = 0;
    int sms = 0;
    QString interval = u"5"_s;
    QString baslama = u"00:00"_s;
    QString bitis = u"00:00"_s;
};

} // namespace

// The main form's side of the mail/SMS worker: TimerMAIL armed from the
// settings, its ticks inside the sending window, one run at a time.
class TestAnaFormMail : public QObject
{
    Q_OBJECT

private:
    MailQueueDatabases m_db;

    // A main form over the queue's company database with these settings.
    struct Form
    {
        StartupFixture startup;
        TD_Genel data;
        TAnaF form;

        Form(MailQueueDatabases &db, const Ayar &ayar)
        {
            const auto value = [](const QString &text) { return text.isEmpty() ? u"NULL"_s : text; };
            const auto time = [](const QString &text) { return u"'2000-01-01 "_s + text + u"'"_s; };
            dbRun(db.company(), {u"DELETE FROM AYAR"_s,
                                 u"INSERT INTO AYAR (BLKODU, OTOMATIK_MAIL_GONDER, OTOMATIK_SMS_GONDER, "
                                 "MAILSMS_INTERVAL, MAILGOND_SAYISI, SMS_BASLAMA_SAATI, SMS_BITIS_SAATI) VALUES "
                                 "(1, %1, %2, %3, 0, %4, %5)"_s.arg(ayar.mail)
                                     .arg(ayar.sms)
                                     .arg(value(ayar.interval), time(ayar.baslama), time(ayar.bitis))});
            TestDatabase::configure(*data.Sirket_DB, db.folder() + u"/SIRKET.FDB"_s);
            data.Sirket_DB->Open();
            data.Ayar_Ds->Open();
            form.GenelCmp->DBUserName = TestDatabase::user();
            form.DBAdlariniAyarla();
            form.Saat = [] { return simdi; };
        }

        ~Form() { waitForTheRun(); }

        // Threads of runs under way.
        qsizetype runs() const { return form.findChildren<QThread *>().size(); }

        void waitForTheRun()
        {
            QTRY_VERIFY_WITH_TIMEOUT(!form.FMailMesgul, WorkWaitMs);
            QTRY_COMPARE(runs(), 0);
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_db.create();
        dbRun(m_db.company(), {u"DELETE FROM MAILSMS_KUYRUK"_s, u"DELETE FROM MAIL_SMS_TANIM"_s});
    }

    void timerArming_data()
    {
        QTest::addColumn<Ayar>("ayar");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("interval");
        QTest::newRow("both off") << Ayar{0, 0} << false << 0;
        QTest::newRow("mail on") << Ayar{1, 0} << true << 300'000;
        QTest::newRow("SMS on") << Ayar{0, 1, u"2"_s} << true << 120'000;
        QTest::newRow("zero minutes") << Ayar{1, 1, u"0"_s} << true << 60'000;
        QTest::newRow("negative minutes") << Ayar{1, 0, u"-3"_s} << true << 60'000;
        QTest::newRow("no interval") << Ayar{0, 1, QString()} << true << 60'000;
        QTest::newRow("beyond a timer") << Ayar{1, 0, u"40000"_s} << true << std::numeric_limits<int>::max();
        QTest::newRow("only 1 is on") << Ayar{2, 2} << false << 0;
    }

    void timerArming()
    {
        QFETCH(Ayar, ayar);
        QFETCH(bool, active);
        QFETCH(int, interval);
        Form f(m_db, ayar);
        // armed before: the settings disarm it
        f.form.TimerMAIL->start(1000);
        f.form.TimerMAILAyarla();
        QCOMPARE(f.form.TimerMAIL->isActive(), active);
        if (active)
            QCOMPARE(f.form.TimerMAIL->interval(), interval);
    }

    void timerTicks_data()
    {
        QTest::addColumn<Ayar>("ayar");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("starts");
        const Ayar mesai{1, 1, u"5"_s, u"09:00"_s, u"18:00"_s};
        QTest::newRow("before the window") << mesai << QTime(8, 59) << false;
        QTest::newRow("its first second") << mesai << QTime(9, 0) << true;
        QTest::newRow("its last minute") << mesai << QTime(17, 59) << true;
        QTest::newRow("after it") << mesai << QTime(18, 0, 30) << false;
        QTest::newRow("no bounds") << Ayar{0, 1} << QTime(3, 0) << true;
        QTest::newRow("both switches off") << Ayar{0, 0} << QTime(12, 0) << false;
        QTest::newRow("across midnight, at night") << Ayar{1, 0, u"5"_s, u"22:00"_s, u"02:00"_s} << QTime(1, 0) << true;
        QTest::newRow("across midnight, by day") << Ayar{1, 0, u"5"_s, u"22:00"_s, u"02:00"_s} << QTime(12, 0)
                                                 << false;
    }

    void timerTicks()
    {
        QFETCH(Ayar, ayar);
        QFETCH(QTime, now);
        QFETCH(bool, starts);
        Form f(m_db, ayar);
        f.form.Saat = [now] { return QDateTime(simdi.date(), now); };
        f.form.TimerMAILTimer();
        QCOMPARE(f.form.FMailMesgul, starts);
        QCOMPARE(f.runs(), starts ? 1 : 0);
        f.waitForTheRun();
        // a run makes the automatic SMS pass the first time
        QCOMPARE(f.form.FSonOtomatikSMS, starts ? f.form.Saat() : QDateTime());
    }

    // Whoever asks while a run is under way, the timer or the gateway for the
    // log-in SMS, is turned away; once it is over a start works again.
    void startDuringARunDropped()
    {
        Form f(m_db, Ayar{1, 1});
        QVERIFY(f.form.JvThreadMAILBaslat(nullptr));
        QVERIFY(f.form.FMailMesgul);
        f.form.TimerMAILTimer();
        auto loginSms = std::make_unique<TMailKuyruk>();
        loginSms->Tip = 1;
        QVERIFY(!f.form.JvThreadMAILBaslat(std::move(loginSms)));
        QCOMPARE(f.runs(), 1);
        f.waitForTheRun();
        QCOMPARE(f.form.FSonOtomatikSMS, simdi);

        // an hour later: the run goes, the automatic SMS pass waits
        f.form.Saat = [] { return simdi.addSecs(3600); };
        QVERIFY(f.form.JvThreadMAILBaslat(nullptr));
        f.waitForTheRun();
        QCOMPARE(f.form.FSonOtomatikSMS, simdi);
    }

    // A run under way when a run holds the databases: the hold waits for it,
    // saying so, the run completes and leaves no session open.
    void aRunUnderWayIsWaitedForByAHold()
    {
        Form f(m_db, Ayar{});
        dbRun(m_db.company(), {u"INSERT INTO MAILSMS_KUYRUK (BLKODU, MODUL, GONDERIM_TIPI) VALUES (7, 'X', 3)"_s});
        const QString sirket = m_db.folder() + u"/SIRKET.FDB"_s;
        // the run's deletion of the row waits for the other program
        OtherProgramRowLock other(sirket, u"UPDATE MAILSMS_KUYRUK SET KONU='x' WHERE BLKODU=7"_s);
        const OwnAttachments own({sirket});
        const QStringList before = own.list();
        QVERIFY(f.form.JvThreadMAILBaslat(nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(own.list().size() > before.size(), WorkWaitMs);
        const QString mailLine = u"Mail/SMS gönderiminin bitmesi bekleniyor"_s;
        QStringList shown;
        {
            const NkKeptConnections::Hold hold([&](const QString &line) {
                shown << line;
                if (line == mailLine)
                    QTimer::singleShot(0, [&other] { other.release(); });
            });
            QCOMPARE(own.list(), before);
        }
        // the main form's servers let go sooner, unless the machine is slow
        QCOMPARE(shown.constLast(), mailLine);
        f.waitForTheRun();
        QCOMPARE(dbScalar(m_db.company(), u"SELECT COUNT(*) FROM MAILSMS_KUYRUK WHERE BLKODU=7"_s).toInt(), 0);
        QCOMPARE(own.leftOpen(before), QStringList());
    }
};

MERKAN_TEST_MAIN(TestAnaFormMail)
#include "tst_anaform_mail.moc"

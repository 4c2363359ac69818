#include "core/senders/MailSender.h"
#include "shell/MailGonderilenler.h"
#include "shell/MailKuyrukCalismasi.h"
#include "tests/shell/MailQueueDatabases.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/WorkerRun.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QDateTime kuyrukSimdi(QDate(2026, 3, 10), QTime(12, 0));

QString timestamp(const QDateTime &when)
{
    return u"'"_s + when.toString(u"yyyy-MM-dd hh:mm:ss"_s) + u"'"_s;
}

// One queue row; NULL company when `sirket` is null.
struct KuyrukSatir
{
    qint64 blkodu;
    QString sirket;
    int tip;
    QString alici;
    QString modul = u"SIPARIS"_s;
    QDateTime kayitTarihi = kuyrukSimdi;
};

QString insertStatement(const KuyrukSatir &satir)
{
    return u"INSERT INTO MAILSMS_KUYRUK (BLKODU, SIRKETKODU, MODUL, GONDERIM_TIPI, ALICI_ADRES, KONU, SABLON, "
           "KAYDEDEN, CALISMA_YILI, BLMASKODU, MODUL2, BLMASKODU2, KAYIT_TARIHI) VALUES (%1, %2, '%3', %4, '%5', "
           "'Konu %1', 'Metin %1', 'SYSDBA', 2026, %1, '', 0, %6)"_s
        .arg(satir.blkodu)
        .arg(satir.sirket.isNull() ? u"NULL"_s : u"'"_s + satir.sirket + u"'"_s)
        .arg(satir.modul)
        .arg(satir.tip)
        .arg(satir.alici)
        .arg(timestamp(satir.kayitTarihi));
}

QList<qint64> keys(TNkAdConnection &connection, const QString &sql)
{
    QSqlQuery query(connection.Database());
    if (!query.exec(sql))
        throw std::runtime_error(sql.toStdString());
    QList<qint64> result;
    while (query.next())
        result << query.value(0).toLongLong();
    return result;
}

} // namespace

class TestMailKuyruk : public QObject
{
    Q_OBJECT

private:
    MailQueueDatabases m_db;
    std::unique_ptr<FakeSmtpServer> m_smtp;
    QTemporaryDir m_settings;
    QMutex m_lock;
    QStringList m_status, m_sms;
    QStringList m_smsFailures; // numbers the SMS sender refuses

    void prepare(int mailLimit, int ayarMail = 1, int ayarSms = 1)
    {
        dbRun(m_db.company(), {u"DELETE FROM MAILSMS_KUYRUK"_s, u"DELETE FROM SIRKET"_s, u"DELETE FROM AYAR"_s,
                               u"INSERT INTO AYAR (BLKODU, OTOMATIK_MAIL_GONDER, OTOMATIK_SMS_GONDER, "
                               "MAILGOND_SAYISI) VALUES (1, %1, %2, %3)"_s.arg(ayarMail).arg(ayarSms).arg(mailLimit)});
        // C1 sends through the fake server, C2's server refuses connections
        for (const auto &[blkodu, kod, port] : {std::tuple{1, u"C1"_s, int(m_smtp->port())}, std::tuple{2, u"C2"_s, 1}})
            dbRun(m_db.company(),
                  {u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, KISA_ADI, OTOMATIK_MAIL_GONDER, OTOMATIK_SMS_GONDER, "
                   "MAIL_SUNUCUSU, MAIL_ADRESI, MAIL_KUL_ADI, MAIL_KUL_PAROLASI, MAIL_PORT, MAIL_SSL, VERIYOLU_KUL, "
                   "VERIYOLU) VALUES (%1, '%2', '%2', 1, 1, '127.0.0.1', 'firma@example.com', 'firma', '%3', %4, 0, "
                   "1, '%5')"_s.arg(blkodu)
                       .arg(kod)
                       .arg(QString::fromLatin1(QByteArray("gizli").toBase64()))
                       .arg(port)
                       .arg(m_db.folder())});
        dbRun(m_db.year(), {u"DELETE FROM MAIL_SMS_LOG"_s});
        m_status.clear();
        m_sms.clear();
        m_smsFailures.clear();
    }

    void queue(const QList<KuyrukSatir> &satirlar)
    {
        QStringList statements;
        for (const KuyrukSatir &satir : satirlar)
            statements << insertStatement(satir);
        dbRun(m_db.company(), statements);
    }

    NkMailKuyrukAyarlari settings(const QDateTime &now = kuyrukSimdi)
    {
        NkMailKuyrukAyarlari ayarlar;
        ayarlar.yerlesim.databaseType = dbtFirebird;
        ayarlar.pelmarDBAdi = MailQueueDatabases::yearPattern();
        ayarlar.dbKullanici = u"SYSDBA"_s;
        ayarlar.mailGonder = [](const NkMailHesabi &h, const QString &alici, const QString &konu,
                                const QString &govde, QString &hata) {
            return MailGonder(h.sunucu, h.gorunenAd, h.adres, h.kullanici, h.parola, alici, konu, govde, h.port,
                              h.ssl, hata);
        };
        ayarlar.smsGonder = [this](const QString &telefon, const QString &metin, QString &hata) {
            const QMutexLocker lock(&m_lock);
            if (m_smsFailures.contains(telefon)) {
                hata = u"Numara reddedildi "_s + QString(120, u'x');
                return false;
            }
            m_sms << telefon + u'|' + metin;
            return true;
        };
        ayarlar.durum = [this](const QString &line) {
            const QMutexLocker lock(&m_lock);
            m_status << line;
        };
        ayarlar.saat = [now] { return now; };
        return ayarlar;
    }

    void run(NkMailGonderilenler &gonderilenler, const TMailKuyruk *is = nullptr, const QDateTime &now = kuyrukSimdi)
    {
        runOnWorker([&] {
            NkMailKuyrukCalismasi(m_db.genel(), m_db.company(), settings(now), gonderilenler).KuyruguIsle(is);
        });
    }

    QList<qint64> queued() { return keys(m_db.company(), u"SELECT BLKODU FROM MAILSMS_KUYRUK ORDER BY BLKODU"_s); }
    QList<qint64> logged() { return keys(m_db.year(), u"SELECT BLMASKODU FROM MAIL_SMS_LOG ORDER BY BLMASKODU"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_db.create();
        m_smtp = std::make_unique<FakeSmtpServer>();
        // MAIL_PORT is a SMALLINT: the server moves below the ephemeral ports
        m_smtp->close();
        for (quint16 port = 20000 + QCoreApplication::applicationPid() % 10000; !m_smtp->isListening(); ++port)
            m_smtp->listen(QHostAddress::LocalHost, port);
    }

    void windowEdges_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("open");
        QTest::newRow("before start") << QTime(9, 0) << QTime(18, 0) << QTime(8, 59) << false;
        QTest::newRow("at start") << QTime(9, 0) << QTime(18, 0) << QTime(9, 0) << true;
        QTest::newRow("inside") << QTime(9, 0) << QTime(18, 0) << QTime(17, 59) << true;
        QTest::newRow("at end") << QTime(9, 0) << QTime(18, 0) << QTime(18, 0) << true;
        QTest::newRow("after end") << QTime(9, 0) << QTime(18, 0) << QTime(18, 0, 30) << false;
        QTest::newRow("no bounds") << QTime(0, 0) << QTime(0, 0) << QTime(3, 0) << true;
        QTest::newRow("start only") << QTime(9, 0) << QTime(0, 0) << QTime(23, 59) << true;
        QTest::newRow("end only") << QTime(0, 0) << QTime(18, 0) << QTime(18, 1) << false;
        QTest::newRow("night, late") << QTime(22, 0) << QTime(2, 0) << QTime(23, 30) << true;
        QTest::newRow("night, early") << QTime(22, 0) << QTime(2, 0) << QTime(1, 59) << true;
        QTest::newRow("night, day") << QTime(22, 0) << QTime(2, 0) << QTime(12, 0) << false;
    }

    void windowEdges()
    {
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        QFETCH(QTime, now);
        QFETCH(bool, open);
        QCOMPARE(nkMailSaatAraligiAcik(start, end, now), open);
    }

    void timerInterval_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("negative") << qint64(-5) << 60'000;
        QTest::newRow("zero") << qint64(0) << 60'000;
        QTest::newRow("one") << qint64(1) << 60'000;
        QTest::newRow("a day") << qint64(1440) << 86'400'000;
        QTest::newRow("last that fits") << qint64(35'791) << 2'147'460'000;
        QTest::newRow("first that overflowed") << qint64(35'792) << std::numeric_limits<int>::max();
        QTest::newRow("largest column value") << qint64(std::numeric_limits<int>::max())
                                              << std::numeric_limits<int>::max();
    }

    void timerInterval()
    {
        QFETCH(qint64, minutes);
        QFETCH(int, milliseconds);
        QCOMPARE(nkMailZamanlayiciAraligi(minutes), milliseconds);
    }

    // Failed attempts do not count against the limit; mails beyond it stay
    // untouched while SMS rows still go.
    void mailLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<qint64>>("left");
        QTest::addColumn<int>("mails");
        QTest::newRow("two") << 2 << QList<qint64>{1, 3, 5} << 2;
        QTest::newRow("no limit") << 0 << QList<qint64>{1, 3} << 3;
        QTest::newRow("none") << -1 << QList<qint64>{1, 2, 3, 4, 5} << 0;
    }

    void mailLimit()
    {
        QFETCH(int, limit);
        QFETCH(QList<qint64>, left);
        QFETCH(int, mails);
        prepare(limit);
        queue({{1, u"C2"_s, 1, u"a@example.com"_s},
               {2, u"C1"_s, 1, u"b@example.com"_s},
               {3, u"C2"_s, 1, u"c@example.com"_s},
               {4, u"C1"_s, 1, u"d@example.com"_s},
               {5, u"C1"_s, 1, u"e@example.com"_s},
               {6, u"C1"_s, 2, u"05321234567"_s}});
        const qsizetype before = m_smtp->mails().size();
        NkMailGonderilenler gonderilenler;
        run(gonderilenler);
        QCOMPARE(queued(), left);
        QCOMPARE(m_smtp->mails().size() - before, mails);
        QCOMPARE(m_sms.size(), 1);
        // the failed rows carry their error, the untouched ones none
        const int failed = limit < 0 ? 0 : 2;
        QCOMPARE(dbScalar(m_db.company(), u"SELECT COUNT(*) FROM MAILSMS_KUYRUK WHERE HATA_ACIKLAMA<>''"_s).toInt(),
                 failed);
        QCOMPARE(m_status.size(), failed);
    }

    void refusingServer()
    {
        prepare(0);
        queue({{1, u"C2"_s, 1, u"a@example.com"_s}, {2, u"C1"_s, 2, u"05329999999"_s}});
        m_smsFailures << u"05329999999"_s;
        NkMailGonderilenler gonderilenler;
        run(gonderilenler);
        QCOMPARE(queued(), (QList<qint64>{1, 2}));
        QCOMPARE(m_status.size(), 2);
        QVERIFY2(m_status[0].startsWith(u"Mail/SMS gönderimi sırasında hata oluştu : E-Mail : a@example.com - Hata : "_s),
                 qPrintable(m_status[0]));
        QCOMPARE(m_status[1], u"Mail/SMS gönderimi sırasında hata oluştu : Numara reddedildi "_s + QString(120, u'x'));
        const QString smsError = dbScalar(m_db.company(), u"SELECT HATA_ACIKLAMA FROM MAILSMS_KUYRUK WHERE BLKODU=2"_s)
                                     .toString();
        QCOMPARE(smsError, (u"Numara reddedildi "_s + QString(120, u'x')).left(100));
        QVERIFY(!dbScalar(m_db.company(), u"SELECT HATA_ACIKLAMA FROM MAILSMS_KUYRUK WHERE BLKODU=1"_s)
                     .toString().contains(u"gizli"_s));
    }

    // Sent rows with a company are logged in their year database and deleted;
    // rows without one are deleted only; an empty-string company is never sent.
    void companiesAndLog()
    {
        prepare(0);
        queue({{1, u"C1"_s, 1, u"a@example.com"_s},
               {2, u"C1"_s, 2, u"05321111111"_s},
               {3, {}, 2, u"05322222222"_s, u"LOGIN"_s},
               {4, u""_s, 2, u"05323333333"_s},
               {5, u"C1"_s, 7, u"x"_s}});
        NkMailGonderilenler gonderilenler;
        run(gonderilenler);
        QCOMPARE(queued(), QList<qint64>{4});
        QCOMPARE(logged(), (QList<qint64>{1, 2, 5}));
        QCOMPARE(m_sms, (QStringList{u"05321111111|Metin 2"_s, u"05322222222|Metin 3"_s}));
        QCOMPARE(dbScalar(m_db.year(), u"SELECT MESAJ || '|' || KONU || '|' || MODUL FROM MAIL_SMS_LOG "
                                       "WHERE BLMASKODU=1"_s).toString(), u"Metin 1|Konu 1|SIPARIS"_s);
    }

    void loginExpiry_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("sent");
        QTest::newRow("2:59") << 179 << true;
        QTest::newRow("3:00") << 180 << false;
        QTest::newRow("10:00") << 600 << false;
    }

    void loginExpiry()
    {
        QFETCH(int, ageSeconds);
        QFETCH(bool, sent);
        prepare(0);
        queue({{1, {}, 2, u"05321111111"_s, u"LOGIN"_s, kuyrukSimdi.addSecs(-ageSeconds)}});
        NkMailGonderilenler gonderilenler;
        run(gonderilenler);
        QCOMPARE(queued(), QList<qint64>{});
        QCOMPARE(m_sms.size(), sent ? 1 : 0);
    }

    void loginJobWorksLoginRowsOnly()
    {
        prepare(0);
        queue({{1, u"C1"_s, 2, u"05321111111"_s}, {2, {}, 2, u"05322222222"_s, u"LOGIN"_s}});
        NkMailGonderilenler gonderilenler;
        const TMailKuyruk is{nullptr, 1};
        run(gonderilenler, &is);
        QCOMPARE(queued(), QList<qint64>{1});
        QCOMPARE(m_sms, QStringList{u"05322222222|Metin 2"_s});
    }

    void switchesOff()
    {
        prepare(0, 0, 0);
        queue({{1, u"C1"_s, 1, u"a@example.com"_s}, {2, u"C1"_s, 2, u"05321111111"_s}});
        NkMailGonderilenler gonderilenler;
        run(gonderilenler);
        QCOMPARE(queued(), (QList<qint64>{1, 2}));
    }

    // The log row comes first; a row whose log or deletion failed is kept,
    // never sent again, and finished once the database lets it.
    void logBeforeDelete()
    {
        prepare(0);
        queue({{1, u"C1"_s, 2, u"05321111111"_s}});
        QTemporaryDir folder;
        const QString keptFile = folder.filePath(u"kept.txt"_s);
        dbRun(m_db.year(), {u"CREATE EXCEPTION E_TEST_LOG 'log refused'"_s,
                            u"CREATE TRIGGER T_TEST_LOG FOR MAIL_SMS_LOG BEFORE INSERT AS BEGIN "
                            "EXCEPTION E_TEST_LOG; END"_s});
        {
            NkMailGonderilenler gonderilenler(keptFile);
            run(gonderilenler);
            QCOMPARE(m_sms.size(), 1);
            QCOMPARE(queued(), QList<qint64>{1});
            QCOMPARE(gonderilenler.Sayi(), 1);
            QCOMPARE(m_status.size(), 1);
        }
        dbRun(m_db.year(), {u"DROP TRIGGER T_TEST_LOG"_s});
        dbRun(m_db.company(), {u"CREATE EXCEPTION E_TEST_DEL 'delete refused'"_s,
                               u"CREATE TRIGGER T_TEST_DEL FOR MAILSMS_KUYRUK BEFORE DELETE AS BEGIN "
                               "EXCEPTION E_TEST_DEL; END"_s});
        {
            // a restart: the keys come from the file
            NkMailGonderilenler gonderilenler(keptFile);
            run(gonderilenler);
            QCOMPARE(m_sms.size(), 1);
            QCOMPARE(queued(), QList<qint64>{1});
            QCOMPARE(logged(), QList<qint64>{1});
        }
        dbRun(m_db.company(), {u"DROP TRIGGER T_TEST_DEL"_s});
        NkMailGonderilenler gonderilenler(keptFile);
        run(gonderilenler);
        QCOMPARE(m_sms.size(), 1);
        QCOMPARE(queued(), QList<qint64>{});
        QCOMPARE(logged(), QList<qint64>{1});
        QCOMPARE(gonderilenler.Sayi(), 0);
        dbRun(m_db.year(), {u"DROP EXCEPTION E_TEST_LOG"_s});
        dbRun(m_db.company(), {u"DROP EXCEPTION E_TEST_DEL"_s});
    }

    // A kept key belongs to the database its row stands in: a new message
    // that draws the same key elsewhere, or after its row went away, is sent.
    // A file of the older form (bare keys) is read as the current database's
    // and written anew with its identity.
    // A database that does not tell when it was made has no identity: the run
    // stops before the kept keys are taken for another database's and dropped.
    void noIdentityWithoutTheMakingTime()
    {
        TNkAdConnection silent;
        silent.SetDriverName(u"IB"_s);
        silent.Params().SetValue(u"Database"_s, u"/nowhere/SIRKET.FDB"_s);
        QVERIFY_THROWS_EXCEPTION(std::exception, NkMailGonderilenler::Kimlik(silent));
    }

    void keptKeysBelongToTheirDatabase_data()
    {
        QTest::addColumn<QString>("kept");        // the file's line; %1: this database's identity, %2: its place
        QTest::addColumn<bool>("deleteRefused");
        QTest::addColumn<bool>("sent");           // the queued message 1
        QTest::addColumn<QString>("keptAfter");
        QTest::newRow("older file") << u"1 D"_s << true << false << u"1 D %1"_s;
        QTest::newRow("this database") << u"1 D %1"_s << true << false << u"1 D %1"_s;
        QTest::newRow("restored database") << u"1 L %2|2000-01-01T00:00:00.000"_s << false << true << QString();
        QTest::newRow("other engine") << u"1 L MS|sunucu/:PELMAR7_SIRKET|"_s << false << true
                                      << u"1 L MS|sunucu/:PELMAR7_SIRKET|"_s;
        QTest::newRow("row gone") << u"5 L %1"_s << false << true << QString();
    }

    void keptKeysBelongToTheirDatabase()
    {
        QFETCH(QString, kept);
        QFETCH(bool, deleteRefused);
        QFETCH(bool, sent);
        QFETCH(QString, keptAfter);
        prepare(0);
        queue({{1, u"C1"_s, 2, u"05321111111"_s}});
        const QString kimlik = NkMailGonderilenler::Kimlik(m_db.company());
        const QString yer = kimlik.left(kimlik.lastIndexOf(u'|'));
        QVERIFY(kimlik.startsWith(u"FB|"_s) && !kimlik.endsWith(u'|')); // the server tells when it made the database
        QTemporaryDir folder;
        const QString keptFile = folder.filePath(u"MailSmsGonderilen.txt"_s);
        {
            QFile file(keptFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QString(kept).replace(u"%1"_s, kimlik).replace(u"%2"_s, yer).toUtf8() + '\n');
        }
        if (deleteRefused)
            dbRun(m_db.company(), {u"CREATE EXCEPTION E_TEST_DEL 'delete refused'"_s,
                                   u"CREATE TRIGGER T_TEST_DEL FOR MAILSMS_KUYRUK BEFORE DELETE AS BEGIN "
                                   "EXCEPTION E_TEST_DEL; END"_s});
        {
            NkMailGonderilenler gonderilenler(keptFile);
            run(gonderilenler);
        }
        if (deleteRefused)
            dbRun(m_db.company(), {u"DROP TRIGGER T_TEST_DEL"_s, u"DROP EXCEPTION E_TEST_DEL"_s});
        QCOMPARE(m_sms.size(), sent ? 1 : 0);
        QCOMPARE(queued(), deleteRefused ? QList<qint64>{1} : QList<qint64>{});
        // kept as sent, a refused deletion does not log again
        QCOMPARE(logged(), sent ? QList<qint64>{1} : QList<qint64>{});
        QFile file(keptFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 keptAfter.isEmpty() ? QString() : QString(keptAfter).replace(u"%1"_s, kimlik) + u'\n');
    }
};

MERKAN_TEST_MAIN(TestMailKuyruk)
#include "tst_mailkuyruk.moc"

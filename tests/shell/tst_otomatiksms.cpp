/*
 * Checks which birthday, reminder and overdue messages a queue run creates, and with what text.
 * The year database is filled once in initTestCase and stays as it is, while prepare() rewrites
 * the company database, with its switches, definitions and queue, before each case. run() then
 * works the queue at a fixed clock and generated() reads the new lines back as text. The
 * placeholder tests at the end call nkSablonDoldur directly and need none of this data.
 */
#include "shell/MailGonderilenler.h"
#include "shell/MailKuyrukCalismasi.h"
#include "shell/OtomatikSms.h"
#include "tests/shell/MailQueueDatabases.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The clock of every run. All dates in the test data are chosen around this day, so moving it
// shifts each window and changes the expected lists.
const QDateTime smsSimdi(QDate(2026, 3, 10), QTime(12, 0));

// Which definitions are on, and for which companies.
struct Tanim
{
    // The cases fill this struct by position, so the order of the fields matters: Tanim{false,
    // false, true} switches on hatirlatma alone.
    bool dogumGunu = false;
    bool yetkililer = false;
    bool hatirlatma = false;
    bool geciken = false;
    QString sirketler = u"1"_s;
};

} // namespace

// The automatic SMS a run of the queue makes every second hour, from the
// definitions, into the queue; the year database holds the columns the
// suite's desktop programs keep in its account and instalment tables.
class TestOtomatikSms : public QObject
{
    Q_OBJECT

private:
    MailQueueDatabases m_db;

    // Resets everything a case may change. sirketSms is the switch of company 1 and ayarSms the
    // one in the general settings.
    void prepare(const Tanim &tanim, int sirketSms = 1, int ayarSms = 1)
    {
        // Company 1 has the years 2025 and 2026, and the expected lines carry 2026. Reminders look
        // 3 days ahead and overdue notices start 5 days after the due date. The company list comes
        // last in the arg() chain and fills all three '%5' places. The waiting row has the number
        // and code of account 6, so that account gets no second birthday message, although the row
        // belongs to company C9. Its KAYDEDEN is SYSDBA, which keeps it out of generated().
        dbRun(m_db.company(),
              {u"DELETE FROM MAILSMS_KUYRUK"_s, u"DELETE FROM SIRKET_YIL"_s, u"DELETE FROM SIRKET"_s,
               u"DELETE FROM AYAR"_s, u"DELETE FROM MAIL_SMS_TANIM"_s,
               u"INSERT INTO AYAR (BLKODU, OTOMATIK_MAIL_GONDER, OTOMATIK_SMS_GONDER) VALUES (1, 0, %1)"_s.arg(ayarSms),
               // company 2 has no year database: it must never be reached
               u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, OTOMATIK_SMS_GONDER, VERIYOLU_KUL, VERIYOLU) VALUES "
               "(1, 'C1', %1, 1, '%2')"_s.arg(sirketSms).arg(m_db.folder()),
               u"INSERT INTO SIRKET (BLKODU, SIRKETKODU, OTOMATIK_SMS_GONDER, VERIYOLU_KUL, VERIYOLU) VALUES "
               "(2, 'C2', 0, 1, '%1')"_s.arg(m_db.folder()),
               u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (1, 1, 2025)"_s,
               u"INSERT INTO SIRKET_YIL (BLKODU, BLMASKODU, CALISMA_YILI) VALUES (2, 1, 2026)"_s,
               u"INSERT INTO MAIL_SMS_TANIM (BLKODU, CARI_DOGUM_GUNU, CARI_DG_YETKILILER, CARI_DG_SIRKETLER, "
               "CARI_DG_SABLON, TAKNRM_UYARI, TAKNRM_GUN_ONCE, TAKNRM_SIRKETLER, TAKNRM_SABLON, TAKGCK_UYARI, "
               "TAKGCK_GUN_SONRA, TAKGCK_SIRKETLER, TAKGCK_SABLON) VALUES (1, %1, %2, '%5', "
               "'İyi ki doğdunuz #ADI #SOYADI! #ADI', %3, 3, '%5', 'Sayın #ADI #SOYADI, #VADE vadeli #TUTAR', "
               "%4, 5, '%5', 'Sayın #ADI#SOYADI, #VADE vadeli #TUTAR gecikti')"_s.arg(int(tanim.dogumGunu))
                   .arg(int(tanim.yetkililer))
                   .arg(int(tanim.hatirlatma))
                   .arg(int(tanim.geciken))
                   .arg(tanim.sirketler),
               // already waiting, under a company the queue does not know
               u"INSERT INTO MAILSMS_KUYRUK (BLKODU, SIRKETKODU, MODUL, GONDERIM_TIPI, ALICI_ADRES, SABLON, KAYDEDEN, "
               "CALISMA_YILI, BLMASKODU, MODUL2, BLMASKODU2) VALUES (GEN_ID(MAILSMS_KUYRUK, 1), 'C9', 'CARI_GENEL', 2, "
               "'05326666666', 'x', 'SYSDBA', 2026, 6, 'DOGUMGUNU', 0)"_s});
    }

    // Runs the queue with the last pass at `sonGecis`; returns the last pass
    // as the run left it.
    QDateTime run(const QDateTime &sonGecis = {}, const TMailKuyruk *is = nullptr)
    {
        NkMailKuyrukAyarlari ayarlar;
        ayarlar.yerlesim.databaseType = dbtFirebird;
        ayarlar.pelmarDBAdi = MailQueueDatabases::yearPattern();
        // Written to KAYDEDEN of the lines a run creates, and the mark by which generated() finds
        // them.
        ayarlar.dbKullanici = u"OTOSMS"_s;
        // Reports success without sending anything.
        ayarlar.smsGonder = [](const QString &, const QString &, QString &) { return true; };
        ayarlar.saat = [] { return smsSimdi; };
        QDateTime son = sonGecis;
        // The run reads the last pass from this variable and writes the new one back, so son must
        // outlive the call below. An empty value means there has been no pass yet.
        ayarlar.sonOtomatikSms = &son;
        NkMailGonderilenler gonderilenler;
        NkMailKuyrukCalismasi(m_db.genel(), m_db.company(), ayarlar, gonderilenler).KuyruguIsle(is);
        return son;
    }

    // The queued automatic SMS, one line each.
    QStringList generated()
    {
        QSqlQuery query(m_db.company().Database());
        // Joining with || yields NULL as soon as one part is NULL, which would blank the whole
        // line; hence the COALESCE around KONU. MODUL2 has none, so instalment lines must store an
        // empty text there and not NULL. The sort puts CARI_GENEL before TAKSIT_GECIKEN and
        // TAKSIT_NORMAL, the order the expected lists follow.
        query.exec(u"SELECT MODUL || '|' || MODUL2 || '|' || BLMASKODU || '|' || BLMASKODU2 || '|' || ALICI_ADRES "
                   "|| '|' || SIRKETKODU || '|' || CALISMA_YILI || '|' || COALESCE(KONU, '-') || '|' || SABLON FROM "
                   "MAILSMS_KUYRUK WHERE KAYDEDEN='OTOSMS' AND GONDERIM_TIPI=2 "
                   "ORDER BY MODUL, BLMASKODU, BLMASKODU2"_s);
        QStringList result;
        while (query.next())
            result << query.value(0).toString();
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // The expected texts depend on it: amounts such as 1.234,50 and dates such as 5.03.2026,
        // with no leading zero on the day.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        m_db.create();
        const QString log = u"INSERT INTO MAIL_SMS_LOG (BLKODU, MODUL, BLMASKODU, MODUL2, BLMASKODU2, TARIHI) VALUES "
                            "(GEN_ID(MAIL_SMS_LOG_GEN, 1), '%1', %2, '%3', %4, '%5')"_s;
        // %6 stands without quotes so that NULL can be passed; a real date brings its own quotes.
        // The doubled quote in O''Neil is SQL escaping and is stored as one.
        const QString cari = u"INSERT INTO CARI (BLKODU, ADI, SOYADI, TICARI_UNVANI, CEP_TEL, DOGUM_TARIHI) VALUES "
                             "(%1, '%2', '%3', '%4', '%5', %6)"_s;
        // ODEDI and IPTAL are unquoted to allow NULL, which has to count as not paid and not
        // cancelled: instalments 20 and 21 each leave one of them NULL and are still due. The
        // amount goes in through a plain %4, which ignores the default locale, so 1234.5 keeps its
        // decimal point and stays valid SQL.
        const QString taksit = u"INSERT INTO TAKSITHR (BLKODU, BLCRKODU, VADESI, TUTARI, DOVIZ_BIRIMI, ODEDI, IPTAL) "
                               "VALUES (%1, %2, '%3', %4, '%5', %6, %7)"_s;
        // From 10 March, reminders cover the 11th to the 13th. Instalment 21 is due at 23:59 on
        // the 13th and still counts, so the time of day must not cut the last day. Overdue notices
        // cover 3 to 5 March, which takes in 31 and 30 and leaves out 32 on the 2nd and 33 on the
        // 6th. An instalment is told once per kind, so the log entry of 8 March silences 26, while
        // a birthday entry blocks only its own year: account 5 is due again.
        dbRun(m_db.year(),
              {u"DELETE FROM AYAR"_s, u"INSERT INTO AYAR (BLKODU, PARA_SIMGESI) VALUES (1, 'TL')"_s,
               // birthdays: today; tomorrow; today without a number; today,
               // already sent today; today, sent last year; today, waiting in the queue
               cari.arg(1).arg(u"Ayşe"_s, u"O''Neil"_s, u"Ayşe Ltd."_s, u"05321111111"_s, u"'1980-03-10'"_s),
               cari.arg(2).arg(u"Ali"_s, u"Kaya"_s, u"Ali Ltd."_s, u"05322222222"_s, u"'1990-03-11'"_s),
               cari.arg(3).arg(u"Veli"_s, u"Ak"_s, u"Veli Ltd."_s, u""_s, u"'1985-03-10'"_s),
               cari.arg(4).arg(u"Zeki"_s, u"Er"_s, u"Zeki Ltd."_s, u"05324444444"_s, u"'1970-03-10 08:00'"_s),
               cari.arg(5).arg(u"Nur"_s, u"Gün"_s, u"Nur Ltd."_s, u"05325555555"_s, u"'2001-03-10'"_s),
               cari.arg(6).arg(u"Efe"_s, u"Tan"_s, u"Efe Ltd."_s, u"05326666666"_s, u"'1999-03-10'"_s),
               // a blank first name: the trade name stands in
               cari.arg(7).arg(u"  "_s, u"Soyad"_s, u"Demir Ltd."_s, u"05327777777"_s, u"NULL"_s),
               log.arg(u"CARI_GENEL"_s).arg(4).arg(u"DOGUMGUNU"_s).arg(0).arg(u"2026-03-10 08:00"_s),
               log.arg(u"CARI_GENEL"_s).arg(5).arg(u"DOGUMGUNU"_s).arg(0).arg(u"2025-03-10 09:00"_s),
               // contacts of account 1: one due, one already sent today (which
               // does not stand for the account's own message)
               u"INSERT INTO CARI_YETKILI (BLKODU, BLMASKODU, ADI_SOYADI, CEP_TELEFONU, DOGUM_TARIHI) VALUES "
               "(10, 1, 'Can Öz', '05331111111', '1975-03-10')"_s,
               u"INSERT INTO CARI_YETKILI (BLKODU, BLMASKODU, ADI_SOYADI, CEP_TELEFONU, DOGUM_TARIHI) VALUES "
               "(11, 1, 'Ece Su', '05331111112', '1976-03-10')"_s,
               log.arg(u"CARI_GENEL"_s).arg(1).arg(u"DOGUMGUNU"_s).arg(11).arg(u"2026-03-10 10:00"_s),
               // reminders three days ahead: the first and the last day in,
               // today, the day after, paid, cancelled, sent, no number out
               taksit.arg(20).arg(1).arg(u"2026-03-11"_s).arg(1234.5).arg(u""_s).arg(0).arg(u"NULL"_s),
               taksit.arg(21).arg(7).arg(u"2026-03-13 23:59"_s).arg(100).arg(u"USD"_s).arg(u"NULL"_s).arg(0),
               taksit.arg(22).arg(1).arg(u"2026-03-10"_s).arg(1).arg(u""_s).arg(0).arg(0),
               taksit.arg(23).arg(1).arg(u"2026-03-14"_s).arg(1).arg(u""_s).arg(0).arg(0),
               taksit.arg(24).arg(1).arg(u"2026-03-12"_s).arg(1).arg(u""_s).arg(1).arg(0),
               taksit.arg(25).arg(1).arg(u"2026-03-12"_s).arg(1).arg(u""_s).arg(0).arg(1),
               taksit.arg(26).arg(1).arg(u"2026-03-12"_s).arg(1).arg(u""_s).arg(0).arg(0),
               taksit.arg(27).arg(3).arg(u"2026-03-12"_s).arg(1).arg(u""_s).arg(0).arg(0),
               log.arg(u"TAKSIT_NORMAL"_s).arg(26).arg(u""_s).arg(0).arg(u"2026-03-08 10:00"_s),
               // overdue five to seven days: both ends in, one day beyond
               // either out; a reminder sent before does not count
               taksit.arg(30).arg(1).arg(u"2026-03-05 18:00"_s).arg(2500).arg(u""_s).arg(0).arg(0),
               taksit.arg(31).arg(1).arg(u"2026-03-03"_s).arg(-7.25).arg(u"EUR"_s).arg(0).arg(0),
               taksit.arg(32).arg(1).arg(u"2026-03-02"_s).arg(1).arg(u""_s).arg(0).arg(0),
               taksit.arg(33).arg(1).arg(u"2026-03-06"_s).arg(1).arg(u""_s).arg(0).arg(0),
               taksit.arg(34).arg(1).arg(u"2026-03-04"_s).arg(1).arg(u""_s).arg(0).arg(0),
               log.arg(u"TAKSIT_NORMAL"_s).arg(30).arg(u""_s).arg(0).arg(u"2026-03-02 10:00"_s),
               log.arg(u"TAKSIT_GECIKEN"_s).arg(34).arg(u""_s).arg(0).arg(u"2026-03-09 10:00"_s)});
    }

    // The default locale is shared by the whole process, so the Turkish one must not stay behind.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void generators_data()
    {
        QTest::addColumn<Tanim>("tanim");
        QTest::addColumn<int>("sirketSms");
        QTest::addColumn<int>("ayarSms");
        QTest::addColumn<QStringList>("expected");
        // Both #ADI places of the template are filled. The 1 and 0 are the account's code and the
        // missing contact; Can's line below carries 10 in the second place.
        const QString ayse = u"CARI_GENEL|DOGUMGUNU|1|0|05321111111|C1|2026|-|İyi ki doğdunuz Ayşe O'Neil! Ayşe"_s;
        const QString nur = u"CARI_GENEL|DOGUMGUNU|5|0|05325555555|C1|2026|-|İyi ki doğdunuz Nur Gün! Nur"_s;
        // A contact has a single name field. It goes into #ADI whole and #SOYADI becomes empty,
        // which leaves the space before the exclamation mark.
        const QString can = u"CARI_GENEL|DOGUMGUNU|1|10|05331111111|C1|2026|-|İyi ki doğdunuz Can Öz ! Can Öz"_s;
        // Instalment 20 has no currency and takes TL from the year's AYAR row, while 21 keeps its
        // USD. Account 7 has a blank first name, so the trade name fills #ADI and the stored
        // surname is dropped, leaving a space before the comma.
        const QStringList hatirlatma{
            u"TAKSIT_NORMAL||20|0|05321111111|C1|2026|-|Sayın Ayşe O'Neil, 11.03.2026 vadeli 1.234,50 TL"_s,
            u"TAKSIT_NORMAL||21|0|05327777777|C1|2026|-|Sayın Demir Ltd. , 13.03.2026 vadeli 100,00 USD"_s};
        // AyşeO'Neil is correct here: the overdue template has no space between the two
        // placeholders, and filling them adds none.
        const QStringList geciken{
            u"TAKSIT_GECIKEN||30|0|05321111111|C1|2026|-|Sayın AyşeO'Neil, 5.03.2026 vadeli 2.500,00 TL gecikti"_s,
            u"TAKSIT_GECIKEN||31|0|05321111111|C1|2026|-|Sayın AyşeO'Neil, 3.03.2026 vadeli -7,25 EUR gecikti"_s};
        QTest::newRow("birthdays") << Tanim{true} << 1 << 1 << QStringList{ayse, nur};
        QTest::newRow("birthdays with contacts") << Tanim{true, true} << 1 << 1 << QStringList{ayse, can, nur};
        QTest::newRow("reminders") << Tanim{false, false, true} << 1 << 1 << hatirlatma;
        QTest::newRow("overdue") << Tanim{false, false, false, true} << 1 << 1 << geciken;
        QTest::newRow("all") << Tanim{true, true, true, true} << 1 << 1
                             << QStringList{ayse, can, nur} + geciken + hatirlatma;
        // The list is split at commas and blanks around an item are ignored. 9 does not exist and
        // 2 is switched off, yet neither keeps company 1 from its full result.
        QTest::newRow("unknown and switched-off companies skipped")
            << Tanim{true, true, true, true, u"9, 2,1"_s} << 1 << 1
            << QStringList{ayse, can, nur} + geciken + hatirlatma;
        QTest::newRow("company not listed") << Tanim{true, true, true, true, u"2,9"_s} << 1 << 1 << QStringList{};
        // The company's switch and the general one must both be on; this case and the next turn
        // off one each.
        QTest::newRow("company switched off") << Tanim{true, true, true, true} << 0 << 1 << QStringList{};
        QTest::newRow("settings switched off") << Tanim{true, true, true, true} << 1 << 0 << QStringList{};
        QTest::newRow("nothing on") << Tanim{} << 1 << 1 << QStringList{};
    }

    void generators()
    {
        QFETCH(Tanim, tanim);
        QFETCH(int, sirketSms);
        QFETCH(int, ayarSms);
        QFETCH(QStringList, expected);
        prepare(tanim, sirketSms, ayarSms);
        run();
        QCOMPARE(generated(), expected);
        // a second pass the same day, the queue left as it is, adds nothing:
        // every one already waits
        const TMailKuyruk sadeceLogin{nullptr, 1};
        // The last pass is empty again, so the two-hour rule cannot be what stops this run. Only
        // the check against lines already waiting keeps the list unchanged.
        run({}, &sadeceLogin);
        QCOMPARE(generated(), expected);
    }

    void twoHourRule_data()
    {
        QTest::addColumn<int>("minutesAgo"); // -1: no pass since the start
        QTest::addColumn<bool>("pass");
        QTest::newRow("first run") << -1 << true;
        QTest::newRow("1:59 later") << 119 << false;
        QTest::newRow("2:00 later") << 120 << true;
        QTest::newRow("5:00 later") << 300 << true;
    }

    void twoHourRule()
    {
        QFETCH(int, minutesAgo);
        QFETCH(bool, pass);
        // Birthdays alone give two lines, Ayşe's and Nur's, which is the count expected below.
        prepare(Tanim{true});
        // 119 minutes back is 10:01 and too early for a new pass; 120 minutes back is 10:00 and
        // already enough, so the limit itself counts as due.
        const QDateTime last = minutesAgo < 0 ? QDateTime() : smsSimdi.addSecs(-60 * minutesAgo);
        // A pass moves the time to the clock of the run; a skipped one must leave it alone, or
        // frequent runs would push the next pass away for good.
        QCOMPARE(run(last), pass ? smsSimdi : last);
        QCOMPARE(generated().size(), pass ? 2 : 0);
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("sablon");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every occurrence") << u"#ADI #ADI #SOYADI"_s << u"Ada Ada Su"_s;
        QTest::newRow("letter case counts") << u"#adi #Adi #ADI"_s << u"#adi #Adi Ada"_s;
        // #ADI is replaced first, but #SOYADI does not contain it with its leading sign, so the
        // longer placeholder stays whole until its turn.
        QTest::newRow("name before surname") << u"#SOYADI#ADI"_s << u"SuAda"_s;
        QTest::newRow("amount and date") << u"#TUTAR / #VADE"_s << u"1.000,00 TL / 01.04.2026"_s;
        QTest::newRow("no placeholders") << u"Merhaba"_s << u"Merhaba"_s;
    }

    void placeholders()
    {
        QFETCH(QString, sablon);
        QFETCH(QString, expected);
        // All four pairs are passed each time, so the cases also show that a value whose
        // placeholder is absent from the template has no effect.
        QCOMPARE(nkSablonDoldur(sablon, {{u"#ADI"_s, u"Ada"_s},
                                         {u"#SOYADI"_s, u"Su"_s},
                                         {u"#TUTAR"_s, u"1.000,00 TL"_s},
                                         {u"#VADE"_s, u"01.04.2026"_s}}),
                 expected);
    }
};

MERKAN_TEST_MAIN(TestOtomatikSms)
#include "tst_otomatiksms.moc"

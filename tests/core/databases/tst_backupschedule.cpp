/*
 * Checks when a scheduled backup falls due and how the times behind that decision are stored.
 * nkYedekZamaniGeldi() gets the settings, the last backup and the current time as arguments, so
 * each case fixes its own clock and needs no waiting. The last backup comes from five stored texts
 * through nkSonYedekZamani(), where an invalid result means no backup yet. Times of day are kept
 * as fractions of a day, 09:00 being 9/24 = 0.375, and the final tests cover their text form.
 */
#include "core/databases/BackupSchedule.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The helper at() reads a local time and gives an invalid QDateTime for text that does not fit its
// format.
class TestBackupSchedule : public QObject
{
    Q_OBJECT

    static QDateTime at(const QString &text) { return QDateTime::fromString(text, u"yyyy-MM-dd hh:mm:ss"_s); }

private Q_SLOTS:
    void dueCases_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("period");
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("due");
        // A default QDateTime is invalid and stands for no earlier backup. Such a schedule is due
        // at once, even at 03:00, outside the windows.
        const QDateTime none;
        // 2024-06-03 is a Monday
        QTest::newRow("never backed up") << u"GUNLUK"_s << 1 << none << at(u"2024-06-03 03:00:00"_s) << true;
        // Each time of day opens a window of one minute, here 09:00:00 to 09:01:00, so a check
        // made somewhat late still catches it.
        QTest::newRow("daily at 09:00:40 after yesterday 13:00")
            << u"GUNLUK"_s << 1 << at(u"2024-06-02 13:00:00"_s) << at(u"2024-06-03 09:00:40"_s) << true;
        // The last backup lies inside the current window already; without this rule a second check
        // in the same minute would back up again.
        QTest::newRow("same minute as the last")
            << u"GUNLUK"_s << 1 << at(u"2024-06-03 09:00:10"_s) << at(u"2024-06-03 09:00:40"_s) << false;
        QTest::newRow("window closed at 09:01:10")
            << u"GUNLUK"_s << 1 << at(u"2024-06-03 09:00:40"_s) << at(u"2024-06-03 09:01:10"_s) << false;
        // With the row above, this sets the limit: 09:01:00 still counts and 09:01:10 does not.
        QTest::newRow("window's end included")
            << u"GUNLUK"_s << 1 << at(u"2024-06-02 13:00:00"_s) << at(u"2024-06-03 09:01:00"_s) << true;
        QTest::newRow("before the window")
            << u"GUNLUK"_s << 1 << at(u"2024-06-02 13:00:00"_s) << at(u"2024-06-03 08:59:59"_s) << false;
        // The daily period counts calendar days from the last backup: Monday to Tuesday is 1 of
        // the 2 days needed, Wednesday makes it 2.
        QTest::newRow("period 2: Tuesday has no backup")
            << u"GUNLUK"_s << 2 << at(u"2024-06-03 09:00:20"_s) << at(u"2024-06-04 09:00:20"_s) << false;
        QTest::newRow("period 2: Wednesday is a backup day")
            << u"GUNLUK"_s << 2 << at(u"2024-06-03 09:00:20"_s) << at(u"2024-06-05 09:00:20"_s) << true;
        // A day that had a backup stays a backup day, so the 13:00 window is served although no
        // two days have passed.
        QTest::newRow("period 2: Monday's later time still runs")
            << u"GUNLUK"_s << 2 << at(u"2024-06-03 09:00:20"_s) << at(u"2024-06-03 13:00:30"_s) << true;
        // Hourly backups ignore the times of day: 10:15 plus 2 hours is 12:15, and this check
        // comes 10 seconds before it.
        QTest::newRow("hourly: 12:14:50 is early")
            << u"SAATLIK"_s << 2 << at(u"2024-06-03 10:15:00"_s) << at(u"2024-06-03 12:14:50"_s) << false;
        QTest::newRow("hourly: the 12:15 tick")
            << u"SAATLIK"_s << 2 << at(u"2024-06-03 10:15:00"_s) << at(u"2024-06-03 12:15:20"_s) << true;
    }

    void dueCases()
    {
        QFETCH(QString, type);
        QFETCH(int, period);
        QFETCH(QDateTime, last);
        QFETCH(QDateTime, now);
        QFETCH(bool, due);
        NkYedekAyarlari ayar;
        ayar.YedeklemeTipi = type;
        // Both periods get the row's number, as YedeklemeTipi decides which of them counts.
        ayar.SaatlikYedeklemePeriyot = period;
        ayar.GunlukYedeklemePeriyot = period;
        // Hours divided by 24 give the fraction of the day, so 13:00 is about 0.5417.
        ayar.YedekSaat1 = 9.0 / 24;
        ayar.YedekSaat2 = 13.0 / 24;
        ayar.YedekSaat3 = 1; // a blank edit never falls due
        QCOMPARE(nkYedekZamaniGeldi(ayar, last, now), due);
    }

    void unsetTimesNeverFallDue()
    {
        // Both 0 and 1 mean that no time is set.
        NkYedekAyarlari ayar;
        ayar.YedekSaat1 = 0;
        ayar.YedekSaat2 = 1;
        ayar.YedekSaat3 = 0;
        // 00:00:30 would lie in the window of midnight if 0 were read as 00:00, and 23:59:30 comes
        // just before the end of the day that 1 would mean.
        for (const QString &time : {u"00:00:30"_s, u"09:00:30"_s, u"23:59:30"_s})
            QVERIFY(!nkYedekZamaniGeldi(ayar, at(u"2024-06-02 10:00:00"_s), at(u"2024-06-03 "_s + time)));
    }

    void lastBackupTime_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("valid") << QStringList{u"2024"_s, u"06"_s, u"03"_s, u"09"_s, u"05"_s}
                               << at(u"2024-06-03 09:05:00"_s);
        // All five texts are numbers here, but the date does not exist; it must not roll over into
        // March.
        QTest::newRow("30 February") << QStringList{u"2024"_s, u"02"_s, u"30"_s, u"10"_s, u"00"_s} << QDateTime();
        QTest::newRow("never written") << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s} << QDateTime();
        QTest::newRow("letters") << QStringList{u"2024"_s, u"x"_s, u"03"_s, u"09"_s, u"05"_s} << QDateTime();
    }

    void lastBackupTime()
    {
        QFETCH(QStringList, keys);
        QFETCH(QDateTime, expected);
        // The order is year, month, day, hour, minute; seconds are not stored and come back as
        // zero.
        const QDateTime last = nkSonYedekZamani(keys[0], keys[1], keys[2], keys[3], keys[4]);
        // Validity is compared first, as two invalid times have no value worth comparing.
        QCOMPARE(last.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(last, expected);
    }

    // On a Turkish machine the last backup stored at a reading the clock
    // skips is that reading: the schedule waits for the next window instead
    // of taking the backup as never made and running at every tick.
    void lastBackupInTheGapHour()
    {
        MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        // Clocks in Turkey went from 03:00 to 04:00 that night, so 03:30 did not occur.
        const QDateTime last = nkSonYedekZamani(u"2016"_s, u"03"_s, u"27"_s, u"03"_s, u"30"_s);
        QVERIFY(last.isValid());
        QCOMPARE(last.date(), QDate(2016, 3, 27));
        QCOMPARE(last.time(), QTime(3, 30));
        NkYedekAyarlari ayar;
        ayar.YedeklemeTipi = u"GUNLUK"_s;
        ayar.GunlukYedeklemePeriyot = 1;
        ayar.YedekSaat1 = 9.0 / 24;
        ayar.YedekSaat2 = 1;
        ayar.YedekSaat3 = 1;
        // With the last backup at 03:30 and the one set time at 09:00, an hour later nothing is
        // due, at 09:00:30 the window is open, and at 10:30 it has closed.
        QVERIFY(!nkYedekZamaniGeldi(ayar, last, at(u"2016-03-27 04:30:00"_s)));
        QVERIFY(nkYedekZamaniGeldi(ayar, last, at(u"2016-03-27 09:00:30"_s)));
        QVERIFY(!nkYedekZamaniGeldi(ayar, last, at(u"2016-03-27 10:30:00"_s)));
    }

    void dayFractionsReadBothSeparators_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("comma") << u"0,375"_s << 0.375 << true;
        // Either separator is read whatever the locale of the machine.
        QTest::newRow("dot") << u"0.54166666667"_s << 0.54166666667 << true;
        QTest::newRow("one") << u"1"_s << 1.0 << true;
        QTest::newRow("letters") << u"dokuz"_s << 0.0 << false;
        QTest::newRow("empty") << u""_s << 0.0 << false;
    }

    void dayFractionsReadBothSeparators()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, ok);
        const std::optional<double> read = nkGunKesriOku(text);
        // Unreadable text gives an empty optional, which keeps it apart from a stored 0.
        QCOMPARE(read.has_value(), ok);
        if (ok)
            QCOMPARE(*read, value);
    }

    void dayFractionsAreWrittenWithComma()
    {
        QCOMPARE(nkGunKesriYaz(0.375), u"0,375"_s);
        QCOMPARE(nkGunKesriYaz(1), u"1"_s);
        // 13/24 has no finite decimal form, so the text must carry enough digits to read back as
        // the same number within the tolerance of QCOMPARE for doubles.
        QCOMPARE(*nkGunKesriOku(nkGunKesriYaz(13.0 / 24)), 13.0 / 24);
        // 17:45 is 17.75/24, about 0.73958; the way back must land on the minute and not just
        // before it.
        QCOMPARE(nkGunKesriSaat(nkGunKesri(QTime(17, 45))), QTime(17, 45));
    }
};

MERKAN_TEST_GUILESS_MAIN(TestBackupSchedule)
#include "tst_backupschedule.moc"

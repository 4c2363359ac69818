/*
 * Checks how the Gantt calendar turns shifts, breaks and lost times into one list, and how it
 * splits the duration of finished work into net, lost and break time. The calendar tests load the
 * working periods first and the break list second, because the list is fitted to the periods. The
 * measuring tests load lost times alone, without periods, and then ask for the split. Moments are
 * compared as text down to the millisecond, so shifts of 1 ms show.
 */
#include "tests/support/MachineZone.h"
#include "tests/support/TestMain.h"
#include "tests/web/GanttTakvimVerisi.h"
#include "web/gantt/GanttTakvim.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString Zaman(GanttZaman::Ms ms) { return GanttZaman::TarihSaat(ms).toString(u"dd.MM.yyyy HH:mm:ss.zzz"_s); }

// The break list as "start-end kind" lines.
QStringList Kayitlar(const GanttTakvim &takvim)
{
    QStringList satirlar;
    for (const MolaRec &mola : takvim.Molalar())
        satirlar << u"%1-%2 %3"_s.arg(Zaman(mola.Baslama), Zaman(mola.Bitis)).arg(mola.Tur);
    return satirlar;
}

} // namespace

// The run's working periods and break list, and the measurement of finished work.
class TestGanttCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundingToWholeSeconds_data()
    {
        QTest::addColumn<QString>("zaman");
        QTest::addColumn<QString>("yuvarlanmis");
        QTest::newRow("half up") << u"01.03.2026 10:00:00.500"_s << u"01.03.2026 10:00:01.000"_s;
        QTest::newRow("below half") << u"01.03.2026 10:00:00.499"_s << u"01.03.2026 10:00:00.000"_s;
        // Rounding up carries through minute, hour and day: 23:59:59.700 becomes midnight of the
        // next date.
        QTest::newRow("over midnight") << u"01.03.2026 23:59:59.700"_s << u"02.03.2026 00:00:00.000"_s;
    }
    void roundingToWholeSeconds()
    {
        QFETCH(QString, zaman);
        QFETCH(QString, yuvarlanmis);
        QCOMPARE(Zaman(GanttZaman::SaniyeyeYuvarla(GanttZaman::ZamanMs(GanttZamani(zaman)))), yuvarlanmis);
    }

    // A plan's moment the machine's zone skips keeps its reading both ways.
    void readingsTheZoneSkipsKeepTheirTime()
    {
        const MachineZone zone(IstanbulZone);
        REQUIRE_ISTANBUL_GAP();
        // Istanbul's clocks went from 03:00 to 04:00 on 27 March 2016, so 03:30 did not exist
        // there that day. The moment is therefore reached by adding a day's milliseconds to 03:30
        // of the day before, not by reading it from text.
        const GanttZaman::Ms gap = GanttZaman::ZamanMs(GanttZamani(u"26.03.2016 03:30:00"_s)) + GanttZaman::GunMs;
        QCOMPARE(Zaman(gap), u"27.03.2016 03:30:00.000"_s);
        QCOMPARE(GanttZaman::ZamanMs(GanttZaman::TarihSaat(gap)), gap);
    }

    void nightShiftGetsItsBreaksOnBothDays()
    {
        GanttTakvimVerisi veri;
        // The end is earlier than the start on the same date, so it is taken as 06:00 of the next
        // day.
        veri.Donem(u"01.03.2026 22:00"_s, u"01.03.2026 06:00"_s);
        veri.Mola(u"02:00"_s, u"02:30"_s);
        veri.Mola(u"23:30"_s, u"00:30"_s, 2);
        veri.Mola(u"12:00"_s, u"12:30"_s); // outside the shift
        GanttTakvim takvim;
        QCOMPARE(takvim.MesaiTakvimiYukle(veri.Donemler), QString());
        QCOMPARE(takvim.Donemler().size(), 1u);
        QCOMPARE(Zaman(takvim.Donemler().front().Bitis), u"02.03.2026 06:00:00.000"_s);
        takvim.MolaListesiYukle(veri.Molalar, veri.KayipZamanlar, true);
        // Breaks have only a time of day, and the shift gives them their date: 02:00 falls on 2
        // March, while 23:30 starts on 1 March and runs over midnight. The list is in order of
        // start, not of entry.
        QCOMPARE(Kayitlar(takvim), (QStringList{u"01.03.2026 23:30:00.000-02.03.2026 00:30:00.000 2"_s,
                                                u"02.03.2026 02:00:00.000-02.03.2026 02:30:00.000 1"_s}));
    }

    void gapsBetweenPeriodsAndLostTimesOutOfThem()
    {
        GanttTakvimVerisi veri;
        veri.Donem(u"01.03.2026 08:00"_s, u"01.03.2026 12:00"_s);
        veri.Donem(u"01.03.2026 13:00"_s, u"01.03.2026 17:00"_s);
        veri.Donem(u"01.03.2026 18:00"_s, u"01.03.2026 20:00"_s);
        // begins inside the first gap: begins 1 ms after it
        veri.KayipZaman(u"01.03.2026 12:20"_s, u"01.03.2026 13:30"_s, 1, 7);
        // ends inside the second gap: ends at its start
        veri.KayipZaman(u"01.03.2026 16:30"_s, u"01.03.2026 17:30"_s, 1, 8);
        // inside a gap altogether: never before its own start
        veri.KayipZaman(u"01.03.2026 17:10"_s, u"01.03.2026 17:20"_s, 1, 9);
        GanttTakvim takvim;
        takvim.MesaiTakvimiYukle(veri.Donemler);
        takvim.MolaListesiYukle(veri.Molalar, veri.KayipZamanlar, true);
        // Kind 3 is a gap between periods and kind 4 a lost time. For the one from 17:10 to 17:20
        // the start moves to 18:00:00.001, behind the gap; the end may not lie before it, so the
        // entry stays with no length.
        QCOMPARE(Kayitlar(takvim), (QStringList{
                                       u"01.03.2026 12:00:00.000-01.03.2026 13:00:00.000 3"_s,
                                       u"01.03.2026 13:00:00.001-01.03.2026 13:30:00.000 4"_s,
                                       u"01.03.2026 16:30:00.000-01.03.2026 17:00:00.000 4"_s,
                                       u"01.03.2026 17:00:00.000-01.03.2026 18:00:00.000 3"_s,
                                       u"01.03.2026 18:00:00.001-01.03.2026 18:00:00.001 4"_s,
                                   }));
    }

    void emptyCalendarWarns()
    {
        GanttTakvimVerisi veri;
        GanttTakvim takvim;
        // The warning is the return value and nothing is thrown, so loading the break list
        // afterwards must still work and leave it empty.
        QCOMPARE(takvim.MesaiTakvimiYukle(veri.Donemler),
                 u"Dikkat : Geçerli makine vardiya bilgileri bulunamadı.\r\nMakine vardiya tanımları bölümünden vardiya "
                 "tanımlarını girebilirsiniz."_s);
        takvim.MolaListesiYukle(veri.Molalar, veri.KayipZamanlar, true);
        QVERIFY(takvim.Molalar().empty());
    }

    // Finished work measured from 10:00 (kind 4 unless ISLEM_TIPI is 0).
    void measuring_data()
    {
        QTest::addColumn<QString>("bitis");
        QTest::addColumn<QStringList>("kayiplar"); // start|end|ISLEM_TIPI|machines
        QTest::addColumn<bool>("mola12");
        QTest::addColumn<int>("tedarikci");
        QTest::addColumn<QList<double>>("sonuc"); // net, lost, breaks, total

        // The text ends with "|", so the machine field is empty, and a lost time that names no
        // machine counts for the measured one.
        const QString lost = u"01.03.2026 10:20|01.03.2026 10:30|1|"_s;
        QTest::newRow("lost time") << u"11:00"_s << QStringList{lost} << true << 0 << QList<double>{50, 10, 0, 60};
        QTest::newRow("break kind") << u"11:00"_s << QStringList{u"01.03.2026 10:20|01.03.2026 10:30|0|"_s} << true
                                    << 0 << QList<double>{50, 0, 10, 60};
        // With mola12 false the ten minutes are not taken off and stay in the net time.
        QTest::newRow("break kind left out") << u"11:00"_s << QStringList{u"01.03.2026 10:20|01.03.2026 10:30|0|"_s}
                                             << false << 0 << QList<double>{60, 0, 0, 60};
        // The two last 20 minutes each but share 10:10 to 10:20, which counts once: 10:00 to 10:30
        // makes 30, not 40.
        QTest::newRow("overlapping lost times")
            << u"11:00"_s << QStringList{u"01.03.2026 10:00|01.03.2026 10:20|1|"_s, u"01.03.2026 10:10|01.03.2026 10:30|1|"_s}
            << true << 0 << QList<double>{30, 30, 0, 60};
        // Only ten of its 30 minutes lie before 11:00, yet all 30 come off: 60 - 30 = 30.
        QTest::newRow("partly outside counts whole")
            << u"11:00"_s << QStringList{u"01.03.2026 10:50|01.03.2026 11:20|1|"_s} << true << 0
            << QList<double>{30, 30, 0, 60};
        QTest::newRow("other machines only") << u"11:00"_s
                                             << QStringList{u"01.03.2026 10:20|01.03.2026 10:30|1|(8)Pres|(9)Kesim|"_s}
                                             << true << 0 << QList<double>{60, 0, 0, 60};
        // The measured machine's code is above the range of a 32-bit integer, so this row also
        // fails if the code is cut to 32 bits on the way.
        QTest::newRow("this machine named") << u"11:00"_s
                                            << QStringList{u"01.03.2026 10:20|01.03.2026 10:30|1|(8)Pres|(3000000007)Boya|"_s}
                                            << true << 0 << QList<double>{50, 10, 0, 60};
        QTest::newRow("supplier skips lost time") << u"11:00"_s << QStringList{lost} << true << 1
                                                  << QList<double>{60, 0, 0, 60};
        // The value 2 leaves out even a record of the break kind, which still counted in the
        // "break kind" row with 0.
        QTest::newRow("unconstrained skips all") << u"11:00"_s << QStringList{u"01.03.2026 10:20|01.03.2026 10:30|0|"_s}
                                                 << true << 2 << QList<double>{60, 0, 0, 60};
        QTest::newRow("10 min 30 s") << u"10:10:30"_s << QStringList{} << true << 0 << QList<double>{10.5, 0, 0, 10.5};
        // Results are minutes with two decimals: 7 / 60 = 0.1167 gives 0.12.
        QTest::newRow("7 s") << u"10:00:07"_s << QStringList{} << true << 0 << QList<double>{0.12, 0, 0, 0.12};
        // The half second is first rounded to a whole one, and 1 / 60 gives 0.02; unrounded it
        // would be 0.5 / 60, or 0.01.
        QTest::newRow("half second up") << u"10:00:00.500"_s << QStringList{} << true << 0
                                        << QList<double>{0.02, 0, 0, 0.02};
    }
    void measuring()
    {
        QFETCH(QString, bitis);
        QFETCH(QStringList, kayiplar);
        QFETCH(bool, mola12);
        QFETCH(int, tedarikci);
        QFETCH(QList<double>, sonuc);
        GanttTakvimVerisi veri;
        // If this break were read, it would put 30 minutes into the break time of the one-hour
        // rows.
        veri.Mola(u"10:00"_s, u"10:30"_s); // not read when measuring
        for (const QString &kayip : std::as_const(kayiplar)) {
            const QStringList alan = kayip.split(u'|');
            // The machine list contains the separator itself, so the fields from the fourth on are
            // joined again: "(8)Pres|(9)Kesim|" comes back whole, with its last bar.
            veri.KayipZaman(alan[0], alan[1], alan[2].toInt(), 1, alan.mid(3).join(u'|'));
        }
        GanttTakvim takvim;
        takvim.MolaListesiYukle(veri.Molalar, veri.KayipZamanlar, false);
        const SureSonucu sure = takvim.CalismaSuresiHesapla(mola12, 3000000007LL, quint8(tedarikci),
                                                            GanttZamani(u"01.03.2026 10:00"_s),
                                                            GanttZamani(u"01.03.2026 "_s + bitis));
        QCOMPARE((QList<double>{sure.NetCalisma, sure.KayipZaman, sure.MolaSuresi, sure.CalismaSuresi}), sonuc);
    }
};

MERKAN_TEST_GUILESS_MAIN(TestGanttCalendar)
#include "tst_ganttcalendar.moc"

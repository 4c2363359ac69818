/*
 * Checks how TGanttCalc lays batches on machines, by comparing the planned times with expected
 * texts to the millisecond. A test sets StartDate, adds productions with their lines, may load a
 * calendar of working periods, breaks and lost times, and then calls PlanlamaYap. The tests keep
 * the line pointers they got while building the input and read the planned batches back through
 * them. The input has to be complete before PlanlamaYap, since that call turns it into batches.
 * Each test builds its own engine, so no plan carries over from one test to the next.
 */
#include "tests/support/TestMain.h"
#include "tests/web/GanttTakvimVerisi.h"
#include "web/gantt/GanttCalc.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Durations are in milliseconds, so one Saat is 3'600'000. The qint64 type keeps products such as
// 5 * Saat in 64 bits.
constexpr qint64 Dakika = 60'000;
constexpr qint64 Saat = 60 * Dakika;

// Input for one line. The defaults give one unit of one hour on machine 20, and a test names just
// the fields it changes. Designated initialisers must follow the order in which the fields are
// declared, so reordering the fields here can break the calls to HatEkle.
struct Hat
{
    qint64 opr = 1;
    qint64 makine = 20;
    // 0 marks the last step; otherwise it is the opr of the line that takes this line's output, as
    // operation 1 feeds operation 2 in twoStepsWithRatio.
    qint64 sonraki = 0;
    long double miktar = 1;
    long double parti = 0; // 0: the whole quantity
    // Time for one unit: a batch of 4 at 6 minutes lasts 24 minutes.
    qint64 birimSure = Saat;
    // Units of this line used up by one unit of the next step.
    long double oran = 1;
    // 0 plans within working time, 1 is a fixed time that runs through breaks and gaps but may not
    // end in a gap, and 2 lets the time run straight on, its end included.
    quint8 tedarikci = 0;
    // When false, the line works through breaks instead of being lengthened by them.
    bool molayiIsle = true;
};

// Copies the Hat into a new line of the production. Tests hold on to the returned pointer to read
// the batches after PlanlamaYap, and do not delete it.
TGanttMakine *HatEkle(TGanttUretim &uretim, const Hat &hat)
{
    TGanttMakine *makine = uretim.AddGanttMakine();
    ACalcItemRecord &kayit = makine->CalcItem;
    kayit.BlOprKodu = hat.opr;
    kayit.BlMakineKodu = hat.makine;
    kayit.BlSonrakiOprKodu = hat.sonraki;
    kayit.BlUrHrKodu = 7;
    kayit.UretilecekMiktar = hat.miktar;
    // With parti left at 0 the line becomes a single batch. A batch size of 0 can therefore not be
    // asked for through Hat; batchSizeZeroStops sets it on the record afterwards.
    kayit.PartiBuyuklugu = hat.parti > 0 ? hat.parti : hat.miktar;
    kayit.BirimSureMs = hat.birimSure;
    kayit.Oran = hat.oran;
    kayit.Tedarikci = hat.tedarikci;
    makine->MolayiIsle = hat.molayiIsle;
    return makine;
}

// A line's batches as "number quantity start-end" with times of the day.
QStringList Partiler(const TGanttMakine &makine)
{
    QStringList satirlar;
    // ItemCount() is the index of the last batch, not a count: -1 means none. Hence the <=, and a
    // line without batches gives an empty list.
    for (int i = 0; i <= makine.ItemCount(); ++i) {
        const TGanttMakineParti *parti = makine.GetMakineParti(i);
        // As a double with arg's default format, a whole quantity prints without decimals, "4" and
        // not "4.0". The milliseconds have to stay in the text because fittingIntoAGap expects
        // times that are 1 ms past the minute.
        satirlar << u"%1 %2 %3-%4"_s.arg(parti->PartiNo)
                        .arg(double(parti->UretilenMiktarG))
                        .arg(parti->BaslamaTarihi().toString(u"HH:mm:ss.zzz"_s),
                             parti->BitisTarihi().toString(u"HH:mm:ss.zzz"_s));
    }
    return satirlar;
}

// Periods 08:00-12:00 and 13:00-17:00 of 01.03.2026.
void IkiVardiya(GanttTakvimVerisi &veri)
{
    veri.Donem(u"01.03.2026 08:00"_s, u"01.03.2026 12:00"_s);
    veri.Donem(u"01.03.2026 13:00"_s, u"01.03.2026 17:00"_s);
}

// Hands the collected periods, breaks and lost times to the engine. The test data must be filled
// before this call and the call must come before PlanlamaYap. Lines may be added before it, as in
// oneOperation, or after it, as in lostTimesInsideABatch.
void TakvimYukle(TGanttCalc &calc, GanttTakvimVerisi &veri)
{
    calc.MesaiTakvimiYukle(veri.Donemler);
    calc.MolaListesiYukle(veri.Molalar, veri.KayipZamanlar, true);
}

} // namespace

// Schedules worked out by hand in the comments.
class TestGanttPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyEngine()
    {
        TGanttCalc calc;
        QCOMPARE(calc.ItemCount(), -1);
        QCOMPARE(calc.GetUretim(0), nullptr);
        // Planning without a production has to return normally and leave the engine usable for the
        // production added next.
        calc.PlanlamaYap();
        TGanttUretim *uretim = calc.AddGanttUretim(5, 0, 0);
        // One item now, so the index of the last one is 0.
        QCOMPARE(calc.ItemCount(), 0);
        QCOMPARE(uretim->ItemCount(), -1);
        QCOMPARE(uretim->GetMakine(0), nullptr);
        // A fresh line has no batches until it is planned, and asking for one gives nullptr.
        QCOMPARE(uretim->AddGanttMakine()->GetMakineParti(0), nullptr);
    }

    // One operation planned from the entered start, as the work-centre page does.
    void oneOperation_data()
    {
        // The quantity stays 1 in these rows, so sure is both the time of a unit and the length of
        // the batch.
        QTest::addColumn<QString>("baslama");
        QTest::addColumn<qint64>("sure");
        QTest::addColumn<QStringList>("molalar"); // start|end|kind
        QTest::addColumn<bool>("molayiIsle");
        QTest::addColumn<bool>("tekVardiya");
        QTest::addColumn<int>("tedarikci");
        QTest::addColumn<QString>("parti");

        // the gap 12:00-13:00 lengthens it
        QTest::newRow("5 h from 10:00") << u"10:00"_s << 5 * Saat << QStringList{} << true << false << 0
                                        << u"1 1 10:00:00.000-16:00:00.000"_s;
        // a start inside the gap moves to its end
        QTest::newRow("start at 12:30") << u"12:30"_s << Saat << QStringList{} << true << false << 0
                                        << u"1 1 13:00:00.000-14:00:00.000"_s;
        // time after the last period is working time
        QTest::newRow("3 h from 16:00") << u"16:00"_s << 3 * Saat << QStringList{} << true << true << 0
                                        << u"1 1 16:00:00.000-19:00:00.000"_s;
        // a break lengthens it, and the gap too
        QTest::newRow("break and gap") << u"10:00"_s << 3 * Saat << QStringList{u"10:30|10:45|1"_s} << true << false << 0
                                       << u"1 1 10:00:00.000-14:15:00.000"_s;
        // The 15 minutes of break fall inside the hour but are not added: 10:00 + 1 h = 11:00.
        QTest::newRow("breaks not for this line") << u"10:00"_s << Saat << QStringList{u"10:30|10:45|1"_s} << false
                                                  << false << 0 << u"1 1 10:00:00.000-11:00:00.000"_s;
        // a supplier's fixed time ends at 12:00, inside the gap: it ends at 13:00
        QTest::newRow("supplier ends out of a gap") << u"08:00"_s << 4 * Saat << QStringList{u"09:00|09:30|1"_s} << true
                                                    << false << 1 << u"1 1 08:00:00.000-13:00:00.000"_s;
        // Neither the break nor the gap is added, so the 5 hours end at 15:00; in the first row
        // the same 5 hours end at 16:00.
        QTest::newRow("unconstrained") << u"10:00"_s << 5 * Saat << QStringList{u"10:30|10:45|1"_s} << true << false
                                       << 2 << u"1 1 10:00:00.000-15:00:00.000"_s;
        // the start moves out of the break, then the gap lengthens it
        QTest::newRow("start in a break") << u"09:10"_s << 3 * Saat << QStringList{u"09:00|09:30|2"_s} << true << false
                                          << 0 << u"1 1 09:30:00.000-13:30:00.000"_s;
    }
    void oneOperation()
    {
        QFETCH(QString, baslama);
        QFETCH(qint64, sure);
        QFETCH(QStringList, molalar);
        QFETCH(bool, molayiIsle);
        QFETCH(bool, tekVardiya);
        QFETCH(int, tedarikci);
        QFETCH(QString, parti);
        GanttTakvimVerisi veri;
        // A single period to 17:00 leaves no gap behind 12:00 and nothing after its end, which is
        // what the row running from 16:00 to 19:00 needs.
        if (tekVardiya)
            veri.Donem(u"01.03.2026 08:00"_s, u"01.03.2026 17:00"_s);
        else
            IkiVardiya(veri);
        // as_const keeps the range loop from detaching the Qt list.
        for (const QString &mola : std::as_const(molalar)) {
            const QStringList alan = mola.split(u'|');
            veri.Mola(alan[0], alan[1], alan[2].toInt());
        }
        TGanttCalc calc;
        // The rows give just the time of day; the date must be the one used for the periods.
        calc.StartDate = GanttZamani(u"01.03.2026 "_s + baslama);
        TGanttUretim *uretim = calc.AddGanttUretim(1, 0, 0);
        TGanttMakine *makine = HatEkle(*uretim, {.birimSure = sure, .tedarikci = quint8(tedarikci), .molayiIsle = molayiIsle});
        // The line exists already at this point; what counts is that the calendar is there before
        // PlanlamaYap.
        TakvimYukle(calc, veri);
        calc.PlanlamaYap();
        QCOMPARE(Partiler(*makine), QStringList{parti});
    }

    // 10 in batches of 4 gives 4, 4 and a last batch of 2, at 6 minutes a unit 24, 24 and 12
    // minutes. No calendar is loaded, so the batches follow each other without gaps.
    void batchesOfALine()
    {
        TGanttCalc calc;
        calc.StartDate = GanttZamani(u"01.03.2026 08:00"_s);
        TGanttUretim *uretim = calc.AddGanttUretim(1, 0, 0);
        TGanttMakine *makine = HatEkle(*uretim, {.miktar = 10, .parti = 4, .birimSure = 6 * Dakika});
        calc.PlanlamaYap();
        QCOMPARE(Partiler(*makine), (QStringList{u"1 4 08:00:00.000-08:24:00.000"_s, u"2 4 08:24:00.000-08:48:00.000"_s,
                                                 u"3 2 08:48:00.000-09:00:00.000"_s}));
        // The planned quantity is the sum of the batches: 4 + 4 + 2.
        QCOMPARE(double(makine->CalcItem.PlanlananMiktar), 10.0);
        // The same batches can be looked up by machine code; 20 is the machine Hat gives by
        // default.
        QCOMPARE(calc.MakinePartileri(20).size(), 3);
    }

    // A batch already under way comes first, placed at once, and keeps the
    // line's batch number.
    void continuationFirst()
    {
        TGanttCalc calc;
        calc.StartDate = GanttZamani(u"01.03.2026 08:00"_s);
        TGanttUretim *uretim = calc.AddGanttUretim(1, 0, 0);
        TGanttMakine *makine = HatEkle(*uretim, {.miktar = 10, .parti = 4, .birimSure = 6 * Dakika});
        // 3 of the 10 are under way, which leaves 7 for new batches: 4 and then 3. The continuing
        // batch lasts 3 * 6 = 18 minutes and shows the number 0, so the new ones still count from
        // 1.
        makine->CalcItem.DevamMiktari = 3;
        makine->CalcItem.DevamDegeri = 1;
        calc.PlanlamaYap();
        QCOMPARE(Partiler(*makine), (QStringList{u"0 3 08:00:00.000-08:18:00.000"_s, u"1 4 08:18:00.000-08:42:00.000"_s,
                                                 u"2 3 08:42:00.000-09:00:00.000"_s}));
        // The flag tells the continuing batch from the new ones behind it.
        QVERIFY(makine->GetMakineParti(0)->PartiDevami);
        QVERIFY(!makine->GetMakineParti(1)->PartiDevami);
    }

    // A batch size of 0 cannot close the gap: the engine stops with no batch.
    void batchSizeZeroStops()
    {
        TGanttCalc calc;
        calc.StartDate = GanttZamani(u"01.03.2026 08:00"_s);
        TGanttUretim *uretim = calc.AddGanttUretim(1, 0, 0);
        TGanttMakine *makine = HatEkle(*uretim, {.miktar = 10});
        // Set on the record after HatEkle, which would have replaced a 0 with the whole quantity.
        makine->CalcItem.PartiBuyuklugu = 0;
        calc.PlanlamaYap();
        // Reaching this line is part of the check: an engine that kept adding batches of 0 would
        // not return from PlanlamaYap.
        QCOMPARE(makine->ItemCount(), -1);
    }

    // Final step A (op 2, machine 20, 5 a batch) fed by B (op 1, machine 10,
    // 10 a batch, 2 of B for each A), one minute a unit. A1 takes B1
    // (08:00-08:10) and starts at its end; A2 takes B2 (08:10-08:20).
    void twoStepsWithRatio()
    {
        TGanttCalc calc;
        calc.StartDate = GanttZamani(u"01.03.2026 08:00"_s);
        TGanttUretim *uretim = calc.AddGanttUretim(1, 0, 0);
        // sonraki stays 0, which makes this the final step.
        TGanttMakine *a = HatEkle(*uretim, {.opr = 2, .makine = 20, .miktar = 10, .parti = 5, .birimSure = Dakika});
        // The link is sonraki = 2, the opr of A. With a ratio of 2 the 10 units of A need 20 of B,
        // and a batch of 5 needs 10, exactly one batch of B.
        TGanttMakine *b = HatEkle(*uretim, {.opr = 1, .makine = 10, .sonraki = 2, .miktar = 20, .parti = 10,
                                            .birimSure = Dakika, .oran = 2});
        calc.PlanlamaYap();
        QCOMPARE(Partiler(*b), (QStringList{u"1 10 08:00:00.000-08:10:00.000"_s, u"2 10 08:10:00.000-08:20:00.000"_s}));
        // A1 is done at 08:15, but A2 has to wait until B2 ends at 08:20, so machine 20 stands
        // idle for five minutes.
        QCOMPARE(Partiler(*a), (QStringList{u"1 5 08:10:00.000-08:15:00.000"_s, u"2 5 08:20:00.000-08:25:00.000"_s}));
        // The list holds pointers to the feeding batches themselves, so this compares identity and
        // not equal contents.
        QCOMPARE(a->GetMakineParti(0)->TedarikciListesi, QList<TGanttMakineParti *>{b->GetMakineParti(0)});
        // B2 is used up by A2: 5 units at 2 each.
        QCOMPARE(double(b->GetMakineParti(1)->TuketilenMiktar), 10.0);
    }

    // Two machines of the feeding step: the least loaded one feeds each batch.
    void leastLoadedMachineFeeds()
    {
        TGanttCalc calc;
        calc.StartDate = GanttZamani(u"01.03.2026 08:00"_s);
        TGanttUretim *uretim = calc.AddGanttUretim(1, 0, 0);
        TGanttMakine *a = HatEkle(*uretim, {.opr = 2, .makine = 20, .miktar = 20, .parti = 10, .birimSure = Dakika});
        TGanttMakine *b = HatEkle(*uretim, {.opr = 1, .makine = 10, .sonraki = 2, .miktar = 10, .birimSure = Dakika});
        // The same operation on a second machine. Its code is larger than 32 bits can hold, so
        // cutting it down to an int anywhere on the way would make the lookup at the end fail.
        TGanttMakine *c = HatEkle(*uretim, {.opr = 1, .makine = 3000000011LL, .sonraki = 2, .miktar = 10,
                                            .birimSure = Dakika});
        calc.PlanlamaYap();
        QCOMPARE(Partiler(*b), QStringList{u"1 10 08:00:00.000-08:10:00.000"_s});
        // Both machines start at 08:00: once b carries 10 minutes, c is the less loaded one and
        // gets the second batch.
        QCOMPARE(Partiler(*c), QStringList{u"1 10 08:00:00.000-08:10:00.000"_s});
        QCOMPARE(Partiler(*a), (QStringList{u"1 10 08:10:00.000-08:20:00.000"_s, u"2 10 08:20:00.000-08:30:00.000"_s}));
        // The second batch of A is fed by c alone.
        QCOMPARE(a->GetMakineParti(1)->TedarikciListesi, QList<TGanttMakineParti *>{c->GetMakineParti(0)});
        QCOMPARE(calc.MakinePartileri(3000000011LL).size(), 1);
    }

    // A finished batch (08:00-09:00, 4 of 10) stays; the 6 missing follow it
    // as batch 2. A machine's given date comes first when later.
    void finishedBatchesAndMachineDates_data()
    {
        QTest::addColumn<QStringList>("makineTarihleri");
        QTest::addColumn<QString>("yeniParti");
        QTest::newRow("after the finished batch") << QStringList{} << u"2 6 09:00:00.000-09:06:00.000"_s;
        // 46082 is 01.03.2026; .4375 is 10:30; the second value is ignored
        QTest::newRow("machine date") << QStringList{u"46082.4375"_s, u"46082.5"_s}
                                      << u"2 6 10:30:00.000-10:36:00.000"_s;
    }
    void finishedBatchesAndMachineDates()
    {
        QFETCH(QStringList, makineTarihleri);
        QFETCH(QString, yeniParti);
        TGanttCalc calc;
        calc.StartDate = GanttZamani(u"01.03.2026 08:00"_s);
        // Machine code and date are both passed as text, and they are added before planning
        // because they move the start of the new batch.
        for (const QString &tarih : std::as_const(makineTarihleri))
            calc.AddMakineMaxList(u"20"_s, tarih);
        TGanttUretim *uretim = calc.AddGanttUretim(1, 0, 0);
        TGanttMakine *makine = HatEkle(*uretim, {.miktar = 6, .parti = 10, .birimSure = Dakika});
        // 4 made and 6 missing make up the 10; miktar above holds just the missing part.
        makine->CalcItem.UretilenMiktar = 4;
        // The finished batch is on machine 20 like the line. Its last value, 3, comes back as
        // IEDurumu below.
        uretim->BitenPartiList.push_back({1, 20, GanttZamani(u"01.03.2026 08:00"_s), GanttZamani(u"01.03.2026 09:00"_s), 1,
                                          4, 4, 3});
        calc.PlanlamaYap();
        // The finished batch keeps its times and the number 1, so the new one is number 2 and
        // lasts 6 units of one minute.
        QCOMPARE(Partiler(*makine), (QStringList{u"1 4 08:00:00.000-09:00:00.000"_s, yeniParti}));
        // Marks a batch taken over from the finished list, not planned now.
        QVERIFY(makine->GetMakineParti(0)->EskiUretim);
        QCOMPARE(makine->GetMakineParti(0)->IEDurumu, 3);
        // PlanlamaYap takes the finished batches out of the list as it places them.
        QVERIFY(uretim->BitenPartiList.empty());
    }

    // Production 1's X (op 100, 60 min) starts at 08:30; production 2's Y
    // (op 200) comes later to the same machine. The gap before X runs from
    // 1 ms (its start moves past the earliest start) to 08:30.
    void fittingIntoAGap_data()
    {
        QTest::addColumn<bool>("method2");
        QTest::addColumn<bool>("method3");
        QTest::addColumn<int>("oran");
        QTest::addColumn<qint64>("ySuresi");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::newRow("no method: after X") << false << false << 0 << 20 * Dakika << u"08:30:00.000-09:30:00.000"_s
                                            << u"09:30:00.000-09:50:00.000"_s;
        // Method3 uses the gap when Y fits into it whole: 20 minutes from 08:00:00.001 end well
        // before 08:30.
        QTest::newRow("Method3 fits") << false << true << 0 << 20 * Dakika << u"08:30:00.000-09:30:00.000"_s
                                      << u"08:00:00.001-08:20:00.001"_s;
        // 45 minutes do not fit into a gap of just under 30, so Y goes behind X as if no method
        // were set.
        QTest::newRow("Method3 too long") << false << true << 0 << 45 * Dakika << u"08:30:00.000-09:30:00.000"_s
                                          << u"09:30:00.000-10:15:00.000"_s;
        // the gap covers 40 % of X: Y goes first and X is planned again behind it
        QTest::newRow("Method2 swaps") << true << false << 40 << 45 * Dakika << u"08:45:00.001-09:45:00.001"_s
                                       << u"08:00:00.001-08:45:00.001"_s;
        // The gap is just under half of X's hour. That is enough for the 40 of the row above but
        // not for 60, so nothing is swapped.
        QTest::newRow("Method2 gap too small") << true << false << 60 << 45 * Dakika << u"08:30:00.000-09:30:00.000"_s
                                               << u"09:30:00.000-10:15:00.000"_s;
    }
    void fittingIntoAGap()
    {
        QFETCH(bool, method2);
        QFETCH(bool, method3);
        QFETCH(int, oran);
        QFETCH(qint64, ySuresi);
        QFETCH(QString, x);
        QFETCH(QString, y);
        TGanttCalc calc;
        calc.StartDate = GanttZamani(u"01.03.2026 08:00"_s);
        calc.Method2 = method2;
        calc.Method2_Oran = oran;
        calc.Method3 = method3;
        // The second argument shifts the earliest start of the production, 08:00 + 30 minutes, and
        // so opens the gap in front of X. X is added first because Y has to find it already on the
        // machine.
        TGanttMakine *xHatti = HatEkle(*calc.AddGanttUretim(1, 30 * Dakika, 0), {.opr = 100, .birimSure = Saat});
        TGanttMakine *yHatti = HatEkle(*calc.AddGanttUretim(3000000002LL, 0, 0), {.opr = 200, .birimSure = ySuresi});
        calc.PlanlamaYap();
        // One unit in one batch, hence the fixed "1 1 " in front of the times.
        QCOMPARE(Partiler(*xHatti), QStringList{u"1 1 "_s + x});
        QCOMPARE(Partiler(*yHatti), QStringList{u"1 1 "_s + y});
    }

    // A lost time naming this machine lengthens the batch and is listed on it;
    // one naming another machine does not.
    void lostTimesInsideABatch()
    {
        GanttTakvimVerisi veri;
        // The text names the planned machine in brackets, so its 10 minutes are added: 08:00 + 1 h
        // + 10 min = 09:10.
        veri.KayipZaman(u"01.03.2026 08:30"_s, u"01.03.2026 08:40"_s, 1, 3000000055LL, u"(3000000020)Pres|"_s);
        // Falls inside the batch as well but names machine 21. If it counted, its 15 minutes would
        // push the end past 09:10.
        veri.KayipZaman(u"01.03.2026 08:45"_s, u"01.03.2026 09:00"_s, 1, 56, u"(21)Kesim|"_s);
        TGanttCalc calc;
        calc.StartDate = GanttZamani(u"01.03.2026 08:00"_s);
        TakvimYukle(calc, veri);
        TGanttMakine *makine = HatEkle(*calc.AddGanttUretim(1, 0, 0), {.makine = 3000000020LL});
        calc.PlanlamaYap();
        QCOMPARE(Partiler(*makine), QStringList{u"1 1 08:00:00.000-09:10:00.000"_s});
        // The batch lists the code of the lost time, here one that needs more than 32 bits.
        QCOMPARE(makine->GetMakineParti(0)->KayipZamanList, QList<qint64>{3000000055LL});
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this .cpp file.
MERKAN_TEST_GUILESS_MAIN(TestGanttPlan)
#include "tst_ganttplan.moc"

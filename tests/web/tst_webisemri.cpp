// What the work-centre page writes for an operation, on a working year of the
// private server: each action in one transaction, its state change only while
// the state read stands.
#include "tests/support/ErpYearSite.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "tests/support/TestMain.h"
#include "tests/web/IsMerkeziTestVerisi.h"
#include "web/OIIWIsMerkeziIslemleri.h"
#include "web/gantt/GanttTakvim.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The pattern has no seconds, so each time in these tests falls on a whole minute. Text that does
// not fit it gives an invalid QDateTime instead of an error.
QDateTime zaman(const QString &text) { return QDateTime::fromString(text, u"dd.MM.yyyy HH:mm"_s); }

} // namespace

// Qt Test runs init() and cleanup() around every data row, not just every function, so each row
// that needs the database starts from a freshly opened year and cannot see what an earlier row
// wrote. Row states used throughout: 0 waiting, 1 finished, 2 running, 3 stopped.
class tst_webisemri : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listSelectsByModeAndEngine_data()
    {
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("head");
        // The limit of 30 is passed in this mode too, but the expected head has none: running
        // operations are listed in full.
        QTest::newRow("running") << false << int(dbtFirebird) << u"SELECT * FROM MRP_EMIRLERI_IS_EMRI_DETAY DT "_s;
        QTest::newRow("waiting on Firebird") << true << int(dbtFirebird) << u"SELECT FIRST 30 * FROM MRP_EMIRLERI_IS_EMRI_DETAY DT "_s;
        QTest::newRow("waiting on SQL Server") << true << int(dbtSQLServer) << u"SELECT TOP 30 * FROM MRP_EMIRLERI_IS_EMRI_DETAY DT "_s;
    }
    void listSelectsByModeAndEngine()
    {
        QFETCH(bool, waiting);
        QFETCH(int, engine);
        const QString sql = TIsMerkeziIslemleri::ListeSorgusu(waiting, TDatabaseType(engine), 30);
        QFETCH(QString, head);
        QVERIFY2(sql.startsWith(head), qPrintable(sql));
        // All five names must be present in both modes, because the list tests below bind all five
        // whichever mode they use.
        for (const QString &param : {u":PARAM1"_s, u":PARAM2"_s, u":PARAM3"_s, u":PARAM4"_s, u":PARAM5"_s})
            QVERIFY(sql.contains(param));
    }

    void rawMaterialKeysAreWholeNumbers_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QList<qint64>>("keys");
        // Pieces that are not numbers, including the empty one after the last comma, are dropped
        // without discarding their neighbours.
        QTest::newRow("trailing comma and a word") << u"12,abc,13,"_s << QList<qint64>{12, 13};
        QTest::newRow("empty") << u""_s << QList<qint64>{};
        QTest::newRow("blanks and a key above 2^31") << u" 7 , 3000000000"_s << QList<qint64>{7, 3000000000LL};
        // A piece counts only when the whole of it is an integer. Neither 1 from "1.5" nor 2 from
        // "2) OR 1=1 --" may be picked out of its leading digits.
        QTest::newRow("decimals and injection") << u"1.5,2) OR 1=1 --"_s << QList<qint64>{};
    }
    void rawMaterialKeysAreWholeNumbers()
    {
        QFETCH(QString, memo);
        QTEST(TIsMerkeziIslemleri::HammaddeAnahtarlari(memo), "keys");
    }

    void unitTimeIsZeroWithoutQuantity()
    {
        // A zero divisor has to give 0, not infinity, since the result is written to the database
        // when an operation finishes with nothing made.
        QCOMPARE(TIsMerkeziIslemleri::BirimSureHesapla(100, 0), 0.0);
        // 10 / 3 is rounded to two decimals. QCOMPARE tolerates only a tiny relative difference
        // between doubles, so an unrounded 3.3333 would fail here.
        QCOMPARE(TIsMerkeziIslemleri::BirimSureHesapla(10, 3), 3.33);
        QCOMPARE(TIsMerkeziIslemleri::BirimSureHesapla(10, 8), 1.25);
    }

    void init()
    {
        // the plain computations need no year
        static const QSet<QByteArray> plain{"listSelectsByModeAndEngine", "rawMaterialKeysAreWholeNumbers", "unitTimeIsZeroWithoutQuantity"};
        // currentTestFunction() gives the function's name without the row tag, so one entry covers
        // all its rows. The names are plain strings: renaming one of these tests means changing
        // the set as well.
        if (plain.contains(QTest::currentTestFunction()))
            return;
        REQUIRE_TEST_DATABASE();
        m_site = std::make_unique<ErpYearSite>();
        m_site->OpenYear({isMerkeziVerisi});
        // Built last because it takes the year that OpenYear() has just made available.
        m_islemler = std::make_unique<TIsMerkeziIslemleri>(m_site->genel, *m_site->year, 2);
    }
    void cleanup()
    {
        // The operations object goes first, while the year it was built on is still open. m_site
        // is null after the plain tests, hence the check before closing.
        m_islemler.reset();
        if (m_site)
            m_site->CloseYear();
        m_site.reset();
    }

    void listShowsTheCentresOperations_data()
    {
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QList<qint64>>("keys");
        // With right 1 the person is ignored: "Kimse" is assigned to neither row, yet both 101
        // (running) and 102 (stopped) appear. With right 0 only rows carrying the person's name
        // are listed.
        QTest::newRow("running, operator") << false << 1 << u"Kimse"_s << QList<qint64>{101, 102};
        QTest::newRow("waiting, operator") << true << 1 << u"Kimse"_s << QList<qint64>{100, 103};
        // 100 is waiting too, but only 103 is given this name by the update in the test.
        QTest::newRow("waiting, by name") << true << 0 << u"Ali Veli"_s << QList<qint64>{103};
        QTest::newRow("running, another name") << false << 0 << u"Kimse"_s << QList<qint64>{};
    }
    void listShowsTheCentresOperations()
    {
        QFETCH(bool, waiting);
        QFETCH(int, right);
        QFETCH(QString, person);
        dbRun(*m_site->year, {u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET PERSONEL = 'Ali Veli' WHERE BLKODU = 103"_s});
        TNkAdQuery list;
        list.SetConnection(m_site->year.get());
        list.SetSQL(TIsMerkeziIslemleri::ListeSorgusu(waiting, dbtFirebird, 30));
        list.ParamByName(u"PARAM1"_s).SetAsInteger(1);
        // The two state parameters are 0 and -1 for the waiting list, 2 and 3 for the running one.
        // No row here has state -1, so it merely fills the slot, while 3 is what brings in the
        // stopped operation.
        list.ParamByName(u"PARAM2"_s).SetAsInteger(waiting ? 0 : 2);
        list.ParamByName(u"PARAM3"_s).SetAsInteger(waiting ? -1 : 3);
        list.ParamByName(u"PARAM4"_s).SetAsString(person);
        list.ParamByName(u"PARAM5"_s).SetAsInteger(right);
        list.Open();
        QList<qint64> keys;
        for (; !list.Eof(); list.Next())
            keys << list.FieldByName(u"BLKODU"_s).AsLargeInt();
        // Sorted so that the test checks which rows are listed and does not depend on their order.
        std::sort(keys.begin(), keys.end());
        QTEST(keys, "keys");
        // The loop has left the cursor past the last row, so this checks only that the column is
        // part of the result, not any value in it.
        QCOMPARE(list.FieldByName(u"URETIM_KODU"_s).FieldName(), u"URETIM_KODU"_s);
    }

    // 35 waiting rows: the first 30 are listed.
    void waitingListStopsAtThirty()
    {
        QStringList rows;
        // Keys 2000 to 2034 stay clear of the rows already loaded, of which 100 and 103 are
        // waiting as well.
        for (int i = 0; i < 35; ++i)
            rows << u"INSERT INTO MRP_EMIRLERI_IS_EMRI_DETAY (BLKODU, BLURKODU, BLOPRKODU, BLMAKINEKODU, SONUCLANDI) "
                    "VALUES (%1, 10, 20, 5, 0)"_s.arg(2000 + i);
        dbRun(*m_site->year, rows);
        TNkAdQuery list;
        list.SetConnection(m_site->year.get());
        list.SetSQL(TIsMerkeziIslemleri::ListeSorgusu(true, dbtFirebird, 30));
        for (const auto &[name, value] : {std::pair{u"PARAM1"_s, QVariant(1)}, {u"PARAM2"_s, QVariant(0)}, {u"PARAM3"_s, QVariant(-1)},
                                          {u"PARAM4"_s, QVariant(u"x"_s)}, {u"PARAM5"_s, QVariant(1)}})
            list.ParamByName(name).SetValue(value);
        list.Open();
        QCOMPARE(list.RecordCount(), 30);
    }

    // 10 units of 30 minutes from 10:00: 10:00-12:00, the break, 13:00-16:00.
    void startWritesThePlannedEndAndDurations()
    {
        const TOperasyonSatiri satir = m_islemler->Oku(100);
        QCOMPARE(satir.UretimKodu, u"U-1"_s);
        QCOMPARE(satir.Tanimi, u"Kesim"_s);
        // An empty return text means there was nothing to warn about; the empty calendar case
        // below returns a text.
        QCOMPARE(m_islemler->Baslat(satir, zaman(u"02.03.2026 10:00"_s)), QString());
        QCOMPARE(text(u"SELECT SONUCLANDI FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = 100"_s), u"2"_s);
        QCOMPARE(value(u"BASLAMA_ZAMANI"_s, 100).toDateTime(), zaman(u"02.03.2026 10:00"_s));
        QCOMPARE(value(u"BITIS_ZAMANI"_s, 100).toDateTime(), zaman(u"02.03.2026 16:00"_s));
        // The total runs from start to planned end, 10:00 to 16:00 = 360 minutes. It splits into
        // 10 x 30 = 300 net minutes and the 60 minute break.
        QCOMPARE(value(u"CALISMA_SURESI"_s, 100).toDouble(), 360.0);
        QCOMPARE(value(u"NET_CALISMA"_s, 100).toDouble(), 300.0);
        QCOMPARE(value(u"MOLA_SURESI"_s, 100).toDouble(), 60.0);
    }

    void anEmptyCalendarWarnsAndStillStarts()
    {
        dbRun(*m_site->year, {u"DELETE FROM MRP_MESAI_TAKVIMI"_s});
        // The returned text is a warning, not a refusal: no exception is thrown, and the state and
        // the start must be written all the same.
        QVERIFY(!m_islemler->Baslat(m_islemler->Oku(100), zaman(u"02.03.2026 10:00"_s)).isEmpty());
        QCOMPARE(value(u"SONUCLANDI"_s, 100).toInt(), 2);
        QCOMPARE(value(u"BASLAMA_ZAMANI"_s, 100).toDateTime(), zaman(u"02.03.2026 10:00"_s));
    }

    // Quantity 0 gives no batch: the state and the start only.
    void noBatchWritesStateAndStartOnly()
    {
        // 0.2 is not literally zero, but it holds no whole unit, so there is nothing to plan an
        // end for.
        dbRun(*m_site->year, {u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET URETIM_MIKTARI = 0.2 WHERE BLKODU = 100"_s});
        m_islemler->Baslat(m_islemler->Oku(100), zaman(u"02.03.2026 10:00"_s));
        QCOMPARE(value(u"SONUCLANDI"_s, 100).toInt(), 2);
        QVERIFY(value(u"BITIS_ZAMANI"_s, 100).isNull());
    }

    void onlyARunningOperationBlocksTheMachine()
    {
        // The arguments are the state, then the machine. On machine 5 operation 101 counts as
        // running and 102 as stopped. The two are counted apart, so a caller asking for state 2 is
        // not held up by a stopped operation.
        QCOMPARE(m_islemler->MakinedeDurumSayisi(2, 5), 1);
        QCOMPARE(m_islemler->MakinedeDurumSayisi(2, 7), 0);
        QCOMPARE(m_islemler->MakinedeDurumSayisi(3, 5), 1);
    }

    // "Kayıp Zaman" writes kind 0, "Duraklama" kind 1.
    void stopOpensAndResumeClosesTheStopTime_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("Kayıp Zaman") << 0;
        QTest::newRow("Duraklama") << 1;
    }
    void stopOpensAndResumeClosesTheStopTime()
    {
        QFETCH(int, kind);
        // The quote, the comment marker and the tags must reach the table unchanged, which shows
        // the text is neither spliced into the SQL nor escaped before it is stored.
        m_islemler->KayipZamanAc(m_islemler->Oku(101), 3, zaman(u"02.03.2026 10:30"_s), u"<b>Arıza</b>'; --"_s, kind);
        // The operation row keeps the key of its open stop record here. Resuming sets it back to
        // 0.
        const qint64 stop = value(u"BLMKZKODU"_s, 101).toLongLong();
        QVERIFY(stop > 0);
        QCOMPARE(value(u"SONUCLANDI"_s, 101).toInt(), 3);
        // The affected machines are stored as the machine key in brackets, its name and a bar,
        // here "(5)M5|". The finish test writes its own records in the same form.
        QCOMPARE(text(u"SELECT ACIKLAMA || '#' || ISLEM_TIPI || '#' || ETKILENEN_MAKINELER FROM MRP_KAYIP_ZAMAN WHERE BLKODU = %1"_s.arg(stop)),
                 u"<b>Arıza</b>'; --#%1#(5)M5|"_s.arg(kind));

        // Read again because the stop changed both the state and the stop key; the earlier copy
        // would be turned down as out of date.
        const TOperasyonSatiri durmus = m_islemler->Oku(101);
        // 10:29 is one minute before the stop began. The refusal must leave the row stopped, which
        // is also why the same copy can be used again for the valid resume at 11:00.
        QVERIFY_THROWS_EXCEPTION(NkError, m_islemler->KayipZamanKapat(durmus, 2, zaman(u"02.03.2026 10:29"_s)));
        QCOMPARE(value(u"SONUCLANDI"_s, 101).toInt(), 3);
        m_islemler->KayipZamanKapat(durmus, 2, zaman(u"02.03.2026 11:00"_s));
        QCOMPARE(value(u"SONUCLANDI"_s, 101).toInt(), 2);
        QCOMPARE(value(u"BLMKZKODU"_s, 101).toLongLong(), 0);
        QCOMPARE(dbScalar(*m_site->year, u"SELECT BITIS_ZAMANI FROM MRP_KAYIP_ZAMAN WHERE BLKODU = %1"_s.arg(stop)).toDateTime(),
                 zaman(u"02.03.2026 11:00"_s));
    }

    // Two operators read the running row; the first stop wins, the second is told and writes nothing.
    void theSecondOfTwoActionsIsTold()
    {
        // Both copies hold state 2. The first stop moves the stored row to 3, so the condition on
        // the state read no longer matches for the second copy.
        const TOperasyonSatiri birinci = m_islemler->Oku(101);
        const TOperasyonSatiri ikinci = m_islemler->Oku(101);
        m_islemler->KayipZamanAc(birinci, 3, zaman(u"02.03.2026 10:30"_s), u"Arıza"_s, 1);
        QVERIFY_THROWS_EXCEPTION(TKayitDegisti, m_islemler->KayipZamanAc(ikinci, 3, zaman(u"02.03.2026 10:31"_s), u"Ayar"_s, 0));
        // One record, not two: the losing action may not leave a stop record behind that no
        // operation points to.
        QCOMPARE(text(u"SELECT COUNT(*) FROM MRP_KAYIP_ZAMAN"_s), u"1"_s);
        // A stopped operation may be put on hold, as the hold test shows. It is refused here only
        // because this copy still says running.
        QVERIFY_THROWS_EXCEPTION(TKayitDegisti, m_islemler->BeklemeyeAl(ikinci));
        QCOMPARE(value(u"SONUCLANDI"_s, 101).toInt(), 3);
    }

    void quantitiesAddUp()
    {
        const TOperasyonSatiri satir = m_islemler->Oku(101);
        m_islemler->MiktarGir(satir, 2);
        // The same copy works twice because entering a quantity leaves the state alone. The sum
        // has to be made on the stored value: adding to the quantity in the copy would lose the
        // first entry and give 3.5 instead of 5.5.
        m_islemler->MiktarGir(satir, 3.5);
        QCOMPARE(value(u"URETILEN_MIKTAR"_s, 101).toDouble(), 5.5);
    }

    // 10:00-12:00 with a pause 10:30-11:00 on machine 5 (lost time), a lost
    // time 11:00-11:15 on every machine (break time) and one of machine 7 only.
    void finishMeasuresAndWritesThePlan_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("unitTime");
        // 75 net minutes / 3 made = 25 minutes a unit.
        QTest::newRow("three made") << 3.0 << 25.0;
        QTest::newRow("none made") << 0.0 << 0.0;
    }
    void finishMeasuresAndWritesThePlan()
    {
        QFETCH(double, quantity);
        QFETCH(double, unitTime);
        // Record 1 names machine 5 and ends up in KAYIP_ZAMAN with 30 minutes. Record 2 has an
        // empty machine list, which applies to every machine, and ends up in MOLA_SURESI with 15.
        // Record 3 lies within the working time but names only machine 7, so its 30 minutes must
        // not be counted.
        dbRun(*m_site->year,
              {u"INSERT INTO MRP_KAYIP_ZAMAN (BLKODU, BASLAMA_ZAMANI, BITIS_ZAMANI, ISLEM_TIPI, ETKILENEN_MAKINELER) "
               "VALUES (1, '2026-03-02 10:30:00', '2026-03-02 11:00:00', 1, '(5)M5|')"_s,
               u"INSERT INTO MRP_KAYIP_ZAMAN (BLKODU, BASLAMA_ZAMANI, BITIS_ZAMANI, ISLEM_TIPI, ETKILENEN_MAKINELER) "
               "VALUES (2, '2026-03-02 11:00:00', '2026-03-02 11:15:00', 0, '')"_s,
               u"INSERT INTO MRP_KAYIP_ZAMAN (BLKODU, BASLAMA_ZAMANI, BITIS_ZAMANI, ISLEM_TIPI, ETKILENEN_MAKINELER) "
               "VALUES (3, '2026-03-02 11:15:00', '2026-03-02 11:45:00', 1, '(7)M7|')"_s});
        m_islemler->Bitir(m_islemler->Oku(101), zaman(u"02.03.2026 12:00"_s), quantity);
        QCOMPARE(value(u"SONUCLANDI"_s, 101).toInt(), 1);
        QCOMPARE(value(u"BITIS_ZAMANI"_s, 101).toDateTime(), zaman(u"02.03.2026 12:00"_s));
        QCOMPARE(value(u"CALISMA_SURESI"_s, 101).toDouble(), 120.0);
        QCOMPARE(value(u"KAYIP_ZAMAN"_s, 101).toDouble(), 30.0);
        QCOMPARE(value(u"MOLA_SURESI"_s, 101).toDouble(), 15.0);
        // 120 total - 30 lost - 15 break = 75 net minutes.
        QCOMPARE(value(u"NET_CALISMA"_s, 101).toDouble(), 75.0);
        QCOMPARE(value(u"URETILEN_MIKTAR"_s, 101).toDouble(), quantity);
        QCOMPARE(value(u"KK_ONAY_MIKTARI"_s, 101).toDouble(), quantity);
        QCOMPARE(value(u"BIRIM_SURE_YENI"_s, 101).toDouble(), unitTime);
        // Finishing also updates the plan: detail row 901 gets the state, the net time and the key
        // of the operation, and its head row 900 gets the unit time and the quantity.
        QCOMPARE(dbScalar(*m_site->year, u"SELECT IEDURUMU FROM MRP_EMIRLERI_GANTT_DETAY WHERE BLKODU = 901"_s).toInt(), 1);
        QCOMPARE(dbScalar(*m_site->year, u"SELECT NET_CALISMA FROM MRP_EMIRLERI_GANTT_DETAY WHERE BLKODU = 901"_s).toDouble(), 75.0);
        QCOMPARE(dbScalar(*m_site->year, u"SELECT BLISEMRIKODU FROM MRP_EMIRLERI_GANTT_DETAY WHERE BLKODU = 901"_s).toLongLong(), 101);
        QCOMPARE(dbScalar(*m_site->year, u"SELECT BIRIM_SURE FROM MRP_EMIRLERI_GANTT WHERE BLKODU = 900"_s).toDouble(), unitTime);
        QCOMPARE(dbScalar(*m_site->year, u"SELECT URETILEN_MIKTAR FROM MRP_EMIRLERI_GANTT WHERE BLKODU = 900"_s).toDouble(), quantity);
    }

    void aFinishBeforeTheStartIsRefused()
    {
        // Operation 101 started at 10:00, so 09:59 would give a negative duration.
        QVERIFY_THROWS_EXCEPTION(NkError, m_islemler->Bitir(m_islemler->Oku(101), zaman(u"02.03.2026 09:59"_s), 1));
        QCOMPARE(value(u"SONUCLANDI"_s, 101).toInt(), 2);
        // An end equal to the start is the limit that is still accepted, with a duration of 0.
        m_islemler->Bitir(m_islemler->Oku(101), zaman(u"02.03.2026 10:00"_s), 0);
        QCOMPARE(value(u"CALISMA_SURESI"_s, 101).toDouble(), 0.0);
    }

    // A statement refused half-way through an action leaves none of it
    // written: the row's state, the stop-time records (all, closed) and its end.
    void aRefusedStatementLeavesNothingWritten_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusingTable");
        QTest::addColumn<QString>("stored");
        QTest::newRow("finish, its plan refused") << u"finish"_s << u"MRP_EMIRLERI_GANTT_DETAY"_s << u"2#0#0#0"_s;
        QTest::newRow("stop, the row refused after the record") << u"stop"_s << u"MRP_EMIRLERI_IS_EMRI_DETAY"_s << u"2#0#0#0"_s;
        // The expected 3 and 1 come from the stop made while preparing this row, which was
        // complete before the trigger existed. Only the resume has to vanish, so the record stays
        // open.
        QTest::newRow("resume, the row refused after the record") << u"resume"_s << u"MRP_EMIRLERI_IS_EMRI_DETAY"_s << u"3#1#0#0"_s;
    }
    void aRefusedStatementLeavesNothingWritten()
    {
        QFETCH(QString, action);
        QFETCH(QString, refusingTable);
        // This has to come before the trigger is created, since the trigger would refuse the
        // stop's own update of the row.
        if (action == u"resume"_s)
            m_islemler->KayipZamanAc(m_islemler->Oku(101), 3, zaman(u"02.03.2026 10:30"_s), u"Arıza"_s, 1);
        const TOperasyonSatiri satir = m_islemler->Oku(101);
        // The trigger fires on updates only. In the stop case the insert of the new record
        // therefore succeeds and the row's update fails after it, so only a rollback of the whole
        // transaction can remove the record.
        dbRun(*m_site->year, {u"CREATE EXCEPTION E_REDDET 'reddedildi'"_s,
                              u"CREATE TRIGGER T_REDDET FOR %1 BEFORE UPDATE AS BEGIN EXCEPTION E_REDDET; END"_s.arg(refusingTable)});
        const QDateTime onikide = zaman(u"02.03.2026 12:00"_s);
        if (action == u"finish"_s)
            QVERIFY_THROWS_EXCEPTION(std::exception, m_islemler->Bitir(satir, onikide, 2));
        else if (action == u"stop"_s)
            QVERIFY_THROWS_EXCEPTION(std::exception, m_islemler->KayipZamanAc(satir, 3, onikide, u"Arıza"_s, 0));
        else
            QVERIFY_THROWS_EXCEPTION(std::exception, m_islemler->KayipZamanKapat(satir, 2, onikide));
        // COUNT(BITIS_ZAMANI) skips nulls, so the third part counts closed stops only. The fourth
        // adds the row's end (0 or 1) to its quantity: a finish that got through with 2 made would
        // show 3. RDB$DATABASE always has exactly one row, which yields a single line of text.
        QTEST(text(u"SELECT (SELECT SONUCLANDI FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = 101) || '#' || "
                   "(SELECT COUNT(*) FROM MRP_KAYIP_ZAMAN) || '#' || (SELECT COUNT(BITIS_ZAMANI) FROM MRP_KAYIP_ZAMAN) || '#' || "
                   "(SELECT CAST(COUNT(BITIS_ZAMANI) + COALESCE(SUM(URETILEN_MIKTAR), 0) AS INTEGER) FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = 101) "
                   "FROM RDB$DATABASE"_s),
              "stored");
    }

    // From any state back to waiting with nothing made; the start and an open stop stay.
    void holdResetsStateAndQuantity_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<qint64>("openStop");
        QTest::newRow("running") << qint64(101) << qint64(0);
        // This key does not fit in 32 bits, so it also shows that the stop key survives the action
        // at full width.
        QTest::newRow("stopped with an open stop") << qint64(102) << qint64(3000000007LL);
        QTest::newRow("waiting") << qint64(100) << qint64(0);
    }
    void holdResetsStateAndQuantity()
    {
        QFETCH(qint64, key);
        QFETCH(qint64, openStop);
        dbRun(*m_site->year, {u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET URETILEN_MIKTAR = 4, BLMKZKODU = %1 WHERE BLKODU = %2"_s.arg(openStop).arg(key)});
        // Taken before the action and compared as a QVariant, so the check also works for a row
        // whose start is null.
        const QVariant baslama = value(u"BASLAMA_ZAMANI"_s, key);
        m_islemler->BeklemeyeAl(m_islemler->Oku(key));
        QCOMPARE(value(u"SONUCLANDI"_s, key).toInt(), 0);
        QCOMPARE(value(u"URETILEN_MIKTAR"_s, key).toDouble(), 0.0);
        QCOMPARE(value(u"BLMKZKODU"_s, key).toLongLong(), openStop);
        QCOMPARE(value(u"BASLAMA_ZAMANI"_s, key), baslama);
    }

    void staffAssignedAndCleared()
    {
        // The name is stored exactly as given, tags included, so any escaping belongs to the
        // output of the page.
        m_islemler->PersonelAta(m_islemler->Oku(100), u"Ali <script>Veli</script>"_s);
        QCOMPARE(value(u"PERSONEL"_s, 100).toString(), u"Ali <script>Veli</script>"_s);
        m_islemler->PersonelAta(m_islemler->Oku(100), QString());
        // In SQL, joining text with NULL gives NULL, which would read as an empty string here.
        // Getting "[]" proves that clearing stores an empty text and not NULL.
        QCOMPARE(text(u"SELECT '[' || PERSONEL || ']' FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = 100"_s), u"[]"_s);
    }

private:
    // Each call selects from the database again, so the tests compare what was really written and
    // not a copy read earlier. The column name is put into the SQL text, as a name cannot be bound
    // as a parameter.
    QVariant value(const QString &column, qint64 key)
    {
        return dbScalar(*m_site->year, u"SELECT %1 FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = %2"_s.arg(column).arg(key));
    }
    // A NULL result also comes back as an empty string; use value() where the difference matters.
    QString text(const QString &sql) { return dbScalar(*m_site->year, sql).toString(); }

    std::unique_ptr<ErpYearSite> m_site;
    // Declared after m_site so that it is destroyed before it, in the same order that cleanup()
    // follows.
    std::unique_ptr<TIsMerkeziIslemleri> m_islemler;
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
MERKAN_TEST_MAIN(tst_webisemri)
#include "tst_webisemri.moc"

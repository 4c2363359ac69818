// The work-centre page over HTTP on a working year of the private server:
// what "Giriş Yap" opens, the work centres a request may choose, and the
// operator's actions as the browser sends them.
#include "tests/support/TestMain.h"
#include "tests/web/IsMerkeziTestVerisi.h"
#include "tests/web/LoginSite.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Told when the row no longer is in the state the operator saw. The texts here are looked for as
// parts of a script, so they have to match the page's wording to the letter.
const QString degisti = u"Kayıt başka bir kullanıcı tarafından değiştirildi."_s;
const QString listelenmemis = u"Listelenmiş kayıt bulunamadı."_s;
const QString devamEden = u"İş Merkezinde Devam Eden Operasyon Var."_s;
const QString eksikMiktar = u"Eksik/Geçersiz bilgi girişi : Üretim Miktarı"_s;

// The scripts an answer runs, joined.
QString scripts(const HttpReply &reply)
{
    // A body that is no JSON, or has no "scripts", gives an empty text. A check that something is
    // absent would then pass by itself, so the tests pair it with one for something present.
    QString joined;
    for (const auto &script : QJsonDocument::fromJson(reply.body)["scripts"].toArray())
        joined += script.toString();
    return joined;
}

// Stock 50 of operation 101 in dozens (factor 12, multiplied) and in
// twelfths (factor 12, divided).
const QStringList birimliStok{
    u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET BLSTKODU = 50, STOKKODU = 'S-1', STOK_ADI = 'Masa ayağı' WHERE BLKODU = 101"_s,
    u"INSERT INTO STOK (BLKODU, BIRIMLER) VALUES (50, 'BIRIM=Duzine|CARPAN=12|ISLEM=1' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
    "'BIRIM=Onikide|CARPAN=12|ISLEM=2')"_s,
    u"INSERT INTO MRP_DURUS_TANIMLARI (BLKODU, ACIKLAMA) VALUES (1, 'Arıza')"_s,
};

// Work centre IM3, which only vali may use, with operation 200 running on
// its machine 9 under ali's name; operation 102 of ali's IM1 stopped with an
// open stop-time record; the staff panel's columns and one person.
const QStringList yabanciSatir{
    u"INSERT INTO MRP_MAKINE (BLKODU, IM_BLKODU) VALUES (9, 3)"_s,
    u"INSERT INTO MRP_EMIRLERI_IS_EMRI_DETAY (BLKODU, BLURKODU, BLOPRKODU, BLMAKINEKODU, PARTI_NO, SONUCLANDI, "
    "BASLAMA_ZAMANI, URETIM_MIKTARI, URETILEN_MIKTAR, MAKINE_ADI, PERSONEL) "
    "VALUES (200, 10, 20, 9, 1, 2, '2026-03-02 09:00:00', 10, 4, 'M9', 'Ali Yılmaz<script>x()</script>')"_s,
    u"INSERT INTO MRP_KAYIP_ZAMAN (BLKODU, BASLAMA_ZAMANI, ACIKLAMA, ISLEM_TIPI) VALUES (60, '2026-03-02 09:30:00', 'Arıza', 1)"_s,
    u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET BLMKZKODU = 60, BASLAMA_ZAMANI = '2026-03-02 09:00:00' WHERE BLKODU = 102"_s,
};
// Goes to the database of the staff, not to that of the orders, and so is filled separately. The
// person has key 1, which leaves 99 as a key that nobody holds.
const QStringList personelPaneli{
    u"ALTER TABLE PERSONEL ADD DEPR_ADI VARCHAR(50)"_s, u"ALTER TABLE PERSONEL ADD GOREVI VARCHAR(50)"_s,
    u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, DEPR_ADI, GOREVI) VALUES (1, 'Veli', 'Kaya', 'Üretim', 'Usta')"_s};

// The tables the page's actions write, row by row.
const QStringList yazilanTablolar{u"MRP_EMIRLERI_IS_EMRI_DETAY"_s, u"MRP_KAYIP_ZAMAN"_s, u"MRP_EMIRLERI_GANTT"_s,
                                  u"MRP_EMIRLERI_GANTT_DETAY"_s};

} // namespace

// The tests act as the browser does: enter, load the page, choose a row, send a callback with its
// parameters. Then they read the scripts of the answer for what the operator is told and the
// database for what was written. The page remembers the chosen row and the open dialog between
// calls, so the order of calls within a test is part of what it tests. Most checks look at
// operation 101, which runs on machine 5.
class tst_webisemripage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every data row, not just before every function: each row works on new databases
    // and a new session and sees nothing of the row before.
    void init()
    {
        REQUIRE_TEST_DATABASE();
        m_year = std::make_unique<YearDatabases>();
        m_site = std::make_unique<LoginSite>();
        m_year->Prepare();
        // The common data goes in before anyone enters; a test adds its own afterwards with
        // further calls of Fill.
        m_year->Fill(isMerkeziVerisi + isMerkeziSayfaVerisi);
    }
    void cleanup()
    {
        // The site goes before the databases it works on, the reverse of init(). If init() has
        // skipped, both pointers are empty and nothing happens.
        m_site.reset();
        m_year.reset();
    }

    void entersWithTheUsersWorkCentres()
    {
        // Entering answers with the address of the page as data and nothing else, so the whole
        // body is compared.
        QCOMPARE(m_site->Enter().body, QByteArray(R"({"location":"/$/page"})"));
        const QString page = m_site->Page();
        // The user's own surname contains a script tag and has to arrive escaped. On failure the
        // site's log is shown together with the beginning of the page.
        QVERIFY2(page.contains(u"Adı Soyadı : Ali Yılmaz&lt;script&gt;x()&lt;/script&gt; - (IM1 - Kesim)"_s), qPrintable(log() + page.left(3000)));
        // The second centre's name has markup too and appears escaped in the list of choices.
        QVERIFY(page.contains(u"IM2 - &lt;b&gt;Boya&lt;/b&gt;"_s));
        // A centre the user may not enter is not even named on the page.
        QVERIFY(!page.contains(u"IM3"_s));
    }

    // A key outside the page's list changes nothing; one of the list is taken.
    void chosenWorkCentreMustBeListed()
    {
        m_site->Enter();
        m_site->Page();
        // Key 3 exists but is closed to ali, so the page has to check the key against his list and
        // not merely against the table. The page is loaded again to see which centre the session
        // holds.
        m_site->Call("OnIsMerkeziSec", "&DATA=3");
        QVERIFY(m_site->Page().contains(u"(IM1 - Kesim)"_s));
        // Decoded this is "1 OR 1=1", a text that is no key.
        m_site->Call("OnIsMerkeziSec", "&DATA=1%20OR%201=1");
        QVERIFY(m_site->Page().contains(u"(IM1 - Kesim)"_s));
        // The counterpart: the same call with a listed key does move the session, so the two
        // refusals above come from the key.
        m_site->Call("OnIsMerkeziSec", "&DATA=2");
        QVERIFY(m_site->Page().contains(u"(IM2 - &lt;b&gt;Boya&lt;/b&gt;)"_s));
    }

    void withoutAWorkCentreNothingIsListed()
    {
        // Both names end in "ali", and "ali|" is found inside "vali|". A plain search for the text
        // would let ali in; the name has to be compared as a whole between the bars.
        m_year->Fill({u"UPDATE MRP_IS_MERKEZI SET YETKILI_PERSONELLER = 'vali|bali|'"_s});
        m_site->Enter();
        const QString page = m_site->Page();
        // The brackets that otherwise hold the centre stay empty, and the page still loads.
        QVERIFY2(page.contains(u"Adı Soyadı : Ali Yılmaz&lt;script&gt;x()&lt;/script&gt; - ()"_s), qPrintable(page.left(3000)));
        QVERIFY(!page.contains(u"list-group-item"_s));
        QCOMPARE(records("NKIWJQGRID1"), 0);
        // With nothing listed an action answers with the message instead of opening its dialog.
        QVERIFY(scripts(act("SIRKETGONDER.DoOnAsyncClick")).contains(listelenmemis));
    }

    // Holders of the operator right see every operation of the centre, others their own.
    void operatorRightAgainstOwnName_data()
    {
        // "rights" is an SQL expression and not a plain text, hence the inner quotes: the second
        // row joins two rights with a carriage return and a line feed, one right to a line.
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("listed");
        QTest::newRow("by name") << u"'MRP_ONLINE'"_s << 1;
        QTest::newRow("operator") << u"'MRP_ONLINE' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'MRP_ONLINE_OPERATOR'"_s << 2;
    }
    void operatorRightAgainstOwnName()
    {
        QFETCH(QString, rights);
        QFETCH(int, listed);
        // 102 now belongs to someone else. Under his own name ali is left with 101 alone, with the
        // operator right he sees both.
        m_year->Fill({u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET PERSONEL = 'Başkası' WHERE BLKODU = 102"_s});
        // Written before Enter(), so the session starts with the rights of the row.
        m_site->data.main->ExecuteDirect(u"UPDATE PERSONEL_YETKI SET YETKILER = %1 WHERE BLPERSONELKODU = 7 AND BLSIRKETKODU = 1"_s.arg(rights));
        m_site->Enter();
        m_site->Page();
        QCOMPARE(records("NKIWJQGRID1"), qsizetype(listed));
    }

    // A waiting or stopped operation is refused while another of its machine
    // runs; a stopped one of the machine does not block.
    void startBlockedOnlyByARunningOperationOfTheMachine_data()
    {
        // "waiting" tells whether the list of waiting operations has to be opened first, since a
        // row can be chosen only from the list that is shown.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<bool>("blocked");
        // 100 waits on machine 5 while 101 runs there, so its start is refused.
        QTest::newRow("machine 5 runs 101") << QStringList{} << true << qint64(100) << true;
        // Here the chosen row is itself a stopped one. Resuming would put two running operations
        // on machine 5, so it is refused like a new start.
        QTest::newRow("stopped 102 beside running 101") << QStringList{} << false << qint64(102) << true;
        // State 3 takes 101 out of the running ones. Only state 2 blocks, so 100 may start.
        QTest::newRow("machine 5's only one stopped")
            << QStringList{u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET SONUCLANDI = 3 WHERE BLKODU = 101"_s} << true << qint64(100) << false;
        // 101 still runs, but on another machine: the rule counts by machine and not by work
        // centre.
        QTest::newRow("machine 7 runs nothing") << QStringList{} << true << qint64(103) << false;
    }
    void startBlockedOnlyByARunningOperationOfTheMachine()
    {
        QFETCH(QStringList, statements);
        QFETCH(bool, waiting);
        QFETCH(qint64, key);
        QFETCH(bool, blocked);
        m_year->Fill(statements);
        m_site->Enter();
        m_site->Page();
        // The page opens on the running and stopped operations. 100 and 103 are not among them,
        // and choosing them there would be refused.
        if (waiting)
            act("NKIWBUTTONBEKLEME.DoOnAsyncClick");
        choose(key);
        const QString shown = scripts(act("BUTTONBASLAT.DoOnAsyncClick"));
        // The message and the dialog exclude each other. Checking both makes sure that an answer
        // with neither, or with both, fails.
        QCOMPARE(shown.contains(devamEden), blocked);
        QCOMPARE(shown.contains(u"htmlname:'REGDIALOGOPDURUM'"_s), !blocked);
    }

    // The entry in the stock's base unit must be whole; another unit's factor
    // multiplies (operation 1) or divides (operation 2); 0 is refused. The
    // company's quantities have one decimal.
    void quantityEntryByUnit_data()
    {
        // "unit" is the position in the unit box: 0 the base unit, then the two units of
        // birimliStok in their order. A "stored" of 0 stands for a refused entry.
        QTest::addColumn<int>("unit");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<double>("stored");
        QTest::newRow("base unit, 0 refused") << 0 << QByteArray("0") << 0.0;
        QTest::newRow("base unit, decimals refused") << 0 << QByteArray("1.5") << 0.0;
        QTest::newRow("base unit, 3") << 0 << QByteArray("3") << 3.0;
        // 2 dozen are 2 x 12 = 24 pieces.
        QTest::newRow("factor 12, operation 1") << 1 << QByteArray("2") << 24.0;
        // 2 twelfths are 2 / 12 = 0.1666..., which the one decimal of the company turns into 0.2.
        // The stored figure has a decimal although the entry was whole: the rule on whole numbers
        // is for entries in the base unit.
        QTest::newRow("factor 12, operation 2") << 2 << QByteArray("2") << 0.2;
    }
    void quantityEntryByUnit()
    {
        QFETCH(int, unit);
        QFETCH(QByteArray, entry);
        QFETCH(double, stored);
        m_year->Fill(birimliStok);
        m_site->Enter();
        m_site->Page();
        choose(101);
        // Opens the dialog for the quantity. The unit and the entry that follow belong to this
        // dialog, so they cannot be sent ahead of it.
        QVERIFY(scripts(act("BUTTONMGIR.DoOnAsyncClick")).contains(u"htmlname:'REGDIALOGOPDURUM'"_s));
        // The base unit is the one preset when the dialog opens, so nothing is sent for it.
        if (unit > 0)
            act("COMBOBOXBIRIM.DoAsyncCommand", "&clickindex=" + QByteArray::number(unit));
        const QString shown = scripts(act("IWBUTTON2.DoOnAsyncClick", "&EDITMIKTARGIRIS=" + entry));
        // The message has to come exactly when nothing is stored.
        QCOMPARE(shown.contains(eksikMiktar), stored == 0);
        // A NULL reads as 0.0 here, so a refused entry may leave the column at 0 or empty.
        QCOMPARE(operation(u"URETILEN_MIKTAR"_s).toDouble(), stored);
    }

    // Stop by either button, resume, finish: the dates and times are read as
    // dd.MM.yyyy and HH:mm[:ss] whatever the locale; a pause counts as lost
    // time, a lost time as break time.
    void stopResumeFinishWithTheEnteredTimes_data()
    {
        // "kind" is the ISLEM_TIPI the button leaves in the record. It decides on which side the
        // time between stop and resume falls: "lost" for 1, "breaks" for 0.
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("stopAt");
        QTest::addColumn<double>("lost");
        QTest::addColumn<double>("breaks");
        // From 10:30 to 11:00 are 30 minutes. Kind 0 puts them into MOLA_SURESI and leaves
        // KAYIP_ZAMAN at 0.
        QTest::newRow("Kayıp Zaman, Turkish") << QByteArray("BUTTONKAYIPZAMAN") << 0 << u"tr_TR"_s << QByteArray("10:30") << 0.0 << 30.0;
        // With seconds the stop lasts from 10:30:15 to 11:00:00, that is 29 minutes and 45
        // seconds, or 29.75 minutes. Rounding to whole minutes would show.
        QTest::newRow("Duraklama, English, seconds")
            << QByteArray("NKIWBUTTONDURAKALAM") << 1 << u"en_US"_s << QByteArray("10:30:15") << 29.75 << 0.0;
        // The same stop as in the first row but under kind 1, so the 30 minutes change sides.
        QTest::newRow("Duraklama, German") << QByteArray("NKIWBUTTONDURAKALAM") << 1 << u"de_DE"_s << QByteArray("10:30") << 30.0 << 0.0;
    }
    void stopResumeFinishWithTheEnteredTimes()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, locale);
        QFETCH(QByteArray, stopAt);
        // A QLocale made without arguments copies the current default, which is kept here to be
        // put back.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        // The default locale is shared by the whole process. The guard puts it back even when a
        // failed comparison leaves the function early, so later rows are not read under a foreign
        // locale.
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        m_year->Fill(birimliStok);
        m_site->Enter();
        m_site->Page();
        choose(101);

        // Stopping takes three steps: this button opens the state dialog, its apply button leads
        // to the one for the times, and there the reason is picked before one of the two stop
        // buttons ends it.
        act("BUTTONDURDUR.DoOnAsyncClick");
        QVERIFY(scripts(act("IWBUTTON2.DoOnAsyncClick")).contains(u"htmlname:'REGBASBITTAR'"_s));
        // The first reason in the box is the one birimliStok has put in, "Arıza".
        act("COMBOBOXACIKLAMA.DoAsyncCommand", "&clickindex=0");
        // The times travel with the click as the browser sends its fields; the button pressed is
        // what settles the kind.
        act(button + ".DoOnAsyncClick", "&EDITBASTARIH=02.03.2026&EDITBASSAAT=" + stopAt);
        // The operation holds the key of its stop record. The checks below follow this link
        // instead of searching the table, so they prove the link as well.
        const qint64 stop = operation(u"BLMKZKODU"_s).toLongLong();
        QVERIFY(stop > 0);
        QCOMPARE(operation(u"SONUCLANDI"_s).toInt(), 3);
        // ISODate reads both "10:30" and "10:30:15", so the expected time keeps the seconds where
        // the row has them.
        QCOMPARE(m_year->Scalar(u"SELECT BASLAMA_ZAMANI FROM MRP_KAYIP_ZAMAN WHERE BLKODU = %1"_s.arg(stop)).toDateTime(),
                 QDateTime(QDate(2026, 3, 2), QTime::fromString(QString::fromLatin1(stopAt), Qt::ISODate)));
        QTEST(m_year->Scalar(u"SELECT ISLEM_TIPI FROM MRP_KAYIP_ZAMAN WHERE BLKODU = %1"_s.arg(stop)).toInt(), "kind");
        QCOMPARE(m_year->Scalar(u"SELECT ACIKLAMA FROM MRP_KAYIP_ZAMAN WHERE BLKODU = %1"_s.arg(stop)).toString(), u"Arıza"_s);

        // The same apply button as for the stop now leads to the end time: what it does depends on
        // the dialog that was opened before.
        act("BUTTONBASLAT.DoOnAsyncClick");
        QVERIFY(scripts(act("IWBUTTON2.DoOnAsyncClick")).contains(u"htmlname:'REGBASBITTAR'"_s));
        act("BUTTONTAMAM.DoOnAsyncClick", "&EDITBITTARIH=02.03.2026&EDITBITSAAT=11:00");
        QCOMPARE(operation(u"SONUCLANDI"_s).toInt(), 2);
        // The link is taken back to 0, while the record itself stays in the table with its end.
        QCOMPARE(operation(u"BLMKZKODU"_s).toLongLong(), 0);
        QCOMPARE(m_year->Scalar(u"SELECT BITIS_ZAMANI FROM MRP_KAYIP_ZAMAN WHERE BLKODU = %1"_s.arg(stop)).toDateTime(),
                 QDateTime(QDate(2026, 3, 2), QTime(11, 0)));

        act("BUTTONMBITIR.DoOnAsyncClick");
        // Finishing with a quantity of 0 is allowed, unlike an entry of 0 in the quantity dialog.
        act("IWBUTTON2.DoOnAsyncClick", "&EDITTARIH=02.03.2026&EDITSAAT=12:00&EDITMIKTARGIRIS=0");
        QCOMPARE(operation(u"SONUCLANDI"_s).toInt(), 1);
        QCOMPARE(operation(u"BITIS_ZAMANI"_s).toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
        // The whole span from 10:00 to 12:00. The stop is not taken off here; it shows in one of
        // the two columns that follow.
        QCOMPARE(operation(u"CALISMA_SURESI"_s).toDouble(), 120.0);
        QTEST(operation(u"KAYIP_ZAMAN"_s).toDouble(), "lost");
        QTEST(operation(u"MOLA_SURESI"_s).toDouble(), "breaks");
        // Without a single unit there is no time per unit: 0 is expected, not the result of a
        // division by zero.
        QCOMPARE(operation(u"BIRIM_SURE_YENI"_s).toDouble(), 0.0);
    }

    // The state dialog opened, then the row changes or the database refuses:
    // the operator is told and nothing of the action is written.
    void anActionThatCannotHoldIsTold_data()
    {
        // "before" runs ahead of the login, "meanwhile" between the opening of the dialog and its
        // apply button.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QString>("told");
        // The dialog was opened on a running row. When it is applied the row is in state 3, so an
        // update that asks for the old state 2 finds nothing.
        QTest::newRow("changed by another operator")
            << QStringList{} << QStringList{u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET SONUCLANDI = 3 WHERE BLKODU = 101"_s} << degisti;
        // The trigger raises an exception on any update of the table, so the action fails inside
        // the database. The words of the exception have to reach the operator.
        QTest::newRow("refused by the database")
            << QStringList{u"CREATE EXCEPTION E_REDDET 'reddedildi'"_s,
                           u"CREATE TRIGGER T_REDDET FOR MRP_EMIRLERI_IS_EMRI_DETAY BEFORE UPDATE AS BEGIN EXCEPTION E_REDDET; END"_s}
            << QStringList{} << u"reddedildi"_s;
    }
    void anActionThatCannotHoldIsTold()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, told);
        m_year->Fill(before);
        m_site->Enter();
        m_site->Page();
        choose(101);
        act("BUTTONMGIR.DoOnAsyncClick");
        // Filled by the test past the site, as a second operator would do it; the open dialog
        // learns nothing of it.
        m_year->Fill(meanwhile);
        const QString shown = scripts(act("IWBUTTON2.DoOnAsyncClick", "&EDITMIKTARGIRIS=2"));
        QVERIFY2(shown.contains(told), qPrintable(shown));
        // The message of success must not stand beside the one of failure.
        QVERIFY(!shown.contains(u"Miktar Girişi Uygulandı"_s));
        QCOMPARE(operation(u"URETILEN_MIKTAR"_s).toDouble(), 0.0);
    }

    // Every action of the page needs the session's token: without it or with
    // another the call is refused and writes nothing.
    void everyActionNeedsTheToken()
    {
        m_site->Enter();
        m_site->Page();
        // Chosen with the valid token, so that the forged calls find a row they could act on.
        choose(101);
        // The callbacks of the buttons, the list, the unit box and the choice of centre. A new
        // action of the page belongs in this list as well, or nothing here asks it for the token.
        const QByteArray acts[] = {"NKIWJQGRID1.OnSelectRow",      "SIRKETGONDER.DoOnAsyncClick",   "BUTTONBASLAT.DoOnAsyncClick",
                                   "BUTTONDURDUR.DoOnAsyncClick",  "BUTTONMGIR.DoOnAsyncClick",     "BUTTONMBITIR.DoOnAsyncClick",
                                   "BUTTONMBEKLEME.DoOnAsyncClick", "IWBUTTON2.DoOnAsyncClick",     "BUTTONKAYIPZAMAN.DoOnAsyncClick",
                                   "NKIWBUTTONDURAKALAM.DoOnAsyncClick", "BUTTONTAMAM.DoOnAsyncClick", "IWBUTTON3.DoOnAsyncClick",
                                   "IWBUTTON4.DoOnAsyncClick",     "BUTTONMPERATA.DoOnAsyncClick",  "BUTTONMHMD.DoOnAsyncClick",
                                   "BUTTONMINC.DoOnAsyncClick",    "BUTTONMTRESIM.DoOnAsyncClick",  "NKIWBUTTONCIKIS.DoOnAsyncClick",
                                   "NKIWBUTTONBEKLEME.DoOnAsyncClick", "COMBOBOXBIRIM.DoAsyncCommand", "OnIsMerkeziSec"};
        // A copy of the browser that keeps its session cookie, so that the token is the one thing
        // that is wrong.
        WebTestBrowser forged = m_site->browser;
        // Once no token at all, once a wrong one of the right length, which a check of the length
        // alone would let through.
        for (const QByteArray &token : {QByteArray(), QByteArray(forged.token.size(), '0')}) {
            forged.token = token;
            for (const QByteArray &callback : acts)
                QVERIFY2(m_site->web.Call(forged, callback, "&DATA=2&Row=102&EDITMIKTARGIRIS=5").status == 403, callback.constData());
        }
        // Neither the hold nor a stop went through, and the centre is still IM1 although the calls
        // sent DATA=2.
        QCOMPARE(operation(u"SONUCLANDI"_s).toInt(), 2);
        QCOMPARE(m_year->Scalar(u"SELECT COUNT(*) FROM MRP_KAYIP_ZAMAN"_s).toInt(), 0);
        QVERIFY(m_site->Page().contains(u"(IM1 - Kesim)"_s));
        // the same call with the token acts
        QCOMPARE(act("BUTTONMBEKLEME.DoOnAsyncClick").status, 200);
        // Shows that the refusals above were due to the token: with the right one the same row is
        // held.
        QCOMPARE(operation(u"SONUCLANDI"_s).toInt(), 0);
    }

    // The raw materials of "12,abc,13,", and the panels' texts for what is missing.
    void panelsTellWhatIsMissing_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("rawMaterials");
        QTest::newRow("lines 12 and 13") << QStringList{} << QByteArray("BUTTONMHMD") << u"Masa ayağı"_s << 2;
        // A blank is treated like an empty list of keys.
        QTest::newRow("no raw material") << QStringList{u"UPDATE MRP_EMIRLERI_OPERASYON SET HAMMADDE_BLKODU = ' '"_s}
                                         << QByteArray("BUTTONMHMD") << u"operasyonuna ait hammadde bulunamadı"_s << 0;
        // 99 is a number without a line in the order, x is no number at all. Both end in the same
        // message as an empty list.
        QTest::newRow("keys of no line") << QStringList{u"UPDATE MRP_EMIRLERI_OPERASYON SET HAMMADDE_BLKODU = '99,x'"_s}
                                         << QByteArray("BUTTONMHMD") << u"operasyonuna ait hammadde bulunamadı"_s << 0;
        // State 1 is finished. Such a row stands neither among the running and stopped nor among
        // the waiting ones, so the list is empty and each of these buttons has to say so.
        for (const char *action : {"BUTTONMHMD", "BUTTONMPERATA", "BUTTONMINC", "BUTTONMTRESIM", "BUTTONMGIR", "BUTTONMBITIR"})
            QTest::addRow("nothing listed, %s", action)
                << QStringList{u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET SONUCLANDI = 1"_s} << QByteArray(action) << listelenmemis << 0;
    }
    void panelsTellWhatIsMissing()
    {
        QFETCH(QStringList, statements);
        QFETCH(QByteArray, action);
        QFETCH(QString, told);
        // The row's statements come after birimliStok, so they have the last word on what both of
        // them touch.
        m_year->Fill(birimliStok + statements);
        m_site->Enter();
        m_site->Page();
        // Where nothing is listed this choice finds no row; the call is sent all the same, and the
        // button is pressed afterwards.
        choose(101);
        const QString shown = scripts(act(action + ".DoOnAsyncClick"));
        QVERIFY2(shown.contains(told), qPrintable(shown));
        QFETCH(int, rawMaterials);
        // Also asked for the other panels: they must not fill the list of raw materials.
        QCOMPARE(records("GRIDHAMMADDE"), qsizetype(rawMaterials));
    }

    // "Tamam" assigns the chosen person's name, "Temizle" an empty one; without
    // staff the panel says so.
    void staffAssignedAndCleared_data()
    {
        // An empty "button" stands for the case in which the panel does not open and there is
        // nothing to press.
        QTest::addColumn<QStringList>("staff");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("stored");
        const QStringList veli{u"INSERT INTO PERSONEL (BLKODU, ADI, SOYADI, DEPR_ADI, GOREVI) VALUES (1, 'Veli', 'Kaya', 'Üretim', 'Usta')"_s};
        // No person is chosen by a call of its own. The one at hand when the panel opens is taken,
        // his first name and surname joined by a space.
        QTest::newRow("Tamam") << veli << QByteArray("IWBUTTON3") << u"Personel Atandı"_s << u"Veli Kaya"_s;
        // QString() equals an empty text in the comparison, and a NULL from the database reads as
        // one too.
        QTest::newRow("Temizle") << veli << QByteArray("IWBUTTON4") << u"Personel Temizlendi"_s << QString();
        // The panel tells that there is nobody, and the operation keeps the name it had.
        QTest::newRow("no staff") << QStringList{} << QByteArray() << u"Personel kayıdı bulunamadı."_s << u"Ali Yılmaz<script>x()</script>"_s;
    }
    void staffAssignedAndCleared()
    {
        QFETCH(QStringList, staff);
        QFETCH(QByteArray, button);
        QFETCH(QString, told);
        // the panel's columns, as the structure update adds them
        m_year->Fill(QStringList{u"ALTER TABLE PERSONEL ADD DEPR_ADI VARCHAR(50)"_s, u"ALTER TABLE PERSONEL ADD GOREVI VARCHAR(50)"_s} + staff,
                     u"IKAYNAK.FDB"_s);
        m_site->Enter();
        m_site->Page();
        choose(101);
        QString shown = scripts(act("BUTTONMPERATA.DoOnAsyncClick"));
        // The region of the staff opens exactly when there is someone to choose.
        QCOMPARE(shown.contains(u"htmlname:'REGPERSONEL'"_s), !button.isEmpty());
        if (!button.isEmpty())
            shown = scripts(act(button + ".DoOnAsyncClick"));
        QVERIFY2(shown.contains(told), qPrintable(shown));
        QTEST(operation(u"PERSONEL"_s).toString(), "stored");
    }

    // "Net Çalışma" twice, with the same text.
    void detailShowsNetWorkTwice()
    {
        // 75 minutes are one hour and 15 minutes, so a value with both parts is shown.
        m_year->Fill({u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET NET_CALISMA = 75 WHERE BLKODU = 101"_s});
        m_site->Enter();
        m_site->Page();
        choose(101);
        act("BUTTONMINC.DoOnAsyncClick");
        const QString page = m_site->Page();
        // The expression takes the text between the tag with this id and the next "<". When the id
        // is missing the capture is empty, so the comparison fails there too.
        for (const QString &label : {u"DETAY17_NET_CALISMA"_s, u"DETAY20_NET_CALISMA"_s})
            QCOMPARE(QRegularExpression(u"id=\"%1\"[^>]*>([^<]*)<"_s.arg(label)).match(page).captured(1), u"1 Saat 15 Dk"_s);
    }

    // ali names a row that is not in his list: operation 200 of IM3, or a
    // person the staff list does not hold. The choice is refused with the
    // page's message and leaves no row chosen: the action that follows, on
    // its own or in a dialog he opened before on his own row, changes no row.
    // Choosing his row again, the hold acts on it.
    void aRowNotListedIsRefused_data()
    {
        // "own" is the row he chooses first, "opened" the steps that bring up a dialog on it,
        // "chosen" the choice that has to be refused and "action" what he tries afterwards. An
        // empty "told" asks for no particular message.
        QTest::addColumn<qint64>("own");
        QTest::addColumn<QByteArrayList>("opened");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QString>("told");
        // 200 exists and runs under his name, but in a centre that is not his. The steps are
        // written as callback and parameters in one text, which call() takes apart.
        const QByteArray foreign = "NKIWJQGRID1.OnSelectRow&Tur=1&Row=200";
        const auto row = [&](const char *name, qint64 own, const QByteArrayList &opened, const QByteArray &action,
                             const QString &told, const QByteArray &chosen = {}) {
            QTest::newRow(name) << own << opened << (chosen.isEmpty() ? foreign : chosen) << action << told;
        };
        // the hold asks nothing when no row is chosen
        row("hold", 102, {}, "BUTTONMBEKLEME.DoOnAsyncClick", {});
        // The double click, Tur=2, comes in by the same callback and has to be refused like the
        // simple one.
        row("double click, then hold", 102, {}, "BUTTONMBEKLEME.DoOnAsyncClick", {},
            "NKIWJQGRID1.OnSelectRow&Tur=2&Row=200");
        row("actions", 102, {}, "SIRKETGONDER.DoOnAsyncClick", listelenmemis);
        row("resume", 102, {}, "BUTTONBASLAT.DoOnAsyncClick", listelenmemis);
        row("stop", 101, {}, "BUTTONDURDUR.DoOnAsyncClick", listelenmemis);
        row("quantities", 101, {}, "BUTTONMGIR.DoOnAsyncClick", listelenmemis);
        row("finish", 101, {}, "BUTTONMBITIR.DoOnAsyncClick", listelenmemis);
        // the running operation's status cell would open its stop
        row("status cell", 101, {}, "NKIWJQGRID1.OnSelectCell&Row=200&Cell=0", {});
        // 101 is in his list, yet after the refused choice it is no longer the chosen row, so a
        // click on its cell must not open a dialog either.
        row("status cell of the row current before", 101, {}, "NKIWJQGRID1.OnSelectCell&Row=101&Cell=0", {});
        for (const char *panel : {"BUTTONMPERATA", "BUTTONMHMD", "BUTTONMTRESIM", "BUTTONMSRESIM", "BUTTONMINC"})
            QTest::addRow("panel %s", panel) << qint64(102) << QByteArrayList{} << foreign
                                             << QByteArray(panel) + ".DoOnAsyncClick" << listelenmemis;
        // The dialog was opened on his own row before the refused choice. Applying it must not
        // fall back on that row.
        row("resume dialog applied", 102, {"BUTTONBASLAT.DoOnAsyncClick"}, "IWBUTTON2.DoOnAsyncClick", listelenmemis);
        row("quantity dialog applied", 101, {"BUTTONMGIR.DoOnAsyncClick"}, "IWBUTTON2.DoOnAsyncClick&EDITMIKTARGIRIS=5",
            listelenmemis);
        row("finish dialog applied", 101, {"BUTTONMBITIR.DoOnAsyncClick"},
            "IWBUTTON2.DoOnAsyncClick&EDITTARIH=02.03.2026&EDITSAAT=12:00&EDITMIKTARGIRIS=2", listelenmemis);
        // Three steps lead to the last dialog of a stop, up to the chosen reason, so that only the
        // row is missing when the button is pressed.
        row("stop opened", 101,
            {"BUTTONDURDUR.DoOnAsyncClick", "IWBUTTON2.DoOnAsyncClick", "COMBOBOXACIKLAMA.DoAsyncCommand&clickindex=0"},
            "BUTTONKAYIPZAMAN.DoOnAsyncClick&EDITBASTARIH=02.03.2026&EDITBASSAAT=10:30", listelenmemis);
        // 102 is stopped and linked to record 60, which still has no end, so the dialog for the
        // end can be opened on it.
        row("stop closed", 102, {"BUTTONBASLAT.DoOnAsyncClick", "IWBUTTON2.DoOnAsyncClick"},
            "BUTTONTAMAM.DoOnAsyncClick&EDITBITTARIH=02.03.2026&EDITBITSAAT=11:00", listelenmemis);
        row("staff assigned", 102, {"BUTTONMPERATA.DoOnAsyncClick"}, "IWBUTTON3.DoOnAsyncClick", listelenmemis);
        row("staff cleared", 102, {"BUTTONMPERATA.DoOnAsyncClick"}, "IWBUTTON4.DoOnAsyncClick", listelenmemis);
        row("picture dialog", 102, {"BUTTONMTRESIM.DoOnAsyncClick"}, "IWIMAGEFILERECETE.DoOnAsyncClick", listelenmemis);
        // Here it is the person that is refused; the operation stays chosen. The message is
        // therefore the one about the staff and not the one about the list.
        row("a person not listed", 102, {"BUTTONMPERATA.DoOnAsyncClick"}, "IWBUTTON3.DoOnAsyncClick",
            u"Personel kayıdı bulunamadı."_s, "GRIDPERSONEL.OnSelectRow&Tur=1&Row=99");
    }
    void aRowNotListedIsRefused()
    {
        QFETCH(qint64, own);
        QFETCH(QByteArrayList, opened);
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, action);
        QFETCH(QString, told);
        m_year->Fill(birimliStok + yabanciSatir);
        m_year->Fill(personelPaneli, u"IKAYNAK.FDB"_s);
        m_site->Enter();
        m_site->Page();
        // The state of the written tables before the first choice, to be compared after the action
        // as a whole.
        const QStringList before = rows();
        choose(own);
        // The answers of these steps are not checked; they only build up the dialog of the row.
        for (const QByteArray &step : opened)
            call(step);
        // The refusal itself is told at once, not only when an action follows.
        QVERIFY2(scripts(call(chosen)).contains(listelenmemis), chosen.constData());
        const QString shown = scripts(call(action));
        QVERIFY2(told.isEmpty() || shown.contains(told), qPrintable(shown));
        // Nor may a dialog open, since it could later be applied to a row that nobody has chosen.
        QVERIFY2(!shown.contains(u"ShowModalRegion"_s), qPrintable(shown));
        // Compares the rows of the four tables and not just the two operations, so a record added
        // elsewhere, such as a new stop, is found too.
        QCOMPARE(rows(), before);
        // his own row, chosen again, is acted on; the foreign one stays as it was
        act("NKIWJQGRID1.OnSelectRow", "&Tur=1&Row=" + QByteArray::number(own));
        // The refusal must not lock the page: a valid choice makes the actions work again.
        QVERIFY(scripts(act("BUTTONMBEKLEME.DoOnAsyncClick")).contains(u"Beklemeye Alındı"_s));
        QCOMPARE(m_year->Scalar(u"SELECT SONUCLANDI FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = %1"_s.arg(own)).toInt(), 0);
        QCOMPARE(m_year->Scalar(u"SELECT SONUCLANDI FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = 200"_s).toInt(), 2);
    }

private:
    // "CALLBACK&params" as the browser sends it.
    HttpReply call(const QByteArray &step)
    {
        // The part from "&" on is handed over with the "&" in front, the form in which the other
        // tests write their parameters.
        const qsizetype params = step.indexOf('&');
        return params < 0 ? act(step) : act(step.left(params), step.mid(params));
    }
    QStringList rows() const
    {
        // The name of each table goes in front of its rows, so a difference between two snapshots
        // can be placed.
        QStringList all;
        for (const QString &table : yazilanTablolar)
            all << table << m_year->Rows(table);
        return all;
    }
    HttpReply act(const QByteArray &callback, const QByteArray &params = {}) { return m_site->Call(callback, params); }
    // Tur=0 is neither the click (1) nor the double click (2) that the refused choices send.
    void choose(qint64 key) { act("NKIWJQGRID1.OnSelectRow", "&Tur=0&Row=" + QByteArray::number(key)); }
    QVariant operation(const QString &column) const
    {
        // Fixed to operation 101; a test that works on another row asks the database itself. The
        // column goes into the text as it is, so the callers pass names written in the test.
        return m_year->Scalar(u"SELECT %1 FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = 101"_s.arg(column));
    }
    // The rows a grid of the page lists.
    qsizetype records(const QByteArray &grid)
    {
        // The grid gets its rows by a separate request with the token and the session cookie. It
        // asks for the first page of 30 rows, so the count cannot rise above that.
        const HttpReply feed = m_site->web.Get("/DataJSonXML?GridName=" + grid + "&nkweb_token=" + m_site->browser.token +
                                                   "&ScrlPos=0&ScrlPosId=1&page=1&rows=30&callback=cb",
                                               m_site->browser.CookieHeader());
        // The answer is wrapped in a call of "cb". The expression cuts out what stands between
        // "rows": and the closing brackets at the very end; a dot has to match line breaks for
        // that.
        const auto match = QRegularExpression(u"\"rows\":(.*)\\}\\)$"_s, QRegularExpression::DotMatchesEverythingOption)
                               .match(QString::fromUtf8(feed.body));
        // An answer of another form gives an empty array and so counts as 0 rows.
        return QJsonDocument::fromJson(match.captured(1).toUtf8()).array().size();
    }

    QString log() const
    {
        // The site's log has one file a month. Without the file the text is empty, so the log can
        // be added to a failure message in any case.
        QFile file(m_year->program + u"Settings/Ini/WebLog/Web_"_s + QDate::currentDate().toString(u"yyyyMM"_s) + u".Log"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Declared before the site and so destroyed after it, the same order that cleanup() keeps.
    std::unique_ptr<YearDatabases> m_year;
    std::unique_ptr<LoginSite> m_site;
};

MERKAN_TEST_MAIN(tst_webisemripage)
#include "tst_webisemripage.moc"

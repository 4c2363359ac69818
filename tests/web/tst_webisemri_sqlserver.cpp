// What the work-centre page runs on SQL Server, statement by statement on the
// recording driver: the engine's own words, the constants as literals, every
// value of a row or of the operator bound.
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkField.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/RecordingSqlServer.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"
#include "web/NkIWButton.h"
#include "web/NkWebRequest.h"
#include "web/OIIWIsMerkeziIslemleri.h"
#include "web/OIIWUserSession.h"
#include "web/OIIW_IsMerkezleriU.h"

#include <QRegularExpression>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Islem = std::function<void(TIsMerkeziIslemleri &, const TOperasyonSatiri &)>;

// The pattern is fixed, so the literals read the same under whatever locale the test runs. A text
// that does not fit it yields an invalid QDateTime, not an error.
QDateTime sqlZaman(const QString &text) { return QDateTime::fromString(text, u"dd.MM.yyyy HH:mm"_s); }

// The list statement from FROM to the end; the expected texts put "SELECT *" or "SELECT TOP 30 *"
// before it, so the leading space belongs to the text. The five placeholders are, in order, the
// work centre, two states, the person's name and a switch: bound as 1 the switch makes "1 = ?"
// true for every row and the name stops filtering, bound as 0 the name alone decides.
const QString listeGovdesi =
    u" FROM MRP_EMIRLERI_IS_EMRI_DETAY DT INNER JOIN MRP_EMIRLERI MEM ON MEM.BLKODU = DT.BLURKODU "
    "INNER JOIN MRP_EMIRLERI_OPERASYON MEMO ON MEMO.BLKODU = DT.BLOPRKODU "
    "INNER JOIN MRP_MAKINE MKN ON MKN.BLKODU = DT.BLMAKINEKODU AND MKN.IM_BLKODU = ? "
    "LEFT JOIN MRP_EMIRLERI_DETAY MED ON MED.BLKODU = DT.BLURHRKODU "
    "WHERE (DT.TEDARIKCI IN ('0', '2') OR DT.TEDARIKCI IS NULL) AND (DT.SONUCLANDI = ? OR DT.SONUCLANDI = ?) "
    "AND (DT.PERSONEL = ? OR 1 = ?) AND MEM.DURUMU = 2 ORDER BY DT.BASLAMA_ZAMANI, DT.BITIS_ZAMANI"_s;

// Ends the updates that move an operation on. Besides the key it asks for the state the caller
// last saw, so a row that someone else has changed in between matches nothing and is not
// overwritten.
const QString durumDegisti = u" WHERE BLKODU = ? AND SONUCLANDI = ?"_s;

// Operation 3000000001 of order 10, step 20, on machine 5, batch 2, running since 02.03.2026 10:00.
TOperasyonSatiri calisanSatir()
{
    TOperasyonSatiri satir;
    // Above 2147483647, the largest 32-bit value: the key of the row has to be carried as qint64
    // on its whole way.
    satir.BlKodu = 3000000001LL;
    satir.BlUrKodu = 10;
    satir.BlOprKodu = 20;
    satir.BlMakineKodu = 5;
    satir.BlUrHrKodu = 12;
    // The same key the recorded generator hands out in actions(), so the stop that opens a record
    // and the resume that closes one speak of the same number.
    satir.BlMkzKodu = 3000000007LL;
    satir.PartiNo = 2;
    // State 2 in the table. It is the old state that the condition in durumDegisti has to find
    // when an action starts from this row.
    satir.Sonuclandi = TIsMerkeziIslemleri::DevamEdiyor;
    satir.BaslamaZamani = sqlZaman(u"02.03.2026 10:00"_s);
    // With the 30 minutes per unit below this plans 10 x 30 = 300 minutes of work, the figure the
    // "start" row counts with.
    satir.UretimMiktari = 10;
    satir.BirimSure = 30;
    // The quote, bracket and comment sign would end a literal early. Were the name written into a
    // statement instead of bound, the text would differ from the expected one with its "?".
    satir.MakineAdi = u"M5'); --"_s;
    return satir;
}

} // namespace

// QTest stores column values by meta type, so the function type has to be known to it before
// addColumn and QFETCH use it. The macro specialises a Qt template and therefore stands outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Islem)

class tst_webisemri_sqlserver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The page opens on the user's first work centre with its running
    // operations; "Bekleme" lists the first 30 waiting ones. The quantities
    // take the company's formats.
    void pageListsOnSqlServer()
    {
        // Stands first in the function, so it is destroyed last and outlives the session and the
        // page that talk to it.
        RecordingSqlServer server;
        // The single centre names ali among its persons, which lets the page open on it. Its key
        // needs 64 bits and comes back as the first bound value of both list statements.
        server.answer(u"FROM MRP_IS_MERKEZI"_s, {{u"Kesim"_s, u"IM1"_s, qint64(3000000000LL), u"veli|ali|"_s}},
                      {u"IM_TANIMI"_s, u"IM_KODU"_s, u"BLKODU"_s, u"YETKILI_PERSONELLER"_s});
        // The fragment occurs in both list statements, the one at opening and the one after
        // "Bekleme", so the same row answers both.
        server.answer(u"FROM MRP_EMIRLERI_IS_EMRI_DETAY DT"_s, {{qint64(3000000001LL), 0, 10.0, u"Kesim"_s, u"AD"_s}},
                      {u"BLKODU"_s, u"SONUCLANDI"_s, u"URETIM_MIKTARI"_s, u"TANIMI"_s, u"BIRIMI"_s});
        TempProgramFolder folder;
        NkWebSession session{QByteArrayLiteral("ISMERKEZISESSION"), nullptr, {}};
        NkWebMainState state;
        state.DatabaseType = dbtSQLServer;
        auto made = std::make_unique<TOIIWUserSession>(state, folder.path());
        made->GirisKullaniciAdi = u"ali"_s;
        made->PersonelAdi = u"Ali"_s;
        // The surname carries a complete SQL condition. It may appear only inside the bound name,
        // never in the text of a statement.
        made->PersonelSoyadi = u"Veli' OR '1'='1"_s;
        // Three decimals, which the formats at the end of the test show as ",0.000" for display
        // and "0.000" for editing.
        made->MiktarHassasiyeti = THassasiyet::Olustur(3);
        made->Pelmar_DB->SetDriverName(u"MSSQL"_s);
        made->Pelmar_DB->Open();
        session.SetData(std::move(made));
        NkWebRequest request;
        NkWebResponse response;
        // Ties the session to this request and response while the page works. It is declared after
        // the three, so it ends before they do.
        const NkWebSession::Serving serving(session, request, response);
        // Drops what was recorded up to here, so that the statements and the indexes of their
        // values count from the page's first one.
        server.clear();

        TOIIW_IsMerkezleriF page(session);
        page.NkIWButtonBekleme->OnClick({});
        // The whole list is compared, so an additional, missing or reordered statement fails the
        // test as well as a changed word.
        QCOMPARE(server.statements(),
                 (QStringList{u"SELECT IM_TANIMI, IM_KODU, BLKODU, YETKILI_PERSONELLER FROM MRP_IS_MERKEZI ORDER BY IM_KODU"_s,
                              u"SELECT *"_s + listeGovdesi, u"SELECT ACIKLAMA FROM MRP_DURUS_TANIMLARI"_s,
                              u"SELECT TOP 30 *"_s + listeGovdesi}));
        const QList<QVariantList> values = server.boundValues();
        // Values of the first list, at index 1 after the work centres: the centre, states 2 and 3
        // (running and stopped), the full name, and 0, which keeps the name filter on.
        QCOMPARE(values.value(1), (QVariantList{3000000000LL, 2, 3, u"Ali Veli' OR '1'='1"_s, 0}));
        // The waiting list runs the same text with other values: state 0, and -1 for the second
        // placeholder, which keeps the statement in one form for one state or two.
        QCOMPARE(values.value(3), (QVariantList{3000000000LL, 0, -1, u"Ali Veli' OR '1'='1"_s, 0}));
        // Read after the click, so the formats are checked on the list as "Bekleme" opened it
        // again.
        const NkField &miktar = page.Liste_Q()->FieldByName(u"URETIM_MIKTARI"_s);
        QCOMPARE(miktar.DisplayFormat, u",0.000;-,0.000"_s);
        QCOMPARE(miktar.EditFormat, u"0.000;-0.000"_s);
        // A text column of the same answer stays without a format: the quantity formats go to the
        // quantity columns and not to the whole row.
        QVERIFY(page.Liste_Q()->FieldByName(u"TANIMI"_s).EditFormat.isEmpty());
    }

    // A row gives an action, the complete list of statements it has to send, in order, and values
    // that belong to its first change. Reads made before the transaction are part of the list, so
    // the place of BEGIN TRANSACTION is fixed too.
    void actions_data()
    {
        QTest::addColumn<Islem>("islem");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QVariantList>("firstChange");

        // The state stands in the text as the literal 2 and only the machine is bound. A QCOMPARE
        // in a lambda leaves just the lambda when it fails, yet the failure still counts for the
        // test.
        QTest::newRow("machine count")
            << Islem([](TIsMerkeziIslemleri &islemler, const TOperasyonSatiri &satir) {
                   QCOMPARE(islemler.MakinedeDurumSayisi(TIsMerkeziIslemleri::DevamEdiyor, satir.BlMakineKodu), 1);
               })
            << QStringList{u"SELECT COUNT(BLKODU) FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE SONUCLANDI = 2 AND BLMAKINEKODU = ?"_s}
            << QVariantList{};
        // Holding puts the operation back to waiting and sets its produced quantity to 0. The old
        // state 2 belongs to the condition, the new state 0 is a constant in the text.
        QTest::newRow("hold")
            << Islem([](TIsMerkeziIslemleri &islemler, const TOperasyonSatiri &satir) { islemler.BeklemeyeAl(satir); })
            << QStringList{u"BEGIN TRANSACTION"_s,
                           u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET SONUCLANDI = 0, URETILEN_MIKTAR = 0"_s + durumDegisti,
                           u"COMMIT"_s}
            << QVariantList{3000000001LL, 2};
        // The entry is added to what is stored, inside the database; COALESCE makes a NULL count
        // as 0, since NULL + 2.5 would stay NULL. The quantity comes first among the values
        // because SET stands before WHERE.
        QTest::newRow("quantity")
            << Islem([](TIsMerkeziIslemleri &islemler, const TOperasyonSatiri &satir) { islemler.MiktarGir(satir, 2.5); })
            << QStringList{u"BEGIN TRANSACTION"_s,
                           u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET URETILEN_MIKTAR = COALESCE(URETILEN_MIKTAR, 0) + ?"_s +
                               durumDegisti,
                           u"COMMIT"_s}
            << QVariantList{2.5, 3000000001LL, 2};
        // The key of the new record is fetched before the transaction begins, then written twice:
        // into the record and into BLMKZKODU of the operation, which links the two. The affected
        // machine is noted as "(key)name|", here "(5)M5'); --|".
        QTest::newRow("stop: the reason and the machine bound")
            << Islem([](TIsMerkeziIslemleri &islemler, const TOperasyonSatiri &satir) {
                   islemler.KayipZamanAc(satir, TIsMerkeziIslemleri::Durduruldu, sqlZaman(u"02.03.2026 10:30"_s),
                                         u"(Diğer Açıklama) a'); DROP TABLE STOK; --"_s, 1);
               })
            << QStringList{u"DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME='MRP_KAYIP_ZAMAN_GEN',@INCREMENT=1,"
                           "@GEN_VALUE=@GEN_VALUE2 OUTPUT SELECT @GEN_VALUE2"_s,
                           u"BEGIN TRANSACTION"_s,
                           // the engine's translation declares its key variables before any insert
                           u"DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT\n"
                           "INSERT INTO MRP_KAYIP_ZAMAN (BLKODU, BASLAMA_ZAMANI, ACIKLAMA, ISLEM_TIPI, ETKILENEN_MAKINELER) "
                           "VALUES (?, ?, ?, ?, ?)"_s,
                           u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET SONUCLANDI = 3, BLMKZKODU = ?"_s + durumDegisti,
                           u"COMMIT"_s}
            << QVariantList{3000000007LL, sqlZaman(u"02.03.2026 10:30"_s), u"(Diğer Açıklama) a'); DROP TABLE STOK; --"_s, 1,
                            u"(5)M5'); --|"_s};
        // The start of the open record is read before the transaction. Within it the record gets
        // its end first, then the operation returns to state 2 and drops its link by BLMKZKODU =
        // 0, so both changes hold or neither does.
        QTest::newRow("resume")
            << Islem([](TIsMerkeziIslemleri &islemler, const TOperasyonSatiri &satir) {
                   islemler.KayipZamanKapat(satir, TIsMerkeziIslemleri::DevamEdiyor, sqlZaman(u"02.03.2026 11:00"_s));
               })
            << QStringList{u"SELECT BASLAMA_ZAMANI FROM MRP_KAYIP_ZAMAN WHERE BLKODU = ?"_s, u"BEGIN TRANSACTION"_s,
                           u"UPDATE MRP_KAYIP_ZAMAN SET BITIS_ZAMANI = ? WHERE BLKODU = ?"_s,
                           u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET SONUCLANDI = 2, BLMKZKODU = 0"_s + durumDegisti, u"COMMIT"_s}
            << QVariantList{sqlZaman(u"02.03.2026 11:00"_s), 3000000007LL};
        // 10 units of 30 minutes from 10:00 in a day of 08:00-17:00 without breaks.
        QTest::newRow("start")
            << Islem([](TIsMerkeziIslemleri &islemler, TOperasyonSatiri satir) {
                   // The row is taken by value in this lambda because the shared one is running: a
                   // start needs a waiting row, and its condition then asks for the old state 0.
                   satir.Sonuclandi = TIsMerkeziIslemleri::Beklemede;
                   // An empty text means the start was not refused. The 300 planned minutes from
                   // 10:00 end at 15:00, inside the working day, so the net time equals the whole
                   // time.
                   QCOMPARE(islemler.Baslat(satir, sqlZaman(u"02.03.2026 10:00"_s)), QString());
               })
            << QStringList{u"SELECT * FROM MRP_MESAI_TAKVIMI ORDER BY BASLAMA_TARIHI"_s,
                           u"SELECT * FROM MRP_MOLA ORDER BY BASLAMA_SAATI"_s, u"BEGIN TRANSACTION"_s,
                           u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET SONUCLANDI = 2, BASLAMA_ZAMANI = ?, BITIS_ZAMANI = ?, "
                           "CALISMA_SURESI = ?, NET_CALISMA = ?, KAYIP_ZAMAN = ?, MOLA_SURESI = ?"_s +
                               durumDegisti,
                           u"COMMIT"_s}
            << QVariantList{sqlZaman(u"02.03.2026 10:00"_s), sqlZaman(u"02.03.2026 15:00"_s), 300.0, 300.0, 0.0, 0.0,
                            3000000001LL, 0};
        // From 10:00 to 12:00 are 120 minutes, with no lost time and no break. For the 4 units
        // entered that is 120 / 4 = 30 minutes a unit. The operation is changed first and then
        // read back, because the plan's detail and totals are filled from the stored row; one
        // transaction spans all of it.
        QTest::newRow("finish: the plan's sums rounded to the quantity decimals")
            << Islem([](TIsMerkeziIslemleri &islemler, const TOperasyonSatiri &satir) {
                   islemler.Bitir(satir, sqlZaman(u"02.03.2026 12:00"_s), 4);
               })
            << QStringList{
                   u"SELECT * FROM MRP_KAYIP_ZAMAN WHERE (COALESCE(ETKILENEN_MAKINELER, '') = '' OR ETKILENEN_MAKINELER LIKE ?) "
                   "AND BITIS_ZAMANI IS NOT NULL ORDER BY BASLAMA_ZAMANI"_s,
                   u"BEGIN TRANSACTION"_s,
                   u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET SONUCLANDI = 1, URETILEN_MIKTAR = COALESCE(URETILEN_MIKTAR, 0) + ?, "
                   "BITIS_ZAMANI = ?, CALISMA_SURESI = ?, NET_CALISMA = ?, KAYIP_ZAMAN = ?, MOLA_SURESI = ?"_s +
                       durumDegisti,
                   u"SELECT NET_CALISMA, URETILEN_MIKTAR FROM MRP_EMIRLERI_IS_EMRI_DETAY WHERE BLKODU = ?"_s,
                   u"UPDATE MRP_EMIRLERI_IS_EMRI_DETAY SET BIRIM_SURE_YENI = ?, KK_ONAY_MIKTARI = URETILEN_MIKTAR WHERE BLKODU = ?"_s,
                   u"SELECT * FROM MRP_EMIRLERI_IS_EMRI_DETAY DT\r\nWHERE BLKODU=?"_s,
                   u"SELECT BLKODU FROM MRP_EMIRLERI_GANTT WHERE BLURKODU = ? AND BLOPRKODU = ? AND BLMAKINEKODU = ? "
                   "AND PARTI_NO = ? AND DURUMU = 2"_s,
                   u"UPDATE MRP_EMIRLERI_GANTT_DETAY SET CALISMA_SURESI = ?, KAYIP_ZAMAN = ?, MOLA_SURESI = ?, NET_CALISMA = ?, "
                   "URETILEN_MIKTAR = ?, ONAYLANAN_MIKTAR = ?, IEDURUMU = ?, BLISEMRIKODU = ?, BASLAMA_ZAMANI = ?, "
                   "BITIS_ZAMANI = ?, BIRIM_SURE = ? WHERE BLMASKODU = ?"_s,
                   u"UPDATE MRP_EMIRLERI_GANTT SET BIRIM_SURE = ?, URETILEN_MIKTAR = (SELECT SUM(dbo.SAYIYUVARLA1(URETILEN_MIKTAR, 3, 0)) "
                   "FROM MRP_EMIRLERI_GANTT_DETAY WHERE BLMASKODU = MRP_EMIRLERI_GANTT.BLKODU), ONAYLANAN_MIKTAR = "
                   "(SELECT SUM(dbo.SAYIYUVARLA1(ONAYLANAN_MIKTAR, 3, 0)) FROM MRP_EMIRLERI_GANTT_DETAY "
                   "WHERE BLMASKODU = MRP_EMIRLERI_GANTT.BLKODU), FIRE_MIKTARI = (SELECT SUM(dbo.SAYIYUVARLA1(FIRE_MIKTARI, 3, 0)) "
                   "FROM MRP_EMIRLERI_GANTT_DETAY WHERE BLMASKODU = MRP_EMIRLERI_GANTT.BLKODU) WHERE BLKODU = ?"_s,
                   u"COMMIT"_s}
            << QVariantList{4.0, sqlZaman(u"02.03.2026 12:00"_s), 120.0, 120.0, 0.0, 0.0, 3000000001LL, 2};
    }
    void actions()
    {
        QFETCH(Islem, islem);
        // One set of answers serves all the rows of the table; an action takes those whose
        // fragment occurs in its statements.
        RecordingSqlServer server;
        server.answer(u"SELECT COUNT(BLKODU)"_s, {{1}});
        server.answer(u"SELECT @GEN_VALUE2"_s, {{qint64(3000000007LL)}});
        // Half an hour before the 11:00 at which the "resume" row closes the record.
        server.answer(u"SELECT BASLAMA_ZAMANI FROM MRP_KAYIP_ZAMAN"_s, {{sqlZaman(u"02.03.2026 10:30"_s)}});
        // The working day for "start", 08:00 to 17:00. MRP_MOLA gets no answer of its own, so the
        // day has no breaks to take off.
        server.answer(u"FROM MRP_MESAI_TAKVIMI"_s,
                      {{1, sqlZaman(u"02.03.2026 08:00"_s), sqlZaman(u"02.03.2026 17:00"_s)}},
                      {u"BLKODU"_s, u"BASLAMA_TARIHI"_s, u"BITIS_TARIHI"_s});
        // What the finish reads back after its first update: 120 net minutes and 4 units, the two
        // figures a new unit time is made from.
        server.answer(u"SELECT NET_CALISMA, URETILEN_MIKTAR"_s, {{120.0, 4.0}});
        // The line break in the fragment is part of the statement and tells it from the page's
        // list, which also reads this table as DT. The values follow the column names one by one:
        // order 10, step 20, machine 5, batch 2, then the measured times.
        server.answer(u"DT\r\nWHERE BLKODU"_s,
                      {{qint64(10), qint64(20), qint64(5), 2, 120.0, 4.0, 4.0, 1, sqlZaman(u"02.03.2026 10:00"_s),
                        sqlZaman(u"02.03.2026 12:00"_s), 120.0, 0.0, 0.0}},
                      {u"BLURKODU"_s, u"BLOPRKODU"_s, u"BLMAKINEKODU"_s, u"PARTI_NO"_s, u"NET_CALISMA"_s, u"URETILEN_MIKTAR"_s,
                       u"KK_ONAY_MIKTARI"_s, u"SONUCLANDI"_s, u"BASLAMA_ZAMANI"_s, u"BITIS_ZAMANI"_s, u"CALISMA_SURESI"_s,
                       u"KAYIP_ZAMAN"_s, u"MOLA_SURESI"_s});
        // The plan row that fits order, step, machine and batch. The finish goes on to its detail
        // and its totals with this key.
        server.answer(u"SELECT BLKODU FROM MRP_EMIRLERI_GANTT"_s, {{qint64(900)}});
        // one row changed by each change
        server.answer(u"UPDATE "_s, {{1}});
        server.answer(u"INSERT "_s, {{1}});

        TNkGenelCmp genel;
        // The engine is set before the actions object is made, which takes this object and the
        // connection by name.
        genel.DatabaseType = dbtSQLServer;
        TNkAdConnection erp;
        erp.SetDriverName(u"MSSQL"_s);
        erp.Open();
        // The 3 is the number of quantity decimals; it returns as the second argument of
        // dbo.SAYIYUVARLA1 in the sums of the finish.
        TIsMerkeziIslemleri islemler(genel, erp, 3);
        islem(islemler, calisanSatir());

        QFETCH(QStringList, statements);
        // The recording is not cleared here after Open(), so the comparison also holds that
        // opening the connection sends no statement.
        QCOMPARE(server.statements(), statements);
        // the values of the first statement that changes something
        QFETCH(QVariantList, firstChange);
        const qsizetype change = statements.indexOf(QRegularExpression(u"^(UPDATE|INSERT)"_s));
        if (change >= 0)
            QCOMPARE(server.boundValues().value(change).mid(0, firstChange.size()), firstChange);
        // An action that left its transaction open would keep its rows locked for the other
        // operators.
        QVERIFY(!erp.InTransaction());
    }
};

MERKAN_TEST_GUILESS_MAIN(tst_webisemri_sqlserver)
#include "tst_webisemri_sqlserver.moc"

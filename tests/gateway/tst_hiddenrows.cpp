// A client's condition over HTTP is tested only on the rows the user may see:
// a row of a branch closed to the user never changes the answer, the error or
// the number of rows, whatever the condition raises on it.
#include "core/db/NkAdConnection.h"
#include "tests/gateway/DataCommandsFixture.h"
#include "tests/gateway/DataServiceErpYear.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every year: a stock card S3 whose only movement lies in UZAK, and
// movements recorded in MERKEZ for the account C3 and the cash box K4, which
// belong to UZAK.
const QStringList commonRows{
    u"INSERT INTO STOK (BLKODU, STOKKODU, STOK_ADI, SUBE_KODU) VALUES (3, 'S3', 'Pul', 'MERKEZ')"_s,
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, SILINDI, SUBE_KODU) VALUES (10, 3, '2024-03-07', 500, 0, 0, 'MERKEZ')"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, SILINDI, DOVIZ_KULLAN, KPBDVZ, SUBE_KODU) VALUES (4, 'K4', '2024-05-03', 300, 0, 0, 0, 1, 'MERKEZ')"_s,
};

// The account C3 (named now) and the cash boxes K2 and K4 (open to every
// user) of the branch UZAK, closed to ALI (MERKEZ and DEPO).
const QStringList hiddenCards{
    u"UPDATE CARI SET TICARI_UNVANI='Zed' WHERE BLKODU=3"_s,
    u"UPDATE KASA SET SUBE_KODU='UZAK' WHERE BLKODU=2"_s,
    u"INSERT INTO KASA (BLKODU, KASA_ADI, SUBE_KODU, AKTIF, KULLANICILAR) VALUES (4, 'K4', 'UZAK', 1, NULL)"_s,
};

// Rows recorded in UZAK: a movement of C3, one of K2, an invoice F2 of
// 777 TL with its line, a depot, a stock movement, a cheque, a serial number,
// a bank's POS and a check-in.
const QStringList hiddenRows{
    u"INSERT INTO CARIHR (BLKODU, BLCRKODU, TARIHI, KPB_BTUT, KPB_ATUT, SILINDI, SUBE_KODU) VALUES (9, 3, '2024-01-07', 777, 0, 0, 'UZAK')"_s,
    u"INSERT INTO KASAHR (BLKODU, KASA_ADI, TARIHI, KPB_GLTUT, KPB_GDTUT, SILINDI, DOVIZ_KULLAN, KPBDVZ, SUBE_KODU) VALUES (3, 'K2', '2024-05-02', 777, 0, 0, 0, 1, 'UZAK')"_s,
    u"INSERT INTO FATURA (BLKODU, BLCRKODU, FATURA_NO, TARIHI, FATURA_DURUMU, IPTAL, SILINDI, TOPLAM_ARA_KPB, TOPLAM_GENEL_KPB, DOVIZ_KULLAN, SUBE_KODU) VALUES (2, 3, 'F2', '2024-04-02', 1, 0, 0, 777, 777, '0', 'UZAK')"_s,
    u"INSERT INTO FATURAHR (BLKODU, BLFTKODU, BLSTKODU, MIKTARI) VALUES (3, 2, 2, 1)"_s,
    u"INSERT INTO DEPO (BLKODU, DEPO_ADI, SUBE_KODU, KULLANICILAR) VALUES (3, 'D3', 'UZAK', NULL)"_s,
    u"INSERT INTO STOKHR (BLKODU, BLSTKODU, TARIHI, KPB_GMIK, KPB_CMIK, KPB_GTUT, SILINDI, SUBE_KODU, DEPO_ADI) VALUES (4, 3, '2024-02-02', 7, 0, 70, 0, 'UZAK', 'D3')"_s,
    u"INSERT INTO CEK_SENET (BLKODU, EVRAK_DURUMU, VADESI, KALAN_TUTAR, TEMINAT_MI, KPBDVZ, SUBE_KODU) VALUES (2, 11, '2024-06-02', 777, '0', '1', 'UZAK')"_s,
    u"INSERT INTO CEK_SENET_DT (BLKODU, BLCSKODU, SUBE_KODU) VALUES (2, 2, 'UZAK')"_s,
    u"INSERT INTO SERI_NO (BLKODU, BLSTKODU, SERINO, DEPO_ADI, ISLEM_TURU, TARIHI, MIKTARI, SILINDI, SUBE_KODU) VALUES (2, 3, 'SN2', 'D3', 1, '2024-02-02', 1, 0, 'UZAK')"_s,
    u"INSERT INTO BANKA_ADI (BLKODU, BANKA_ADI, POS_KULLAN, SUBE_KODU) VALUES (2, 'Banka2', '1', 'UZAK')"_s,
    u"INSERT INTO BANKA_HESAP (BLKODU, BLBNKODU, HESAP_NO, TANIMI, HESAP_TURU) VALUES (2, 2, 'H2', 'Vadesiz', 'TL')"_s,
    u"INSERT INTO BANKA_POS_DETAY (BLKODU, BLMASKODU, BAGLI_HESAPNO, POS_ADI) VALUES (2, 2, 'H2', 'Pos2')"_s,
    u"INSERT INTO OTEL_MUSTERI (BLKODU, ADI, SOYADI) VALUES (2, 'Can', 'Er')"_s,
    u"INSERT INTO OTEL_REZERVASYON (BLKODU, DURUMU, SUBE_KODU, GIRISTARIHI, CIKISTARIHI) VALUES (2, 3, 'UZAK', '2024-07-02', '2024-07-04')"_s,
    u"INSERT INTO OTEL_REZERVASYON_MUSTERI (BLKODU, BLREZERVASYONKODU, BLMUSTERIKODU) VALUES (2, 2, 2)"_s,
    u"INSERT INTO OTEL_REZERVASYON_ODA (BLKODU, BLREZERVASYONKODU, BLODAKODU) VALUES (2, 2, 1)"_s,
};

// The year without them: the account and the cash boxes of UZAK gone too,
// their movements in MERKEZ left behind.
const QStringList withoutHidden{u"DELETE FROM CARI WHERE BLKODU=3"_s, u"DELETE FROM KASA WHERE BLKODU=2"_s};

// A year of the commands' rows with further statements run on it.
std::unique_ptr<CommandsFixture> year(const QStringList &statements)
{
    auto x = std::make_unique<CommandsFixture>();
    auto connection = TestDatabase::connectionTo(x->yearFile);
    connection->Open();
    dbRun(*connection, statements);
    return x;
}

// What a request shows: its error, or its document without the statement,
// which carries the request's work-table number, and without the time taken.
QString shown(const Reply &reply)
{
    static const QRegularExpression notShown(u"<executeSQL>.*?</executeSQL>|<totalTime>[^<]*</totalTime>"_s,
                                             QRegularExpression::DotMatchesEverythingOption);
    return reply.error.isEmpty() ? QString(reply.text).remove(notShown) : reply.error;
}

} // namespace

class TestHiddenRows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!TestDatabase::available())
            return;
        m_with = year(commonRows + hiddenCards + hiddenRows);
        m_without = year(commonRows + withoutHidden);
        m_seen = year(commonRows + hiddenCards);
        for (const auto &x : {m_with.get(), m_without.get(), m_seen.get()}) {
            m_years.push_back(TestDatabase::connectionTo(x->yearFile));
            m_years.back()->Open();
            m_fingerprints << erpFingerprint(*m_years.back());
        }
    }

    // For each command and key that takes a client's condition, a condition
    // that raises on the hidden row alone, or that tells by its rows whether
    // the hidden row matches. The movement analyses and the end-of-day report
    // limit by the movement's branch: there an account or a cash box of UZAK
    // with a movement in MERKEZ is seen, and only the rows recorded in UZAK
    // are hidden.
    void hiddenRowChangesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("byMovement");
        const auto add = [](bool byMovement, const QString &name, const QString &command, const QString &key,
                            const QString &condition, const QString &more) {
            QTest::newRow(qPrintable(name)) << command << more + u'&' + key + u'=' + condition << byMovement;
        };
        const auto row = [&add](const QString &name, const QString &command, const QString &key,
                                const QString &condition, const QString &more = {}) {
            add(false, name, command, key, condition, more);
        };
        const auto movementRow = [&add](const QString &name, const QString &command, const QString &key,
                                        const QString &condition, const QString &more = {}) {
            add(true, name, command, key, condition, more);
        };
        const QString kpb = u"&KPBDVZ=1"_s;
        const QString stok = u"&fieldList=STOKKODU,MIKTAR_KALAN"_s;
        row(u"accounts"_s, u"get_carilist"_s, u"ekSart"_s, u"1/(BLKODU-3) > -2"_s);
        row(u"accounts, the account exists"_s, u"get_carilist"_s, u"ekSart"_s,
            u"SUBE_KODU<>'UZAK' OR CARIKODU<>'C3' OR 1/(BLKODU-BLKODU)=1"_s);
        for (const QString &letter : {u"C"_s, u"D"_s})
            row(u"accounts, the code's letter "_s + letter, u"get_carilist"_s, u"ekSart"_s,
                u"SUBE_KODU<>'UZAK' OR NOT CARIKODU STARTING WITH '%1' OR 1/(BLKODU-BLKODU)=1"_s.arg(letter));
        row(u"account movements"_s, u"get_carihrklist"_s, u"ekSart"_s, u"1/(BLKODU-9) > -2"_s);
        row(u"cash boxes"_s, u"get_kasalist"_s, u"ekSart"_s, u"1/(BLKODU-2) > -2"_s);
        row(u"cash boxes, their users"_s, u"get_kasalist"_s, u"ekSart"_s,
            u"KASA_ADI<>'K2' OR NOT KULLANICILAR CONTAINING 'ALIX' OR 1/(BLKODU-BLKODU)=1"_s);
        row(u"depots"_s, u"get_depolist"_s, u"ekSart"_s, u"1/(BLKODU-3) > -2"_s);
        row(u"bank POS"_s, u"get_bankaposliste"_s, u"ekSart"_s, u"1/(B.BLKODU-2) > -2"_s);
        row(u"serial numbers"_s, u"get_serilotbakiye"_s, u"ekSart"_s, u"1/(BLSTKODU-3) > -2"_s);
        row(u"invoice lines"_s, u"get_faturadetay"_s, u"ekSart"_s, u"1/(BLKODU-3) > -2"_s, u"&blftkodu=2"_s);
        row(u"check-ins"_s, u"get_hotelcheckinlist"_s, u"ekSart"_s, u"1/(ORZ.BLKODU-2) > -2"_s);
        row(u"invoice analysis"_s, u"get_faturaanalizi"_s, u"ekSart"_s, u"1/(F.BLKODU-2) > -2"_s, kpb);
        row(u"invoice analysis, branch"_s, u"get_faturaanalizi"_s, u"subeSart"_s, u"1/(F.BLKODU-2) > -2"_s, kpb);
        for (const QString &bound : {u"500"_s, u"800"_s})
            row(u"invoice analysis, the total under "_s + bound, u"get_faturaanalizi"_s, u"ekSart"_s,
                u"SUBE_KODU<>'UZAK' OR TOPLAM_ARA_KPB<=%1 OR 1/(BLKODU-BLKODU)=1"_s.arg(bound), kpb);
        row(u"cheque analysis"_s, u"get_ceksenetanalizi"_s, u"ekSart"_s, u"1/(C.BLKODU-2) > -2"_s, kpb);
        row(u"cheque analysis, branch"_s, u"get_ceksenetanalizi"_s, u"subeSart"_s,
            u"DT1.SUBE_KODU<>'UZAK' OR CAST(DT1.SUBE_KODU AS INTEGER)=1"_s, kpb);
        movementRow(u"cash analysis"_s, u"get_kasahrkanalizi"_s, u"ekSart"_s, u"1/(H.BLKODU-3) > -2"_s, kpb);
        movementRow(u"cash analysis, branch"_s, u"get_kasahrkanalizi"_s, u"subeSart"_s, u"1/(H.BLKODU-3) > -2"_s,
                    kpb);
        movementRow(u"cash analysis, a box of UZAK"_s, u"get_kasahrkanalizi"_s, u"ekSart"_s, u"K.SUBE_KODU='UZAK'"_s,
                    kpb);
        movementRow(u"account analysis"_s, u"get_carihrkanalizi"_s, u"ekSart"_s, u"1/(CH.BLKODU-9) > -2"_s, kpb);
        movementRow(u"account analysis, branch"_s, u"get_carihrkanalizi"_s, u"subeSart"_s,
                    u"1/(CH.BLKODU-9) > -2"_s, kpb);
        movementRow(u"account analysis, an account of UZAK"_s, u"get_carihrkanalizi"_s, u"ekSart"_s,
                    u"C.SUBE_KODU='UZAK'"_s, kpb);
        movementRow(u"end of day"_s, u"get_gunsonuraporu1"_s, u"GunSubeKodu"_s, u"SUBE.SUBE_KODU<>'DEPO'"_s,
                    u"&GunBslTarihi=01.01.2024&GunBtsTarihi=31.12.2024&GnlBtsTarihi=31.12.2024"_s);
        // a name the work table and the movement share reaches the movements in the procedure
        row(u"stock inventory"_s, u"get_stokenvanter"_s, u"StokEkSart"_s, u"1/(BLSTKODU-3) > -2"_s, stok);
        row(u"stock inventory, branch"_s, u"get_stokenvanter"_s, u"envSubeSart"_s, u"1/(BLSTKODU-3) > -2"_s, stok);
        row(u"depot inventory"_s, u"get_depoenvanter"_s, u"StokEkSart"_s, u"1/(BLSTKODU-3) > -2"_s, stok);
        row(u"depot inventory, branch"_s, u"get_depoenvanter"_s, u"envSubeSart"_s, u"1/(H.BLSTKODU-3) > -2"_s,
            stok);
        row(u"depot inventory, depot"_s, u"get_depoenvanter"_s, u"depoEkSart"_s, u"1/(E.BLSTKODU-3) > -2"_s, stok);
        // the procedure sums the movements in MERKEZ of the account C3 too
        const QString bakiye = u"&fieldList=CARIKODU,TPL_BKY"_s;
        row(u"balances"_s, u"get_caribakiyeler"_s, u"ekSart"_s, u"1/(C.BLKODU-3) > -2"_s, bakiye);
        row(u"balances, the account's name"_s, u"get_caribakiyeler"_s, u"ekSart"_s,
            u"C.SUBE_KODU<>'UZAK' OR CAST(C.TICARI_UNVANI AS INTEGER)=1"_s, bakiye);
        row(u"balances, the account's code"_s, u"get_caribakiyeler"_s, u"ekSart"_s,
            u"C.SUBE_KODU<>'UZAK' OR CAST(C.CARIKODU AS INTEGER)=1"_s, bakiye);
        row(u"balances, whether the name is empty"_s, u"get_caribakiyeler"_s, u"ekSart"_s,
            u"C.SUBE_KODU<>'UZAK' OR C.TICARI_UNVANI IS NULL OR 1/(C.BLKODU-C.BLKODU)=1"_s, bakiye);
        // a keyed part stands beside the limits as well: it must not tell either
        const auto keyed = [&](const QString &name, const QString &command, const QString &condition,
                               const QString &more = {}) { row(u"keyed "_s + name, command, u"ekSart"_s, condition, more); };
        keyed(u"account"_s, u"get_carilist"_s, u"BLKODU=3 AND 1/(BLKODU-BLKODU)=1"_s);
        keyed(u"account code"_s, u"get_carilist"_s, u"CARIKODU IN ('C3', '') AND CAST(CARIKODU AS INTEGER)=1"_s);
        keyed(u"account without a name"_s, u"get_carilist"_s,
              u"TICARI_UNVANI IS NULL AND CARIKODU STARTING WITH 'C' AND 1/(BLKODU-BLKODU)=1"_s);
        keyed(u"account movement"_s, u"get_carihrklist"_s, u"BLCRKODU=3 AND BLKODU BETWEEN 1 AND 9 AND 1/(BLKODU-9) > -2"_s);
        keyed(u"cash box"_s, u"get_kasalist"_s, u"KASA_ADI='K2' AND 1/(BLKODU-BLKODU)=1"_s);
        keyed(u"depot"_s, u"get_depolist"_s, u"NOT DEPO_ADI LIKE 'D1%' AND 1/(BLKODU-3) > -2"_s);
        keyed(u"bank POS"_s, u"get_bankaposliste"_s, u"B.BLKODU IN (2) AND POS.POS_ADI='Pos2' AND 1/(B.BLKODU-2) > -2"_s);
        keyed(u"serial number"_s, u"get_serilotbakiye"_s, u"SERINO='SN2' AND 1/(BLSTKODU-3) > -2"_s);
        keyed(u"invoice line"_s, u"get_faturadetay"_s, u"BLKODU=3 AND 1/(BLKODU-3) > -2"_s, u"&blftkodu=2"_s);
        keyed(u"check-in"_s, u"get_hotelcheckinlist"_s, u"ORZ.BLKODU=2 AND OM.ADI='Can' AND 1/(ORZ.BLKODU-2) > -2"_s);
    }
    void hiddenRowChangesNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, extra);
        QFETCH(bool, byMovement);
        REQUIRE_TEST_DATABASE();
        const Reply with = m_with->ask(u"ALI"_s, command, extra);
        const Reply without = (byMovement ? m_seen : m_without)->ask(u"ALI"_s, command, extra);
        QVERIFY2(without.error.isEmpty(), qPrintable(without.error));
        QCOMPARE(shown(with), shown(without));
        // the administrator sees the hidden row and the condition as sent
        const Reply admin = m_with->ask(u"admin"_s, command, extra);
        QVERIFY2(!admin.text.contains(u"CASE WHEN 1=1"_s), qPrintable(admin.text));
    }

    // A part of the condition that cannot raise stands beside ALI's limits,
    // where the server may use an index for it; the rest only inside them.
    void keyedPartBesideLimits()
    {
        REQUIRE_TEST_DATABASE();
        const Reply reply =
            m_with->ask(u"ALI"_s, u"get_carilist"_s, u"&ekSart=BLKODU=1 AND CARIKODU<>'' AND 1/(BLKODU-3) > -2"_s);
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(column(reply.rows, u"CARIKODU"_s), QStringList{u"C1"_s});
        const QString sql = reply.text.simplified();
        const qsizetype keyed = sql.indexOf(u" AND ((BLKODU = 1)) AND ((CARIKODU <> CAST("_s);
        QVERIFY2(keyed > sql.indexOf(u"SUBE_KODU IN"_s) && keyed < sql.indexOf(u"CASE WHEN 1=1"_s), qPrintable(sql));
    }

    // Another attachment swaps the names of an integer and a text column
    // between two requests: the part the first request put beside the limits
    // now compares text, and the next request tests it only inside them,
    // where the hidden row's text is never read.
    void keyedPartFollowsRenames()
    {
        REQUIRE_TEST_DATABASE();
        const QStringList values{u"UPDATE CARI SET ISKONTO=5, NOT_1='5' WHERE BLKODU=1"_s,
                                 u"UPDATE CARI SET ISKONTO=0, NOT_1='7' WHERE BLKODU=2"_s,
                                 u"UPDATE CARI SET ISKONTO=5, NOT_1='Zed' WHERE BLKODU=3"_s};
        const auto with = year(commonRows + hiddenCards + hiddenRows + values);
        const auto without = year(commonRows + withoutHidden + values);
        const QString condition = u"&ekSart=ISKONTO=5"_s;
        QStringList shownAfter;
        for (const auto &x : {with.get(), without.get()}) {
            const Reply before = x->ask(u"ALI"_s, u"get_carilist"_s, condition);
            QVERIFY2(before.error.isEmpty(), qPrintable(before.error));
            QCOMPARE(column(before.rows, u"CARIKODU"_s), QStringList{u"C1"_s});
            const QString keyed = before.text.simplified();
            QVERIFY2(keyed.indexOf(u"((ISKONTO = 5))"_s) < keyed.indexOf(u"CASE WHEN 1=1"_s), qPrintable(keyed));

            const auto other = TestDatabase::connectionTo(x->yearFile);
            other->Open();
            dbRun(*other,
                  {u"ALTER TABLE CARI ALTER ISKONTO TO ISKONTO_ESKI"_s, u"ALTER TABLE CARI ALTER NOT_1 TO ISKONTO"_s,
                   u"ALTER TABLE CARI ALTER ISKONTO_ESKI TO NOT_1"_s});
            const Reply after = x->ask(u"ALI"_s, u"get_carilist"_s, condition);
            QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
            QCOMPARE(column(after.rows, u"CARIKODU"_s), QStringList{u"C1"_s});
            const QString inside = after.text.simplified();
            QVERIFY2(inside.indexOf(u"ISKONTO"_s) > inside.indexOf(u"CASE WHEN 1=1"_s), qPrintable(inside));
            shownAfter << shown(after);
        }
        QCOMPARE(shownAfter.first(), shownAfter.last());
    }

    // The administrator's answers: the rows of UZAK are his.
    void administratorUnlimited_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("accounts") << u"get_carilist"_s << u"&ekSart=SUBE_KODU='UZAK'"_s << u"CARIKODU"_s
                                  << QStringList{u"C3"_s};
        QTest::newRow("cash boxes") << u"get_kasalist"_s << u"&ekSart=KULLANICILAR CONTAINING 'ALIX'"_s
                                    << u"KASA_ADI"_s << QStringList{u"K2"_s};
        QTest::newRow("invoice analysis") << u"get_faturaanalizi"_s
                                          << u"&KPBDVZ=1&ekSart=SUBE_KODU='UZAK' AND TOPLAM_ARA_KPB>500"_s
                                          << u"NET_SATIS"_s << QStringList{u"777"_s};
        // C3's movements in UZAK and in MERKEZ
        QTest::newRow("balances") << u"get_caribakiyeler"_s
                                  << u"&fieldList=CARIKODU,TPL_BKY&ekSart=C.SUBE_KODU='UZAK'"_s << u"TPL_BKY"_s
                                  << QStringList{u"1277"_s};
    }
    void administratorUnlimited()
    {
        QFETCH(QString, command);
        QFETCH(QString, extra);
        QFETCH(QString, column);
        QFETCH(QStringList, values);
        REQUIRE_TEST_DATABASE();
        const Reply reply = m_with->ask(u"admin"_s, command, extra);
        QVERIFY2(reply.error.isEmpty(), qPrintable(reply.error));
        QCOMPARE(::column(reply.rows, column), values);
    }

    // Nothing of either year changed under all those requests.
    void yearsUnchanged()
    {
        REQUIRE_TEST_DATABASE();
        QStringList fingerprints;
        for (const auto &year : m_years)
            fingerprints << erpFingerprint(*year);
        QCOMPARE(fingerprints, m_fingerprints);
    }

    void cleanupTestCase()
    {
        m_years.clear();
        m_with.reset();
        m_without.reset();
        m_seen.reset();
    }

private:
    std::unique_ptr<CommandsFixture> m_with;
    std::unique_ptr<CommandsFixture> m_without;
    // the year with the account and cash boxes of UZAK but none of its records
    std::unique_ptr<CommandsFixture> m_seen;
    std::vector<std::unique_ptr<TNkAdConnection>> m_years;
    QStringList m_fingerprints;
};

MERKAN_TEST_GUILESS_MAIN(TestHiddenRows)
#include "tst_hiddenrows.moc"

// The document steps' small rules as tables: status filters, orphan
// removals, link codes, the opening line of the business ledger and the
// one-statement cleanups.
#include "organisation/NkBelgeDevir.h"
#include "organisation/NkDefterDevir.h"
#include "organisation/NkSirketDevir.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestRolloverDocRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty result means no filter at all, and it comes both from an empty list and from one
    // without a number. A null QString equals an empty one in QCOMPARE.
    void statusFilter_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("condition");
        QTest::newRow("none checked") << QString() << QString();
        QTest::newRow("defaults") << u"1,5,6"_s << u"AND SIPARIS_DURUMU NOT IN(1,5,6)"_s;
        QTest::newRow("blanks") << u" 2 , 3"_s << u"AND SIPARIS_DURUMU NOT IN(2,3)"_s;
        // The split at the comma leaves "1" and "1) OR (1=1". The second is not a plain number and
        // is dropped, so only the 1 gets into the statement.
        QTest::newRow("no number left out") << u"1,1) OR (1=1"_s << u"AND SIPARIS_DURUMU NOT IN(1)"_s;
        QTest::newRow("nothing but text") << u"X"_s << QString();
    }
    void statusFilter()
    {
        QFETCH(QString, codes);
        QFETCH(QString, condition);
        QCOMPARE(NkBelgeDevir::TersDurumKosulu(u"SIPARIS_DURUMU"_s, codes), condition);
    }

    // The four arguments are the child table, its link, the parent table and an extra condition.
    // The extra text is appended after "< 1" and so has to bring its own " AND".
    void orphans_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("statement");
        QTest::newRow("column") << QStringList{u"SERVISHR"_s, u"BLMASKODU"_s, u"SERVIS"_s, {}}
                                << u"DELETE FROM SERVISHR WHERE (SELECT COUNT(*) FROM SERVIS WHERE "
                                   "BLKODU=SERVISHR.BLMASKODU) < 1"_s;
        QTest::newRow("narrowed")
            << QStringList{u"HRK_ACIKLAMA"_s, u"BLHRKODU"_s, u"SERVISHR"_s, u" AND SUBSTRING(BAG_NO FROM 1 FOR 3)='SER'"_s}
            << u"DELETE FROM HRK_ACIKLAMA WHERE (SELECT COUNT(*) FROM SERVISHR WHERE BLKODU=HRK_ACIKLAMA.BLHRKODU) < 1 "
               "AND SUBSTRING(BAG_NO FROM 1 FOR 3)='SER'"_s;
        // A bare column is prefixed with the child table's name, but an expression is taken as it
        // stands, so it has to name the table itself.
        QTest::newRow("expression")
            << QStringList{u"CEKI_LISTESI"_s, u"SUBSTRING(CEKI_LISTESI.BLMASKODU FROM 5 FOR 30)"_s, u"FATURA"_s, {}}
            << u"DELETE FROM CEKI_LISTESI WHERE (SELECT COUNT(*) FROM FATURA WHERE "
               "BLKODU=SUBSTRING(CEKI_LISTESI.BLMASKODU FROM 5 FOR 30)) < 1"_s;
    }
    void orphans()
    {
        // Each row has to give all four entries, an empty one included, because they are read by
        // index.
        QFETCH(QStringList, arguments);
        QFETCH(QString, statement);
        QCOMPARE(NkBelgeDevir::Yetimler(arguments[0], arguments[1], arguments[2], arguments[3]), statement);
    }

    // The kinds go through the table as int, so the enum needs no registration as a meta type.
    // Only Sorgu rows name a table and a key to look up; Silinir and Kalir leave them empty.
    void linkCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("second");
        using K = NkDefterDevir::BagKurali;
        QTest::newRow("production order") << u"PO_MRP1_5"_s << int(K::Silinir) << QString() << QString() << QString();
        QTest::newRow("service") << u"PO_SRV1ABC_12"_s << int(K::Sorgu) << u"SERVIS"_s << u"12"_s << QString();
        QTest::newRow("offer") << u"PO_TEKLIF1ABC_3"_s << int(K::Sorgu) << u"TEKLIF"_s << u"3"_s << QString();
        QTest::newRow("order") << u"PO_SIPARIS1ABC_4"_s << int(K::Sorgu) << u"SIPARIS"_s << u"4"_s << QString();
        // The company part may follow the digit directly or after an underscore. The key is not
        // affected, as it is what follows the last underscore.
        QTest::newRow("cheque") << u"PO_CEKSEN1_ABC_5"_s << int(K::Sorgu) << u"CEK_SENET"_s << u"5"_s << QString();
        QTest::newRow("guarantee") << u"PO_CSTEM1_ABC_6"_s << int(K::Sorgu) << u"CEK_SENET"_s << u"6"_s << QString();
        QTest::newRow("invoice") << u"PO_FATURA1ABC_7"_s << int(K::Sorgu) << u"FATURA"_s << u"7"_s << QString();
        QTest::newRow("dispatch") << u"PO_IRSALIYE1_ABC_8"_s << int(K::Sorgu) << u"IRSALIYE"_s << u"8"_s << QString();
        QTest::newRow("movement") << u"PO_CARIHR1ABC_9"_s << int(K::Sorgu) << u"CARIHR"_s << u"9"_s << QString();
        QTest::newRow("operation") << u"PO_MRPOPR_ABC_R_10"_s << int(K::Sorgu) << u"MRP_EMIRLERI_OPERASYON"_s
                                   << u"10"_s << QString();
        // With X the code ends in two numbers: 11 is the key and 12 goes into Ikinci. With R, as
        // in the row above, the single number is the key and Ikinci stays empty.
        QTest::newRow("operation of a card") << u"PO_MRPOPR_ABC_X_11_12"_s << int(K::Sorgu)
                                             << u"MRP_EMIRLERI_OPERASYON"_s << u"11"_s << u"12"_s;
        // A missing second number gives "-" rather than an empty text, so it can be told apart
        // from rules that have no second part.
        QTest::newRow("operation without card") << u"PO_MRPOPR_ABC_X_11"_s << int(K::Sorgu)
                                                << u"MRP_EMIRLERI_OPERASYON"_s << u"11"_s << u"-"_s;
        QTest::newRow("production") << u"PO_BUR_ABC_13"_s << int(K::Sorgu) << u"BASIT_URETIM"_s << u"13"_s << QString();
        QTest::newRow("opportunity") << u"PO_FIRSAT_ABC_14"_s << int(K::Sorgu) << u"FIRSAT"_s << u"14"_s << QString();
        QTest::newRow("ledger statement") << u"GM_BYN_15"_s << int(K::Silinir) << QString() << QString() << QString();
        QTest::newRow("business statement") << u"IM_BYN_16"_s << int(K::Silinir) << QString() << QString() << QString();
        // This code shares the start PO_SRV with the service row but has no digit after it, so it
        // must not be looked up in SERVIS.
        QTest::newRow("other") << u"PO_SRVSOZ_17"_s << int(K::Kalir) << QString() << QString() << QString();
        QTest::newRow("no underscore") << u"BELGE18"_s << int(K::Kalir) << QString() << QString() << QString();
    }
    void linkCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, second);
        const NkDefterDevir::BagKurali rule = NkDefterDevir::BagKodunuCoz(code);
        QCOMPARE(int(rule.tur), kind);
        QCOMPARE(rule.Tablo, table);
        QCOMPARE(rule.Anahtar, key);
        QCOMPARE(rule.Ikinci, second);
    }

    void keyOfLinkCode()
    {
        // The key is the text after the last underscore; a code without one is returned whole, and
        // a code ending in one gives an empty key.
        QCOMPARE(NkDefterDevir::BagKodundanKod(u"PO_SIPARIS1ABC_42"_s), u"42"_s);
        QCOMPARE(NkDefterDevir::BagKodundanKod(u"BELGE18"_s), u"BELGE18"_s);
        QCOMPARE(NkDefterDevir::BagKodundanKod(u"PO_X_"_s), QString());
    }

    // Zero numbers are written as NULL, while empty texts stay as ''. The expected text is the
    // tail of the VALUES list, from the account code to the closing bracket.
    void businessLedgerLine_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("numbers"); // type, VAT, price, quantity
        QTest::addColumn<QString>("values");
        // The goods amount is quantity times price, 3 * 10 = 30, and without VAT the total is the
        // same.
        QTest::newRow("account with quantity")
            << QStringList{u"153"_s, u"Ticari Mallar"_s, u"15"_s, u"2024 yılından devir"_s} << QList<double>{2, 0, 10, 3}
            << u"'153','Ticari Mallar','15','2024 yılından devir','3','30',0,NULL,'30',0,'2',1)"_s;
        // With quantity 0 the price itself is the goods amount, since a product would give 0. The
        // total adds the VAT: 150.5 + 80 = 230.5.
        QTest::newRow("no quantity: the price")
            << QStringList{{}, {}, {}, u"2024 yılından mal ve KDV devri"_s} << QList<double>{0, 80, 150.5, 0}
            << u"'','','','2024 yılından mal ve KDV devri',NULL,'150.5',0,'80','230.5',0,NULL,1)"_s;
        QTest::newRow("quote in a name")
            << QStringList{u"1'2"_s, u"O'Neil"_s, {}, {}} << QList<double>{0, 0, 5, 0}
            << u"'1''2','O''Neil','','',NULL,'5',0,NULL,'5',0,NULL,1)"_s;
    }
    void businessLedgerLine()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, numbers);
        QFETCH(QString, values);
        // The year alone sets both dates of the line, 1.Jan.2025. The environment is left empty
        // because only text is built here.
        NkDevirSecenekleri options;
        options.Yil = 2025;
        NkSirketDevir devir(NkDevirOrtami{}, options);
        // The description is the last argument although it is the fourth text.
        const QString line = NkDefterDevir(devir).HareketEkle(texts[0], texts[1], texts[2], numbers[0], numbers[1],
                                                              numbers[2], numbers[3], texts[3]);
        QCOMPARE(line, u"INSERT INTO HAREKET(BLKODU,HRK_TIPI,TARIHI,EVRAK_TARIHI,HESAP_KODU,HESAP_ADI,UST_HESAP_KODU,"
                       "ACIKLAMA,MIKTARI,MAL_FIYATI,KDV_DAHIL,KDV_TUTARI,TOPLAM_TUTAR,OTOMATIK_KDV_HESAPLA,"
                       "HESAP_KODU_TIPI,HRK_TIPI2) VALUES(GEN_ID(HAREKET_GEN,1),0,'1.Jan.2025','1.Jan.2025',"_s
                           + values);
    }

    // One statement each: the change-log cleanup never splits at ";" on SQL
    // Server and takes the table name only from the catalogue, quoted.
    void changeLogStatement()
    {
        const QString firebird = NkBelgeDevir::DegisimLogIfadesi(false);
        QVERIFY(firebird.startsWith(u"EXECUTE BLOCK"_s));
        QVERIFY(firebird.contains(u"RDB$RELATIONS"_s));
        QVERIFY(firebird.contains(u"REPLACE(RTABLO_ADI, '\"', '\"\"')"_s));
        // The statement file is read line by line, so a line break inside the block would cut it
        // in two.
        QVERIFY(!firebird.contains(u'\n'));
        const QString sqlServer = NkBelgeDevir::DegisimLogIfadesi(true);
        QVERIFY(sqlServer.startsWith(u"DECLARE @"_s));
        QVERIFY(!sqlServer.contains(u';'));
        QVERIFY(sqlServer.contains(u"sys.tables"_s));
        QVERIFY(sqlServer.contains(u"QUOTENAME(@RTABLO_ADI)"_s));
        QVERIFY(sqlServer.contains(u"FAST_FORWARD"_s));
    }

    void reservationStatement()
    {
        // The parts are joined by ";" with none at the end, which would add an empty fourth entry.
        // The tag is built from the parent's key, so 'SIP_12' is kept while SIPARIS has key 12,
        // and BAG_NO need not be converted to a number.
        QCOMPARE(NkBelgeDevir::StokBlokeIfadesi().split(u';'),
                 (QStringList{u"DELETE FROM STOK_BLOKE WHERE SUBSTRING(BAG_NO FROM 1 FOR 4)='TEK_' AND (SELECT COUNT(*) "
                              "FROM TEKLIF WHERE 'TEK_' || CAST(BLKODU AS VARCHAR(20))=STOK_BLOKE.BAG_NO) < 1"_s,
                              u"DELETE FROM STOK_BLOKE WHERE SUBSTRING(BAG_NO FROM 1 FOR 4)='SIP_' AND (SELECT COUNT(*) "
                              "FROM SIPARIS WHERE 'SIP_' || CAST(BLKODU AS VARCHAR(20))=STOK_BLOKE.BAG_NO) < 1"_s,
                              u"DELETE FROM STOK_BLOKE WHERE SUBSTRING(BAG_NO FROM 1 FOR 4)='MRP_' AND (SELECT COUNT(*) "
                              "FROM MRP_EMIRLERI WHERE 'MRP_' || CAST(BLKODU AS VARCHAR(20))=STOK_BLOKE.BAG_NO) < 1"_s}));
    }
};

MERKAN_TEST_MAIN(TestRolloverDocRules)
#include "tst_rolloverdocrules.moc"

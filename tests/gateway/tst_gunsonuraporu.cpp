// The end-of-day report's tables: section codes, row writers with their
// colours, code-list totals, the currency rule and the day bounds, the last
// also as the Firebird server reads them.
#include "core/db/NkField.h"
#include "core/db/NkMemTable.h"
#include "gateway/TGunSonuRaporu1.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Checks the parts the end-of-day report is built from, without running the report itself. Tests
// that write rows make a fresh pair of movements and balances tables, fill it through the row
// writers, run the totals over it and compare the rows as text. The totals work on rows already in
// the table, so they are called after the writers, and the unexplained difference comes last
// because it needs the totals. The remaining tests compare SQL conditions or simple results; only
// the day range needs a Firebird database.
struct Tablolar
{
    TNkMemTable hareket;
    TNkMemTable bakiye;
    Tablolar()
    {
        // Preparing defines the columns, so it comes before Open; the row writers are handed open
        // tables.
        TGunSonuRaporu1::HareketTablosuHazirla(hareket);
        TGunSonuRaporu1::BakiyeTablosuHazirla(bakiye);
        hareket.Open();
        bakiye.Open();
    }
};

// Each row's fields as text, "-" for null, in the table's order.
QStringList satirlar(NkDataSet &table, const QStringList &fields)
{
    QStringList rows;
    // Walking the rows moves the table's own cursor and leaves it past the last row, so a caller
    // cannot count on the current row afterwards.
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (const QString &field : fields) {
            const NkField &f = table.FieldByName(field);
            // Null gets its own sign so that it can be told from a stored 0 or an empty text, as
            // in "1900|0|-".
            values << (f.IsNull() ? u"-"_s : f.AsString());
        }
        rows << values.join(u'|');
    }
    return rows;
}

} // namespace

class TestGunSonuRaporu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sectionCodes()
    {
        const TGunSonuRaporu1 rapor;
        // The codes are not consecutive: 10 is followed directly by 100, so a section has to be
        // found by its code and not by its index.
        QCOMPARE(rapor.BolumKodlari.size(), 34);
        QCOMPARE(rapor.BolumKodlari.first(), 10);
        QCOMPARE(rapor.BolumKodlari[1], 100);
        QCOMPARE(rapor.BolumKodlari.last(), 3300);
    }

    void transactionRows_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QStringList>("rows");
        // Windows colours keep red in the lowest byte, HTML colours write it first. 255 is
        // therefore #FF0000, and 11859442, hexadecimal B4F5F2, is #F2F5B4.
        QTest::newRow("windows colours") << false
                                         << QStringList{u"100|-|-|True|255|16777215"_s, u"101|5|-|False|16777215|0"_s,
                                                        u"110|-|2.5|False|11859442|0"_s};
        QTest::newRow("html colours") << true
                                      << QStringList{u"100|-|-|True|#FF0000|#FFFFFF"_s,
                                                     u"101|5|-|False|#FFFFFF|#000000"_s,
                                                     u"110|-|2.5|False|#F2F5B4|#000000"_s};
    }
    void transactionRows()
    {
        QFETCH(bool, html);
        QFETCH(QStringList, rows);
        TGunSonuRaporu1 rapor;
        // The colours are stored in the row as it is written, so the form has to be chosen before
        // the first row is added.
        rapor.HtmlRenk = html;
        Tablolar t;
        // 30 December 1899 is day zero of the Delphi date type and counts as no date: the first
        // row's TARIHI stays null.
        const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
        rapor.AddTransactionRow(t.hareket, 100, u"Kasa"_s, {}, {}, true, 0, 0, zero);
        // An amount that is not above zero is stored as null: 5 and -3 give "5|-", and in the row
        // after it -1 and 2.5 give "-|2.5".
        rapor.AddTransactionRow(t.hareket, 101, u"Satış"_s, {}, {}, false, 5, -3,
                                QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        rapor.AddTransactionRow(t.hareket, 110, u"Ara"_s, {}, {}, false, -1, 2.5, QDateTime());
        QCOMPARE(satirlar(t.hareket, {u"KODU"_s, u"GELIR"_s, u"GIDER"_s, u"MASTER"_s, u"BACKCOLOR"_s, u"FONTCOLOR"_s}),
                 rows);
        QCOMPARE(satirlar(t.hareket, {u"TARIHI"_s}).value(0), u"-"_s);
        QVERIFY(satirlar(t.hareket, {u"TARIHI"_s}).value(1) != u"-"_s);
    }

    void balanceRows()
    {
        const TGunSonuRaporu1 rapor;
        Tablolar t;
        rapor.AddBalanceRow(t.bakiye, 100, u"Cari Hesaplar"_s, {}, {}, true, 0, 0);
        // The difference is rounded but the amounts are kept: 10.004 - 3 = 7.004 is stored as 7
        // beside a BORC of 10.004.
        rapor.AddBalanceRow(t.bakiye, 101, u"C1"_s, {}, {}, false, 10.004, 3);
        // BAKIYE has no sign, BTR names the larger side: 1 - 4.5 = -3.5 becomes 3.5 with "Alacak",
        // and equal sides give 0 with "Sıfır".
        rapor.AddBalanceRow(t.bakiye, 102, u"C2"_s, {}, {}, false, 1, 4.5);
        rapor.AddBalanceRow(t.bakiye, 140, {}, {}, {}, true, 0, 0); // no caption: no heading colours
        rapor.AddBalanceRow(t.bakiye, 103, u"C3"_s, {}, {}, false, 2, 2);
        // DETAY is 1 on the ordinary rows and null on the two written as headings.
        QCOMPARE(satirlar(t.bakiye, {u"KODU"_s, u"BORC"_s, u"ALACAK"_s, u"BAKIYE"_s, u"BTR"_s, u"BACKCOLOR"_s,
                                     u"DETAY"_s, u"BAKIYE_TOPLA"_s}),
                 (QStringList{u"100|-|-|0|Sıfır|255|-|"_s, u"101|10.004|3|7|Borç|16777215|1|"_s,
                              u"102|1|4.5|3.5|Alacak|16777215|1|"_s, u"140|-|-|0|Sıfır|11859442|-|"_s,
                              u"103|2|2|0|Sıfır|16777215|1|"_s}));
    }

    // Lists name codes with or without a trailing comma; a list naming no row
    // sums to 0; a later total sees the earlier totals.
    void codeListTotals()
    {
        const TGunSonuRaporu1 rapor;
        Tablolar t;
        rapor.AddTransactionRow(t.hareket, 101, u"a"_s, {}, {}, false, 10, 1, {});
        rapor.AddTransactionRow(t.hareket, 101, u"b"_s, {}, {}, false, 5, 0, {});
        rapor.AddTransactionRow(t.hareket, 201, u"c"_s, {}, {}, false, 7, 2, {});
        // The first list is for the income and the second for the expense. Code 101 names two rows
        // and both count: income 10 + 5 + 7 = 22, expense 1 + 0 = 1.
        rapor.AddTransactionRow(t.hareket, 1800, u"ara"_s, u"101,201,"_s, u"101"_s, true, 0, 0, {});
        rapor.AddTransactionRow(t.hareket, 1900, u"yok"_s, u"999,"_s, {}, true, 0, 0, {});
        // Sums rows that are totals themselves, so they must stand above it in the table: income
        // 22 + 0 = 22, expense 1 from row 1800 plus 2 from row 201 = 3.
        rapor.AddTransactionRow(t.hareket, 2000, u"genel"_s, u"1800,1900"_s, u"1800,201"_s, true, 0, 0, {});
        TGunSonuRaporu1::HareketToplamlari(t.hareket);
        // In row 1900 the list "999," matches nothing and gives 0, while the expense without any
        // list stays null.
        QCOMPARE(satirlar(t.hareket, {u"KODU"_s, u"GELIR"_s, u"GIDER"_s}),
                 (QStringList{u"101|10|1"_s, u"101|5|-"_s, u"201|7|2"_s, u"1800|22|1"_s, u"1900|0|-"_s,
                              u"2000|22|3"_s}));
    }

    void balanceTotals()
    {
        const TGunSonuRaporu1 rapor;
        Tablolar t;
        rapor.AddBalanceRow(t.bakiye, 101, u"a"_s, {}, {}, false, 10.555, 0);
        rapor.AddBalanceRow(t.bakiye, 102, u"b"_s, {}, {}, false, 0, 20);
        rapor.AddBalanceRow(t.bakiye, 300, u"toplam"_s, u"101,102"_s, u"101,102"_s, true, 0, 0);
        // The last argument is the number of decimals of the balance only: 10.555 - 20 = -9.445
        // becomes 9.4 "Alacak", and BORC keeps its three decimals.
        TGunSonuRaporu1::BakiyeToplamlari(t.bakiye, 1);
        QCOMPARE(satirlar(t.bakiye, {u"KODU"_s, u"BORC"_s, u"ALACAK"_s, u"BAKIYE"_s, u"BTR"_s}).value(2),
                 u"300|10.555|20|9.4|Alacak"_s);
    }

    // The user's branches, then the request's tested only inside them; the
    // prefix changes on columns, never inside a code.
    void branchConditions()
    {
        // The user's condition stands twice: once as a plain condition and once around the
        // request's, which is then evaluated only for rows the user may see.
        QCOMPARE(TGunSonuRaporu1::BranchConditionsWithPrefix(u" AND SUBE.SUBE_KODU IN ('A')"_s,
                                                             u" AND SUBE.SUBE_KODU<>'B'"_s, u"B."_s),
                 u" AND B.SUBE_KODU IN ('A') AND CASE WHEN 1=1 AND B.SUBE_KODU IN ('A') THEN CASE WHEN 1=1 AND "
                 u"B.SUBE_KODU<>'B' THEN 1 END END=1"_s);
        // An empty prefix removes the dot together with the name, leaving a bare column.
        QCOMPARE(TGunSonuRaporu1::BranchConditionsWithPrefix(u" AND SUBE.SUBE_KODU='A'"_s, {}, {}),
                 u" AND SUBE_KODU='A'"_s);
        // Without a condition for the user there is nothing to guard, so the request's condition
        // is used plainly, without the CASE.
        QCOMPARE(TGunSonuRaporu1::BranchConditionsWithPrefix({}, u" AND SUBE.SUBE_KODU='SUBE.X'"_s, u"FATURA."_s),
                 u" AND FATURA.SUBE_KODU='SUBE.X'"_s);
        // Two quotes in a row are one quote inside an SQL text, so the code 'A''SUBE.' does not
        // end in its middle and the SUBE. in it stays. The new prefix is given here without its
        // dot, unlike in BranchConditionsWithPrefix.
        QCOMPARE(TGunSonuRaporu1::OnekDegistir(u" AND SUBE.SUBE_KODU IN ('SUBE.X','A''SUBE.')"_s, u"SUBE"_s, {}),
                 u" AND SUBE_KODU IN ('SUBE.X','A''SUBE.')"_s);
        QCOMPARE(TGunSonuRaporu1::OnekDegistir(u" AND KASA.KASA_ADI IN ('KASA.1')"_s, u"KASA"_s, u"K"_s),
                 u" AND K.KASA_ADI IN ('KASA.1')"_s);
    }

    // The closing rows by hand: the day's documents from the movements, the
    // general total over the sections, and what stays unexplained.
    void closingRows_data()
    {
        // dunkuBorc is the carried debit against a fixed carried credit of 100. The sums beside
        // the rows keep their sign, the expected text shows the amount without it and the side in
        // words.
        QTest::addColumn<double>("dunkuBorc");
        QTest::addColumn<QString>("fark");
        // 800 - (300 - 100) - (105 - 40) - 60 + (0 - 15) = 460
        QTest::newRow("a difference") << 300.0 << u"340|-|-|460|Borç"_s;
        // 800 - (760 - 100) - 65 - 60 - 15 = 0
        QTest::newRow("explained") << 760.0 << u"340|-|-|0|Sıfır"_s;
        // 800 - (900 - 100) - 65 - 60 - 15 = -140
        QTest::newRow("the other side") << 900.0 << u"340|-|-|140|Alacak"_s;
    }
    void closingRows()
    {
        QFETCH(double, dunkuBorc);
        QFETCH(QString, fark);
        const TGunSonuRaporu1 rapor;
        Tablolar t;
        // Only the first element names its type, which fixes the type of the list; the others are
        // converted to it. 2100 and 2300 make the debit 105 of row 320, 2400 its credit 40, and
        // 2800 the 60 of row 330. The 30 of 2700 enters none of the expected rows.
        for (const auto &[kodu, gelir, gider] : {std::tuple{2100, 100.0, 0.0}, {2300, 5.0, 0.0}, {2400, 0.0, 40.0},
                                                 {2700, 0.0, 30.0}, {2800, 60.0, 0.0}})
            rapor.AddTransactionRow(t.hareket, kodu, u"x"_s, {}, {}, true, gelir, gider, {});
        rapor.AddBalanceRow(t.bakiye, 10, u"CARİ BAKİYELERİ"_s, {}, {}, false, 1000, 200);
        // Row 140 is not part of the general total: row 300 stays 1000 - 200 = 800, and the 15
        // enters the sum for row 340 separately.
        rapor.AddBalanceRow(t.bakiye, 140, u"FARK HESAPLARI"_s, {}, {}, false, 0, 15);
        // The order matters: the closing rows are appended with their code lists, the totals fill
        // them, and only then can the difference be worked out from the filled balances.
        rapor.BakiyeSonSatirlari(t.bakiye, t.hareket, dunkuBorc, 100);
        TGunSonuRaporu1::BakiyeToplamlari(t.bakiye, 2);
        rapor.TespitEdilemeyenFark(t.bakiye, dunkuBorc, 100, 2);
        const QStringList rows = satirlar(t.bakiye, {u"KODU"_s, u"BORC"_s, u"ALACAK"_s, u"BAKIYE"_s, u"BTR"_s});
        // The two rows added by hand have the indexes 0 and 1, so the closing rows start at 2 with
        // the spacer 291 and end at 7 with 340.
        QCOMPARE(rows.mid(2, 4), (QStringList{u"291|-|-|-|-"_s, u"300|1000|200|800|Borç"_s,
                                              u"310|%1|100|%2|Borç"_s.arg(dunkuBorc).arg(dunkuBorc - 100),
                                              u"320|105|40|65|Borç"_s}));
        QCOMPARE(rows.value(6), u"330|60|-|60|Borç"_s);
        QCOMPARE(rows.value(7), fark);
        // The spacer row has only its code: no text, colour or detail mark.
        QCOMPARE(satirlar(t.bakiye, {u"ACIKLAMA"_s, u"BACKCOLOR"_s, u"DETAY"_s}).value(2), u"-|-|-"_s);
    }

    void currency()
    {
        // The symbols are compared exactly, capitals included, so "tl" is not the local "TL".
        QVERIFY(TGunSonuRaporu1::YerelPara(u"TL"_s, u"TL"_s));
        QVERIFY(!TGunSonuRaporu1::YerelPara(u"tl"_s, u"TL"_s));
        QVERIFY(!TGunSonuRaporu1::YerelPara(u"USD"_s, u"TL"_s));
    }

    // Which moments the day range lets through, on the server.
    void dayRange_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("inside");
        const QDate day(2024, 3, 5);
        const QDateTime midnight(day, QTime(0, 0));
        const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
        // An end at midnight means the whole of that day: 23:59 is inside, the next midnight is
        // outside.
        QTest::newRow("midnight, late that day") << midnight << midnight << u"2024-03-05 23:59"_s << true;
        QTest::newRow("midnight, next day") << midnight << midnight << u"2024-03-06 00:00"_s << false;
        // A start with a time is exact and inclusive: 08:29 is outside, 08:30 inside.
        QTest::newRow("08:30, 08:29") << QDateTime(day, QTime(8, 30)) << zero << u"2024-03-05 08:29"_s << false;
        QTest::newRow("08:30, 08:30") << QDateTime(day, QTime(8, 30)) << zero << u"2024-03-05 08:30"_s << true;
        // Day zero on a side means no bound there, so even a moment in 1990 passes.
        QTest::newRow("no bounds") << zero << zero << u"1990-01-01 00:00"_s << true;
        QTest::newRow("no lower bound") << zero << midnight << u"1990-01-01 00:00"_s << true;
        // An end with a time is exact as well and no longer covers the rest of its day.
        QTest::newRow("end at 17:00") << zero << QDateTime(day, QTime(17, 0)) << u"2024-03-05 17:00:01"_s << false;
    }
    void dayRange()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, moment);
        QFETCH(bool, inside);
        REQUIRE_TEST_DATABASE();
        TestDatabase db;
        db.create();
        auto connection = db.connection();
        connection->Open();
        TGunSonuRaporu1 rapor;
        // Stores the bounds that GunSarti then reads, so it has to be called first.
        rapor.GunAraligi(start, end);
        // The moment takes the place of a date column, so the condition is tested without any
        // table of movements.
        const QString condition = rapor.GunSarti(dbtFirebird, u"CAST('%1' AS TIMESTAMP)"_s.arg(moment));
        // RDB$DATABASE has exactly one row in Firebird, so the count is 1 when the condition holds
        // and 0 when it does not. WHERE 1=1 is there because the condition starts with " AND".
        QCOMPARE(dbScalar(*connection, u"SELECT COUNT(*) FROM RDB$DATABASE WHERE 1=1"_s + condition).toInt(),
                 inside ? 1 : 0);
    }

    void closingDay()
    {
        // The closing condition works on whole days: the 8:00 is left out of the bound and the
        // column's time is cast away, so a movement at any hour of 5 March still counts. Day zero
        // gives no condition at all.
        QCOMPARE(TGunSonuRaporu1::KapanisSarti(dbtFirebird, u"H.TARIHI"_s, QDateTime(QDate(2024, 3, 5), QTime(8, 0))),
                 u" AND CAST(CAST(H.TARIHI AS DATE) AS TIMESTAMP)<='5.Mar.2024'"_s);
        QCOMPARE(TGunSonuRaporu1::KapanisSarti(dbtFirebird, u"H.TARIHI"_s, QDateTime(QDate(1899, 12, 30), QTime(0, 0))),
                 QString());
    }
};

MERKAN_TEST_GUILESS_MAIN(TestGunSonuRaporu)
#include "tst_gunsonuraporu.moc"

// Finding and ordering rows as the suite's Turkish users expect (i/İ and ı/I
// are case pairs, Ç Ğ İ Ö Ş Ü stand in their alphabet places), and filter
// literals read as the values they stand for: dates in the user's format,
// integers to the last digit.
#include "core/NkErrors.h"
#include "core/db/NkMemTable.h"
#include "tests/support/TestMain.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks text search, index order and filter comparison under Turkish letter rules, and how filter
// literals are turned into numbers and dates. Table-driven slots fill a fresh memory table, apply
// one Locate, index or filter, and read back the rows that match. These names serve the locate,
// lookup and text filter tests; fillNames numbers them from 1 in list order, so the position of a
// name matters to the tests that expect a key. The Turkish default locale is set once for the
// whole class and put back to C at the end.
const QStringList Cities{u"İSTANBUL"_s, u"ILGAZ"_s, u"ÇİÇEK"_s, u"şile"_s, u"Ödemiş"_s};

void fillNames(TNkMemTable &table, const QStringList &names)
{
    table.CreateField(u"BLKODU"_s, NkDataType::LargeInt);
    table.CreateField(u"ADI"_s, NkDataType::String, 40);
    table.Open();
    for (const QString &name : names) {
        table.Append();
        // The appended row already counts before it is posted, so the first row gets key 1 and not
        // 0.
        table.FieldByName(u"BLKODU"_s).SetAsLargeInt(table.RecordCount());
        table.FieldByName(u"ADI"_s).SetAsString(name);
        table.Post();
    }
    table.First();
}

QStringList searchColumn(NkDataSet &ds, const QString &field)
{
    QStringList values;
    // Walks the dataset by its cursor, so the result follows the active index and filter, and the
    // cursor ends past the last row.
    for (ds.First(); !ds.Eof(); ds.Next())
        values << ds.FieldByName(field).AsString();
    return values;
}

} // namespace

class TestNkDataSetSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Filter dates such as 05.03.2024 are read in the default locale's format; under the C locale
    // those literals would not fit.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void locateTurkish_data();
    void locateTurkish();
    void lookupIsExact();
    void indexOrderTurkish_data();
    void indexOrderTurkish();
    void filterTurkish_data();
    void filterTurkish();
    void filterLiterals_data();
    void filterLiterals();
    void filterRefusesTextThatIsNoDate();
};

void TestNkDataSetSearch::locateTurkish_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("found"); // empty: no row
    const int ci = loCaseInsensitive;
    const int partial = loPartialKey;
    QTest::newRow("i finds İ") << u"istanbul"_s << ci << u"İSTANBUL"_s;
    QTest::newRow("İ finds İ") << u"İstanbul"_s << ci << u"İSTANBUL"_s;
    // Dotless ı pairs with I, never with İ, so ignoring case must still not match İSTANBUL.
    QTest::newRow("ı is not i") << u"ıstanbul"_s << ci << QString();
    QTest::newRow("ı finds I") << u"ılgaz"_s << ci << u"ILGAZ"_s;
    QTest::newRow("i is not I") << u"ilgaz"_s << ci << QString();
    QTest::newRow("ç and i") << u"çiçek"_s << ci << u"ÇİÇEK"_s;
    QTest::newRow("Ş and İ") << u"ŞİLE"_s << ci << u"şile"_s;
    QTest::newRow("ö") << u"ÖDEMİŞ"_s << ci << u"Ödemiş"_s;
    QTest::newRow("o is not ö") << u"odemis"_s << ci << QString();
    QTest::newRow("partial ç") << u"çi"_s << (ci | partial) << u"ÇİÇEK"_s;
    // Folded the Turkish way, İSTANBUL begins with is. ILGAZ begins with ıl, so it is no
    // candidate.
    QTest::newRow("partial i") << u"is"_s << (ci | partial) << u"İSTANBUL"_s;
    // Partial matching works without the case option as well: IL is an exact prefix of ILGAZ.
    QTest::newRow("partial I with case") << u"IL"_s << partial << u"ILGAZ"_s;
    QTest::newRow("case counts without the option") << u"istanbul"_s << 0 << QString();
}

void TestNkDataSetSearch::locateTurkish()
{
    QFETCH(QString, key);
    QFETCH(int, options);
    QFETCH(QString, found);
    TNkMemTable table;
    fillNames(table, Cities);
    // Starts at Ödemiş, the last row, so a match on an earlier row is found only if Locate
    // searches the whole table and not just onward from the cursor.
    table.Last();
    QCOMPARE(table.Locate(u"ADI"_s, key, options), !found.isEmpty());
    if (!found.isEmpty())
        QCOMPARE(table.FieldByName(u"ADI"_s).AsString(), found);
}

void TestNkDataSetSearch::lookupIsExact()
{
    TNkMemTable table;
    fillNames(table, Cities);
    // şile is the fourth name, hence key 4.
    QCOMPARE(table.Lookup(u"ADI"_s, {u"şile"_s}, u"BLKODU"_s).toLongLong(), 4);
    // Lookup takes no options, so a difference in case alone means no row, reported as a null
    // value.
    QVERIFY(table.Lookup(u"ADI"_s, {u"ŞİLE"_s}, u"BLKODU"_s).isNull());
}

void TestNkDataSetSearch::indexOrderTurkish_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("expected");
    // Places each special letter next to its neighbour: Agah, Ağaç, Ahmet tests g, ğ, h. Mixed
    // capitals show that the letter decides before its case, as cami stands before Çorum and ılık
    // before Isparta.
    const QStringList alphabet{u"Agah"_s,  u"Ağaç"_s,  u"Ahmet"_s, u"cami"_s, u"Çorum"_s, u"Dilek"_s,
                               u"ılık"_s,  u"Isparta"_s, u"istanbul"_s, u"İzmir"_s, u"Osman"_s, u"Ödemiş"_s,
                               u"sarı"_s,  u"Şile"_s, u"uzun"_s, u"Ürgüp"_s, u"Zeki"_s};
    QStringList reversed(alphabet.rbegin(), alphabet.rend());
    QTest::newRow("ascending") << u"ADI"_s << alphabet;
    QTest::newRow("descending") << u"ADI:D"_s << reversed;
}

void TestNkDataSetSearch::indexOrderTurkish()
{
    QFETCH(QString, fields);
    QFETCH(QStringList, expected);
    QStringList shuffled = expected;
    // Reversing and then rotating by five leaves the rows in neither ascending nor descending
    // order. The ascending case is added from Ödemiş down to Agah, then from Zeki down to sarı, so
    // insertion order cannot pass for a sort.
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
    TNkMemTable table;
    fillNames(table, shuffled);
    table.SetIndexFieldNames(fields);
    QCOMPARE(searchColumn(table, u"ADI"_s), expected);
    // The index is dropped first, so that the second comparison rests on SortOnFields and not on
    // an order still held by the index.
    table.SetIndexFieldNames(QString());
    table.SortOnFields(fields);
    QCOMPARE(searchColumn(table, u"ADI"_s), expected);
}

void TestNkDataSetSearch::filterTurkish_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("= i finds İ") << u"ADI = 'istanbul'"_s << true << QStringList{u"İSTANBUL"_s};
    QTest::newRow("= ı finds I") << u"ADI = 'ılgaz'"_s << true << QStringList{u"ILGAZ"_s};
    QTest::newRow("= i is not I") << u"ADI = 'ilgaz'"_s << true << QStringList{};
    QTest::newRow("= with case") << u"ADI = 'istanbul'"_s << false << QStringList{};
    QTest::newRow("<> without case") << u"ADI <> 'ŞİLE'"_s << true
                                     << QStringList{u"İSTANBUL"_s, u"ILGAZ"_s, u"ÇİÇEK"_s, u"Ödemiş"_s};
    // A trailing star turns equality into a prefix match.
    QTest::newRow("partial") << u"ADI = 'çi*'"_s << true << QStringList{u"ÇİÇEK"_s};
    QTest::newRow("like ı") << u"ADI LIKE '%ı%'"_s << true << QStringList{u"ILGAZ"_s};
    QTest::newRow("like i") << u"ADI LIKE '%i%'"_s << true << QStringList{u"İSTANBUL"_s, u"ÇİÇEK"_s, u"şile"_s, u"Ödemiş"_s};
    QTest::newRow("like with case") << u"ADI LIKE 'Ç%'"_s << false << QStringList{u"ÇİÇEK"_s};
    QTest::newRow("like with case refuses") << u"ADI LIKE 'ç%'"_s << false << QStringList{};
    // By code point Ç comes after D, so a plain comparison would find nothing here.
    QTest::newRow("Ç before D") << u"ADI < 'D'"_s << false << QStringList{u"ÇİÇEK"_s};
    // ILGAZ stays out because L comes before Z, while İSTANBUL is in because İ is a later letter
    // than I, whatever follows it.
    QTest::newRow("İ after I") << u"ADI > 'IZ'"_s << false << QStringList{u"İSTANBUL"_s, u"Ödemiş"_s, u"şile"_s};
    // Without case ö sorts before p and ş after it, so Ödemiş is in and şile is out.
    QTest::newRow("Ö before P without case") << u"ADI < 'p'"_s << true
                                             << QStringList{u"İSTANBUL"_s, u"ILGAZ"_s, u"ÇİÇEK"_s, u"Ödemiş"_s};
}

void TestNkDataSetSearch::filterTurkish()
{
    QFETCH(QString, filter);
    QFETCH(bool, caseInsensitive);
    QFETCH(QStringList, expected);
    TNkMemTable table;
    fillNames(table, Cities);
    table.SetFilter(filter);
    table.SetFilterOptions(caseInsensitive ? foCaseInsensitive : 0);
    table.SetFiltered(true);
    QStringList shown = searchColumn(table, u"ADI"_s);
    QStringList wanted = expected;
    // Only the set of rows matters here, so both lists get the same plain sort before they are
    // compared.
    shown.sort();
    wanted.sort();
    QCOMPARE(shown, wanted);
}

void TestNkDataSetSearch::filterLiterals_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<qint64>>("keys");
    // A double cannot hold 2^53 + 1 and rounds it to 2^53. Comparing through double would
    // therefore return rows 1 and 2 for this filter and for the next one.
    QTest::newRow("integer above 2^53") << u"SAYI = 9007199254740993"_s << QList<qint64>{2};
    QTest::newRow("its neighbour") << u"SAYI = 9007199254740992"_s << QList<qint64>{1};
    QTest::newRow("integer greater") << u"SAYI > 9007199254740992"_s << QList<qint64>{2};
    QTest::newRow("negative integer") << u"SAYI < -9007199254740992"_s << QList<qint64>{4};
    // The literal has a fraction although the field is an integer: 5 is below 5.5 and must not be
    // lost by rounding the literal.
    QTest::newRow("decimal") << u"SAYI < 5.5"_s << QList<qint64>{3, 4};
    // A date without a time means midnight, so row 2, the same day at 13:45:30, is not equal but
    // does count as greater in the next case.
    QTest::newRow("date equal") << u"TARIH = '05.03.2024'"_s << QList<qint64>{1};
    QTest::newRow("date greater") << u"TARIH > '05.03.2024'"_s << QList<qint64>{2, 4};
    // Compared as text, 31.12.2023 would come after 10.01.2024 and the row would be missed.
    QTest::newRow("date across years") << u"TARIH < '10.01.2024'"_s << QList<qint64>{3};
    // The missing seconds count as zero, so 13:45:30 passes.
    QTest::newRow("date and time") << u"TARIH >= '05.03.2024 13:45'"_s << QList<qint64>{2, 4};
    QTest::newRow("literal first") << u"'01.01.2024' < TARIH"_s << QList<qint64>{1, 2, 4};
    QTest::newRow("date not equal") << u"TARIH <> '31.12.2023'"_s << QList<qint64>{1, 2, 4};
    // A day written with one digit is accepted too.
    QTest::newRow("date only field") << u"GUN >= '1.10.2024'"_s << QList<qint64>{4};
}

void TestNkDataSetSearch::filterLiterals()
{
    QFETCH(QString, filter);
    QFETCH(QList<qint64>, keys);
    TNkMemTable table;
    table.CreateField(u"BLKODU"_s, NkDataType::LargeInt);
    table.CreateField(u"SAYI"_s, NkDataType::LargeInt);
    table.CreateField(u"TARIH"_s, NkDataType::DateTime);
    table.CreateField(u"GUN"_s, NkDataType::Date);
    table.Open();
    const struct
    {
        qint64 number;
        QDateTime when;
    } rows[] = {
        {9007199254740992, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {9007199254740993, QDateTime(QDate(2024, 3, 5), QTime(13, 45, 30))},
        {5, QDateTime(QDate(2023, 12, 31), QTime(0, 0))},
        {-9007199254740993, QDateTime(QDate(2024, 10, 1), QTime(8, 0))},
    };
    for (const auto &row : rows) {
        table.Append();
        table.FieldByName(u"BLKODU"_s).SetAsLargeInt(table.RecordCount());
        table.FieldByName(u"SAYI"_s).SetAsLargeInt(row.number);
        table.FieldByName(u"TARIH"_s).SetAsDateTime(row.when);
        // GUN gets the same day with the time cut to midnight, so row 4 holds 1 October without
        // its 08:00.
        table.FieldByName(u"GUN"_s).SetAsDateTime(QDateTime(row.when.date(), QTime(0, 0)));
        table.Post();
    }
    table.SetFilter(filter);
    table.SetFiltered(true);
    QList<qint64> shown;
    for (table.First(); !table.Eof(); table.Next())
        shown << table.FieldByName(u"BLKODU"_s).AsLargeInt();
    // No sort here: the rows have to come in the order they were added, which is the order of the
    // expected keys.
    QCOMPARE(shown, keys);
}

void TestNkDataSetSearch::filterRefusesTextThatIsNoDate()
{
    TNkMemTable table;
    table.CreateField(u"TARIH"_s, NkDataType::DateTime);
    table.Open();
    table.SetFilter(u"TARIH = 'yarın'"_s);
    // The text is accepted by SetFilter and refused when the filter is switched on. The table has
    // no rows, so the error cannot depend on a row being compared.
    QVERIFY_THROWS_EXCEPTION(NkError, table.SetFiltered(true));
}

MERKAN_TEST_GUILESS_MAIN(TestNkDataSetSearch)
#include "tst_nkdatasetsearch.moc"

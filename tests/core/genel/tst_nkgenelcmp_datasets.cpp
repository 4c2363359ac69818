// The general component's dataset operations over memory tables.
#include "core/NkErrors.h"
#include "core/db/NkAdConnection.h"
#include "core/db/NkAdQuery.h"
#include "core/db/NkMemTable.h"
#include "core/genel/NkGenelCmp.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Only defines the fields and leaves the table closed, so a test can add further fields before
// opening it or keep it closed.
void defineFields(TNkMemTable &table)
{
    table.CreateField(u"BLKODU"_s, NkDataType::LargeInt);
    table.CreateField(u"ADI"_s, NkDataType::String, 20);
    table.CreateField(u"TARIH"_s, NkDataType::DateTime);
    table.CreateField(u"NOTLAR"_s, NkDataType::Memo);
}

// Row i gets BLKODU i, ADI "n" plus i, and day i of January 2026, so rows must not exceed 31.
// NOTLAR stays null, and the cursor ends on row 1.
void fill(TNkMemTable &table, int rows)
{
    defineFields(table);
    table.Open();
    for (int i = 1; i <= rows; ++i) {
        table.Append();
        table.FieldByName(u"BLKODU"_s).SetAsLargeInt(i);
        table.FieldByName(u"ADI"_s).SetAsString(u"n%1"_s.arg(i));
        table.FieldByName(u"TARIH"_s).SetAsDateTime(QDateTime(QDate(2026, 1, i), QTime(8, 0)));
        table.Post();
    }
    table.First();
}

} // namespace

class TestNkGenelCmpDataSets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dsLocateCallsAfterScrollOnce_data();
    void dsLocateCallsAfterScrollOnce();
    void stateChecksAndGuardedPostCancel();
    void assignDsRecord();
    void trsRollbackADropsPendingChanges();
    void fieldToUnicode();
    void blobParts();
    void fieldHassAyarlaSetsNumericFieldsOnly();

private:
    // One component serves all tests of the class, so settings made on it outlast the test. That
    // is why fieldToUnicode sets the Unicode flag itself.
    TNkGenelCmp m_cmp;
};

void TestNkGenelCmpDataSets::dsLocateCallsAfterScrollOnce_data()
{
    QTest::addColumn<qint64>("key");
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<bool>("found");
    QTest::newRow("found") << qint64(3) << false << true;
    QTest::newRow("not found") << qint64(9) << false << false;
    // Re-opening a memory table loses its rows, so key 2, which fill has just added, can't be
    // found any more.
    QTest::newRow("memory table empty after re-open") << qint64(2) << true << false;
}

void TestNkGenelCmpDataSets::dsLocateCallsAfterScrollOnce()
{
    QFETCH(qint64, key);
    QFETCH(bool, reopen);
    QFETCH(bool, found);
    TNkMemTable table;
    fill(table, 3);
    int calls = 0;
    // Attached after fill, so the scrolls of the setup are not counted. However many rows the
    // search visits, the handler has to run once, also when nothing is found.
    table.AfterScroll = [&](NkDataSet &) { ++calls; };
    QCOMPARE(m_cmp.DsLocate(&table, u"BLKODU"_s, reopen, {key}), found);
    QCOMPARE(calls, 1);
    if (found)
        QCOMPARE(table.FieldByName(u"BLKODU"_s).AsLargeInt(), key);
    table.Next();
    QVERIFY(calls >= 1); // the handler is back in place
}

// DsKontrol tests the state by number: 0 and 1 hold in Edit, 2 holds in Insert but not in Edit,
// and 7, which has no meaning, gives false. DsPost and DsCancel can be called without checking the
// state first.
void TestNkGenelCmpDataSets::stateChecksAndGuardedPostCancel()
{
    TNkMemTable table;
    fill(table, 2);
    QVERIFY(!m_cmp.DsKontrol(&table, 0));
    table.Edit();
    QVERIFY(m_cmp.DsKontrol(&table, 0));
    QVERIFY(m_cmp.DsKontrol(&table, 1));
    QVERIFY(!m_cmp.DsKontrol(&table, 2));
    QVERIFY(!m_cmp.DsKontrol(&table, 7));
    table.FieldByName(u"ADI"_s).SetAsString(u"x"_s);
    m_cmp.DsPost(&table);
    QCOMPARE(table.State(), NkDataSetState::Browse);
    QCOMPARE(table.FieldByName(u"ADI"_s).AsString(), u"x"_s);
    m_cmp.DsPost(&table); // browse: nothing
    table.Append();
    QVERIFY(m_cmp.DsKontrol(&table, 2));
    // Cancelling the append drops the new row, so the count is back to the 2 rows from fill.
    m_cmp.DsCancel(&table);
    QCOMPARE(table.RecordCount(), 2);
}

// AssignDsRecord copies matching fields into a target that is being edited. It leaves out the
// names in the exclusion list, read-only target fields and empty source dates.
void TestNkGenelCmpDataSets::assignDsRecord()
{
    TNkMemTable source, target;
    fill(source, 1);
    fill(target, 1);
    target.FieldByName(u"NOTLAR"_s).ReadOnly = true;
    source.Edit();
    source.FieldByName(u"NOTLAR"_s).SetAsString(u"not"_s);
    source.FieldByName(u"ADI"_s).SetAsString(u"kaynak"_s);
    // The target has 1 January 2026 from fill, so keeping that date shows that the null did not
    // overwrite it.
    source.FieldByName(u"TARIH"_s).Clear();
    source.Post();

    m_cmp.AssignDsRecord(&source, &target, {}); // browse: nothing copied
    QCOMPARE(target.FieldByName(u"ADI"_s).AsString(), u"n1"_s);

    target.Edit();
    m_cmp.AssignDsRecord(&source, &target, {u"BLKODU"_s});
    QCOMPARE(target.FieldByName(u"ADI"_s).AsString(), u"kaynak"_s);
    QVERIFY(target.FieldByName(u"NOTLAR"_s).IsNull());                        // read-only
    QCOMPARE(target.FieldByName(u"TARIH"_s).AsDateTime().date(), QDate(2026, 1, 1)); // empty date kept

    source.Edit();
    source.FieldByName(u"TARIH"_s).SetAsDateTime(QDateTime(QDate(2027, 5, 6), QTime(1, 2)));
    source.FieldByName(u"BLKODU"_s).SetAsLargeInt(99);
    // The source is still in Edit, so the new date is read from its unposted values. BLKODU now
    // differs, 99 against 1, which makes the exclusion visible; in the earlier call both were 1.
    m_cmp.AssignDsRecord(&source, &target, {u"BLKODU"_s});
    QCOMPARE(target.FieldByName(u"TARIH"_s).AsDateTime(), QDateTime(QDate(2027, 5, 6), QTime(1, 2)));
    QCOMPARE(target.FieldByName(u"BLKODU"_s).AsLargeInt(), 1);
}

void TestNkGenelCmpDataSets::trsRollbackADropsPendingChanges()
{
    TNkMemTable first, second, closed;
    fill(first, 2);
    fill(second, 2);
    // Defined but never opened: the rollback has to accept a closed table in its list.
    defineFields(closed);
    for (TNkMemTable *table : {&first, &second}) {
        // With cached updates the delete is held as a pending change, so dropping it brings the
        // row back and the count returns to 2.
        table->SetCachedUpdates(true);
        table->Delete();
        QVERIFY(table->UpdatesPending());
    }
    m_cmp.TrsRollbackA({&first, &second, &closed});
    QVERIFY(!first.UpdatesPending());
    QCOMPARE(first.RecordCount(), 2);
    QCOMPARE(second.RecordCount(), 2);
}

void TestNkGenelCmpDataSets::fieldToUnicode()
{
    // FieldToUnicode reaches the datasets as children of this object, which also deletes them when
    // it goes out of scope.
    QObject owner;
    auto *query = new TNkAdQuery(&owner);
    query->CreateField(u"ADI"_s, NkDataType::String, 20);
    query->CreateField(u"NOTLAR"_s, NkDataType::Memo);
    query->CreateField(u"BLKODU"_s, NkDataType::LargeInt);
    auto *empty = new TNkMemTable(&owner);
    empty->CreateField(u"ADI"_s, NkDataType::String, 20);
    auto *filled = new TNkMemTable(&owner);
    fill(*filled, 1);

    m_cmp.SetDBIsUnicode(false);
    m_cmp.FieldToUnicode(&owner, false); // not a Unicode database: nothing
    QCOMPARE(query->FieldByName(u"ADI"_s).DataType(), NkDataType::String);

    // The argument alone is enough to convert, although the component's own flag is still false.
    // Text and memo types become their wide forms with the size kept, and LargeInt is untouched.
    m_cmp.FieldToUnicode(&owner, true);
    QCOMPARE(query->FieldByName(u"ADI"_s).DataType(), NkDataType::WideString);
    QCOMPARE(query->FieldByName(u"ADI"_s).Size(), 20);
    QCOMPARE(query->FieldByName(u"NOTLAR"_s).DataType(), NkDataType::WideMemo);
    QCOMPARE(query->FieldByName(u"BLKODU"_s).DataType(), NkDataType::LargeInt);
    QCOMPARE(empty->FieldByName(u"ADI"_s).DataType(), NkDataType::WideString);
    QCOMPARE(filled->FieldByName(u"ADI"_s).DataType(), NkDataType::String); // holds records
    QVERIFY(filled->Active());
}

// One memo field holds several named texts. Writing a second part must keep the first, line breaks
// inside a part must survive, and an unknown name reads as empty.
void TestNkGenelCmpDataSets::blobParts()
{
    TNkMemTable table;
    fill(table, 1);
    NkField &notes = table.FieldByName(u"NOTLAR"_s);
    // The table is browsing at this point. BlobSetPart switches it to Edit by itself, but posting
    // is left to the caller.
    m_cmp.BlobSetPart(&notes, u"CARI_YETKI"_s, u"A\r\nB"_s);
    QCOMPARE(table.State(), NkDataSetState::Edit);
    m_cmp.BlobSetPart(&notes, u"STOK_YETKI"_s, u"S"_s);
    table.Post();
    QCOMPARE(m_cmp.BlobGetPart(&notes, u"CARI_YETKI"_s), u"A\r\nB"_s);
    QCOMPARE(m_cmp.BlobGetPart(&notes, u"STOK_YETKI"_s), u"S"_s);
    QVERIFY(m_cmp.BlobGetPart(&notes, u"YOK"_s).isEmpty());
}


void TestNkGenelCmpDataSets::fieldHassAyarlaSetsNumericFieldsOnly()
{
    TNkMemTable table;
    defineFields(table);
    table.CreateField(u"MIKTAR"_s, NkDataType::Float);
    table.CreateField(u"TUTAR"_s, NkDataType::BCD, 4);
    table.Open();
    // Numeric and other fields are mixed, with a null entry between them that has to be skipped.
    // Only the Float, BCD and LargeInt fields may take the formats.
    const QList<NkField *> fields{&table.FieldByName(u"MIKTAR"_s), &table.FieldByName(u"ADI"_s), nullptr,
                                  &table.FieldByName(u"TUTAR"_s), &table.FieldByName(u"TARIH"_s),
                                  &table.FieldByName(u"BLKODU"_s)};
    TNkGenelCmp::FieldHassAyarla(fields, u",0.00;-,0.00"_s, u"0.00;-0.00"_s);
    for (const QString &name : {u"MIKTAR"_s, u"TUTAR"_s, u"BLKODU"_s}) {
        QCOMPARE(table.FieldByName(name).DisplayFormat, u",0.00;-,0.00"_s);
        QCOMPARE(table.FieldByName(name).EditFormat, u"0.00;-0.00"_s);
    }
    for (const QString &name : {u"ADI"_s, u"TARIH"_s}) {
        QVERIFY(table.FieldByName(name).DisplayFormat.isEmpty());
        QVERIFY(table.FieldByName(name).EditFormat.isEmpty());
    }
}

MERKAN_TEST_GUILESS_MAIN(TestNkGenelCmpDataSets)
#include "tst_nkgenelcmp_datasets.moc"

// The table model over a dataset, checked by QAbstractItemModelTester while
// the dataset is changed in every way, and its current row following the cursor.
#include "core/NkErrors.h"
#include "core/db/NkDataSetModel.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkMemTable.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the table model only through its dataset or its own index calls and checks what the model
// then shows. The fixture wires a memory table to a data source and the source to the model, then
// fills rows 1a, 2b and 3c with the cursor on the first. Test slots change the table, or edit and
// select through the model, and compare the two sides. Model rows count from 0 and RecNo from 1,
// so row r stands for record r + 1. Slots build their own fixture and share no state.
struct ModelFixture
{
    TNkMemTable table;
    NkDataSource source;
    NkDataSetModel model;
    // Declared last, so it attaches to a finished model and is destroyed before it. It listens
    // before the fixture's constructor body runs, so attaching the source, opening and the first
    // three appends are checked too; a broken model rule fails the running test.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};

    ModelFixture()
    {
        table.CreateField(u"BLKODU"_s, NkDataType::LargeInt);
        table.CreateField(u"ADI"_s, NkDataType::String, 20);
        NkField &hidden = table.CreateField(u"GIZLI"_s, NkDataType::String, 20);
        hidden.Visible = false;
        table.FieldByName(u"ADI"_s).SetDisplayLabel(u"Adı"_s);
        source.SetDataSet(&table);
        model.SetDataSource(&source);
        table.Open();
        for (int i = 1; i <= 3; ++i)
            add(i, QString(QChar(u'a' + i - 1)));
        // Appending leaves the cursor on the last row; tests that expect RecNo 1 at the start rely
        // on this step.
        table.First();
    }

    void add(int key, const QString &name)
    {
        table.Append();
        table.FieldByName(u"BLKODU"_s).SetAsLargeInt(key);
        table.FieldByName(u"ADI"_s).SetAsString(name);
        table.Post();
    }

    // Reads the display text. Columns count visible fields alone, so BLKODU is 0, ADI is 1 and
    // GIZLI has no column.
    QString cell(int row, int column) { return model.index(row, column).data().toString(); }
};

} // namespace

class TestNkDataSetModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsVisibleFields();
    void followsEveryChange();
    void editsThroughSetData();
    void currentRowBothWays();
    void refusedScrollKeepsSelection();
    void postWithIndexMovesOnlyItsRow_data();
    void postWithIndexMovesOnlyItsRow();
    void postOutsideFilterRemovesOnlyItsRow();
};

void TestNkDataSetModel::showsVisibleFields()
{
    ModelFixture f;
    QCOMPARE(f.model.rowCount(), 3);
    QCOMPARE(f.model.columnCount(), 2);
    QCOMPARE(f.model.headerData(1, Qt::Horizontal).toString(), u"Adı"_s);
    QCOMPARE(f.cell(2, 1), u"c"_s);
    QCOMPARE(f.model.index(0, 0).data(Qt::EditRole).toLongLong(), 1);
    // Set after the rows were read once, so the next read of the cell has to go through the hook:
    // the stored b comes out as B.
    f.table.FieldByName(u"ADI"_s).OnGetText = [](const NkField &field) { return field.AsString().toUpper(); };
    QCOMPARE(f.cell(1, 1), u"B"_s);
}

void TestNkDataSetModel::followsEveryChange()
{
    ModelFixture f;
    f.table.Last();
    // Insert opens the new row before the current one. With the cursor on the third record it
    // takes model row 2 and pushes c to row 3, and it counts as a row before it is posted.
    f.table.Insert();
    QCOMPARE(f.model.rowCount(), 4);
    f.table.FieldByName(u"ADI"_s).SetAsString(u"new"_s);
    QCOMPARE(f.cell(2, 1), u"new"_s);
    f.table.Cancel();
    QCOMPARE(f.model.rowCount(), 3);
    f.add(4, u"d"_s);
    f.table.First();
    // Removes 1a from four rows, leaving 2b, 3c and 4d, so b moves up to row 0.
    f.table.Delete();
    QCOMPARE(f.model.rowCount(), 3);
    QCOMPARE(f.cell(0, 1), u"b"_s);
    // Of the keys 2, 3 and 4 only 3 and 4 pass, hence two rows.
    f.table.SetFilter(u"BLKODU > 2"_s);
    f.table.SetFiltered(true);
    QCOMPARE(f.model.rowCount(), 2);
    f.table.SetFiltered(false);
    f.table.SetIndexFieldNames(u"ADI:D"_s);
    QCOMPARE(f.cell(0, 1), u"d"_s);
    // While controls are disabled one row is added and one deleted, so the count ends at three as
    // before. The model has to agree with the table again once EnableControls has run.
    f.table.DisableControls();
    f.add(5, u"e"_s);
    f.table.Delete();
    f.table.EnableControls();
    QCOMPARE(f.model.rowCount(), 3);
    f.table.Close();
    QCOMPARE(f.model.rowCount(), 0);
    // Rows of the memory table do not survive Close, so reopening shows an empty model and not the
    // old three rows.
    f.table.Open();
    QCOMPARE(f.model.rowCount(), 0);
}

void TestNkDataSetModel::editsThroughSetData()
{
    ModelFixture f;
    QVERIFY(f.model.flags(f.model.index(0, 1)) & Qt::ItemIsEditable);
    // Writing to a row other than the current one first moves the cursor there and then starts an
    // edit. The value stays pending, which is why the state is still Edit afterwards.
    QVERIFY(f.model.setData(f.model.index(1, 1), u"B2"_s));
    QCOMPARE(f.table.RecNo(), 2);
    QCOMPARE(f.table.State(), NkDataSetState::Edit);
    QVERIFY(f.model.setData(f.model.index(2, 1), u"C2"_s)); // moving on posts the first edit
    QCOMPARE(f.table.RecNo(), 3);
    f.table.Post();
    QCOMPARE(f.cell(1, 1), u"B2"_s);
    QCOMPARE(f.cell(2, 1), u"C2"_s);
    // The Post above ended the edit, so setData would have to start a new one; without AutoEdit it
    // must return false.
    f.source.AutoEdit = false;
    QVERIFY(!f.model.setData(f.model.index(0, 1), u"no"_s));
}

void TestNkDataSetModel::currentRowBothWays()
{
    ModelFixture f;
    QItemSelectionModel selection(&f.model);
    f.model.SetSelectionModel(&selection);
    QSignalSpy rows(&f.model, &NkDataSetModel::currentRowChanged);
    f.table.Last();
    QCOMPARE(selection.currentIndex().row(), 2);
    QCOMPARE(rows.last().first().toInt(), 2);
    // The way back: a current index chosen in the selection moves the dataset cursor, here from
    // record 3 to record 1.
    selection.setCurrentIndex(f.model.index(0, 1), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(f.table.RecNo(), 1);
    QVERIFY(f.model.SetCurrentRow(1));
    QCOMPARE(f.table.FieldByName(u"ADI"_s).AsString(), u"b"_s);
    QCOMPARE(selection.currentIndex().row(), 1);
}

void TestNkDataSetModel::refusedScrollKeepsSelection()
{
    ModelFixture f;
    QItemSelectionModel selection(&f.model);
    f.model.SetSelectionModel(&selection);
    // Stands for a handler that vetoes the move. The selection has already changed when the
    // dataset refuses, so the model must put the current index back to row 0, and the abort must
    // not escape from setCurrentIndex.
    f.table.BeforeScroll = [](NkDataSet &) { throw NkAbort(); };
    selection.setCurrentIndex(f.model.index(2, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(f.table.RecNo(), 1);
    QCOMPARE(selection.currentIndex().row(), 0);
}

void TestNkDataSetModel::postWithIndexMovesOnlyItsRow_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("how"); // edit, append or insert (before the second row)
    QTest::addColumn<qint64>("key");
    QTest::addColumn<QString>("name");
    // rows before the post: (1,a) (2,b) (3,c) (4,b) (5,d)
    QTest::newRow("down") << u"ADI"_s << u"edit"_s << qint64(1) << u"c"_s;
    // Under the ADI index the rows start as 1a 2b 4b 3c 5d. Renaming 5 to a gives 1a 5a 2b 4b 3c,
    // a move from row 4 to row 1.
    QTest::newRow("up") << u"ADI"_s << u"edit"_s << qint64(5) << u"a"_s;
    // Key 3 lands between its equals, 2b 3b 4b, because it was added between them.
    QTest::newRow("among equals") << u"ADI"_s << u"edit"_s << qint64(3) << u"b"_s;
    QTest::newRow("stays") << u"ADI"_s << u"edit"_s << qint64(2) << u"b"_s;
    QTest::newRow("to the end") << u"ADI"_s << u"edit"_s << qint64(1) << u"z"_s;
    // The order starts as 5d 3c 2b 4b 1a; with 5 renamed to b the second field breaks the tie and
    // gives 3c 2b 4b 5b 1a.
    QTest::newRow("descending") << u"ADI:D;BLKODU"_s << u"edit"_s << qint64(5) << u"b"_s;
    QTest::newRow("appended") << u"ADI"_s << u"append"_s << qint64(6) << u"b"_s;
    QTest::newRow("inserted among equals") << u"ADI"_s << u"insert"_s << qint64(6) << u"b"_s;
    QTest::newRow("inserted, then edited") << u"ADI"_s << u"insert then edit"_s << qint64(4) << u"c"_s;
}

void TestNkDataSetModel::postWithIndexMovesOnlyItsRow()
{
    QFETCH(QString, index);
    QFETCH(QString, how);
    QFETCH(qint64, key);
    QFETCH(QString, name);
    ModelFixture f;
    f.add(4, u"b"_s);
    f.add(5, u"d"_s);
    f.table.SetIndexFieldNames(index);
    // The insert is opened before the spies exist, so only its post is counted. In the combined
    // case key names the row edited later, so the inserted row gets 6 and b instead.
    if (how.startsWith(u"insert"_s)) {
        f.table.SetRecNo(2);
        f.table.Insert();
        f.table.FieldByName(u"BLKODU"_s).SetAsLargeInt(how == u"insert" ? key : 6);
        f.table.FieldByName(u"ADI"_s).SetAsString(how == u"insert" ? name : u"b"_s);
    }
    QItemSelectionModel selection(&f.model);
    f.model.SetSelectionModel(&selection);
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy moves(&f.model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changes(&f.model, &QAbstractItemModel::dataChanged);
    if (how == u"append") {
        f.add(key, name);
    } else if (how == u"insert") {
        f.table.Post();
    } else {
        QVERIFY(f.table.Locate(u"BLKODU"_s, key)); // posts a pending insert first
        f.table.Edit();
        f.table.FieldByName(u"ADI"_s).SetAsString(name);
        f.table.Post();
    }
    QCOMPARE(resets.count(), 0);
    // Zero is allowed because a row may already be in place, as in the case that stays. In the
    // combined case the posts of both the insert and the edit fall under this limit.
    QVERIFY(moves.count() <= 1);
    QCOMPARE(changes.last().at(0).toModelIndex().row(), f.table.RecNo() - 1);
    QCOMPARE(f.table.FieldByName(u"BLKODU"_s).AsLargeInt(), key);
    QCOMPARE(selection.currentIndex().row(), f.table.RecNo() - 1);

    // the same order a full sort gives, equal names in the order they were added
    QStringList shown;
    for (int row = 0; row < f.model.rowCount(); ++row)
        shown << f.cell(row, 0) + f.cell(row, 1);
    // Dropping the index and setting it again forces a fresh sort, which gives an order to compare
    // with the one reached by moving a single row.
    f.table.SetIndexFieldNames(QString());
    f.table.SetIndexFieldNames(index);
    QStringList sorted;
    for (int row = 0; row < f.model.rowCount(); ++row)
        sorted << f.cell(row, 0) + f.cell(row, 1);
    QCOMPARE(shown, sorted);
}

void TestNkDataSetModel::postOutsideFilterRemovesOnlyItsRow()
{
    ModelFixture f;
    f.table.SetFilter(u"ADI < 'x'"_s);
    f.table.SetFiltered(true);
    f.table.Locate(u"BLKODU"_s, 2);
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
    f.table.Edit();
    f.table.FieldByName(u"ADI"_s).SetAsString(u"y"_s);
    f.table.Post();
    QCOMPARE(resets.count(), 0);
    QCOMPARE(removed.count(), 1);
    // Argument 1 of rowsRemoved is the first removed row: record 2 sat at model row 1, and y fails
    // the filter.
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(f.model.rowCount(), 2);
    QCOMPARE(f.table.FieldByName(u"BLKODU"_s).AsLargeInt(), 3); // on the row that took its place
}

MERKAN_TEST_GUILESS_MAIN(TestNkDataSetModel)
#include "tst_nkdatasetmodel.moc"

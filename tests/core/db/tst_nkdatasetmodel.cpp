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

struct Fixture
{
    TNkMemTable table;
    NkDataSource source;
    NkDataSetModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};

    Fixture()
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
        table.First();
    }

    void add(int key, const QString &name)
    {
        table.Append();
        table.FieldByName(u"BLKODU"_s).SetAsLargeInt(key);
        table.FieldByName(u"ADI"_s).SetAsString(name);
        table.Post();
    }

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
};

void TestNkDataSetModel::showsVisibleFields()
{
    Fixture f;
    QCOMPARE(f.model.rowCount(), 3);
    QCOMPARE(f.model.columnCount(), 2);
    QCOMPARE(f.model.headerData(1, Qt::Horizontal).toString(), u"Adı"_s);
    QCOMPARE(f.cell(2, 1), u"c"_s);
    QCOMPARE(f.model.index(0, 0).data(Qt::EditRole).toLongLong(), 1);
    f.table.FieldByName(u"ADI"_s).OnGetText = [](const NkField &field) { return field.AsString().toUpper(); };
    QCOMPARE(f.cell(1, 1), u"B"_s);
}

void TestNkDataSetModel::followsEveryChange()
{
    Fixture f;
    f.table.Last();
    f.table.Insert();
    QCOMPARE(f.model.rowCount(), 4);
    f.table.FieldByName(u"ADI"_s).SetAsString(u"new"_s);
    QCOMPARE(f.cell(2, 1), u"new"_s);
    f.table.Cancel();
    QCOMPARE(f.model.rowCount(), 3);
    f.add(4, u"d"_s);
    f.table.First();
    f.table.Delete();
    QCOMPARE(f.model.rowCount(), 3);
    QCOMPARE(f.cell(0, 1), u"b"_s);
    f.table.SetFilter(u"BLKODU > 2"_s);
    f.table.SetFiltered(true);
    QCOMPARE(f.model.rowCount(), 2);
    f.table.SetFiltered(false);
    f.table.SetIndexFieldNames(u"ADI:D"_s);
    QCOMPARE(f.cell(0, 1), u"d"_s);
    f.table.DisableControls();
    f.add(5, u"e"_s);
    f.table.Delete();
    f.table.EnableControls();
    QCOMPARE(f.model.rowCount(), 3);
    f.table.Close();
    QCOMPARE(f.model.rowCount(), 0);
    f.table.Open();
    QCOMPARE(f.model.rowCount(), 0);
}

void TestNkDataSetModel::editsThroughSetData()
{
    Fixture f;
    QVERIFY(f.model.flags(f.model.index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(f.model.setData(f.model.index(1, 1), u"B2"_s));
    QCOMPARE(f.table.RecNo(), 2);
    QCOMPARE(f.table.State(), NkDataSetState::Edit);
    QVERIFY(f.model.setData(f.model.index(2, 1), u"C2"_s)); // moving on posts the first edit
    QCOMPARE(f.table.RecNo(), 3);
    f.table.Post();
    QCOMPARE(f.cell(1, 1), u"B2"_s);
    QCOMPARE(f.cell(2, 1), u"C2"_s);
    f.source.AutoEdit = false;
    QVERIFY(!f.model.setData(f.model.index(0, 1), u"no"_s));
}

void TestNkDataSetModel::currentRowBothWays()
{
    Fixture f;
    QItemSelectionModel selection(&f.model);
    f.model.SetSelectionModel(&selection);
    QSignalSpy rows(&f.model, &NkDataSetModel::currentRowChanged);
    f.table.Last();
    QCOMPARE(selection.currentIndex().row(), 2);
    QCOMPARE(rows.last().first().toInt(), 2);
    selection.setCurrentIndex(f.model.index(0, 1), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(f.table.RecNo(), 1);
    QVERIFY(f.model.SetCurrentRow(1));
    QCOMPARE(f.table.FieldByName(u"ADI"_s).AsString(), u"b"_s);
    QCOMPARE(selection.currentIndex().row(), 1);
}

void TestNkDataSetModel::refusedScrollKeepsSelection()
{
    Fixture f;
    QItemSelectionModel selection(&f.model);
    f.model.SetSelectionModel(&selection);
    f.table.BeforeScroll = [](NkDataSet &) { throw NkAbort(); };
    selection.setCurrentIndex(f.model.index(2, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(f.table.RecNo(), 1);
    QCOMPARE(selection.currentIndex().row(), 0);
}

MERKAN_TEST_GUILESS_MAIN(TestNkDataSetModel)
#include "tst_nkdatasetmodel.moc"

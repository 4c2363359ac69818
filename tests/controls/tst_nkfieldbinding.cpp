// Plain Qt edits bound to fields of a data source follow the cursor and
// write back when the dataset posts.
#include "controls/NkFieldBinding.h"
#include "core/NkErrors.h"
#include "core/db/NkDataSource.h"
#include "core/db/NkMemTable.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Members are destroyed in reverse order, so the widgets go before the source and the table they
// show. Keep the table and the source declared first.
struct Fixture
{
    TNkMemTable table;
    NkDataSource source;
    QLineEdit edit;
    QCheckBox check;
    QComboBox combo;
    QPlainTextEdit memo;

    // Both rows are in the table before the source is attached, and First() puts the cursor back
    // on row "a", since appending leaves it on the last row. The combo gets its items before its
    // binding is made, so the first row's city can be found among them.
    Fixture()
    {
        table.CreateField(u"ADI"_s, NkDataType::String, 20);
        table.CreateField(u"AKTIF"_s, NkDataType::SmallInt);
        table.CreateField(u"ILI"_s, NkDataType::String, 20);
        table.CreateField(u"NOTLAR"_s, NkDataType::Memo);
        table.Open();
        add(u"a"_s, 1, u"Ankara"_s, u"not a"_s);
        add(u"b"_s, 0, u"İzmir"_s, u"not b"_s);
        table.First();
        source.SetDataSet(&table);
        combo.addItems({u"Ankara"_s, u"İzmir"_s, u"Bursa"_s});
        new NkFieldBinding(&edit, &source, u"ADI"_s);
        new NkFieldBinding(&check, &source, u"AKTIF"_s);
        new NkFieldBinding(&combo, &source, u"ILI"_s);
        new NkFieldBinding(&memo, &source, u"NOTLAR"_s);
    }

    void add(const QString &name, int active, const QString &city, const QString &notes)
    {
        table.Append();
        table.FieldByName(u"ADI"_s).SetAsString(name);
        table.FieldByName(u"AKTIF"_s).SetAsInteger(active);
        table.FieldByName(u"ILI"_s).SetAsString(city);
        table.FieldByName(u"NOTLAR"_s).SetAsString(notes);
        table.Post();
    }

    // Reads the dataset and not the widget, so a test can tell text that was written back from
    // text that is only typed.
    QString field(const QString &name) { return table.FieldByName(name).AsString(); }
};

} // namespace

class TestNkFieldBinding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followsTheCursor();
    void lineEditWritesBackOnPost();
    void checkAndComboWriteAtOnce();
    void memoWritesWhenTheCursorMoves();
    void inputRefusedWithoutAutoEdit();
    void valueListShowsTextStoresValue();
};

void TestNkFieldBinding::followsTheCursor()
{
    Fixture f;
    QCOMPARE(f.edit.text(), u"a"_s);
    QVERIFY(f.check.isChecked());
    QCOMPARE(f.combo.currentText(), u"Ankara"_s);
    QCOMPARE(f.memo.toPlainText(), u"not a"_s);
    f.table.Next();
    QCOMPARE(f.edit.text(), u"b"_s);
    QVERIFY(!f.check.isChecked());
    QCOMPARE(f.combo.currentText(), u"İzmir"_s);
    QCOMPARE(f.memo.toPlainText(), u"not b"_s);
    // With the table closed there is no current row, so the edit must not keep showing "b".
    f.table.Close();
    QVERIFY(f.edit.text().isEmpty());
}

void TestNkFieldBinding::lineEditWritesBackOnPost()
{
    Fixture f;
    f.table.Next();
    QTest::keyClicks(&f.edit, u"X"_s);
    QCOMPARE(f.table.State(), NkDataSetState::Edit);
    QCOMPARE(f.field(u"ADI"_s), u"b"_s); // not written while typing
    // Posting makes the binding hand over its pending text first, so "b" is stored as "bX".
    f.table.Post();
    QCOMPARE(f.field(u"ADI"_s), u"bX"_s);
    QCOMPARE(f.edit.text(), u"bX"_s);

    QTest::keyClicks(&f.edit, u"Y"_s);
    // Return writes the text into the field but does not post. Cancel can therefore still take the
    // row back from "bXY" to the last posted "bX", and the edit follows.
    QTest::keyClick(&f.edit, Qt::Key_Return);
    QCOMPARE(f.field(u"ADI"_s), u"bXY"_s);
    f.table.Cancel();
    QCOMPARE(f.edit.text(), u"bX"_s);
}

void TestNkFieldBinding::checkAndComboWriteAtOnce()
{
    Fixture f;
    // Row "a" starts with AKTIF 1, so one click clears the box and the field reads 0 before any
    // Post.
    f.check.click();
    QCOMPARE(f.table.State(), NkDataSetState::Edit);
    QCOMPARE(f.field(u"AKTIF"_s), u"0"_s);
    // Down moves the combo from index 0, Ankara, to index 1, İzmir.
    QTest::keyClick(&f.combo, Qt::Key_Down);
    QCOMPARE(f.field(u"ILI"_s), u"İzmir"_s);
    f.table.Post();
    // Leaving the row and coming back reloads the widgets from the stored row, so the checks below
    // don't just see what the user left in them.
    f.table.Next();
    f.table.First();
    QVERIFY(!f.check.isChecked());
    QCOMPARE(f.combo.currentText(), u"İzmir"_s);
}

void TestNkFieldBinding::memoWritesWhenTheCursorMoves()
{
    Fixture f;
    // Setting a memo's text leaves its text cursor at the start. Without this move the "!" would
    // land before "not a".
    f.memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.memo, u"!"_s);
    QCOMPARE(f.table.State(), NkDataSetState::Edit);
    f.table.Next(); // leaving the row posts what the memo holds
    f.table.First();
    QCOMPARE(f.field(u"NOTLAR"_s), u"not a!"_s);
}

void TestNkFieldBinding::inputRefusedWithoutAutoEdit()
{
    Fixture f;
    // Without AutoEdit a key press may not start an edit: the table stays in Browse and the typed
    // letter is dropped.
    f.source.AutoEdit = false;
    QTest::keyClicks(&f.edit, u"Z"_s);
    QCOMPARE(f.table.State(), NkDataSetState::Browse);
    QCOMPARE(f.edit.text(), u"a"_s);

    f.source.AutoEdit = true;
    // Here the edit is allowed by the source but stopped by the dataset's own handler. The edit
    // must show the stored "a" again, as in the first case.
    f.table.BeforeEdit = [](NkDataSet &) { throw NkAbort(); };
    QTest::keyClicks(&f.edit, u"Z"_s);
    QCOMPARE(f.edit.text(), u"a"_s);
}

// A drop-down with a value list shows each item's text and stores its value.
void TestNkFieldBinding::valueListShowsTextStoresValue()
{
    Fixture f;
    // Declared after the fixture, so it is destroyed before the source it is bound to.
    QComboBox tipi;
    tipi.addItems({u"Tüzel"_s, u"Gerçek"_s});
    auto *binding = new NkFieldBinding(&tipi, &f.source, u"AKTIF"_s);
    // Values pair with the items by position: "1" belongs to Tüzel at index 0 and "0" to Gerçek at
    // index 1.
    binding->Values = {u"1"_s, u"0"_s};
    // The list is set after the binding was made, so the current row has to be loaded again to be
    // matched against it.
    binding->Reload();
    QCOMPARE(tipi.currentText(), u"Tüzel"_s);
    f.table.Next();
    QCOMPARE(tipi.currentText(), u"Gerçek"_s);
    QTest::keyClick(&tipi, Qt::Key_Up);
    QCOMPARE(f.field(u"AKTIF"_s), u"1"_s);
    f.table.Edit();
    f.table.FieldByName(u"AKTIF"_s).SetAsInteger(7);
    QCOMPARE(tipi.currentIndex(), -1); // a value the list lacks shows nothing
}

MERKAN_TEST_MAIN(TestNkFieldBinding)
#include "tst_nkfieldbinding.moc"

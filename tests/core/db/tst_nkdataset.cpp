// The dataset's own behaviour over a memory table: event order, aborts from
// Before events, cached updates, filters, indexes, locate and lookup.
#include "core/NkErrors.h"
#include "core/db/NkMemTable.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

using Operation = std::function<void(TNkMemTable &)>;
// QTest::addColumn and QFETCH store test data by meta type, so the std::function alias has to be
// declared as one before the first table of operations uses it.
Q_DECLARE_METATYPE(Operation)

namespace {

// Records every event the dataset fires, by name.
struct EventLog
{
    // The names stand in the order the events fired. Tests compare the whole list, so a missing,
    // an extra and a misplaced event all fail.
    QStringList names;

    void attach(NkDataSet &ds)
    {
        // Pointers to members let a single loop set all the handlers. Attaching replaces a handler
        // that was there before, so a test that wants its own has to set it afterwards, as
        // openAndCloseEvents does with BeforeOpen.
        const std::pair<NkDataSet::Event NkDataSet::*, const char *> events[] = {
            {&NkDataSet::BeforeOpen, "BeforeOpen"},       {&NkDataSet::AfterOpen, "AfterOpen"},
            {&NkDataSet::BeforeClose, "BeforeClose"},     {&NkDataSet::AfterClose, "AfterClose"},
            {&NkDataSet::BeforeInsert, "BeforeInsert"},   {&NkDataSet::AfterInsert, "AfterInsert"},
            {&NkDataSet::BeforeEdit, "BeforeEdit"},       {&NkDataSet::AfterEdit, "AfterEdit"},
            {&NkDataSet::BeforePost, "BeforePost"},       {&NkDataSet::AfterPost, "AfterPost"},
            {&NkDataSet::BeforeCancel, "BeforeCancel"},   {&NkDataSet::AfterCancel, "AfterCancel"},
            {&NkDataSet::BeforeDelete, "BeforeDelete"},   {&NkDataSet::AfterDelete, "AfterDelete"},
            {&NkDataSet::BeforeScroll, "BeforeScroll"},   {&NkDataSet::AfterScroll, "AfterScroll"},
            {&NkDataSet::OnNewRecord, "OnNewRecord"},     {&NkDataSet::BeforeRefresh, "BeforeRefresh"},
            {&NkDataSet::AfterRefresh, "AfterRefresh"},
        };
        for (const auto &[member, name] : events) {
            const QString text = QString::fromLatin1(name);
            ds.*member = [this, text](NkDataSet &) { names << text; };
        }
    }
};

// A table of three rows: (1, 'a'), (2, 'b'), (3, 'c').
void fill(TNkMemTable &table)
{
    // The fields are created before Open, and the loop then goes through the ordinary Append and
    // Post. With i = 2 the character is 'a' + 2 - 1, that is 'b'.
    table.CreateField(u"BLKODU"_s, NkDataType::LargeInt);
    table.CreateField(u"ADI"_s, NkDataType::String, 20);
    table.Open();
    for (int i = 1; i <= 3; ++i) {
        table.Append();
        table.FieldByName(u"BLKODU"_s).SetAsLargeInt(i);
        table.FieldByName(u"ADI"_s).SetAsString(QString(QChar(u'a' + i - 1)));
        table.Post();
    }
    // The appends leave the cursor on row 3. Tests count on starting at row 1, such as the one
    // that calls Prior there and expects no move.
    table.First();
}

// Reads one field of every visible row by walking the dataset, then puts the cursor back. Signals
// are held during the walk, but scroll events still fire, so a BeforeScroll handler that throws
// must be removed before this is called.
QStringList column(NkDataSet &ds, const QString &field)
{
    QStringList values;
    const NkBookmark mark = ds.GetBookmark();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next())
        values << ds.FieldByName(field).AsString();
    // GotoBookmark throws when its row is gone, so the mark is tested first. If it no longer
    // holds, the cursor stays where the walk ended.
    if (ds.BookmarkValid(mark))
        ds.GotoBookmark(mark);
    ds.EnableControls();
    return values;
}

} // namespace

// Each test fills a memory table of its own, so none needs a database and none sees the changes of
// another.
class TestNkDataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eventOrder_data();
    void eventOrder();
    void abortInBeforeEvent_data();
    void abortInBeforeEvent();
    void openAndCloseEvents();
    void scrollingAndEofBof();
    void fieldsRefuseWritesOutsideEdit();
    void requiredFieldStopsPost();
    void onNewRecordFailureCancelsInsert();
    void postErrorEventDecides();
    void calculatedFields();
    void cachedUpdatesMixed();
    void cancelAndRevertAndUndo();
    void filters_data();
    void filters();
    void filterNestingIsBounded();
    void indexes();
    void locateAndLookup();
    void bookmarks();
    void disableControlsHoldsSignals();
    void memTableEmptyAndSort();
};

void TestNkDataSet::eventOrder_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("expected");
    // The operations run after this function has returned, so those that use edit capture it by
    // value.
    const auto edit = [](TNkMemTable &t) {
        t.Edit();
        t.FieldByName(u"ADI"_s).SetAsString(u"x"_s);
    };
    QTest::newRow("Next") << Operation([](TNkMemTable &t) { t.Next(); })
                          << QStringList{u"BeforeScroll"_s, u"AfterScroll"_s};
    // BeforeScroll fires ahead of the attempt and AfterScroll after a real move, so Prior on row 1
    // gives the first without the second.
    QTest::newRow("Prior at first") << Operation([](TNkMemTable &t) { t.Prior(); }) << QStringList{u"BeforeScroll"_s};
    QTest::newRow("Last") << Operation([](TNkMemTable &t) { t.Last(); })
                          << QStringList{u"BeforeScroll"_s, u"AfterScroll"_s};
    // Starting a new row is a move of the cursor as well, so the scroll pair is woven into the
    // insert pair. OnNewRecord comes before AfterInsert, which therefore finds the defaults
    // already set.
    QTest::newRow("Insert") << Operation([](TNkMemTable &t) { t.Insert(); })
                            << QStringList{u"BeforeInsert"_s, u"BeforeScroll"_s, u"OnNewRecord"_s,
                                           u"AfterInsert"_s, u"AfterScroll"_s};
    QTest::newRow("Append") << Operation([](TNkMemTable &t) { t.Append(); })
                            << QStringList{u"BeforeInsert"_s, u"BeforeScroll"_s, u"OnNewRecord"_s,
                                           u"AfterInsert"_s, u"AfterScroll"_s};
    QTest::newRow("Edit") << Operation([](TNkMemTable &t) { t.Edit(); })
                          << QStringList{u"BeforeEdit"_s, u"AfterEdit"_s};
    QTest::newRow("Edit Post") << Operation([=](TNkMemTable &t) { edit(t); t.Post(); })
                               << QStringList{u"BeforeEdit"_s, u"AfterEdit"_s, u"BeforePost"_s, u"AfterPost"_s};
    QTest::newRow("Edit Cancel") << Operation([=](TNkMemTable &t) { edit(t); t.Cancel(); })
                                 << QStringList{u"BeforeEdit"_s, u"AfterEdit"_s, u"BeforeCancel"_s, u"AfterCancel"_s};
    // Post outside an edit does nothing: it neither throws nor fires BeforePost.
    QTest::newRow("Post in browse") << Operation([](TNkMemTable &t) { t.Post(); }) << QStringList{};
    QTest::newRow("Delete") << Operation([](TNkMemTable &t) { t.Delete(); })
                            << QStringList{u"BeforeDelete"_s, u"BeforeScroll"_s, u"AfterDelete"_s, u"AfterScroll"_s};
    // The new row was not posted yet, so Delete just drops it by way of Cancel, and no delete
    // event fires.
    QTest::newRow("Delete while inserting cancels")
        << Operation([](TNkMemTable &t) { t.Insert(); t.Delete(); })
        << QStringList{u"BeforeInsert"_s, u"BeforeScroll"_s, u"OnNewRecord"_s, u"AfterInsert"_s, u"AfterScroll"_s,
                       u"BeforeCancel"_s, u"AfterCancel"_s};
    // The edit is posted in full before the scroll begins, so a BeforeScroll handler already meets
    // the posted record.
    QTest::newRow("Next with a changed record posts first")
        << Operation([=](TNkMemTable &t) { edit(t); t.Next(); })
        << QStringList{u"BeforeEdit"_s, u"AfterEdit"_s, u"BeforePost"_s, u"AfterPost"_s, u"BeforeScroll"_s,
                       u"AfterScroll"_s};
    // No field of the new row was set, so leaving it cancels the insert instead of posting a blank
    // record. The scroll pair appears twice, once for the insert and once for the Next.
    QTest::newRow("Next with an unchanged insert cancels it")
        << Operation([](TNkMemTable &t) { t.Insert(); t.Next(); })
        << QStringList{u"BeforeInsert"_s, u"BeforeScroll"_s, u"OnNewRecord"_s, u"AfterInsert"_s, u"AfterScroll"_s,
                       u"BeforeCancel"_s, u"AfterCancel"_s, u"BeforeScroll"_s, u"AfterScroll"_s};
    // There is no row to edit, so Edit turns into an insert and BeforeEdit stays silent.
    // EmptyTable adds no event to the list either.
    QTest::newRow("Edit on an empty table inserts")
        << Operation([](TNkMemTable &t) { t.EmptyTable(); t.Edit(); })
        << QStringList{u"BeforeInsert"_s, u"BeforeScroll"_s, u"OnNewRecord"_s, u"AfterInsert"_s, u"AfterScroll"_s};
    QTest::newRow("Refresh") << Operation([](TNkMemTable &t) { t.Refresh(); })
                             << QStringList{u"BeforeRefresh"_s, u"AfterRefresh"_s};
    QTest::newRow("Locate found") << Operation([](TNkMemTable &t) { t.Locate(u"BLKODU"_s, 3); })
                                  << QStringList{u"BeforeScroll"_s, u"AfterScroll"_s};
    // The search itself fires nothing. Scroll events come when a row has been found, so looking
    // for 9 among the keys 1 to 3 leaves the log empty.
    QTest::newRow("Locate not found") << Operation([](TNkMemTable &t) { t.Locate(u"BLKODU"_s, 9); }) << QStringList{};
}

void TestNkDataSet::eventOrder()
{
    QFETCH(Operation, operation);
    QFETCH(QStringList, expected);
    TNkMemTable table;
    fill(table);
    // The log is attached after fill, so the events of opening the table and appending its rows do
    // not get into the comparison.
    EventLog log;
    log.attach(table);
    operation(table);
    QCOMPARE(log.names, expected);
}

void TestNkDataSet::abortInBeforeEvent_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<Operation>("operation");
    QTest::newRow("BeforeInsert") << u"BeforeInsert"_s << Operation([](TNkMemTable &t) { t.Append(); });
    QTest::newRow("BeforeEdit") << u"BeforeEdit"_s << Operation([](TNkMemTable &t) { t.Edit(); });
    // A field is really changed here, so the check of the ADI values at the end of the test can
    // show that the aborted post kept nothing of it.
    QTest::newRow("BeforePost") << u"BeforePost"_s << Operation([](TNkMemTable &t) {
        t.Edit();
        t.FieldByName(u"ADI"_s).SetAsString(u"changed"_s);
        t.Post();
    });
    QTest::newRow("BeforeCancel") << u"BeforeCancel"_s << Operation([](TNkMemTable &t) {
        t.Edit();
        t.Cancel();
    });
    QTest::newRow("BeforeDelete") << u"BeforeDelete"_s << Operation([](TNkMemTable &t) { t.Delete(); });
    QTest::newRow("BeforeScroll") << u"BeforeScroll"_s << Operation([](TNkMemTable &t) { t.Next(); });
    QTest::newRow("BeforeClose") << u"BeforeClose"_s << Operation([](TNkMemTable &t) { t.Close(); });
}

void TestNkDataSet::abortInBeforeEvent()
{
    QFETCH(QString, event);
    QFETCH(Operation, operation);
    TNkMemTable table;
    fill(table);
    // Row 2 has a neighbour on each side, so an aborted operation that still moved the cursor,
    // either way, would change RecNo.
    table.Next();
    // BeforeClose is the fallback for any name not listed, so a new data row for another event
    // needs its own branch here.
    NkDataSet::Event *handler = event == u"BeforeInsert" ? &table.BeforeInsert
        : event == u"BeforeEdit"                          ? &table.BeforeEdit
        : event == u"BeforePost"                          ? &table.BeforePost
        : event == u"BeforeCancel"                        ? &table.BeforeCancel
        : event == u"BeforeDelete"                        ? &table.BeforeDelete
        : event == u"BeforeScroll"                        ? &table.BeforeScroll
                                                          : &table.BeforeClose;
    *handler = [](NkDataSet &) { throw NkAbort(); };
    // the state the operation's own earlier steps leave (Edit for post and cancel)
    const bool editsFirst = event == u"BeforePost" || event == u"BeforeCancel";
    // The abort has to reach the caller. Afterwards the state, the number of rows and the current
    // row must be as they were before the aborted step.
    QVERIFY_THROWS_EXCEPTION(NkAbort, operation(table));
    QCOMPARE(table.State(), editsFirst ? NkDataSetState::Edit : NkDataSetState::Browse);
    QCOMPARE(table.RecordCount(), 3);
    QCOMPARE(table.RecNo(), 2);
    *handler = nullptr;
    // The handler has to be off by now, since Cancel and the scrolling inside column would run
    // into it. Cancel ends the edit left by the BeforePost and BeforeCancel rows and does no harm
    // in browse state.
    table.Cancel();
    QCOMPARE(column(table, u"ADI"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

void TestNkDataSet::openAndCloseEvents()
{
    TNkMemTable table;
    fill(table);
    // The table was opened by fill, so it is closed first and the log then starts with a full
    // Open.
    table.Close();
    EventLog log;
    log.attach(table);
    table.Open();
    QCOMPARE(log.names, (QStringList{u"BeforeOpen"_s, u"AfterOpen"_s}));
    log.names.clear();
    table.Close();
    QCOMPARE(log.names, (QStringList{u"BeforeClose"_s, u"AfterClose"_s}));

    // This replaces the logging handler. An abort in BeforeOpen must leave the table closed, not
    // half open.
    table.BeforeOpen = [](NkDataSet &) { throw NkAbort(); };
    QVERIFY_THROWS_EXCEPTION(NkAbort, table.Open());
    QVERIFY(!table.Active());
}

void TestNkDataSet::scrollingAndEofBof()
{
    TNkMemTable table;
    fill(table);
    QVERIFY(table.Bof());
    QVERIFY(!table.Eof());
    // MoveBy returns the distance really moved: from row 1 only two of the five steps are
    // possible. Running past the end sets Eof, yet the cursor stays on row 3.
    QCOMPARE(table.MoveBy(5), 2);
    QVERIFY(table.Eof());
    QCOMPARE(table.RecNo(), 3);
    QCOMPARE(table.MoveBy(-1), -1);
    QCOMPARE(table.RecNo(), 2);
    table.SetRecNo(1);
    QCOMPARE(table.FieldByName(u"ADI"_s).AsString(), u"a"_s);
    int rows = 0;
    // Eof becomes true when Next fails to leave row 3, not on reaching it, so the usual loop
    // handles the last row too and counts three.
    for (table.First(); !table.Eof(); table.Next())
        ++rows;
    QCOMPARE(rows, 3);
}

void TestNkDataSet::fieldsRefuseWritesOutsideEdit()
{
    TNkMemTable table;
    fill(table);
    QVERIFY_THROWS_EXCEPTION(NkError, table.FieldByName(u"ADI"_s).SetAsString(u"x"_s));
    // The first write failed because the table was not in edit state. The read-only flag has to
    // refuse the same write even during an edit.
    table.FieldByName(u"ADI"_s).ReadOnly = true;
    table.Edit();
    QVERIFY_THROWS_EXCEPTION(NkError, table.FieldByName(u"ADI"_s).SetAsString(u"x"_s));
    // Text given to a number field is converted at once: x1 is refused on the spot, while 42 is
    // stored as a 64-bit integer and not as text.
    QVERIFY_THROWS_EXCEPTION(NkError, table.FieldByName(u"BLKODU"_s).SetAsString(u"x1"_s));
    table.FieldByName(u"BLKODU"_s).SetAsString(u"42"_s);
    QCOMPARE(table.FieldByName(u"BLKODU"_s).Value().typeId(), QMetaType::LongLong);
    // Until the post, OldValue still gives the 1 the row held before the edit.
    QCOMPARE(table.FieldByName(u"BLKODU"_s).OldValue().toLongLong(), 1);
    table.Post();
    QCOMPARE(table.FieldByName(u"BLKODU"_s).AsLargeInt(), 42);
}

void TestNkDataSet::requiredFieldStopsPost()
{
    TNkMemTable table;
    fill(table);
    NkField &name = table.FieldByName(u"ADI"_s);
    name.Required = true;
    // The label differs from the field name in its last letters and contains is case-sensitive, so
    // a message that used ADI instead of the label would fail the check below.
    name.SetDisplayLabel(u"Adı"_s);
    table.Append();
    table.FieldByName(u"BLKODU"_s).SetAsLargeInt(9);
    try {
        table.Post();
        QFAIL("post accepted an empty required field");
    } catch (const NkError &error) {
        QVERIFY(error.message().contains(u"Adı"_s));
    }
    // The refused record stays open as an insert, so the missing value can still be filled in and
    // posted.
    QCOMPARE(table.State(), NkDataSetState::Insert);
}

void TestNkDataSet::onNewRecordFailureCancelsInsert()
{
    TNkMemTable table;
    fill(table);
    // The failure comes when the new row already exists in the dataset. It has to be taken back,
    // leaving browse state and three rows, and the error still reaches the caller.
    table.OnNewRecord = [](NkDataSet &) { throw NkError(u"no"_s); };
    QVERIFY_THROWS_EXCEPTION(NkError, table.Insert());
    QCOMPARE(table.State(), NkDataSetState::Browse);
    QCOMPARE(table.RecordCount(), 3);
}

void TestNkDataSet::postErrorEventDecides()
{
    TNkMemTable table;
    fill(table);
    table.FieldByName(u"ADI"_s).Required = true;
    int calls = 0;
    // The record is still being inserted when this runs, so the handler may write the missing
    // field and ask for a retry. It does so on the first call alone, which keeps a repeated
    // failure from looping.
    table.OnPostError = [&](NkDataSet &ds, const NkError &, NkDataAction &action) {
        ++calls;
        if (calls == 1) {
            ds.FieldByName(u"ADI"_s).SetAsString(u"fixed"_s);
            action = NkDataAction::Retry;
        }
    };
    table.Append();
    table.Post();
    // One call means that the retried post succeeded, as a second failure would have called the
    // handler again.
    QCOMPARE(calls, 1);
    QCOMPARE(table.FieldByName(u"ADI"_s).AsString(), u"fixed"_s);

    // With Abort chosen, Post ends in NkAbort, where a required field without a handler gives an
    // NkError. The new record again lacks ADI, so the post is sure to fail.
    table.OnPostError = [](NkDataSet &, const NkError &, NkDataAction &action) { action = NkDataAction::Abort; };
    table.Append();
    QVERIFY_THROWS_EXCEPTION(NkAbort, table.Post());
}

void TestNkDataSet::calculatedFields()
{
    TNkMemTable table;
    table.CreateField(u"ADI"_s, NkDataType::String, 20);
    table.CreateField(u"SOYADI"_s, NkDataType::String, 20);
    // A calculated field gets its value from OnCalcFields. The field and the handler are both in
    // place before Open, so no row is shown without its value.
    table.CreateField(u"ADISOYADI"_s, NkDataType::String, 50, NkFieldKind::Calculated);
    int calls = 0;
    table.OnCalcFields = [&](NkDataSet &ds) {
        ++calls;
        // The dataset switches to its own state while it calculates, which is what lets the
        // handler write a field outside the user's edit. On a mismatch QCOMPARE returns from the
        // lambda, not from the test.
        QCOMPARE(ds.State(), NkDataSetState::CalcFields);
        ds.FieldByName(u"ADISOYADI"_s).SetAsString(ds.FieldByName(u"ADI"_s).AsString() + u' '
                                                    + ds.FieldByName(u"SOYADI"_s).AsString());
    };
    table.Open();
    table.Append();
    table.FieldByName(u"ADI"_s).SetAsString(u"Ali"_s);
    table.FieldByName(u"SOYADI"_s).SetAsString(u"Can"_s);
    // The value is right before the post already, so it follows the fields as they are typed in.
    QCOMPARE(table.FieldByName(u"ADISOYADI"_s).AsString(), u"Ali Can"_s);
    table.Post();
    QCOMPARE(table.FieldByName(u"ADISOYADI"_s).AsString(), u"Ali Can"_s);
    // Locate has to work on calculated values as well as on stored ones.
    QVERIFY(table.Locate(u"ADISOYADI"_s, u"Ali Can"_s));
    // How often the handler runs is left open; the test just asks that it ran.
    QVERIFY(calls > 0);
}

void TestNkDataSet::cachedUpdatesMixed()
{
    TNkMemTable table;
    fill(table);
    // Caching is switched on after fill, so the three rows are the starting point and not pending
    // inserts.
    table.SetCachedUpdates(true);
    QVERIFY(!table.UpdatesPending());

    table.Edit(); // row 1 modified twice: one log entry, first old value kept
    table.FieldByName(u"ADI"_s).SetAsString(u"a1"_s);
    table.Post();
    table.Edit();
    table.FieldByName(u"ADI"_s).SetAsString(u"a2"_s);
    table.Post();
    QCOMPARE(table.FieldByName(u"ADI"_s).OldValue().toString(), u"a"_s);
    QCOMPARE(table.UpdateStatus(), NkUpdateStatus::Modified);
    table.Next();
    // The cursor was on row 2 after the Next. Row 3 moves up when it is deleted, and the rows
    // appended next go to the end.
    table.Delete(); // row 2 deleted
    table.Append(); // new row 4
    table.FieldByName(u"BLKODU"_s).SetAsLargeInt(4);
    table.FieldByName(u"ADI"_s).SetAsString(u"d"_s);
    table.Post();
    table.Append(); // new row 5, then deleted: never applied
    table.FieldByName(u"BLKODU"_s).SetAsLargeInt(5);
    table.Post();
    table.Delete();
    QVERIFY(table.UpdatesPending());

    // Pending changes show in the dataset at once: row 1 reads a2, row 2 is gone, row 4 is there
    // and row 5 left no trace.
    QCOMPARE(column(table, u"ADI"_s), (QStringList{u"a2"_s, u"c"_s, u"d"_s}));
    QCOMPARE(table.ApplyUpdates(), 0);
    QVERIFY(table.UpdatesPending()); // the log stays until it is committed
    table.CommitUpdates();
    QVERIFY(!table.UpdatesPending());
    // Once the log is committed there is nothing to take back, so CancelUpdates must leave the
    // rows as they are.
    table.CancelUpdates();
    QCOMPARE(column(table, u"ADI"_s), (QStringList{u"a2"_s, u"c"_s, u"d"_s}));
}

void TestNkDataSet::cancelAndRevertAndUndo()
{
    TNkMemTable table;
    fill(table);
    table.SetCachedUpdates(true);
    // Changes the name in the current row and posts it, which adds the change to the log. Callers
    // place the cursor first.
    const auto setName = [&](const QString &name) {
        table.Edit();
        table.FieldByName(u"ADI"_s).SetAsString(name);
        table.Post();
    };
    setName(u"a1"_s);
    table.Next();
    setName(u"b1"_s);
    table.Last();
    table.Delete();
    table.Append();
    table.FieldByName(u"BLKODU"_s).SetAsLargeInt(4);
    table.FieldByName(u"ADI"_s).SetAsString(u"d"_s);
    table.Post();
    QCOMPARE(column(table, u"ADI"_s), (QStringList{u"a1"_s, u"b1"_s, u"d"_s}));

    table.Locate(u"BLKODU"_s, 2);
    // Reverting touches the current row alone: b1 goes back to b, while the edit of row 1, the
    // delete and the append stay pending.
    table.RevertRecord();
    QCOMPARE(column(table, u"ADI"_s), (QStringList{u"a1"_s, u"b"_s, u"d"_s}));

    // Undo goes back from the newest change. The edit of row 2 has been reverted, so the append
    // comes first, then the delete, and the edit of row 1 would be next.
    QVERIFY(table.UndoLastChange()); // the append
    QCOMPARE(column(table, u"ADI"_s), (QStringList{u"a1"_s, u"b"_s}));
    QVERIFY(table.UndoLastChange()); // the delete: row 3 returns in its place
    QCOMPARE(column(table, u"ADI"_s), (QStringList{u"a1"_s, u"b"_s, u"c"_s}));

    table.Locate(u"BLKODU"_s, 2);
    // The log now holds the edit of row 1 and this new delete. CancelUpdates takes back both in
    // one go and restores the three original rows.
    table.Delete();
    table.CancelUpdates();
    QVERIFY(!table.UpdatesPending());
    QCOMPARE(column(table, u"ADI"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

void TestNkDataSet::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("number") << u"BLKODU > 1"_s << QStringList{u"b"_s, u"c"_s};
    // The brackets let rows 1 and 3 through and NOT then takes out row 3, leaving a. NOT covers
    // the comparison that follows it.
    QTest::newRow("and/or") << u"(BLKODU = 1 OR ADI = 'c') AND NOT BLKODU = 3"_s << QStringList{u"a"_s};
    // A star at the end of the text matches any ending, including none, so the plain value b fits.
    QTest::newRow("partial text") << u"ADI = 'b*'"_s << QStringList{u"b"_s};
    QTest::newRow("like") << u"ADI LIKE '%c'"_s << QStringList{u"c"_s};
    QTest::newRow("null") << u"ADI IS NULL"_s << QStringList{};
    QTest::newRow("not equal") << u"ADI <> 'a'"_s << QStringList{u"b"_s, u"c"_s};
    // 150 levels have to pass, while filterNestingIsBounded expects 12000 to be refused, so the
    // limit must lie between the two.
    QTest::newRow("deep but fair nesting") << QString(150, u'(') + u"BLKODU = 3"_s + QString(150, u')')
                                           << QStringList{u"c"_s};
    // Terms joined by OR stand side by side and are not nested, so a chain of 20001 must not hit
    // the nesting limit. Just the last term matches a row.
    QStringList manyTerms(20000, u"BLKODU = 9"_s);
    manyTerms << u"ADI = 'a'"_s;
    QTest::newRow("long chain of OR") << manyTerms.join(u" OR "_s) << QStringList{u"a"_s};
}

void TestNkDataSet::filters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    TNkMemTable table;
    fill(table);
    table.SetFilter(filter);
    // Setting a filter does not switch it on, so all three rows still count until SetFiltered.
    QCOMPARE(table.RecordCount(), 3);
    table.SetFiltered(true);
    QCOMPARE(column(table, u"ADI"_s), expected);
    // The filter text and the handler both have to accept a row. For BLKODU > 1 the text leaves b
    // and c, the handler refuses row 2, and c remains.
    table.SetOnFilterRecord([](NkDataSet &ds, bool &accept) { accept = ds.FieldByName(u"BLKODU"_s).AsInteger() != 2; });
    expected.removeAll(u"b"_s);
    QCOMPARE(column(table, u"ADI"_s), expected);
    table.SetFiltered(false);
    QCOMPARE(table.RecordCount(), 3);
    // A broken filter is refused when it is set, even though filtering is off at this point.
    QVERIFY_THROWS_EXCEPTION(NkError, table.SetFilter(u"ADI = "_s));
}

void TestNkDataSet::filterNestingIsBounded()
{
    TNkMemTable table;
    fill(table);
    // Each bracket and each NOT opens a further level. Such a text has to end in an NkError and
    // not in an exhausted call stack.
    for (const QString &deep : {QString(12000, u'(') + u"BLKODU = 1"_s + QString(12000, u')'),
                                QStringList(12000, u"NOT"_s).join(u' ') + u" BLKODU = 1"_s})
        QVERIFY_THROWS_EXCEPTION(NkError, table.SetFilter(deep));
}

void TestNkDataSet::indexes()
{
    TNkMemTable table;
    fill(table);
    // A fourth row shares the name b with row 2, so the second field of the index has something to
    // decide.
    table.Append();
    table.FieldByName(u"BLKODU"_s).SetAsLargeInt(0);
    table.FieldByName(u"ADI"_s).SetAsString(u"b"_s);
    table.Post();
    table.Nk_CreateNewIndex(u"IX_ADI"_s, u"ADI;BLKODU:D"_s, false);
    // Creating an index does not put it to use: the rows keep the order in which they were added.
    QCOMPARE(column(table, u"BLKODU"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"0"_s}));
    table.SetIndexName(u"IX_ADI"_s);
    // The names sort upwards, and the two rows named b are ordered by BLKODU downwards because of
    // the :D, so 2 comes before 0.
    QCOMPARE(column(table, u"BLKODU"_s), (QStringList{u"1"_s, u"2"_s, u"0"_s, u"3"_s}));
    // a posted change takes its place in the order at once, the cursor stays on it
    table.Locate(u"BLKODU"_s, 1);
    table.Edit();
    table.FieldByName(u"ADI"_s).SetAsString(u"z"_s);
    table.Post();
    QCOMPARE(table.FieldByName(u"BLKODU"_s).AsInteger(), 1);
    // The new name z sorts behind a, b and c, so the row goes from first to fourth place.
    QCOMPARE(table.RecNo(), 4);
    table.SetIndexName(QString());
    // Without an index the rows are back in the order they were added, and the edited row is first
    // again.
    QCOMPARE(column(table, u"BLKODU"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"0"_s}));
    QVERIFY_THROWS_EXCEPTION(NkError, table.SetIndexName(u"NONE"_s));
    QVERIFY_THROWS_EXCEPTION(NkError, table.Nk_CreateNewIndex(u"BAD"_s, u"NOFIELD"_s, true));
}

void TestNkDataSet::locateAndLookup()
{
    TNkMemTable table;
    fill(table);
    // Field names are separated by semicolons and the values follow in the same order; a row has
    // to match them all.
    QVERIFY(table.Locate(u"BLKODU;ADI"_s, {2, u"b"_s}));
    QCOMPARE(table.RecNo(), 2);
    // Case counts unless the option says otherwise, so B does not find b. A failed search leaves
    // the cursor on row 2.
    QVERIFY(!table.Locate(u"ADI"_s, u"B"_s));
    QCOMPARE(table.RecNo(), 2);
    QVERIFY(table.Locate(u"ADI"_s, u"C"_s, loCaseInsensitive));
    QCOMPARE(table.RecNo(), 3);
    table.First();
    QVERIFY(table.Locate(u"BLKODU"_s, u"3"_s)); // text typed by a user finds a number
    QCOMPARE(table.Lookup(u"BLKODU"_s, {1}, u"ADI"_s).toString(), u"a"_s);
    // A single result field gives its value, several give a list in the order asked for. QVariant
    // compares integers of different types by value, so the 2 here equals the 64-bit field.
    QCOMPARE(table.Lookup(u"ADI"_s, {u"b"_s}, u"BLKODU;ADI"_s).toList(), (QVariantList{2, u"b"_s}));
    QVERIFY(table.Lookup(u"ADI"_s, {u"none"_s}, u"BLKODU"_s).isNull());
    // The cursor is still where the last Locate left it, so none of the lookups moved it, found or
    // not.
    QCOMPARE(table.RecNo(), 3);
}

void TestNkDataSet::bookmarks()
{
    TNkMemTable table;
    fill(table);
    table.Next();
    // The mark is taken on row 2. The insert before row 1 pushes that row to place 3, and the mark
    // has to follow the row and not the place.
    const NkBookmark mark = table.GetBookmark();
    table.First();
    table.Insert(); // before row 1
    table.FieldByName(u"ADI"_s).SetAsString(u"z"_s);
    table.Post();
    table.GotoBookmark(mark);
    QCOMPARE(table.FieldByName(u"ADI"_s).AsString(), u"b"_s);
    QCOMPARE(table.RecNo(), 3);
    table.Delete();
    // Once its row is deleted the mark is no longer valid, and going to it throws instead of
    // landing on some other row. Code that may have lost its row asks BookmarkValid first.
    QVERIFY(!table.BookmarkValid(mark));
    QVERIFY_THROWS_EXCEPTION(NkError, table.GotoBookmark(mark));
}

void TestNkDataSet::disableControlsHoldsSignals()
{
    TNkMemTable table;
    fill(table);
    // The spies start after fill, so they count none of the signals from filling the table.
    QSignalSpy scrolled(&table, &NkDataSet::scrolled);
    QSignalSpy reset(&table, &NkDataSet::dataSetChanged);
    int afterScroll = 0;
    table.AfterScroll = [&](NkDataSet &) { ++afterScroll; };
    table.DisableControls();
    table.Next();
    table.Next();
    QCOMPARE(scrolled.count(), 0);
    QCOMPARE(afterScroll, 2); // events still fire
    table.EnableControls();
    // However many moves were held back, EnableControls reports them once: two calls of Next give
    // one scrolled and one dataSetChanged.
    QCOMPARE(scrolled.count(), 1);
    QCOMPARE(reset.count(), 1);
}

void TestNkDataSet::memTableEmptyAndSort()
{
    TNkMemTable table;
    fill(table);
    // SortOnFields takes the same :D suffix for a falling order as an index does, but needs no
    // index to be created or chosen.
    table.SortOnFields(u"ADI:D"_s);
    QCOMPARE(column(table, u"ADI"_s), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    table.EmptyTable();
    QVERIFY(table.IsEmpty());
    // Emptying removes the rows and leaves the table open, so it can take new records without
    // another Open.
    QVERIFY(table.Active());
}

MERKAN_TEST_GUILESS_MAIN(TestNkDataSet)
#include "tst_nkdataset.moc"

/*
 * Puts the focus on cells of different field kinds and checks which editor the grid lays over
 * them, how it takes keys and what reaches the database. init creates a table with one column per
 * kind, one filled row and one empty row, and shows the form, since visibility and focus mean
 * nothing on a hidden window. An edit passes from the editor into the query's field and is posted
 * when the focus leaves the row, so the tests read the field first and the database afterwards.
 */
#include "controls/NKFormHeader.h"
#include "controls/NkPanelWindow.h"
#include "core/db/NkField.h"
#include "grid/NkDGEditors.h"
#include "grid/NkGridDateTimePanel.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"
#include "ui_NkGridDateTimePanel.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The editors a grid lays over its focused cell, on a table of every kind.
class TestGridEditors : public QObject
{
    Q_OBJECT

    std::unique_ptr<GridFixture> f;
    std::unique_ptr<TK_GridListeF> form;

    TNKRXDBGrid &grid() { return form->NKRXDBGrid1; }

    // The column is looked up from the field, so the tests need not know where it stands in the
    // grid. Rows count from 0 here but from 1 in RecNo: row 1 is record 2.
    void focusCell(int row, const QString &fieldName)
    {
        grid().setFocus();
        grid().setCurrentIndex(grid().Model().index(row, grid().Model().ColumnOf(f->query.FindField(fieldName))));
    }

    // Which editor stands over the focused cell: "date", "time", "check" or "".
    QString shownEditor()
    {
        // isVisible is true only while the form is shown as well.
        if (grid().DateEditor()->isVisible())
            return u"date"_s;
        if (grid().TimeEditor()->isVisible())
            return u"time"_s;
        if (grid().GetDGCheckBox()->isVisible())
            return u"check"_s;
        return {};
    }

    void setDropDownRows(const QString &fieldName, int rows)
    {
        // This changes a copy of the columns, which has no effect on the grid until SetColumns
        // hands it back.
        TNkGridColumns columns = grid().Columns();
        for (TNkGridColumn &column : columns)
            if (column.FieldName == fieldName)
                column.DropDownRows = rows;
        grid().SetColumns(columns);
    }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        f = std::make_unique<GridFixture>();
        dbRun(*f->connection, {u"CREATE TABLE OLAY (BLKODU INTEGER NOT NULL PRIMARY KEY, GUN DATE, SAAT TIME, "
                               "ZAMAN TIMESTAMP, AKTIF SMALLINT, ADI VARCHAR(20))"_s,
                               u"INSERT INTO OLAY VALUES (1, DATE '2026-03-04', TIME '10:20:00', "
                               "TIMESTAMP '2026-03-04 10:20:00', 1, 'Bir')"_s,
                               u"INSERT INTO OLAY VALUES (2, NULL, NULL, NULL, 0, 'İki')"_s});
        f->query.Close();
        f->query.SetSQL(u"SELECT BLKODU, GUN, SAAT, ZAMAN, AKTIF, ADI FROM OLAY ORDER BY BLKODU"_s);
        f->query.Open();
        form = f->newForm();
        grid().SetGenelCmp(&f->genel);
        // The column is a plain SMALLINT; this list names the fields that are edited as a switch.
        grid().BoolControlsList << u"AKTIF"_s;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        // The form goes first, because its grid still shows the query that the fixture owns.
        form.reset();
        f.reset();
    }

    void editorByFieldKind_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("dropDownRows");
        QTest::addColumn<bool>("stampList");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("editor");
        QTest::newRow("date") << u"GUN"_s << 7 << false << false << u"date"_s;
        QTest::newRow("time") << u"SAAT"_s << 7 << false << false << u"time"_s;
        QTest::newRow("time stamp") << u"ZAMAN"_s << 7 << false << false << u"date"_s;
        // A time stamp can be edited in the cell by its date or by its time, and 99 drop-down rows
        // is the setting that chooses the time. Named in TStampControlsList it gets neither, as in
        // the next row, and F2 opens a panel instead.
        QTest::newRow("time stamp, rows 99") << u"ZAMAN"_s << 99 << false << false << u"time"_s;
        QTest::newRow("time stamp through the panel") << u"ZAMAN"_s << 7 << true << false << QString();
        QTest::newRow("switch") << u"AKTIF"_s << 7 << false << false << u"check"_s;
        QTest::newRow("text") << u"ADI"_s << 7 << false << false << QString();
        QTest::newRow("read-only grid") << u"GUN"_s << 7 << false << true << QString();
    }

    void editorByFieldKind()
    {
        QFETCH(QString, field);
        QFETCH(int, dropDownRows);
        QFETCH(bool, stampList);
        QFETCH(bool, readOnly);
        // The settings are made before the cell takes the focus, so that the editor is chosen with
        // them in force.
        setDropDownRows(field, dropDownRows);
        if (stampList)
            grid().TStampControlsList << field;
        grid().SetReadOnly(readOnly);
        focusCell(0, field);
        QTEST(shownEditor(), "editor");
        if (!shownEditor().isEmpty()) {
            // The three editors have different types, so the conditional needs a cast to their
            // common base.
            QWidget *editor = grid().DateEditor()->isVisible() ? static_cast<QWidget *>(grid().DateEditor())
                              : grid().TimeEditor()->isVisible() ? static_cast<QWidget *>(grid().TimeEditor())
                                                                  : grid().GetDGCheckBox();
            // visualRect counts from the grid's viewport and geometry from the editor's parent, so
            // this holds only while the two share an origin.
            QCOMPARE(editor->geometry(), grid().visualRect(grid().currentIndex()));
        }
    }

    void dateEditorStoresAndClears()
    {
        focusCell(0, u"GUN"_s);
        QCOMPARE(grid().DateEditor()->date(), QDate(2026, 3, 4));
        QVERIFY(!nkSaveScreenshot(form->grab(), u"grid_date_editor"_s).isEmpty());
        // typing in the cell goes to the editor
        form->activateWindow();
        QTest::keyClick(&grid(), Qt::Key_1);
        // The focus moves through events, so the check is repeated for a while before it fails.
        QTRY_VERIFY(grid().DateEditor()->hasFocus());
        grid().DateEditor()->setDate(QDate(2026, 5, 6));
        QTest::keyClick(grid().DateEditor(), Qt::Key_Return);
        QCOMPARE(f->query.FindField(u"GUN"_s)->AsDateTime().date(), QDate(2026, 5, 6));
        // Return stores the date and moves on one cell, from GUN to SAAT.
        QCOMPARE(grid().currentIndex().column(), grid().Model().ColumnOf(f->query.FindField(u"SAAT"_s)));

        focusCell(0, u"GUN"_s);
        grid().DateEditor()->setFocus();
        // The editor's minimum date stands for no date: storing it writes NULL.
        grid().DateEditor()->setDate(grid().DateEditor()->minimumDate());
        // Down leaves the row, which posts the record. The statement below asks the database
        // itself and would not see a value still being edited.
        QTest::keyClick(grid().DateEditor(), Qt::Key_Down);
        QCOMPARE(f->query.RecNo(), 2);
        QVERIFY(dbScalar(*f->connection, u"SELECT GUN FROM OLAY WHERE BLKODU = 1"_s).isNull());
    }

    void checkBoxStoresOneAndZeroAndShowsItsCaptions()
    {
        // The first part is the caption when ticked, the second when not.
        grid().GetDGCheckBox()->Caption2 = u"Var;Yok"_s;
        focusCell(0, u"AKTIF"_s);
        QVERIFY(grid().GetDGCheckBox()->isChecked());
        QTest::keyClick(&grid(), Qt::Key_Space);
        QCOMPARE(grid().GetDGCheckBox()->text(), u"Yok"_s);
        QCOMPARE(f->query.FindField(u"AKTIF"_s)->AsInteger(), 0);
        grid().GetDGCheckBox()->click();
        QCOMPARE(grid().GetDGCheckBox()->text(), u"Var"_s);
        QCOMPARE(f->query.FindField(u"AKTIF"_s)->AsInteger(), 1);
        QTest::keyClick(grid().GetDGCheckBox(), Qt::Key_Down);
        QCOMPARE(f->query.RecNo(), 2);
        QCOMPARE(dbScalar(*f->connection, u"SELECT AKTIF FROM OLAY WHERE BLKODU = 1"_s).toInt(), 1);
    }

    void stampFieldOpensTheDateTimePanel()
    {
        grid().TStampControlsList << u"ZAMAN"_s;
        focusCell(1, u"ZAMAN"_s);
        // The panel is modal, so the F2 key click below returns only after it closes. This code is
        // queued first and runs inside the panel's event loop.
        QTimer::singleShot(0, [] {
            auto *window = qobject_cast<NkPanelWindow *>(QApplication::activeModalWidget());
            QVERIFY(window);
            QCOMPARE(window->Header()->Title(), u"Tarihi Girişi"_s);
            auto *panel = window->findChild<TNkGridDateTimePanel *>();
            QCOMPARE(panel->title(), u"ZAMAN"_s);
            panel->Form().sDBDateEdit1->setFocus();
            panel->Form().sDBDateEdit1->setDate(QDate(2026, 7, 8));
            panel->Form().NkDBTimeEdit1->setFocus();
            panel->Form().NkDBTimeEdit1->setCursorPosition(0);
            // The digits are typed from the first position and the separator is not typed: 0930
            // becomes 09:30.
            QTest::keyClicks(panel->Form().NkDBTimeEdit1, u"0930"_s);
            QVERIFY(!nkSaveScreenshot(window->grab(), u"grid_datetime_panel"_s).isEmpty());
            // The click accepts the values and closes the panel; without it the test would wait
            // forever.
            panel->Form().BtnTamam->click();
        });
        QTest::keyClick(&grid(), Qt::Key_F2);
        QCOMPARE(f->query.FindField(u"ZAMAN"_s)->AsDateTime(), QDateTime(QDate(2026, 7, 8), QTime(9, 30)));

        // a read-only grid never opens it
        grid().SetReadOnly(true);
        // Nothing is queued to close a panel this time, so the key click must come straight back.
        QTest::keyClick(&grid(), Qt::Key_F2);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

MERKAN_TEST_MAIN(TestGridEditors)
#include "tst_grideditors.moc"

/*
 * Opens the full-screen window on a listing grid and checks what it takes over from that grid,
 * what it reads from the settings file and what it writes back. Each test builds a form, passes
 * its grid and the fixture's genel object to GridAyarla(), and then works the window's controls
 * directly. Tests that check the stored settings put the window in a block of its own and read the
 * file after the window is destroyed. Settings belong to one source grid, by a key made of form
 * name, grid name and setting.
 */
#include "grid/K_NkRXDBGridTamEkranU.h"
#include "platform/CodePage1254.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"
#include "ui_K_NkRXDBGridTamEkranU.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// The full-screen copy of a grid and its settings in "GridFullScreen.Ini".
class TestGridTamEkran : public QObject
{
    Q_OBJECT

    std::unique_ptr<GridFixture> f;

    QString settingsFile() const { return f->gridFile(u"GridFullScreen.Ini"_s); }

    // Gives the stored lines in file order, decoded from code page 1254 and without blank ones. A
    // missing file gives an empty list.
    QStringList settings() const
    {
        QFile file(settingsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return platform::fromCodePage1254(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    }

    // Replaces the whole file. The texts passed in are plain ASCII, for which Latin-1 and code
    // page 1254 have the same bytes. A failing QVERIFY leaves only this helper, not the calling
    // test.
    void writeSettings(const QString &text) const
    {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
    }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        f = std::make_unique<GridFixture>();
    }
    void cleanup() { f.reset(); }

    void firstOpenKeepsTheColumnsFontsAndStoresThem()
    {
        auto form = f->newForm();
        // Taken from the source grid before the window exists, as the size the copy has to start
        // with when nothing is stored.
        const int ownSize = form->NKRXDBGrid1.Columns().front().Font.pointSize();
        {
            TK_NkRXDBGridTamEkranF window;
            window.GridAyarla(&form->NKRXDBGrid1, &f->genel);
            TNKRXDBGrid &grid = *window.NKRXDBGrid1();
            QVERIFY(grid.ReadOnly());
            QCOMPARE(grid.contextMenuPolicy(), Qt::NoContextMenu);
            QCOMPARE(grid.Columns().size(), size_t(4));
            QCOMPARE(grid.Columns().front().Font.pointSize(), ownSize);
            // With no stored interval the refresh timer stays off.
            QVERIFY(!window.Timer1().isActive());
            // The copy's layout file carries the window's own name, whereas the settings below are
            // stored under the source form's name.
            QVERIFY(QFile::exists(f->gridFile(u"TK_NkRXDBGridTamEkranF_NKRXDBGrid1_o.agr"_s)));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.pos(), QPoint(0, 0));
            QVERIFY(!nkSaveScreenshot(window.grab(), u"grid_full_screen"_s).isEmpty());
        }
        // Both settings are written even though the user changed nothing: interval 0 and the font
        // size taken over from the source grid.
        QCOMPARE(settings(), (QStringList{u"TK_GridListeF_NKRXDBGrid1_Interval=0"_s,
                                          u"TK_GridListeF_NKRXDBGrid1_FontSize=%1"_s.arg(ownSize)}));
    }

    void settingsAreAppliedAndKeptPerGrid()
    {
        // Lines of another grid stand before and after this grid's pair, so the test can see
        // whether they are mistaken for its own or lost on saving.
        writeSettings(u"TK_Baska_Grid_Interval=5\r\nTK_GridListeF_NKRXDBGrid1_Interval=3\r\n"
                      "TK_GridListeF_NKRXDBGrid1_FontSize=14\r\nTK_Baska_Grid_FontSize=20\r\n"_s);
        auto form = f->newForm();
        {
            TK_NkRXDBGridTamEkranF window;
            window.GridAyarla(&form->NKRXDBGrid1, &f->genel);
            QCOMPARE(window.Form().sSpinEdit1->value(), 3);
            QVERIFY(window.Timer1().isActive());
            // The interval is kept in minutes: 3 * 60 * 1000 ms gives 180000.
            QCOMPARE(window.Timer1().interval(), 180000);
            for (const TNkGridColumn &column : window.NKRXDBGrid1()->Columns())
                QCOMPARE(column.Font.pointSize(), 14);
            // Two steps up and one down from the stored 14 leave 15. The last column is checked,
            // so the change has to reach beyond the first.
            QTest::mouseClick(window.Form().SpeedButtonBuyult, Qt::LeftButton);
            QTest::mouseClick(window.Form().SpeedButtonBuyult, Qt::LeftButton);
            QTest::mouseClick(window.Form().sSpeedButton2, Qt::LeftButton);
            QCOMPARE(window.NKRXDBGrid1()->Columns().back().Font.pointSize(), 15);
            // Zero stops the running timer at once. The 1 set afterwards is the value that must
            // end up in the file.
            window.Form().sSpinEdit1->setValue(0);
            QVERIFY(!window.Timer1().isActive());
            window.Form().sSpinEdit1->setValue(1);
        }
        // Changed values replace their lines in place: the order stays as written above and the
        // other grid's lines are untouched.
        QCOMPARE(settings(), (QStringList{u"TK_Baska_Grid_Interval=5"_s, u"TK_GridListeF_NKRXDBGrid1_Interval=1"_s,
                                          u"TK_GridListeF_NKRXDBGrid1_FontSize=15"_s, u"TK_Baska_Grid_FontSize=20"_s}));
    }

    void unreadableLinesTakeTheirDefaults()
    {
        // Neither value is a number, so the interval falls back to 0, which leaves the timer off,
        // and the font size to that of the source grid.
        writeSettings(u"TK_GridListeF_NKRXDBGrid1_Interval=abc\r\nTK_GridListeF_NKRXDBGrid1_FontSize=x\r\n"_s);
        auto form = f->newForm();
        const int ownSize = form->NKRXDBGrid1.Columns().front().Font.pointSize();
        TK_NkRXDBGridTamEkranF window;
        window.GridAyarla(&form->NKRXDBGrid1, &f->genel);
        QCOMPARE(window.Form().sSpinEdit1->value(), 0);
        QVERIFY(!window.Timer1().isActive());
        QCOMPARE(window.NKRXDBGrid1()->Columns().front().Font.pointSize(), ownSize);
    }

    void refreshReopensTheSourceAndEscapeCloses()
    {
        auto form = f->newForm();
        TK_NkRXDBGridTamEkranF window;
        window.GridAyarla(&form->NKRXDBGrid1, &f->genel);
        // The row goes in over the connection, past the open query, so the query still counts 9
        // records until it is reopened.
        dbRun(*f->connection, {u"INSERT INTO LISTE VALUES (10, 'Yeni', 100, DATE '2026-02-01', NULL)"_s});
        QCOMPARE(f->query.RecordCount(), 9);
        // Called directly, so the test need not wait for a full interval. The source query and the
        // copy's model must both show the tenth record.
        window.Timer1Timer();
        QCOMPARE(f->query.RecordCount(), 10);
        QCOMPARE(window.NKRXDBGrid1()->Model().rowCount(), 10);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The key goes to the window itself, which has to close without any button being clicked.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
};

MERKAN_TEST_MAIN(TestGridTamEkran)
#include "tst_gridtamekran.moc"

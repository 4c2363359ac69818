/*
 * Double-clicks cells of the NOTLAR column and checks the text window that opens: an editable memo
 * for plain text and a viewer for HTML. The window is modal, so each test first hands its checks
 * to onTextWindow() and then double-clicks; the checks run inside the window's event loop and end
 * by closing it. What must last, such as the field value and the stored panel size, is checked
 * after the double click returns.
 */
#include "controls/NKFormHeader.h"
#include "controls/NkPanelWindow.h"
#include "core/db/NkField.h"
#include "grid/NkGridTextPanel.h"
#include "grid/NkSafeTextBrowser.h"
#include "tests/grid/GridFixture.h"
#include "tests/support/DbTestStatements.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Runs work on the text window as soon as it shows.
template <typename Work> void onTextWindow(Work work)
{
    // The zero timer fires once an event loop runs, which is the modal window's own, so this must
    // be called before the click that opens it. The work is copied into the lambda because this
    // function has returned by then. It must close the window, or the double click does not
    // return.
    QTimer::singleShot(0, [work] {
        auto *window = qobject_cast<NkPanelWindow *>(QApplication::activeModalWidget());
        QVERIFY(window);
        work(*window);
    });
}

} // namespace

// Long texts of a grid: the memo panel and the HTML viewer.
class TestGridTextPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<GridFixture> f;
    // Declared after the fixture, so it is destroyed first; cleanup() keeps the same order.
    std::unique_ptr<TK_GridListeF> form;

    TNKRXDBGrid &grid() { return form->NKRXDBGrid1; }

    // Rows count from 0. The column is looked up through the field, so the layout may change, and
    // the click goes to the viewport because visualRect() gives viewport coordinates. The form
    // must already be shown for the cell to have a place.
    void doubleClickNote(int row)
    {
        const int column = grid().Model().ColumnOf(f->query.FindField(u"NOTLAR"_s));
        const QRect cell = grid().visualRect(grid().Model().index(row, column));
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The panel size is stored per grid and field, as both names in the file name show.
    QString sizeFile() const { return f->genel.IniDizini() + u"_NKRXDBGrid1_NOTLAR.ini"_s; }

private Q_SLOTS:
    void init()
    {
        REQUIRE_TEST_DATABASE();
        f = std::make_unique<GridFixture>();
        // Record 2 gets an HTML text that refers to an image; the other records keep their plain
        // notes.
        dbRun(*f->connection, {u"UPDATE LISTE SET NOTLAR = '<HTML><body><img src=\"http://127.0.0.1:9/x.png\">"
                               "Merhaba</body></HTML>' WHERE BLKODU = 2"_s});
        // The query is reopened with the new SQL, so the changed text is read. Ordering by BLKODU
        // puts record 2 in row 1.
        f->query.Close();
        f->query.SetSQL(u"SELECT BLKODU, ADI, NOTLAR FROM LISTE ORDER BY BLKODU"_s);
        f->query.Open();
        form = f->newForm();
        grid().SetGenelCmp(&f->genel);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        // The form's grid shows the fixture's query, so the form has to go first.
        form.reset();
        f.reset();
    }

    void memoIsEditedAndItsSizeKept()
    {
        onTextWindow([](NkPanelWindow &window) {
            auto *memo = window.findChild<QPlainTextEdit *>(u"MemoBLOB"_s);
            QVERIFY(memo && memo->isVisible() && !memo->isReadOnly());
            QVERIFY(!window.findChild<NkSafeTextBrowser *>(u"HtmlBLOB"_s)->isVisible());
            QCOMPARE(window.Header()->Title(), u"NOTLAR"_s);
            QCOMPARE(memo->toPlainText(), u"Not 1"_s);
            // Selecting everything first makes the typed text replace "Not 1" instead of adding to
            // it.
            memo->setFocus();
            memo->selectAll();
            QTest::keyClicks(memo, u"Yeni not"_s);
            window.findChild<QPushButton *>(u"BtnTamam"_s)->click();
        });
        doubleClickNote(0);
        QCOMPARE(f->query.FindField(u"NOTLAR"_s)->AsString(), u"Yeni not"_s);
        QVERIFY(QFile::exists(sizeFile()));

        QFile sizes(sizeFile());
        QVERIFY(sizes.open(QIODevice::WriteOnly));
        // The width is usable and the height is not. The window must take the 300 and fall back to
        // a height of its own.
        sizes.write("PANELBLOB_W=300\r\nPANELBLOB_H=abc\r\n");
        sizes.close();
        grid().SetReadOnly(true);
        int height = 0;
        // The height is captured by reference and filled in while doubleClickNote() below is still
        // running, so it can be compared afterwards.
        onTextWindow([&height](NkPanelWindow &window) {
            auto *panel = window.findChild<QWidget *>(u"PanelBLOB"_s);
            QCOMPARE(panel->width(), 300);
            height = panel->height();
            auto *memo = window.findChild<QPlainTextEdit *>(u"MemoBLOB"_s);
            QVERIFY(memo->isReadOnly());
            QVERIFY(!nkSaveScreenshot(window.grab(), u"grid_memo"_s).isEmpty());
            // Escape closes the window without accepting, and the size is still stored.
            QTest::keyClick(memo, Qt::Key_Escape);
        });
        doubleClickNote(2);
        QVERIFY(height > 0);
        QVERIFY(sizes.open(QIODevice::ReadOnly));
        // The unreadable height has been replaced by the one the panel really had, so the file is
        // whole again.
        QCOMPARE(QString::fromLatin1(sizes.readAll()), u"PANELBLOB_W=300\r\nPANELBLOB_H=%1\r\n"_s.arg(height));
    }

    void htmlIsShownInsideWithoutLoadingAnything()
    {
        onTextWindow([](NkPanelWindow &window) {
            auto *viewer = window.findChild<NkSafeTextBrowser *>(u"HtmlBLOB"_s);
            QVERIFY(viewer && viewer->isVisible());
            QVERIFY(!window.findChild<QPlainTextEdit *>(u"MemoBLOB"_s)->isVisible());
            // In plain text QTextDocument shows an embedded image as U+FFFC, so the image keeps
            // its place in front of the word although it was not loaded.
            QCOMPARE(viewer->toPlainText().trimmed(), u"Merhaba"_s.prepend(QChar(0xFFFC)));
            // The viewer is asked directly as well: a network address and a local file must both
            // give an invalid value.
            QVERIFY(!viewer->loadResource(QTextDocument::ImageResource, QUrl(u"http://127.0.0.1:9/x.png"_s)).isValid());
            QVERIFY(!viewer->loadResource(QTextDocument::ImageResource, QUrl(u"file:///etc/passwd"_s)).isValid());
            QVERIFY(!nkSaveScreenshot(window.grab(), u"grid_html"_s).isEmpty());
            window.findChild<QPushButton *>(u"BtnTamam"_s)->click();
        });
        doubleClickNote(1);
        // The HTML is shown from memory, so no temporary file may be left behind.
        QVERIFY(!QFile::exists(f->genel.TempDizini() + u"TempHtmlFile.html"_s));
    }
};

MERKAN_TEST_MAIN(TestGridTextPanel)
#include "tst_gridtextpanel.moc"

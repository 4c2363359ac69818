// Panels shown as dialogs and drop-downs, the picture viewer, and the small
// grid, combo and control routines.
#include "controls/NKFormHeader.h"
#include "core/NkMessageBox.h"
#include "core/db/NkMemTable.h"
#include "core/genel/NkGenelCmp.h"
#include "formkit/NkGenelUi.h"
#include "formkit/NkPopupPlacement.h"
#include "grid/NKRXDBGrid.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Runs `check` on the modal window once it is shown.
template <class Check> void whenModal(Check check)
{
    // A modal call blocks its caller, so the check is queued first and runs from the event loop
    // which that call starts. whenModal must therefore come before the call, and the check has to
    // close the window or the call never returns. Checks may capture locals by reference, as the
    // test function is still waiting then.
    QTimer::singleShot(0, [check] {
        QWidget *window = QApplication::activeModalWidget();
        QVERIFY(window);
        check(window);
    });
}

} // namespace

// Shows borrowed panels in other windows and checks that they come home unchanged, then covers the
// small static routines. Modal cases collect sizes inside whenModal and compare them after the
// call, when the window is finished with.
class TestPanels : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramFolder> m_folder;
    std::shared_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TNkGenelCmp> m_genel;

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_dialogs = ScriptedDialogs::install();
        m_genel = std::make_unique<TNkGenelCmp>();
    }
    void cleanup()
    {
        m_genel.reset();
        m_dialogs.reset();
        m_folder.reset();
    }

    void panelAsDialog_data()
    {
        QTest::addColumn<bool>("showHeader");
        QTest::addColumn<bool>("keepSize");
        QTest::newRow("with header, size kept") << true << true;
        QTest::newRow("without header") << false << false;
    }
    // The panel is moved into a dialog for the duration of the call, and Escape ends it with
    // IdCancel. Afterwards it must be back under host, hidden and 200 by 100. The window adds 5 to
    // the width and 10 plus the header to the height, giving 205 by 110 without a header.
    void panelAsDialog()
    {
        QFETCH(bool, showHeader);
        QFETCH(bool, keepSize);
        QWidget host;
        auto *panel = new QWidget(&host);
        panel->setObjectName(u"PanelSecenek"_s);
        panel->resize(200, 100);
        panel->hide();
        QSize windowSize;
        int headerHeight = -1;
        whenModal([&](QWidget *window) {
            auto *header = window->findChild<TNKFormHeader *>();
            headerHeight = header->isVisible() ? header->height() : 0;
            windowSize = window->size();
            QCOMPARE(panel->window(), window);
            QTest::keyClick(window, Qt::Key_Escape);
        });
        const int answer = NkGenelUi(*m_genel).PanelFormGoster(panel, u"Seçenekler"_s, keepSize, showHeader);
        QCOMPARE(answer, NkMsg::IdCancel);
        // The height starts at -1, so both branches fail if the check inside the dialog did not
        // run.
        QVERIFY(showHeader ? headerHeight > 0 : headerHeight == 0);
        QCOMPARE(windowSize, QSize(205, headerHeight + 110));
        QCOMPARE(panel->parentWidget(), &host);
        QVERIFY(panel->isHidden());
        QCOMPARE(panel->size(), QSize(200, 100));
    }

    // The window is 200 by 150 on a 1024 by 768 area. Normally it opens one pixel under the edit:
    // 100 + 20 + 1 = 121. At x 900 it would reach 1100, so it moves left to 814; at y 700 it would
    // reach 871, so it goes above, to 549.
    void popupPlacement_data()
    {
        QTest::addColumn<QRect>("edit");
        QTest::addColumn<QPoint>("expected");
        const QSize window(200, 150);
        QTest::newRow("below the edit") << QRect(100, 100, 120, 20) << QPoint(100, 121);
        QTest::newRow("at the right border") << QRect(900, 100, 120, 20) << QPoint(1024 - 200 - 10, 121);
        QTest::newRow("at the bottom, above the edit") << QRect(100, 700, 120, 20) << QPoint(100, 700 - 150 - 1);
    }
    void popupPlacement()
    {
        QFETCH(QRect, edit);
        QFETCH(QPoint, expected);
        QCOMPARE(nkPopupPosition(edit, QSize(200, 150), QRect(0, 0, 1024, 768)), expected);
    }

    // This call returns while the window is still open, so no whenModal is needed. Closing the
    // window must put the panel back at once, as no event loop runs before the checks.
    void panelAsPopupGoesBack()
    {
        QWidget host;
        new QVBoxLayout(&host);
        auto *edit = new QLabel(u"kod"_s, &host);
        host.layout()->addWidget(edit);
        auto *panel = new QWidget(&host);
        panel->resize(160, 90);
        panel->hide();
        host.show();
        NkGenelUi(*m_genel).PanelPopupGoster(panel, edit, u"Harmanlama"_s, true, false);
        QWidget *window = panel->window();
        QVERIFY(window != &host);
        QVERIFY(window->isVisible());
        window->close();
        QCOMPARE(panel->parentWidget(), &host);
        QVERIFY(panel->isHidden());
    }

    // A 100 by 50 picture is smaller than the viewer's least size, so the window stays at 300 by
    // 300 and the picture is not stretched to fill it.
    void pictureViewerMinimumSize()
    {
        QLabel picture;
        QPixmap pixmap(100, 50);
        pixmap.fill(Qt::red);
        picture.setPixmap(pixmap);
        QSize viewerSize;
        QSize shown;
        whenModal([&](QWidget *window) {
            viewerSize = window->size();
            shown = window->findChild<QLabel *>(u"Image1"_s)->pixmap().size();
            QTest::keyClick(window, Qt::Key_Escape);
        });
        NkGenelUi::FotoGoster(&picture);
        QCOMPARE(viewerSize, QSize(300, 300));
        QCOMPARE(shown, QSize(100, 50));
    }

    // ADI appears twice, hidden at 0 and visible at 1, so the last argument decides which is
    // found: true skips hidden columns. Names are case-sensitive and a miss gives -1. The column
    // lookup ignores visibility and returns a pointer into the grid's own list, or null.
    void gridColumnsByField()
    {
        TNKRXDBGrid grid;
        TNkGridColumns columns(3);
        columns[0].FieldName = u"ADI"_s;
        columns[0].Visible = false;
        columns[1].FieldName = u"ADI"_s;
        columns[2].FieldName = u"TUTAR"_s;
        columns[2].Visible = false;
        grid.SetColumns(columns);
        QCOMPARE(NkGenelUi::GriddeAlanBulIndex(&grid, u"ADI"_s, false), 0);
        QCOMPARE(NkGenelUi::GriddeAlanBulIndex(&grid, u"ADI"_s, true), 1);
        QCOMPARE(NkGenelUi::GriddeAlanBulIndex(&grid, u"TUTAR"_s, true), -1);
        QCOMPARE(NkGenelUi::GriddeAlanBulIndex(&grid, u"adi"_s, false), -1);
        QCOMPARE(NkGenelUi::GriddeAlanBulCol(&grid, u"TUTAR"_s), &grid.Columns()[2]);
        QVERIFY(!NkGenelUi::GriddeAlanBulCol(&grid, u"YOK"_s));
    }

    // The first field fills the boxes and the second fills values, after old contents are dropped.
    // The blank entry goes into values once but the codes once per box, so with two boxes a
    // value's position no longer equals its item index.
    void combosFromADataSet()
    {
        TNkMemTable table;
        table.CreateField(u"ADI"_s, NkDataType::String, 20);
        table.CreateField(u"KOD"_s, NkDataType::String, 5);
        table.Open();
        for (const auto &[name, code] : {std::pair{u"Bir"_s, u"1"_s}, std::pair{u"İki"_s, u"2"_s}}) {
            table.Append();
            table.FieldByName(u"ADI"_s).SetAsString(name);
            table.FieldByName(u"KOD"_s).SetAsString(code);
            table.Post();
        }
        QComboBox first;
        QComboBox second;
        first.addItem(u"eski"_s);
        QStringList values{u"eski"_s};
        NkGenelUi::ComboVeriAktarBase(table, {&first, &second}, &values, true);
        QCOMPARE(first.count(), 3);
        QCOMPARE(first.itemText(0), u" "_s);
        QCOMPARE(first.itemText(2), u"İki"_s);
        QCOMPARE(second.itemText(1), u"Bir"_s);
        // each value once per box
        QCOMPARE(values, QStringList({u" "_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s}));
        QVERIFY(!table.Active());
    }

    // The part after the semicolon is for negative numbers, and the grouping comma appears in the
    // display format alone. A request for 14 decimals is cut to 10, which is also the returned
    // count.
    void numberFormats_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");
        QTest::newRow("0") << 0 << u",0.;-,0."_s << u"0.;-0."_s;
        QTest::newRow("2") << 2 << u",0.00;-,0.00"_s << u"0.00;-0.00"_s;
        QTest::newRow("at most 10") << 14 << u",0.0000000000;-,0.0000000000"_s << u"0.0000000000;-0.0000000000"_s;
    }
    void numberFormats()
    {
        QFETCH(int, decimals);
        QFETCH(QString, display);
        QFETCH(QString, edit);
        QString displayFormat;
        QString editFormat;
        QCOMPARE(NkGenelUi::HassasiyetBul(decimals, displayFormat, editFormat), qMin(decimals, 10));
        QCOMPARE(displayFormat, display);
        QCOMPARE(editFormat, edit);
    }

    void controlRoutines()
    {
        QWidget form;
        auto *frame = new QFrame(&form);
        auto *inner = new QLabel(frame);
        inner->setObjectName(u"LabelIc"_s);
        // The label is a grandchild of the form, so the search has to go below direct children;
        // the next check shows it is case-sensitive.
        QCOMPARE(NkGenelUi::FindComponent(&form, u"LabelIc"_s), inner);
        QVERIFY(!NkGenelUi::FindComponent(&form, u"labelic"_s));
        QCOMPARE(NkGenelUi::GetOrigin(u"\"SIRKET\".\"KISA_ADI\""_s), u"SIRKET.KISA_ADI"_s);

        QActionGroup list(nullptr);
        auto *shown = new QAction(&list);
        auto *hidden = new QAction(&list);
        hidden->setVisible(false);
        NkGenelUi::ActionListEnabled(&list, false);
        QVERIFY(!shown->isEnabled());
        // a hidden action keeps its own state for when it shows again
        hidden->setVisible(true);
        QVERIFY(hidden->isEnabled());

        // Declared after form on the stack, so it is destroyed first and detaches itself; the
        // other way round form would delete a stack object.
        QTabWidget pages(&form);
        pages.addTab(new QWidget, u"1"_s);
        auto *second = new QWidget;
        pages.addTab(second, u"2"_s);
        NkGenelUi::PageControlHideAllTabs(&pages, second);
        QCOMPARE(pages.currentWidget(), second);
        // isHidden reports an explicit hide. The form is not shown here, so isVisible would be
        // false even for an untouched tab bar.
        QVERIFY(pages.tabBar()->isHidden());
    }
};

MERKAN_TEST_MAIN(TestPanels)
#include "tst_panels.moc"

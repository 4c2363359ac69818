#include "controls/K_PanelPopupFormU.h"
#include "controls/NkPopupFormU.h"
#include "controls/NkPopupU.h"
#include "controls/PopupFormU.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A form with an edit and a panel in its layout, as the calling forms hold them.
struct Form
{
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);
    QWidget *panel = new QWidget(&window);
    QLineEdit *other = new QLineEdit(&window);

    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(panel);
        layout->addWidget(other);
        panel->setObjectName(u"PanelListe"_s);
        panel->setFixedSize(200, 120);
        panel->hide();
        window.resize(300, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

// Drop-down panels and their windows.
class TestPopup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On an 800 x 600 screen, beside a control of 100 x 20.
    void placing_data()
    {
        QTest::addColumn<QRect>("control");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("sideUsed");
        QTest::addColumn<QPoint>("at");
        const QSize panel(200, 120);
        QTest::newRow("below") << QRect(100, 100, 100, 20) << panel << 2 << 2 << QPoint(100, 120);
        QTest::newRow("below near the bottom opens above")
            << QRect(100, 500, 100, 20) << panel << 2 << 1 << QPoint(100, 380);
        QTest::newRow("above near the top opens below") << QRect(100, 50, 100, 20) << panel << 1 << 2 << QPoint(100, 70);
        QTest::newRow("fits neither: below, clamped")
            << QRect(100, 100, 100, 20) << QSize(200, 590) << 2 << 2 << QPoint(100, 10);
        QTest::newRow("right without room opens left") << QRect(650, 100, 100, 20) << panel << 4 << 3 << QPoint(450, 100);
        QTest::newRow("left without room opens right") << QRect(100, 100, 100, 20) << panel << 3 << 4 << QPoint(200, 100);
        QTest::newRow("clamped into the screen") << QRect(-50, 100, 100, 20) << panel << 2 << 2 << QPoint(0, 120);
    }
    void placing()
    {
        QFETCH(QRect, control);
        QFETCH(QSize, panel);
        QFETCH(int, side);
        QFETCH(int, sideUsed);
        QFETCH(QPoint, at);
        QCOMPARE(TNkPopup::Place(control, panel, QSize(800, 600), side), at);
        QCOMPARE(side, sideUsed);
    }

    void clampingToTheScreen_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at");
        const QRect screen(0, 0, 800, 600);
        const QSize panel(200, 120);
        QTest::newRow("inside stays") << screen << QPoint(100, 100) << panel << QPoint(100, 100);
        QTest::newRow("past the right edge") << screen << QPoint(700, 100) << panel << QPoint(600, 100);
        QTest::newRow("past the bottom") << screen << QPoint(100, 550) << panel << QPoint(100, 480);
        QTest::newRow("past the corner") << screen << QPoint(790, 590) << panel << QPoint(600, 480);
        QTest::newRow("left of the screen") << screen << QPoint(-40, -5) << panel << QPoint(0, 0);
        QTest::newRow("larger than the screen: top left") << screen << QPoint(300, 300) << QSize(900, 700)
                                                          << QPoint(0, 0);
        QTest::newRow("second screen") << QRect(800, 0, 1024, 768) << QPoint(1750, 700) << panel
                                       << QPoint(1624, 648);
    }
    void clampingToTheScreen()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, point);
        QFETCH(QSize, size);
        QFETCH(QPoint, at);
        QCOMPARE(TNkPopup::ClampToScreen(point, size, screen), at);
    }

    void showsAndGivesThePanelBack()
    {
        Form form;
        const QRect bounds = form.panel->geometry();
        TNkPopup popup;
        int created = 0;
        int active = 0;
        popup.OnPopupCreate = [&](QWidget *) { ++created; };
        popup.OnPopupActive = [&](QWidget *) {
            ++active;
            QVERIFY(popup.Busy());
        };
        popup.Popup(form.panel, form.edit, TNkPopup::Below);
        QVERIFY(popup.Window());
        QCOMPARE(form.panel->window(), popup.Window());
        QVERIFY(form.panel->isVisible());
        QCOMPARE(popup.GetPanel(), form.panel);
        QCOMPARE(created, 1);
        QCOMPARE(active, 1);
        QVERIFY(!popup.Busy());

        popup.ClosePopup();
        QCOMPARE(form.panel->parentWidget(), &form.window);
        QCOMPARE(form.window.layout()->indexOf(form.panel), 1);
        QVERIFY(form.panel->isHidden());
        QCOMPARE(form.panel->size(), bounds.size());
        QCOMPARE(popup.GetPanel(), nullptr);
    }

    void secondPanelGivesTheFirstBack()
    {
        Form form;
        QWidget second;
        second.resize(150, 80);
        TNkPopup popup;
        popup.Popup(form.panel, form.edit, TNkPopup::Below);
        popup.Popup(&second, form.edit, TNkPopup::Below);
        QCOMPARE(form.panel->parentWidget(), &form.window);
        QVERIFY(form.panel->isHidden());
        QCOMPARE(popup.GetPanel(), &second);
        popup.ClosePopup();
    }

    void escClosesWhenAllowed_data()
    {
        QTest::addColumn<bool>("escCloses");
        QTest::newRow("EscPopupClose") << true;
        QTest::newRow("Esc switched off") << false;
    }
    void escClosesWhenAllowed()
    {
        QFETCH(bool, escCloses);
        Form form;
        TNkPopup popup;
        popup.EscPopupClose = escCloses;
        bool closedEvent = false;
        popup.OnPopupClose = [&](QWidget *, bool &) { closedEvent = true; };
        auto *field = new QLineEdit(form.panel);
        popup.Popup(form.panel, form.edit, TNkPopup::Below);
        QApplication::setActiveWindow(popup.Window());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        QCOMPARE(closedEvent, escCloses);
        QCOMPARE(popup.GetPanel() == nullptr, escCloses);
        QCOMPARE(popup.Closed(), escCloses);
        popup.ClosePopup();
    }

    void workingElsewhereClosesIt()
    {
        Form form;
        TNkPopup popup;
        popup.Popup(form.panel, form.edit, TNkPopup::Below);
        QPointer<TPopupForm> window = popup.Window();
        QApplication::setActiveWindow(&form.window);
        form.other->setFocus();
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(window, &deactivate);
        QTRY_VERIFY(window.isNull());
        QCOMPARE(form.panel->parentWidget(), &form.window);
    }

    void staysOpenWhileBusy()
    {
        Form form;
        TNkPopup popup;
        bool stayed = false;
        popup.OnPopupActive = [&](QWidget *window) {
            QApplication::setActiveWindow(&form.window);
            form.other->setFocus();
            QEvent deactivate(QEvent::WindowDeactivate);
            QCoreApplication::sendEvent(window, &deactivate);
            stayed = popup.GetPanel() != nullptr;
        };
        popup.Popup(form.panel, form.edit, TNkPopup::Below);
        QVERIFY(stayed);
        popup.ClosePopup();
    }

    void gridCellPlacement()
    {
        QTableWidget grid(5, 3);
        grid.resize(400, 300);
        grid.move(50, 50);
        grid.show();
        grid.setCurrentCell(2, 1);
        QWidget panel;
        panel.resize(120, 60);
        TNkPopup popup;
        popup.PopupGrid(&panel, &grid, true);
        const QRect cell = grid.visualRect(grid.currentIndex()).translated(grid.viewport()->pos());
        const QPoint g = grid.mapToGlobal(QPoint(0, 0));
        QCOMPARE(popup.Window()->pos(), QPoint(g.x() + cell.left(), g.y() + cell.top() + grid.visualRect(grid.model()->index(0, 0)).height()));
        popup.ClosePopup();
    }

    void editDropDownEscReturnsTheFocus()
    {
        Form form;
        TNkPopupForm dropDown(form.edit);
        auto *list = new QLineEdit(&dropDown);
        dropDown.show();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!dropDown.isVisible());
        QCOMPARE(form.window.focusWidget(), form.edit);
    }

    void panelWindowHandsThePanelBackOnce()
    {
        Form form;
        TK_PanelPopupFormF window;
        window.Borrow(form.panel);
        window.show();
        QApplication::setActiveWindow(&window);
        QCOMPARE(form.panel->window(), &window);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.GivenBack());
        QCOMPARE(form.panel->parentWidget(), &form.window);
        QVERIFY(form.panel->isHidden());
        form.panel->setParent(nullptr); // a later close does not take it again
        window.show();
        window.close();
        QCOMPARE(form.panel->parentWidget(), nullptr);
        delete form.panel;
    }
};

MERKAN_TEST_MAIN(TestPopup)
#include "tst_popup.moc"

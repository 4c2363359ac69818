/*
 * Lends a panel to a borderless drop-down window and returns it on closing. Popup and PopupGrid
 * only work out a screen position and a side; both end in PopupAt, which records where the panel
 * stood, moves it into a new window and runs the owner's callbacks. ClosePopup undoes this, and
 * also runs before a second drop-down, after an exception and from the destructor.
 */
#include "controls/NkPopupU.h"

#include "controls/PopupFormU.h"
#include "core/ErrorLog.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QScreen>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QSize screenSize()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

} // namespace

TNkPopup::TNkPopup(QObject *parent) : QObject(parent) {}

TNkPopup::~TNkPopup()
{
    ClosePopup();
}

// On a 1080 high screen, a 200 high panel for a 20 high control at y 900 would end at 1120, so it
// flips above, to y 700. An 800 high panel for a control at y 300 fits neither way: it returns to
// Below at y 320, and the clamp then moves it up to 280.
QPoint TNkPopup::Place(const QRect &controlRect, const QSize &size, const QSize &screen, int &side)
{
    QPoint p = controlRect.topLeft();
    const int h = size.height();
    const int w = size.width();
    // in this order: a panel that fits neither above nor below goes below
    if (side == Below && p.y() + h + controlRect.height() >= screen.height())
        side = Above;
    if (side == Above && p.y() - h <= 0)
        side = Below;
    if (side == Right && p.x() + w + controlRect.width() >= screen.width())
        side = Left;
    if (side == Left && p.x() - w <= 0)
        side = Right;
    switch (side) {
    case Above:
        p.ry() -= h;
        break;
    case Below:
        p.ry() += controlRect.height();
        break;
    case Left:
        p.rx() -= w;
        break;
    default:
        p.rx() += controlRect.width();
    }
    return ClampToScreen(p, size, QRect(QPoint(0, 0), screen));
}

QPoint TNkPopup::ClampToScreen(const QPoint &point, const QSize &size, const QRect &screen)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when the window is larger than the screen.
    return {std::clamp(point.x(), screen.left(), std::max(screen.left(), screen.left() + screen.width() - size.width())),
            std::clamp(point.y(), screen.top(), std::max(screen.top(), screen.top() + screen.height() - size.height()))};
}

void TNkPopup::Popup(QWidget *panel, QWidget *control, int side)
{
    m_sideAsked = side;
    const QRect controlRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QPoint at = Place(controlRect, panel->size(), screenSize(), side);
    m_sideUsed = side;
    PopupAt(panel, at);
}

void TNkPopup::PopupGrid(QWidget *panel, QAbstractItemView *grid, bool belowRow)
{
    const QPoint g = grid->mapToGlobal(QPoint(0, 0));
    // visualRect is relative to the viewport; the shift adds what headers and frame take up inside
    // the grid.
    const QRect cell = grid->visualRect(grid->currentIndex())
                           .translated(grid->viewport()->mapTo(grid, QPoint(0, 0)));
    const int rowHeight = belowRow ? grid->visualRect(grid->model()->index(0, 0)).height() : 0;
    const int h = panel->height();
    int side = Below;
    m_sideAsked = side;
    if (g.y() + h + grid->height() >= screenSize().height())
        side = Above;
    m_sideUsed = side;
    // With the grid at y 500, a cell at 300, a row height of 20 and a panel height of 200 on a
    // 1080 high screen, the sum is 1020 and the panel opens at 820. A cell at 400 gives 1120, so
    // the panel ends at the cell's top and starts at 700.
    const int top = g.y() + cell.top() + h + rowHeight < screenSize().height() ? g.y() + cell.top() + rowHeight
                                                                               : g.y() + cell.top() - h;
    PopupAt(panel, QPoint(g.x() + cell.left(), top));
}

void TNkPopup::PopupAt(QWidget *panel, const QPoint &screenPoint)
{
    try {
        if (m_window)
            ClosePopup();
        // Taken after an earlier loan has been returned and before addWidget reparents the panel;
        // otherwise the recorded place would be inside a drop-down window.
        m_loan = NkPanelLoan(panel);
        auto *window = new TPopupForm(this);
        m_window = window;
        window->setGeometry(QRect(screenPoint, panel->size()));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(panel);
        if (OnPopupCreate)
            OnPopupCreate(window);
        m_closed = false;
        panel->show();
        window->show();
        window->activateWindow();
        window->setFocus();
        const bool wasBusy = std::exchange(m_busy, true);
        // Restores the flag even when the handler throws.
        const auto restore = qScopeGuard([&] { m_busy = wasBusy; });
        if (OnPopupActive)
            OnPopupActive(window);
    } catch (const std::exception &error) {
        // the panel goes back as it stood rather than staying half moved
        HataLogYaz(u"Drop-down: "_s + QString::fromUtf8(error.what()));
        ClosePopup();
    }
}

void TNkPopup::ClosePopup()
{
    m_busy = false;
    // The panel has to leave the window first, or it would be deleted along with it.
    m_loan.GiveBack();
    if (TPopupForm *window = m_window) {
        // Cleared before hide(), so a nested call made during hiding finds no window to close.
        m_window = nullptr;
        window->hide();
        // released once its close notification has returned
        window->deleteLater();
    }
}

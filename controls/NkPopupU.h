#pragma once
#include "controls/NkPanelLoan.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QAbstractItemView;
class TPopupForm;

// Shows a panel of a form in a small borderless window that drops down
// beside a control or under a grid's current cell, and gives the panel back
// when the window closes (the user working elsewhere, Esc, or ClosePopup).
// At most one drop-down at a time: showing another gives the first back.
class TNkPopup : public QObject
{
    Q_OBJECT
public:
    enum Side { Above = 1, Below = 2, Left = 3, Right = 4 };

    explicit TNkPopup(QObject *parent = nullptr);
    ~TNkPopup() override;

    bool EscPopupClose = true;
    // sender: the drop-down window
    std::function<void(QWidget *)> OnPopupCreate;
    std::function<void(QWidget *)> OnPopupShow;
    std::function<void(QWidget *)> OnPopupActive;
    // sender and the close action (as QCloseEvent would carry it)
    std::function<void(QWidget *, bool &accept)> OnPopupClose;

    void Popup(QWidget *panel, QWidget *control, int side);
    void PopupGrid(QWidget *panel, QAbstractItemView *grid, bool belowRow);
    void PopupAt(QWidget *panel, const QPoint &screenPoint);
    void ClosePopup();
    QWidget *GetPanel() const { return m_loan.Panel(); }

    // The drop-down window, none when closed.
    TPopupForm *Window() const { return m_window; }
    int SideAsked() const { return m_sideAsked; }
    int SideUsed() const { return m_sideUsed; }
    bool Busy() const { return m_busy; }
    bool Closed() const { return m_closed; }

    // Where Popup places a panel of `size` beside a control at `controlRect`
    // on a screen of `screen` size; sets `side` to the side used.
    static QPoint Place(const QRect &controlRect, const QSize &size, const QSize &screen, int &side);
    // `point` moved so that a window of `size` there stays on `screen` (the
    // whole screen, not the work area); the top-left corner wins when it
    // cannot fit.
    static QPoint ClampToScreen(const QPoint &point, const QSize &size, const QRect &screen);

private:
    friend class TPopupForm;

    NkPanelLoan m_loan;
    QPointer<TPopupForm> m_window;
    int m_sideAsked = Below;
    int m_sideUsed = Below;
    bool m_busy = false;
    bool m_closed = true;
};

#pragma once
#include <QTimer>
#include <QWidget>

class QAction;
class TNkPopup;

// The drop-down window of TNkPopup: borderless, on top, white. It closes when
// the user turns to another control or bordered window, unless its owner is
// busy in OnPopupActive.
class TPopupForm : public QWidget
{
    Q_OBJECT
public:
    explicit TPopupForm(TNkPopup *owner);

    TNkPopup *Owner() const { return m_owner; }
    QAction *AFormClose() const { return m_close; }
    QTimer &TimerClose() { return m_timerClose; }
    bool ShouldClose() const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void closeWhenDue();

    TNkPopup *m_owner;
    QAction *m_close;
    QTimer m_timerClose;
    bool m_closingOnDeactivation = false;
    bool m_closing = false;
};

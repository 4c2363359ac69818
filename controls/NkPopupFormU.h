#pragma once
#include <QPointer>
#include <QWidget>

// The drop-down window of the multi-select edits: borderless, it closes as
// soon as it loses activation; Esc, while it has the focus, sends the focus
// back to the owning edit and closes it.
class TNkPopupForm : public QWidget
{
    Q_OBJECT
public:
    explicit TNkPopupForm(QWidget *control);

    QWidget *FControl() const { return m_control; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QWidget> m_control;
};

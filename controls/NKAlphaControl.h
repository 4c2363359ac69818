#pragma once
#include <QPointer>
#include <QPushButton>

class QAction;

// The command button of the program's windows. A click less than 500 ms after
// the last accepted one is dropped, so a double click never runs a command
// twice. Commands connect to OnClick (or set an action), not to clicked().
class TsBitBtnNK : public QPushButton
{
    Q_OBJECT
public:
    explicit TsBitBtnNK(QWidget *parent = nullptr);
    explicit TsBitBtnNK(const QString &text, QWidget *parent = nullptr);

    // Millisecond tick of the last accepted click; 0 at creation.
    quint32 LatestClickTime = 0;

    // Triggered by an accepted click; the button keeps its own icon.
    void SetAction(QAction *action) { m_action = action; }
    QAction *Action() const { return m_action; }

    // The system's millisecond tick count (wraps after 49.7 days).
    static quint32 TickCount();

Q_SIGNALS:
    void OnClick();

private:
    void guardedClick();

    QPointer<QAction> m_action;
};

#include "controls/NKAlphaControl.h"

#include <QAction>
#include <QElapsedTimer>

namespace {

constexpr quint32 repeatGuardMs = 500;

} // namespace

TsBitBtnNK::TsBitBtnNK(QWidget *parent) : TsBitBtnNK(QString(), parent) {}

TsBitBtnNK::TsBitBtnNK(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    connect(this, &QPushButton::clicked, this, &TsBitBtnNK::guardedClick);
}

quint32 TsBitBtnNK::TickCount()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    // offset so that the first click after start is never within the guard
    return quint32(clock.elapsed() + repeatGuardMs);
}

void TsBitBtnNK::guardedClick()
{
    // unsigned difference: right across the wrap of the tick count
    if (quint32(TickCount() - LatestClickTime) < repeatGuardMs)
        return;
    LatestClickTime = TickCount();
    Q_EMIT OnClick();
    if (m_action)
        m_action->trigger();
}

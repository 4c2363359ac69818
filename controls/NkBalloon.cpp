/*
 * Shows a short notice below a control without taking the focus from it. showOn closes the balloon
 * on display, builds and places the new one, and starts its timer. Timer, click and replacement
 * all go through close(), which also deletes the balloon.
 */
#include "controls/NkBalloon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QStyle::StandardPixmap pixmapOf(NkDialogService::Icon icon)
{
    switch (icon) {
    case NkDialogService::Icon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case NkDialogService::Icon::Error:
        return QStyle::SP_MessageBoxCritical;
    case NkDialogService::Icon::Question:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

// The control is the parent, so a balloon still open is destroyed along with it.
NkBalloon::NkBalloon(QWidget *control, const QString &header, const QString &text, NkDialogService::Icon icon)
    : QFrame(control, Qt::ToolTip | Qt::FramelessWindowHint), m_header(header), m_text(text)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Keeps the keyboard focus where the user is typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);

    auto *iconLabel = new QLabel(this);
    if (icon != NkDialogService::Icon::None) {
        const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
        iconLabel->setPixmap(style()->standardIcon(pixmapOf(icon)).pixmap(size, size));
    }
    auto *headerLabel = new QLabel(header, this);
    QFont bold = headerLabel->font();
    bold.setBold(true);
    headerLabel->setFont(bold);
    auto *textLabel = new QLabel(text, this);
    // Markup in the message is shown as typed instead of being interpreted.
    textLabel->setTextFormat(Qt::PlainText);

    auto *top = new QHBoxLayout;
    top->addWidget(iconLabel);
    top->addWidget(headerLabel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(textLabel);
}

NkBalloon *NkBalloon::showOn(QWidget *control, const QString &header, const QString &text,
                             NkDialogService::Icon icon, int durationMs)
{
    if (s_current)
        s_current->close();
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    auto *balloon = new NkBalloon(control, header, shown, icon);
    // Sizes the balloon to its texts before it is shown.
    balloon->adjustSize();
    // The top left corner goes to the middle of the control's lower edge: for a control of 120 by
    // 24 that is its local point 60, 24.
    balloon->move(control->mapToGlobal(QPoint(control->width() / 2, control->height())));
    balloon->show();
    // With the balloon as receiver, the timer does nothing if the balloon has been deleted before
    // its time.
    QTimer::singleShot(durationMs, balloon, &QWidget::close);
    // A QPointer, so it turns null by itself when this balloon is deleted.
    s_current = balloon;
    return balloon;
}

void NkBalloon::mousePressEvent(QMouseEvent *)
{
    close();
}

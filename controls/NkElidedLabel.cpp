/*
 * Fits a text to whatever width the label has at the moment. The cut is worked out afresh on each
 * paint, so a resize needs no stored state and text() stays whole.
 */
#include "controls/NkElidedLabel.h"

#include <QPainter>
#include <QStyle>
#include <QHelpEvent>
#include <QToolTip>

NkElidedLabel::NkElidedLabel(QWidget *parent) : QLabel(parent)
{
    // the room the row leaves, however long the text
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize NkElidedLabel::sizeHint() const
{
    // QLabel's own hint would follow the text's length and push the row wider.
    return minimumSizeHint();
}

QSize NkElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // Room for about eight average characters on one line, whatever the text is.
    return {fontMetrics().averageCharWidth() * 8, fontMetrics().height() + margins.top() + margins.bottom()};
}

void NkElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

bool NkElidedLabel::event(QEvent *event)
{
    // the whole text where it was cut
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()
        && fontMetrics().horizontalAdvance(text()) > contentsRect().width()) {
        // The cast holds because Qt delivers ToolTip events as QHelpEvent. A tip set by the caller
        // skips this branch and is shown by QLabel.
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        return true;
    }
    return QLabel::event(event);
}

#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a drop-down window goes for an edit (screen coordinates): below it,
// kept 10 pixels inside the work area on the right and at the bottom, and
// above the edit when it would then cover it.
QPoint nkPopupPosition(const QRect &edit, const QSize &window, const QRect &workArea);

/*
 * Starts below the edit and corrects that place in steps, each test working on the result of the
 * one before.
 */
#include "formkit/NkPopupPlacement.h"

QPoint nkPopupPosition(const QRect &edit, const QSize &window, const QRect &workArea)
{
    QPoint place(edit.x(), edit.y() + edit.height() + 1);
    if (place.x() + window.width() > workArea.x() + workArea.width())
        place.setX(workArea.width() - window.width() - 10);
    if (place.y() + window.height() > workArea.y() + workArea.height())
        place.setY(workArea.height() - window.height() - 10);
    // Edit at y 700 and 24 high, window 200 high, work area from 0 to 768: 725 is moved to 558,
    // which covers the edit, so the window goes to 499.
    if (QRect(place, window).intersects(edit))
        place.setY(edit.top() - window.height() - 1);
    return place;
}

/*
 * Puts the progress of a database run on screen, handling waiting events at the end because the
 * run itself holds up the event loop.
 */
#include "controls/NkDatabaseStep.h"

#include "controls/NKProgress.h"
#include "core/text/NkTextUtils.h"

#include <QCoreApplication>
#include <QLabel>

void nkShowDatabaseStep(TNKProgress &gauge, QLabel &database, const QString &path, double position)
{
    database.setText(NkText::PathLines(path, NkText::DatabasePathColumns));
    gauge.SetPosition(position);
    gauge.show();
    database.show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

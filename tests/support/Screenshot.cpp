#include "tests/support/Screenshot.h"

#include <QDir>

QString nkSaveScreenshot(const QPixmap &picture, const QString &name)
{
    const QString folder = QStringLiteral(MERKAN_SCREENSHOT_DIR);
    if (!QDir().mkpath(folder))
        return {};
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    return picture.save(path, "PNG") ? path : QString();
}

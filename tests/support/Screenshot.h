#pragma once
#include <QPixmap>
#include <QString>

// Saves a picture of a window as "<build folder>/screenshots/<name>.png" so
// that anyone can look at it; returns the path, empty when it failed.
QString nkSaveScreenshot(const QPixmap &picture, const QString &name);

/*
 * Keeps pixmaps scaled to one size and emits Changed after each addition or clearing.
 */
#include "controls/NkImageList.h"

TNkImageList::TNkImageList(QSize size, QObject *parent) : QObject(parent), m_size(size) {}

int TNkImageList::Add(const QPixmap &image)
{
    // Proportions are not kept: 32x16 becomes 16x16 in a default list.
    m_images << image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Q_EMIT Changed();
    return int(m_images.size()) - 1;
}

void TNkImageList::Clear()
{
    m_images.clear();
    Q_EMIT Changed();
}

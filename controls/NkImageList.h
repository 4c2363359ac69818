#pragma once
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>

// Icons of one size addressed by index, shared by several controls; every
// change is announced so that they repaint.
class TNkImageList : public QObject
{
    Q_OBJECT
public:
    explicit TNkImageList(QSize size = QSize(16, 16), QObject *parent = nullptr);

    int Width() const { return m_size.width(); }
    int Height() const { return m_size.height(); }
    int Count() const { return int(m_images.size()); }
    // Scaled to the list's size; returns the new index.
    int Add(const QPixmap &image);
    void Clear();
    QPixmap Image(int index) const { return m_images.value(index); }

Q_SIGNALS:
    void Changed();

private:
    QSize m_size;
    QList<QPixmap> m_images;
};

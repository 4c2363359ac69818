/*
 * Makes picture bytes in memory: a plain PNG through Qt's image writer, and a zlib stream of given
 * bytes.
 */
#include "tests/web/StoredPictures.h"

#include <QBuffer>
#include <QImage>
#include <zlib.h>

QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray zlibOf(const QByteArray &bytes)
{
    uLongf length = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    compress(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()));
    // compress() has put the real packed size into length, so the worst-case buffer is cut down to
    // it.
    out.resize(qsizetype(length));
    return out;
}

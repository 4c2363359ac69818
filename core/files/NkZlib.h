#pragma once
#include <QByteArray>

// zlib streams (RFC 1950: deflate with the zlib header and checksum), as the
// suite keeps stored files and script archives.

QByteArray nkZlibCompress(const QByteArray &data);
// Raises NkError when the bytes are not one complete zlib stream.
QByteArray nkZlibDecompress(const QByteArray &stream);

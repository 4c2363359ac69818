#pragma once
#include <QByteArray>

#include <limits>

// zlib streams (RFC 1950: deflate with the zlib header and checksum), as the
// suite keeps stored files and script archives.

QByteArray nkZlibCompress(const QByteArray &data);
// Raises NkError when the bytes are not one complete zlib stream, or when they
// would inflate to more than maxSize bytes (outside bytes must not decide how
// much memory we take).
QByteArray nkZlibDecompress(const QByteArray &stream,
                            qsizetype maxSize = std::numeric_limits<qsizetype>::max());

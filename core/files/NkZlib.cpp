/*
 * Packs a byte array into one zlib stream and unpacks it again, keeping no state between calls.
 * Packing is done in one step into a buffer of worst-case size, cut down afterwards. Unpacking
 * goes piece by piece through a 16 KB stack buffer, so that the caller's limit is tested before a
 * piece is added to the result.
 */
#include "core/files/NkZlib.h"

#include "core/NkErrors.h"

#include <zlib.h>

using namespace Qt::StringLiterals;

QByteArray nkZlibCompress(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray result(qsizetype(size), Qt::Uninitialized);
    const int status = compress2(reinterpret_cast<Bytef *>(result.data()), &size,
                                 reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()),
                                 Z_DEFAULT_COMPRESSION);
    if (status != Z_OK)
        throw NkError(u"zlib compression failed (%1)"_s.arg(status));
    result.truncate(qsizetype(size));
    return result;
}

QByteArray nkZlibDecompress(const QByteArray &stream, qsizetype maxSize)
{
    z_stream z = {};
    if (inflateInit(&z) != Z_OK)
        throw NkError(u"zlib could not start"_s);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = uInt(stream.size());
    QByteArray result;
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof buffer - z.avail_out);
        // Tested by subtraction, as adding to the default limit, the largest qsizetype, could
        // overflow. With maxSize 20000 and 16384 bytes held, 3616 more still fit and 3617 raise.
        // zlib's state is freed first, since the throw skips the later inflateEnd.
        if (produced > maxSize - result.size()) {
            inflateEnd(&z);
            throw NkError(u"zlib stream inflates beyond %1 bytes"_s.arg(maxSize));
        }
        result.append(buffer, produced);
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break; // input ended before the stream did
    }
    const QString error = z.msg ? QString::fromLatin1(z.msg) : QString();
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        throw NkError(u"Damaged zlib stream (%1)"_s.arg(error.isEmpty() ? u"incomplete"_s : error));
    return result;
}

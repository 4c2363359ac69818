/*
 * Writes a compound file around one stream, sending stream bytes straight to their final place
 * behind a 512-byte header area. TCFileStream gathers writes in a buffer covering a window of the
 * stream and flushes it through TCFile::writeAt. Commit() flushes the rest, pads the last sector,
 * adds the tables from TCFileLayout and writes the header, after which QSaveFile replaces the
 * target.
 */
#include "grid/xls/CFile.h"
#include "grid/xls/CFileLayout.h"
#include "grid/xls/XLSError.h"
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace {

// Bytes gathered before they go to the file in one write.
constexpr qsizetype kFlushSize = 256 * 1024;
// With its terminator, a name of 31 UTF-16 units fills the 64-byte name field of a directory
// entry.
constexpr qsizetype kMaxStreamNameLength = 31;

bool isValidStreamName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxStreamNameLength)
        return false;
    return std::none_of(name.cbegin(), name.cend(),
                        [](QChar c) { return c == u'/' || c == u'\\' || c == u':' || c == u'!'; });
}

} // namespace

TCFileStream::TCFileStream(TCFile &file, QString name) : m_file(file), m_name(std::move(name))
{
    m_buffer.reserve(kFlushSize + 64 * 1024);
}

void TCFileStream::Write(const char *data, qsizetype size)
{
    // The limit is checked before anything changes, so a refused write leaves the stream as it
    // was.
    const qint64 end = m_position + size;
    if (end > TCFileLayout::kMaxStreamSize)
        throw ECFileError(CFileErrorCode::WriteStream, m_file.FileName(),
                          QStringLiteral("stream larger than the format allows"));
    // The position is always inside the buffer or at its end.
    const qint64 offset = m_position - m_bufferStart;
    // Data may overwrite buffered bytes first and then extend the buffer: with 10 bytes buffered
    // and the position at offset 8, a write of 5 overwrites 2 and appends 3.
    const qint64 overlap = std::min<qint64>(size, m_buffer.size() - offset);
    if (overlap > 0)
        std::memcpy(m_buffer.data() + offset, data, size_t(overlap));
    if (overlap < size)
        m_buffer.append(data + overlap, size - overlap);
    m_position = end;
    m_size = std::max(m_size, end);
    // A full buffer is kept while the position is back inside it, so earlier bytes can still be
    // patched in memory.
    if (m_buffer.size() >= kFlushSize && m_position == m_bufferStart + m_buffer.size())
        flush();
}

void TCFileStream::WriteByte(uint8_t value)
{
    Write(reinterpret_cast<const char *>(&value), 1);
}

void TCFileStream::WriteWord(uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    Write(bytes, 2);
}

void TCFileStream::WriteDWord(uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    Write(bytes, 4);
}

void TCFileStream::Seek(qint64 position)
{
    // The end itself is allowed, for appending, but nothing past it, so the stream gets no gaps.
    if (position < 0 || position > m_size)
        throw ECFileError(CFileErrorCode::SetPosition, m_file.FileName(),
                          QStringLiteral("position %1 outside 0..%2").arg(position).arg(m_size));
    const bool insideBuffer = position >= m_bufferStart && position <= m_bufferStart + m_buffer.size();
    // Pending bytes belong to the old window and are written before the window moves.
    if (!insideBuffer) {
        flush();
        m_bufferStart = position;
    }
    m_position = position;
}

void TCFileStream::flush()
{
    // Stream byte 0 lies behind the header, at file offset 512.
    if (!m_buffer.isEmpty())
        m_file.writeAt(TCFileLayout::kSectorSize + m_bufferStart, m_buffer);
    m_bufferStart = m_position;
    m_buffer.truncate(0); // keeps the allocation for the next bytes
}

TCFileStorage::TCFileStorage(TCFile &file) : m_file(file), m_name(QStringLiteral("Root Entry"))
{
}

TCFileStream *TCFileStorage::CreateStream(const QString &name)
{
    if (m_stream || !isValidStreamName(name))
        throw ECFileError(CFileErrorCode::CreateStream, m_file.FileName(), name);
    // The constructor is private, so std::make_unique cannot reach it. The storage keeps ownership
    // of the stream it returns.
    m_stream.reset(new TCFileStream(m_file, name));
    return m_stream.get();
}

TCFile::TCFile(const QString &fileName) : m_fileName(fileName), m_file(fileName), m_root(new TCFileStorage(*this))
{
    if (QFileInfo(fileName).isDir() || !m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw ECFileError(CFileErrorCode::CreateFile, fileName, m_file.errorString());
    // The header is written last, once the layout is known.
    append(QByteArray(TCFileLayout::kSectorSize, '\0'));
}

TCFile::~TCFile()
{
    // Commit() closes the file, so one still open here has not been committed.
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void TCFile::writeAt(qint64 offset, QByteArrayView bytes)
{
    if (!m_file.seek(offset))
        throw ECFileError(CFileErrorCode::SetPosition, m_fileName, m_file.errorString());
    append(bytes);
}

void TCFile::append(QByteArrayView bytes)
{
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        throw ECFileError(CFileErrorCode::WriteStream, m_fileName, m_file.errorString());
}

void TCFile::Commit()
{
    TCFileStream *stream = m_root->Stream();
    const QString streamName = stream ? stream->Name() : QString();
    const qint64 streamSize = stream ? stream->Size() : 0;
    if (stream)
        stream->flush();
    const TCFileLayout layout = TCFileLayout::forStream(streamName, streamSize);
    const qint64 dataEnd = TCFileLayout::kSectorSize * (1 + TCFileLayout::sectorsFor(streamSize));
    // For 1000 stream bytes the two sectors end at offset 1536 and the stream at 1512, so 24 zeros
    // follow. Even with no padding due, writeAt moves the file position to the end of the data,
    // where the trailer must go; an earlier Seek may have left it elsewhere.
    const qint64 padding = dataEnd - (TCFileLayout::kSectorSize + streamSize);
    writeAt(TCFileLayout::kSectorSize + streamSize, QByteArray(padding, '\0'));
    append(layout.trailer);
    writeAt(0, layout.header);
    if (!m_file.commit())
        throw ECFileError(CFileErrorCode::CreateFile, m_fileName, m_file.errorString());
}

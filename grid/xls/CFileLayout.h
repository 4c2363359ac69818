#pragma once
#include <QByteArray>
#include <QString>

// Compound-file (version 3, 512-byte sectors) bookkeeping for a root storage
// holding one stream whose bytes fill the sectors right after the header.
// A stream under 4096 bytes is declared as the root's mini stream, so the
// bytes stay where they are either way.
struct TCFileLayout
{
    static constexpr qint64 kSectorSize = 512;
    static constexpr qint64 kMaxStreamSize = 0x7FFFFFFF;

    QByteArray header;  // the first 512 bytes of the file
    QByteArray trailer; // sectors after the stream's: directory, mini FAT, FAT, DIFAT

    static TCFileLayout forStream(const QString &streamName, qint64 streamSize);
    static qint64 sectorsFor(qint64 bytes) { return (bytes + kSectorSize - 1) / kSectorSize; }
};

/*
 * Stores sort orders as fixed-size binary blocks and looks them up by reading from the start of
 * the file. Encode and Decode use the same offsets for the key, the five columns and the five
 * flags. Find and Write both rely on recordPosition, which yields the start of the matching record
 * or the place for a new one.
 */
#include "formkit/NkFilterSortFile.h"

#include "core/NkErrors.h"
#include "platform/CodePage1254.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The key field takes 1 + 30 bytes, so the columns start at 31. Five fields of 101 bytes end at
// 536, where the five flags follow up to 541.
constexpr int ColumnsOffset = 1 + NkFilterSortFile::KeySize;
constexpr int DescendingOffset = ColumnsOffset + 5 * (1 + NkFilterSortFile::ColumnSize);
static_assert(DescendingOffset + 5 == NkFilterSortFile::RecordSize);

// The text is cut after conversion, so the size counts bytes. Replacing equally many bytes keeps
// the record's length, and the rest of the field stays zero from Encode.
void putShortString(QByteArray &record, int offset, int size, const QString &text)
{
    const QByteArray bytes = platform::toCodePage1254(text).left(size);
    record[offset] = char(bytes.size());
    record.replace(offset + 1, bytes.size(), bytes);
}

// A length byte beyond the field is limited to it: 200 in a column field reads 100 bytes, not the
// next field.
QString shortString(const QByteArray &record, int offset, int size)
{
    const int length = qMin(int(quint8(record.at(offset))), size);
    return platform::fromCodePage1254(QByteArrayView(record).sliced(offset + 1, length));
}

// Without the same conversion and cut, a key of 35 characters would not match its stored 30, and
// Write would append another record each time.
QString storedKey(const QString &key)
{
    return platform::fromCodePage1254(platform::toCodePage1254(key).left(NkFilterSortFile::KeySize));
}

[[noreturn]] void fail(const QFile &file)
{
    throw NkError(u"FilterSort: "_s + file.fileName() + u": "_s + file.errorString());
}

// The position of the key's record, or of the end of the whole records.
qint64 recordPosition(QFile &file, const QString &key, QByteArray *found)
{
    const QString wanted = storedKey(key);
    qint64 position = 0;
    for (;;) {
        const QByteArray record = file.read(NkFilterSortFile::RecordSize);
        // A short read is either a failure, which throws, or the end. After two whole records
        // without a match the position is 1082, even if a cut record follows.
        if (record.size() < NkFilterSortFile::RecordSize) {
            if (file.error() != QFileDevice::NoError)
                fail(file);
            return position;
        }
        if (shortString(record, 0, NkFilterSortFile::KeySize) == wanted) {
            if (found)
                *found = record;
            return position;
        }
        position += NkFilterSortFile::RecordSize;
    }
}

} // namespace

QByteArray NkFilterSortFile::Encode(const NkFilterSortRecord &record)
{
    QByteArray bytes(RecordSize, '\0');
    putShortString(bytes, 0, KeySize, record.key);
    for (int i = 0; i < 5; ++i) {
        putShortString(bytes, ColumnsOffset + i * (1 + ColumnSize), ColumnSize, record.columns[i]);
        bytes[DescendingOffset + i] = record.descending[i] ? 1 : 0;
    }
    return bytes;
}

NkFilterSortRecord NkFilterSortFile::Decode(const QByteArray &bytes)
{
    NkFilterSortRecord record;
    record.key = shortString(bytes, 0, KeySize);
    for (int i = 0; i < 5; ++i) {
        record.columns[i] = shortString(bytes, ColumnsOffset + i * (1 + ColumnSize), ColumnSize);
        record.descending[i] = bytes.at(DescendingOffset + i) != 0;
    }
    return record;
}

std::optional<NkFilterSortRecord> NkFilterSortFile::Find(const QString &key) const
{
    QFile file(m_fileName);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        fail(file);
    QByteArray found;
    recordPosition(file, key, &found);
    if (found.isEmpty())
        return std::nullopt;
    return Decode(found);
}

void NkFilterSortFile::Write(const NkFilterSortRecord &record) const
{
    QFile file(m_fileName);
    // ReadWrite creates a missing file but keeps existing content, which opening with WriteOnly
    // alone would truncate.
    if (!file.open(QIODevice::ReadWrite))
        fail(file);
    const qint64 position = recordPosition(file, record.key, nullptr);
    // a cut record at the end is overwritten, so the file stays whole records
    if (!file.seek(position) || file.write(Encode(record)) != RecordSize)
        fail(file);
    const qint64 size = file.size();
    // Matters when an earlier record was rewritten and a cut one still follows: a size of 1100
    // leaves 18 bytes over and is reduced to 1082.
    if (size % RecordSize != 0 && !file.resize(size - size % RecordSize))
        fail(file);
}

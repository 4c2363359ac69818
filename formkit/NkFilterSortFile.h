#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// One form's sort order in "FilterSort.Ini": the columns of its five sort
// drop-downs and the states of their five descending boxes.
struct NkFilterSortRecord
{
    QString key;
    std::array<QString, 5> columns;
    std::array<bool, 5> descending{};
};

// "FilterSort.Ini", a binary file despite its name: fixed records of 541
// bytes, texts as short strings (a length byte, then ANSI characters, the
// rest of the field zero). Records are found by key and rewritten in place.
// Input and output failures raise NkError naming the file.
class NkFilterSortFile
{
public:
    static constexpr int RecordSize = 541;
    static constexpr int KeySize = 30;
    static constexpr int ColumnSize = 100;

    explicit NkFilterSortFile(QString fileName) : m_fileName(std::move(fileName)) { }

    // The record of the key (compared as stored, so cut to 30 characters);
    // none when the file or the record does not exist.
    std::optional<NkFilterSortRecord> Find(const QString &key) const;
    // Overwrites the record with the same key or appends one; the file is
    // created when missing.
    void Write(const NkFilterSortRecord &record) const;

    static QByteArray Encode(const NkFilterSortRecord &record);
    static NkFilterSortRecord Decode(const QByteArray &bytes);

private:
    QString m_fileName;
};

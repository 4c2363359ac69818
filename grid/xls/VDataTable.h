#pragma once
#include "grid/xls/HList.h"
#include <QByteArray>

// De-duplicating table of fixed-size byte records, numbered in insertion order
// from 0 and never removed. Entry 0 is the default record given at creation.
class TVirtualDataTable
{
public:
    TVirtualDataTable(qsizetype recordSize, QByteArrayView defaultRecord);

    qsizetype Count() const { return m_index.count(); }
    QByteArrayView record(qsizetype index) const;
    // Index of the record with these bytes, appending it when new.
    qsizetype findOrAdd(QByteArrayView record);

private:
    qsizetype m_recordSize;
    QByteArray m_records;
    THashedList m_index;
};

// A table of entries that encode themselves as fixed-size records
// (Entry::toRecord / Entry::fromRecord); entry 0 is a default-made Entry.
template <class Entry>
class TVirtualEntryTable
{
public:
    TVirtualEntryTable() : m_table(Entry{}.toRecord().size(), Entry{}.toRecord()) {}

    qsizetype Count() const { return m_table.Count(); }
    Entry load(qsizetype index) const { return Entry::fromRecord(m_table.record(index)); }
    qsizetype findOrAdd(const Entry &entry) { return m_table.findOrAdd(entry.toRecord()); }

private:
    TVirtualDataTable m_table;
};

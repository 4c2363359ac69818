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

#pragma once
#include "core/db/NkDataSet.h"

// A dataset that lives in memory only: fields are declared with CreateField
// before opening, rows are added with Append/Insert and Post.
class TNkMemTable : public NkDataSet
{
    Q_OBJECT
public:
    explicit TNkMemTable(QObject *parent = nullptr);

    // Deletes every row (no delete events), keeping the table open.
    void EmptyTable();
    // Sorts the rows themselves on the fields ("A;B", ":D" descending).
    void SortOnFields(const QString &fields);

protected:
    void InternalOpen() override {}
};

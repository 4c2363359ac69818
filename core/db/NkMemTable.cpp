/*
 * Empties or sorts an in-memory dataset by changing its rows inside the reset notification and
 * rebuilding the view there; both calls do nothing while it is closed.
 */
#include "core/db/NkMemTable.h"

TNkMemTable::TNkMemTable(QObject *parent) : NkDataSet(parent) {}

void TNkMemTable::EmptyTable()
{
    if (!Active())
        return;
    Cancel();
    NotifyReset([&] {
        ClearRows();
        RebuildView();
    });
}

void TNkMemTable::SortOnFields(const QString &fields)
{
    if (!Active())
        return;
    CheckBrowseMode();
    const int keep = CurrentRecordIndex();
    NotifyReset([&] {
        SortNaturalOrder(fields);
        RebuildView(keep);
    });
}
